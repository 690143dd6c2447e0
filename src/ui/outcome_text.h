#pragma once

#include <QString>

#include <cstddef>
#include <filesystem>
#include <span>
#include <string_view>

#include "files/file_io.h"

struct CheckFolderOutcome;
struct CheckTotals;
struct Finding;
struct RulesTrouble;
struct RunOutcome;

// A short note for the window and the longer text of its tooltip.
struct Note {
    QString text;
    QString details;
};

// What a run could not read or write: a short note ("1 fișier necitit; nu s-a putut scrie
// PA1ABC.txt") and one line per problem for its tooltip, paths shown inside the contest's folder.
// Empty when the run read and wrote everything.
[[nodiscard]] Note failure_note(const RunOutcome& outcome,
                                const std::filesystem::path& contest_folder);
// The same for the files any run, the check among them, could not read or write.
[[nodiscard]] Note failure_note(std::span<const FileProblem> unreadable,
                                std::span<const FileProblem> unwritten,
                                const std::filesystem::path& contest_folder);

// Why a read or write failed, in the window's language. An error without a translation keeps the
// system's words, after words that say what they are.
[[nodiscard]] QString romanian_reason(std::error_code error);

// "1 fișier", "2 fișiere", "20 de fișiere": the count with the noun's singular or plural, given in
// the window's language; in English without the "de".
[[nodiscard]] QString count_of(std::size_t count, QStringView one, QStringView many);

// What the audit found in the logs a run rebuilt: one short line that sums it up ("57 de qso-uri
// găsite din cel puțin 61; 2 numere repetate, 1 indicativ greșit de verificat"), the logs counted
// together when there are several, and for its tooltip each log's name and QSOs found followed by
// every one of its findings. Empty when the run rebuilt no log.
[[nodiscard]] Note audit_note(const RunOutcome& outcome);

// A finding in words that can be read on its own: what it is, the serial, the other station, when,
// the file and line of its record, and what it says ("ceas decalat cu +1 h", "notat PA1ABX").
[[nodiscard]] QString finding_text(const Finding& finding);

// What the run met that is no failure: logs that `call`, the call rebuilt, handed in itself, and
// files in Logs that are no contest log; one line per file for the tooltip. Empty when neither.
[[nodiscard]] Note notice_note(const RunOutcome& outcome, const QString& call,
                               const std::filesystem::path& contest_folder);

// "( 310 loguri, 34705 din 36633 de qso-uri creditate )": the logs a check checked, and how many
// of all their QSOs it credited.
[[nodiscard]] QString check_status(const CheckTotals& totals);

// What in the files a check read cannot count in full: one line that counts it by kind ("nu
// contează întru totul: 1 copie a altui log, 3 înregistrări incomplete") and for its tooltip each
// with its file and line, in the English words of the check reports, the first 40 of them. Empty
// when there is nothing of the kind.
[[nodiscard]] Note problems_note(const CheckFolderOutcome& outcome);

// Why a check did not start: the rules file cannot be read, or gets a rule wrong; the rule's line
// in the note, and the reason or the rule's error in its tooltip.
[[nodiscard]] Note rules_note(const RulesTrouble& trouble);
