/*
 * Turns the outcome of a rebuild, or of a check of the whole contest, into the texts the window
 * shows. Most results are a Note: one short line for the window plus multi-line details joined by
 * newlines. Each word is a Romanian source text marked with QT_TRANSLATE_NOOP under the context
 * "OutcomeText", and is passed through translated() only when a text is built, so the language in
 * use at that moment decides. Counts with a noun go through count_of, which picks the singular or
 * plural and the Romanian "de". Paths are shown relative to the contest's folder when they lie
 * inside it. Apart from the constant tables, no state is shared, so the functions can be called in
 * any order.
 */
#include "ui/outcome_text.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdlib>
#include <map>
#include <system_error>
#include <variant>

#include "audit/findings.h"
#include "check/checked_logs.h"
#include "logformat/call_sign.h"
#include "logformat/text.h"
#include "rebuild/run.h"
#include "results/check_words.h"
#include "ui/contest_folder.h"
#include "ui/folder_check.h"

namespace {

// The window's texts below are its Romanian ones, each marked for the English translation.
constexpr const char* kContext = "OutcomeText";

// failure_note uses the first two in place of the count of unread files when the problem lies on
// the Logs folder itself: "missing" for no_such_file_or_directory, "unreadable" for any other
// error.
constexpr const char* kLogsMissing = QT_TRANSLATE_NOOP("OutcomeText", "dosarul Logs lipsește");
constexpr const char* kLogsUnreadable =
    QT_TRANSLATE_NOOP("OutcomeText", "dosarul Logs nu poate fi citit");
// Takes the file name of the single log that could not be written; the next takes a counted noun
// such as "3 fișiere".
constexpr const char* kUnwrittenOne = QT_TRANSLATE_NOOP("OutcomeText", "nu s-a putut scrie %1");
constexpr const char* kUnwrittenMany = QT_TRANSLATE_NOOP("OutcomeText", "nu s-au putut scrie %1");
// The last resort of romanian_reason: %1 is the system's own message for an error neither table
// knows.
constexpr const char* kUnknownReason = QT_TRANSLATE_NOOP("OutcomeText", "eroare de sistem: %1");

// Pairs a FileError with its text; romanian_reason compares the error against these before it
// tries the std::errc table.
struct FileErrorTranslation {
    FileError error;
    const char* romanian;
};

// Searched in order by romanian_reason, and the first pair equal to the error wins.
constexpr FileErrorTranslation kFileErrorTranslations[] = {
    {.error = FileError::not_regular_file,
     .romanian = QT_TRANSLATE_NOOP("OutcomeText", "nu este un fișier obișnuit")},
    {.error = FileError::changed_while_read,
     .romanian = QT_TRANSLATE_NOOP(
         "OutcomeText", "s-a schimbat în timpul verificării sau nu a mai putut fi citit")},
};

// Pairs a portable error condition with its text; romanian_reason compares the code with each one,
// so a platform's own value can match it.
struct Translation {
    std::errc error;
    const char* romanian;
};

// The reasons a read or a write of a log meets in practice.
constexpr Translation kTranslations[] = {
    {.error = std::errc::no_such_file_or_directory,
     .romanian = QT_TRANSLATE_NOOP("OutcomeText", "nu există")},
    {.error = std::errc::permission_denied,
     .romanian = QT_TRANSLATE_NOOP("OutcomeText", "acces refuzat")},
    {.error = std::errc::operation_not_permitted,
     .romanian = QT_TRANSLATE_NOOP("OutcomeText", "operație nepermisă")},
    {.error = std::errc::is_a_directory,
     .romanian = QT_TRANSLATE_NOOP("OutcomeText", "este un dosar")},
    {.error = std::errc::not_a_directory,
     .romanian = QT_TRANSLATE_NOOP("OutcomeText", "nu este un dosar")},
    {.error = std::errc::too_many_symbolic_link_levels,
     .romanian = QT_TRANSLATE_NOOP("OutcomeText", "prea multe legături simbolice")},
    {.error = std::errc::filename_too_long,
     .romanian = QT_TRANSLATE_NOOP("OutcomeText", "nume prea lung")},
    {.error = std::errc::file_exists, .romanian = QT_TRANSLATE_NOOP("OutcomeText", "există deja")},
    {.error = std::errc::no_space_on_device,
     .romanian = QT_TRANSLATE_NOOP("OutcomeText", "discul este plin")},
    {.error = std::errc::read_only_file_system,
     .romanian = QT_TRANSLATE_NOOP("OutcomeText", "discul poate fi doar citit")},
    {.error = std::errc::file_too_large,
     .romanian = QT_TRANSLATE_NOOP("OutcomeText", "fișier prea mare")},
    {.error = std::errc::io_error,
     .romanian = QT_TRANSLATE_NOOP("OutcomeText", "eroare de citire sau scriere pe disc")},
    {.error = std::errc::device_or_resource_busy,
     .romanian = QT_TRANSLATE_NOOP("OutcomeText", "resursă ocupată")},
    {.error = std::errc::too_many_files_open,
     .romanian = QT_TRANSLATE_NOOP("OutcomeText", "prea multe fișiere deschise")},
    {.error = std::errc::too_many_files_open_in_system,
     .romanian = QT_TRANSLATE_NOOP("OutcomeText", "prea multe fișiere deschise")},
    {.error = std::errc::not_enough_memory,
     .romanian = QT_TRANSLATE_NOOP("OutcomeText", "memorie insuficientă")},
};

// %1 is a counted noun and %2 a bare number, for example "57 de qso-uri găsite din cel puțin 61".
constexpr const char* kQsosFound = QT_TRANSLATE_NOOP("OutcomeText", "%1 din cel puțin %2");
// Put in front of the summary only when it adds up more than one log; %1 is a counted "loguri".
constexpr const char* kInLogs = QT_TRANSLATE_NOOP("OutcomeText", "în cele %1: ");
// The pieces of the summary's list of doubts. kOutOfOrder takes a bare number, and kClocksOff
// takes a counted noun and the hours.
constexpr const char* kOutOfOrder = QT_TRANSLATE_NOOP("OutcomeText", "%1 în afara ordinii");
constexpr const char* kClocksOff = QT_TRANSLATE_NOOP("OutcomeText", "%1 cu %2 h");
constexpr const char* kToCheck = QT_TRANSLATE_NOOP("OutcomeText", "%1 de verificat");
constexpr const char* kTwice = QT_TRANSLATE_NOOP("OutcomeText", "%1 de două ori");

// %1 is the range "1-N", %2 the found text, %3 the missing text and %4 the list of missing ranges;
// for example "Numerele trimise 1-61: 57 găsite, lipsesc 4 (3, 17-19)".
constexpr const char* kCoverage =
    QT_TRANSLATE_NOOP("OutcomeText", "Numerele trimise %1: %2, %3 (%4)");
// The "one" forms carry no number placeholder, so coverage_text picks them only for a count of
// exactly 1.
constexpr const char* kFoundOne = QT_TRANSLATE_NOOP("OutcomeText", "1 găsit");
constexpr const char* kFoundMany = QT_TRANSLATE_NOOP("OutcomeText", "%1 găsite");
constexpr const char* kMissingOne = QT_TRANSLATE_NOOP("OutcomeText", "lipsește 1");
constexpr const char* kMissingMany = QT_TRANSLATE_NOOP("OutcomeText", "lipsesc %1");
// Used when nothing is missing from 1 to the highest serial.
constexpr const char* kCoverageWhole =
    QT_TRANSLATE_NOOP("OutcomeText", "Numerele trimise %1: toate găsite");
// Used when the highest serial is 0 or 1; %1 is that serial.
constexpr const char* kCoverageOfOne = QT_TRANSLATE_NOOP("OutcomeText", "Numărul trimis %1: găsit");
// Used when the coverage finding carries no serial at all.
constexpr const char* kNoSerial =
    QT_TRANSLATE_NOOP("OutcomeText", "Niciun număr trimis nu se poate citi");
// The headings of the other finding kinds, returned untranslated by kind_text and translated by
// finding_text.
constexpr const char* kRepeatedSerial = QT_TRANSLATE_NOOP("OutcomeText", "Număr repetat");
constexpr const char* kOutOfOrderRecord = QT_TRANSLATE_NOOP("OutcomeText", "În afara ordinii");
constexpr const char* kNotFitting = QT_TRANSLATE_NOOP("OutcomeText", "Număr care nu se potrivește");
constexpr const char* kUnreadable = QT_TRANSLATE_NOOP("OutcomeText", "Număr ilizibil");
constexpr const char* kBustedCall =
    QT_TRANSLATE_NOOP("OutcomeText", "Indicativ greșit de verificat");
constexpr const char* kOtherLocator = QT_TRANSLATE_NOOP("OutcomeText", "Locator diferit");
constexpr const char* kDuplicateLog = QT_TRANSLATE_NOOP("OutcomeText", "Log trimis de două ori");
// Both start with their own separator (", " and " "), because finding_text appends them directly
// to the text before them.
constexpr const char* kSerial = QT_TRANSLATE_NOOP("OutcomeText", ", nr. %1");
constexpr const char* kAt = QT_TRANSLATE_NOOP("OutcomeText", " la %1");
// Not marked for translation: the parentheses read the same in both languages; %1 is a file name,
// or the file and its line.
constexpr QStringView kInFile = u" (%1)";
// Used both for an audit finding and for a rules error that knows its line.
constexpr const char* kOnLine = QT_TRANSLATE_NOOP("OutcomeText", "%1, rândul %2");
// The detail that detail_text gives after the "; " of a finding, one or more per kind.
constexpr const char* kAlsoAt = QT_TRANSLATE_NOOP("OutcomeText", "același număr și la %1");
constexpr const char* kClockOff = QT_TRANSLATE_NOOP("OutcomeText", "ceas decalat cu %1 h");
constexpr const char* kTimeOff = QT_TRANSLATE_NOOP("OutcomeText", "ora decalată cu %1 min");
constexpr const char* kSameLocator =
    QT_TRANSLATE_NOOP("OutcomeText", "notat ca %1; același locator %2");
constexpr const char* kTimeFits =
    QT_TRANSLATE_NOOP("OutcomeText", "notat ca %1; ora se potrivește cu numerele %2");
constexpr const char* kTimeFitsOne =
    QT_TRANSLATE_NOOP("OutcomeText", "notat ca %1; ora se potrivește cu numărul %2");
constexpr const char* kAroundTime = QT_TRANSLATE_NOOP("OutcomeText", "numerele din jurul orei: %1");
constexpr const char* kEmptySerial = QT_TRANSLATE_NOOP("OutcomeText", "câmp gol");
constexpr const char* kNotANumber = QT_TRANSLATE_NOOP("OutcomeText", "nu este număr: %1");
constexpr const char* kLogged = QT_TRANSLATE_NOOP("OutcomeText", "notat %1");
constexpr const char* kLocatorTypo =
    QT_TRANSLATE_NOOP("OutcomeText", "notat %1, greșeală în subpătrat");
constexpr const char* kOtherSquare = QT_TRANSLATE_NOOP("OutcomeText", ", alt pătrat");
constexpr const char* kLoggedAlike = QT_TRANSLATE_NOOP("OutcomeText", ", la fel la %1");
constexpr const char* kSameAs = QT_TRANSLATE_NOOP("OutcomeText", "aceeași stație și bandă ca %1");
constexpr const char* kTakenFrom = QT_TRANSLATE_NOOP("OutcomeText", "; %1, luate din %2");

// Notices that are no failure: the station's own logs among the files, a one- or two-character
// call, and files that are no contest log.
constexpr const char* kOwnLog = QT_TRANSLATE_NOOP("OutcomeText", "%1 și-a trimis propriul log");
constexpr const char* kOwnLogs =
    QT_TRANSLATE_NOOP("OutcomeText", "%1 și-a trimis propriile loguri");
constexpr const char* kOwnLogDetail =
    QT_TRANSLATE_NOOP("OutcomeText", "%1: log trimis chiar de %2");
constexpr const char* kShortCall =
    QT_TRANSLATE_NOOP("OutcomeText",
                      "%1 are doar unul sau două caractere: rapoartele, numerele și semnele scrise "
                      "la fel sunt luate drept qso-urile lui");
constexpr const char* kNotLogOne = QT_TRANSLATE_NOOP("OutcomeText", "%1 nu este log de concurs");
constexpr const char* kNotLogMany =
    QT_TRANSLATE_NOOP("OutcomeText", "%1 nu sunt loguri de concurs");
constexpr const char* kNotLogDetail = QT_TRANSLATE_NOOP(
    "OutcomeText", "%1: nu este log de concurs (nici rând PCall=, nici rând de qso)");

// For example 12 logs, 340 credited of 400 QSOs gives "( 12 loguri, 340 din 400 de qso-uri
// creditate )".
constexpr const char* kCheckStatus = QT_TRANSLATE_NOOP("OutcomeText", "( %1, %2 din %3 )");
constexpr const char* kNotCountedInFull =
    QT_TRANSLATE_NOOP("OutcomeText", "nu contează întru totul: %1");
// Closes the list of problems in the tooltip when more than kProblemsShown exist; %1 is how many
// were left out.
constexpr const char* kMoreProblems = QT_TRANSLATE_NOOP("OutcomeText", "… și încă %1");
// Both end the check before it starts; %1 is the rules file's name, or the file and its line.
constexpr const char* kRulesUnread =
    QT_TRANSLATE_NOOP("OutcomeText", "%1 nu poate fi citit: verificarea nu a pornit");
constexpr const char* kRulesWrong =
    QT_TRANSLATE_NOOP("OutcomeText", "regulă greșită în %1: verificarea nu a pornit");

// A noun counted with count_of, in its singular and its plural.
struct Noun {
    // Romanian singular, used only for a count of exactly 1.
    const char* one;
    // Romanian plural, used for every other count, zero included.
    const char* many;
};

// The nouns the summaries count. Each half is translated on its own, so a translation can give
// each its own form.
constexpr Noun kQsosFoundNoun = {QT_TRANSLATE_NOOP("OutcomeText", "qso găsit"),
                                 QT_TRANSLATE_NOOP("OutcomeText", "qso-uri găsite")};
constexpr Noun kLogsNoun = {QT_TRANSLATE_NOOP("OutcomeText", "log"),
                            QT_TRANSLATE_NOOP("OutcomeText", "loguri")};
constexpr Noun kRepeatedNoun = {QT_TRANSLATE_NOOP("OutcomeText", "număr repetat"),
                                QT_TRANSLATE_NOOP("OutcomeText", "numere repetate")};
constexpr Noun kClocksNoun = {QT_TRANSLATE_NOOP("OutcomeText", "ceas decalat"),
                              QT_TRANSLATE_NOOP("OutcomeText", "ceasuri decalate")};
constexpr Noun kBustedNoun = {QT_TRANSLATE_NOOP("OutcomeText", "indicativ greșit"),
                              QT_TRANSLATE_NOOP("OutcomeText", "indicative greșite")};
constexpr Noun kLeftOutNoun = {QT_TRANSLATE_NOOP("OutcomeText", "număr lăsat deoparte"),
                               QT_TRANSLATE_NOOP("OutcomeText", "numere lăsate deoparte")};
constexpr Noun kNotFittingNoun = {QT_TRANSLATE_NOOP("OutcomeText", "număr care nu se potrivește"),
                                  QT_TRANSLATE_NOOP("OutcomeText", "numere care nu se potrivesc")};
constexpr Noun kUnreadableNoun = {QT_TRANSLATE_NOOP("OutcomeText", "număr ilizibil"),
                                  QT_TRANSLATE_NOOP("OutcomeText", "numere ilizibile")};
constexpr Noun kStationsNoun = {QT_TRANSLATE_NOOP("OutcomeText", "stație"),
                                QT_TRANSLATE_NOOP("OutcomeText", "stații")};
constexpr Noun kLocatorsNoun = {QT_TRANSLATE_NOOP("OutcomeText", "locator diferit"),
                                QT_TRANSLATE_NOOP("OutcomeText", "locatoare diferite")};
constexpr Noun kHandedInNoun = {QT_TRANSLATE_NOOP("OutcomeText", "log trimis"),
                                QT_TRANSLATE_NOOP("OutcomeText", "loguri trimise")};
constexpr Noun kUnreadNoun = {QT_TRANSLATE_NOOP("OutcomeText", "fișier necitit"),
                              QT_TRANSLATE_NOOP("OutcomeText", "fișiere necitite")};
constexpr Noun kDifferNoun = {QT_TRANSLATE_NOOP("OutcomeText", "înregistrare diferă"),
                              QT_TRANSLATE_NOOP("OutcomeText", "înregistrări diferă")};
constexpr Noun kFilesNoun = {QT_TRANSLATE_NOOP("OutcomeText", "fișier"),
                             QT_TRANSLATE_NOOP("OutcomeText", "fișiere")};
constexpr Noun kCreditedNoun = {QT_TRANSLATE_NOOP("OutcomeText", "qso creditat"),
                                QT_TRANSLATE_NOOP("OutcomeText", "qso-uri creditate")};
// English has nothing in place of the "de" that Romanian puts after some numbers.
constexpr const char* kCountWithDe = QT_TRANSLATE_NOOP("OutcomeText", "%1 de %2");

// Each problem gets a line of the tooltip up to this many: a contest of hundreds of logs may have
// hundreds of records that cannot count, which each log's check report lists anyway.
constexpr std::size_t kProblemsShown = 40;

// Ranges per line of a finding's list of missing serials: a contest with many gaps must not give
// a tooltip wider than the screen.
constexpr int kRangesPerLine = 12;
// A newline and four blanks: the break that ranges_text puts after every kRangesPerLine ranges.
constexpr QStringView kListIndent = u"\n    ";

// The Romanian text in the language in use.
QString translated(const char* romanian) {
    // Looked up on each call, so texts built after a change of language come out in the new one.
    return QCoreApplication::translate(kContext, romanian);
}

// For example counted(3, kFilesNoun) gives "3 fișiere", and counted(1, kLogsNoun) gives "1 log".
QString counted(std::size_t count, const Noun& noun) {
    return count_of(count, translated(noun.one), translated(noun.many));
}

// The path inside the contest's folder, or whole when it lies elsewhere.
QString shown_path(const std::filesystem::path& path, const std::filesystem::path& contest_folder) {
    // lexically_relative only compares the paths' text and touches no disk. It gives an empty path
    // when the two cannot be related, and one starting with ".." when the file lies outside the
    // folder; both cases keep the whole path.
    std::filesystem::path shown = path.lexically_relative(contest_folder);
    if (shown.empty() || *shown.begin() == "..") {
        shown = path;
    }
    return to_qstring(shown);
}

// For example "Logs/a.edi: acces refuzat".
QString detail_line(const FileProblem& problem, const std::filesystem::path& contest_folder) {
    return shown_path(problem.path, contest_folder) + QStringLiteral(": ") +
           romanian_reason(problem.error);
}

// Reads the bytes as UTF-8; the audit's strings arrive as std::string.
QString text_of(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// Zero gets "+". For example 2 gives "+2" and -3 gives "-3".
QString signed_number(std::int64_t value) {
    return (value < 0 ? QStringLiteral("-") : QStringLiteral("+")) +
           QString::number(std::abs(value));
}

// A range of one serial shows as that number alone, for example "7"; a longer range shows as
// "3-9".
QString range_text(const SerialRange& range) {
    return range.first == range.last ? QString::number(range.first)
                                     : QStringLiteral("%1-%2").arg(range.first).arg(range.last);
}

// Joins ranges with ", ". Before the range at index 12, 24 and so on it puts a comma and a new
// indented line instead, so 13 ranges give twelve on the first line and the thirteenth on the
// next.
QString ranges_text(const std::vector<SerialRange>& ranges) {
    QString text;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        if (i > 0) {
            text += i % kRangesPerLine == 0 ? QStringLiteral(",") + kListIndent.toString()
                                            : QStringLiteral(", ");
        }
        text += range_text(ranges[i]);
    }
    return text;
}

QString coverage_text(const Finding& coverage) {
    if (!coverage.serial) {
        return translated(kNoSerial);
    }
    // A log whose highest serial is 0 or 1 has no range to speak of.
    if (*coverage.serial <= 1) {
        return translated(kCoverageOfOne).arg(*coverage.serial);
    }
    // The range runs from 1 to the highest serial, so a highest serial of 61 reads "1-61".
    const QString serials = range_text({.first = 1, .last = *coverage.serial});
    const std::size_t missing = coverage.missing_count;
    // Serials left aside by the audit are added after "; " whatever else the coverage says, and
    // only when there are some.
    const QString left_out = coverage.left_out == 0
                                 ? QString()
                                 : QStringLiteral("; ") + counted(coverage.left_out, kLeftOutNoun);
    // Nothing missing gives the short form, for example "Numerele trimise 1-61: toate găsite".
    if (missing == 0) {
        return translated(kCoverageWhole).arg(serials) + left_out;
    }
    // "1 găsit" and "lipsește 1" have no number in them; every other count goes into its plural
    // text.
    return translated(kCoverage).arg(
               serials,
               coverage.found == 1 ? translated(kFoundOne)
                                   : translated(kFoundMany).arg(coverage.found),
               missing == 1 ? translated(kMissingOne) : translated(kMissingMany).arg(missing),
               ranges_text(coverage.missing)) +
           left_out;
}

// "02.05.26 14:05" for the committee's "260502 1405"; any other text as it is.
QString time_text(std::string_view time) {
    // A '0' marks a place that must hold an ASCII digit, and the blank a place that must not. So
    // any non-digit between date and time passes, and a digit there does not.
    constexpr std::string_view kPattern = "000000 0000";
    time = trim_blanks(time);
    bool plain = time.size() == kPattern.size();
    for (std::size_t i = 0; plain && i < time.size(); ++i) {
        plain = (kPattern[i] == '0') == is_ascii_digit(time[i]);
    }
    // Built before the check, so text that does not match comes back as it is, decoded from UTF-8;
    // an empty time stays empty, and finding_text then leaves out "la".
    const QString text = QString::fromUtf8(time.data(), static_cast<qsizetype>(time.size()));
    if (!plain) {
        return text;
    }
    // The date is read as year, month and day. Day comes from positions 4 and 5, month from 2 and
    // 3, year from 0 and 1, then hour from 7 and 8 and minutes from 9 and 10.
    return QStringLiteral("%1.%2.%3 %4:%5")
        .arg(text.mid(4, 2), text.mid(2, 2), text.mid(0, 2), text.mid(7, 2), text.mid(9, 2));
}

// Returns the heading of a kind untranslated, so the caller can translate it. Coverage has no
// heading because finding_text gives it a text of its own before it asks for one.
const char* kind_text(FindingKind kind) {
    switch (kind) {
        case FindingKind::coverage:
            break;
        case FindingKind::repeated_serial:
            return kRepeatedSerial;
        case FindingKind::out_of_order:
            return kOutOfOrderRecord;
        case FindingKind::serial_does_not_fit:
            return kNotFitting;
        case FindingKind::unreadable_serial:
            return kUnreadable;
        case FindingKind::busted_call:
            return kBustedCall;
        case FindingKind::locator:
            return kOtherLocator;
        case FindingKind::duplicate_log:
            return kDuplicateLog;
    }
    return "";
}

// The part after the finding's place. It draws on different fields of Finding for each kind, and
// coverage and any kind not listed give an empty text.
QString detail_text(const Finding& finding) {
    switch (finding.kind) {
        case FindingKind::coverage:
            break;
        case FindingKind::repeated_serial: {
            QStringList others;
            for (const std::string& other : finding.others) {
                others << text_of(other);
            }
            return translated(kAlsoAt).arg(others.join(u", "));
        }
        case FindingKind::out_of_order:
            // With whole_hours set, the minutes are shown as hours, truncated by integer division:
            // 120 minutes gives "+2 h" and -60 gives "-1 h". Otherwise the minutes show as they
            // are, for example "+7 min".
            return finding.whole_hours
                       ? translated(kClockOff).arg(signed_number(finding.offset_minutes / 60))
                       : translated(kTimeOff).arg(signed_number(finding.offset_minutes));
        case FindingKind::serial_does_not_fit:
            // Without the serials around the time, the detail is empty.
            return finding.around ? translated(kAroundTime).arg(range_text(*finding.around))
                                  : QString();
        case FindingKind::unreadable_serial:
            // An empty logged field has a text of its own; any other text is quoted as it was
            // logged.
            return finding.logged.empty() ? translated(kEmptySerial)
                                          : translated(kNotANumber).arg(text_of(finding.logged));
        case FindingKind::busted_call:
            // Without serials around the time, the suspect call rests on a shared locator. With
            // them, a single serial picks the singular text, so "3" reads "numărul 3" and "3-5"
            // reads "numerele 3-5".
            if (!finding.around) {
                return translated(kSameLocator)
                    .arg(text_of(finding.logged), text_of(finding.locator));
            }
            return translated(finding.around->first == finding.around->last ? kTimeFitsOne
                                                                            : kTimeFits)
                .arg(text_of(finding.logged), range_text(*finding.around));
        case FindingKind::locator: {
            // When is_locator_typo holds for the finding, the "other square" and "logged alike"
            // parts are not added.
            if (is_locator_typo(finding)) {
                return translated(kLocatorTypo).arg(text_of(finding.logged));
            }
            QString text = translated(kLogged).arg(text_of(finding.logged));
            if (finding.other_square) {
                text += translated(kOtherSquare);
            }
            // Added only when at least two stations logged the same thing, for example ", la fel
            // la 3 stații".
            if (finding.logged_alike >= 2) {
                text += translated(kLoggedAlike).arg(counted(finding.logged_alike, kStationsNoun));
            }
            return text;
        }
        case FindingKind::duplicate_log: {
            QString text = translated(kSameAs).arg(text_of(finding.logged));
            // The records that differ, and the log they were taken from, show only when some
            // differ.
            if (finding.differing > 0) {
                text += translated(kTakenFrom)
                            .arg(counted(finding.differing, kDifferNoun), text_of(finding.taken));
            }
            return text;
        }
    }
    return {};
}

// "57 de qso-uri găsite din cel puțin 61".
QString found_text(const AuditSummary& summary) {
    // For example 57 QSOs found of at least 61 gives "57 de qso-uri găsite din cel puțin 61". The
    // first count goes through count_of, which adds the "de"; the second is a bare number.
    return translated(kQsosFound)
        .arg(counted(summary.qsos, kQsosFoundNoun), QString::number(summary.at_least));
}

// "57 de qso-uri găsite din cel puțin 61; 2 numere repetate, 3 în afara ordinii (2 ceasuri
// decalate cu 1 h)", after "în cele 5 loguri: " when `logs` is more than one.
QString summary_text(const AuditSummary& summary, std::size_t logs) {
    // The list of doubts keeps a fixed order, and each kind appears only when its count is above
    // zero. The clocks off are listed only inside the out-of-order part, so with no out-of-order
    // records they are not shown even if some exist.
    QString text = logs > 1 ? translated(kInLogs).arg(counted(logs, kLogsNoun)) : QString();
    text += found_text(summary);
    QStringList doubts;
    if (summary.repeated_serials > 0) {
        doubts << counted(summary.repeated_serials, kRepeatedNoun);
    }
    if (summary.serials_not_fitting > 0) {
        doubts << counted(summary.serials_not_fitting, kNotFittingNoun);
    }
    if (summary.unreadable_serials > 0) {
        doubts << counted(summary.unreadable_serials, kUnreadableNoun);
    }
    if (summary.out_of_order > 0) {
        QStringList clocks;
        // One entry per offset in hours, for example "2 ceasuri decalate cu 1 h".
        for (const auto& [hours, count] : summary.clocks_off) {
            clocks
                << translated(kClocksOff).arg(counted(count, kClocksNoun), QString::number(hours));
        }
        doubts << translated(kOutOfOrder).arg(summary.out_of_order) +
                      (clocks.isEmpty() ? QString()
                                        : QStringLiteral(" (%1)").arg(clocks.join(u", ")));
    }
    if (summary.busted_calls > 0) {
        doubts << translated(kToCheck).arg(counted(summary.busted_calls, kBustedNoun));
    }
    if (summary.other_locators > 0) {
        doubts << counted(summary.other_locators, kLocatorsNoun);
    }
    if (summary.duplicate_logs > 0) {
        doubts << translated(kTwice).arg(counted(summary.duplicate_logs, kHandedInNoun));
    }
    // With no doubts the line ends after the QSO count; otherwise they follow after "; ",
    // separated by ", ".
    return doubts.isEmpty() ? text : text + QStringLiteral("; ") + doubts.join(u", ");
}

// The counts of several logs' audits added up, for one line about them all.
AuditSummary added_up(const std::vector<RebuiltLog>& logs) {
    // Each count is summed over all the logs. The clocks off are merged per hour, so two logs each
    // with one clock an hour off give one entry, "2 ceasuri decalate cu 1 h", rather than two.
    AuditSummary total;
    for (const RebuiltLog& log : logs) {
        const AuditSummary& s = log.audit.summary;
        total.qsos += s.qsos;
        total.at_least += s.at_least;
        total.repeated_serials += s.repeated_serials;
        total.serials_not_fitting += s.serials_not_fitting;
        total.unreadable_serials += s.unreadable_serials;
        total.out_of_order += s.out_of_order;
        for (const auto& [hours, count] : s.clocks_off) {
            total.clocks_off[hours] += count;
        }
        total.busted_calls += s.busted_calls;
        total.other_locators += s.other_locators;
        total.duplicate_logs += s.duplicate_logs;
    }
    return total;
}

// What a problem of a file counts as in the line that sums them up.
Noun problem_noun(LogProblemKind kind) {
    // Gives each kind of problem a noun pair that counted() can number in the summary line of
    // problems_note.
    switch (kind) {
        case LogProblemKind::no_contest_log:
            return {QT_TRANSLATE_NOOP("OutcomeText", "fișier care nu este log"),
                    QT_TRANSLATE_NOOP("OutcomeText", "fișiere care nu sunt loguri")};
        case LogProblemKind::no_call:
            return {QT_TRANSLATE_NOOP("OutcomeText", "log fără PCall="),
                    QT_TRANSLATE_NOOP("OutcomeText", "loguri fără PCall=")};
        case LogProblemKind::no_band:
            return {QT_TRANSLATE_NOOP("OutcomeText", "log fără bandă"),
                    QT_TRANSLATE_NOOP("OutcomeText", "loguri fără bandă")};
        case LogProblemKind::copy_of_log:
            return {QT_TRANSLATE_NOOP("OutcomeText", "copie a altui log"),
                    QT_TRANSLATE_NOOP("OutcomeText", "copii ale altor loguri")};
        case LogProblemKind::other_contest:
            return {QT_TRANSLATE_NOOP("OutcomeText", "log din afara perioadei concursului"),
                    QT_TRANSLATE_NOOP("OutcomeText", "loguri din afara perioadei concursului")};
        case LogProblemKind::short_record:
            return {QT_TRANSLATE_NOOP("OutcomeText", "înregistrare incompletă"),
                    QT_TRANSLATE_NOOP("OutcomeText", "înregistrări incomplete")};
        case LogProblemKind::bad_time:
            return {QT_TRANSLATE_NOOP("OutcomeText", "dată sau oră greșită"),
                    QT_TRANSLATE_NOOP("OutcomeText", "date sau ore greșite")};
        case LogProblemKind::bad_locator:
            return {QT_TRANSLATE_NOOP("OutcomeText", "locator greșit"),
                    QT_TRANSLATE_NOOP("OutcomeText", "locatoare greșite")};
    }
    // Reached only for a value outside the cases listed.
    return {"", ""};
}

}  // namespace

// A count of 1 skips the translation and joins "1 " and the singular. For other counts, 5 gives "5
// loguri", 20 gives "20 de loguri" and 101 gives "101 loguri", since 101 % 100 is 1. In English,
// kCountWithDe is translated without the "de".
QString count_of(std::size_t count, QStringView one, QStringView many) {
    if (count == 1) {
        return QStringLiteral("1 ") + one.toString();
    }
    // Romanian puts "de" before the noun after numbers whose last two digits are 00 or 20 to 99.
    const bool with_de = count % 100 == 0 || count % 100 >= 20;
    return (with_de ? translated(kCountWithDe) : QStringLiteral("%1 %2"))
        .arg(QString::number(count), many);
}

// Looks in the FileError table first and then in the std::errc table; the first text that matches
// is the one returned.
QString romanian_reason(std::error_code error) {
    for (const FileErrorTranslation& translation : kFileErrorTranslations) {
        if (error == translation.error) {
            return translated(translation.romanian);
        }
    }
    // Compared as conditions, so that a system's own code (Windows') finds its errno alike.
    for (const Translation& translation : kTranslations) {
        if (error == translation.error) {
            return translated(translation.romanian);
        }
    }
    // Unknown errors keep the system's own message, decoded from the local 8-bit encoding.
    return translated(kUnknownReason).arg(QString::fromLocal8Bit(error.message()));
}

// Draws on the run's unread and unwritten files, under the same rules as the overload below.
Note failure_note(const RunOutcome& outcome, const std::filesystem::path& contest_folder) {
    return failure_note(outcome.unreadable, outcome.unwritten, contest_folder);
}

// Every problem gets one detail line: the unread files first, then the unwritten ones. The short
// text names a missing or unreadable Logs folder outright, counts the other unread files, and
// names a single unwritten log or counts several. For example two unread logs and one unwritten
// a.edi give "2 fișiere necitite; nu s-a putut scrie a.edi". With no problems, both text and
// details are empty.
Note failure_note(std::span<const FileProblem> unreadable, std::span<const FileProblem> unwritten,
                  const std::filesystem::path& contest_folder) {
    const std::filesystem::path logs_folder = logs_folder_of(contest_folder);
    QStringList parts;
    QStringList details;
    std::size_t unreadable_files = 0;
    for (const FileProblem& problem : unreadable) {
        details << detail_line(problem, contest_folder);
        // Only a problem whose path equals the Logs folder exactly is reported as the folder's
        // own. Any other path counts as an unread file.
        if (problem.path != logs_folder) {
            ++unreadable_files;
            continue;
        }
        parts << translated(
            problem.error == std::errc::no_such_file_or_directory ? kLogsMissing : kLogsUnreadable);
    }
    if (unreadable_files > 0) {
        parts << counted(unreadable_files, kUnreadNoun);
    }
    for (const FileProblem& problem : unwritten) {
        details << detail_line(problem, contest_folder);
    }
    if (unwritten.size() == 1) {
        parts << translated(kUnwrittenOne).arg(to_qstring(unwritten.front().path.filename()));
    } else if (unwritten.size() > 1) {
        parts << translated(kUnwrittenMany).arg(counted(unwritten.size(), kFilesNoun));
    }
    return {.text = parts.join(u"; "), .details = details.join(u'\n')};
}

// Puts together heading, serial, place and detail. For example "Număr repetat, nr. 17: <call> la
// 02.05.26 14:05 (a.edi, rândul 40); același număr și la …". Coverage takes a text of its own.
QString finding_text(const Finding& finding) {
    if (finding.kind == FindingKind::coverage) {
        return coverage_text(finding);
    }
    QString text = translated(kind_text(finding.kind));
    if (finding.serial) {
        text += translated(kSerial).arg(*finding.serial);
    }
    // The place starts with the station worked. When that is empty, the time's leading blank is
    // left over, which the trimmed() below removes.
    QString place = text_of(finding.worked);
    const QString time = time_text(finding.time);
    if (!time.isEmpty()) {
        place += translated(kAt).arg(time);
    }
    if (!finding.file.empty()) {
        const QString file = text_of(finding.file);
        // A line of 0 means no line is known, so only the file is named.
        place += kInFile.toString().arg(
            finding.line == 0 ? file
                              : translated(kOnLine).arg(file, QString::number(finding.line)));
    }
    return text + QStringLiteral(": ") + place.trimmed() + QStringLiteral("; ") +
           detail_text(finding);
}

// An empty Note when no log was rebuilt. Otherwise there is one heading per log, its file name and
// QSO count, followed by each of its findings indented by two blanks.
Note audit_note(const RunOutcome& outcome) {
    if (outcome.logs.empty()) {
        return {};
    }
    QStringList details;
    for (const RebuiltLog& log : outcome.logs) {
        // The counts of doubts stay in the line itself: beside them this heading would be wider
        // than a small screen at 150 %.
        details << to_qstring(log.path.filename()) + QStringLiteral(": ") +
                       found_text(log.audit.summary);
        for (const Finding& finding : log.audit.findings) {
            details << QStringLiteral("  ") + finding_text(finding);
        }
    }
    // The short line adds up every log, so the "în cele N loguri" prefix appears only when more
    // than one log was written.
    return {.text = summary_text(added_up(outcome.logs), outcome.logs.size()),
            .details = details.join(u'\n')};
}

// Gathers what the run met that is no failure: a one- or two-character call, logs the station sent
// itself, and files that are no contest log. Each gets one part of the short line, and each file
// one detail line.
Note notice_note(const RunOutcome& outcome, const QString& call,
                 const std::filesystem::path& contest_folder) {
    QStringList parts;
    QStringList details;
    // The call entered is checked as UTF-8 text.
    if (is_short_call(call.toStdString())) {
        parts << translated(kShortCall).arg(call);
    }
    if (!outcome.own_logs.empty()) {
        // The singular or plural is chosen by how many of the station's own logs were found; %1 is
        // the call in either case.
        parts << translated(outcome.own_logs.size() == 1 ? kOwnLog : kOwnLogs).arg(call);
        for (const std::filesystem::path& path : outcome.own_logs) {
            details << translated(kOwnLogDetail).arg(shown_path(path, contest_folder), call);
        }
    }
    if (!outcome.not_logs.empty()) {
        const QString files = counted(outcome.not_logs.size(), kFilesNoun);
        // The count comes first, for example "3 fișiere nu sunt loguri de concurs".
        parts << translated(outcome.not_logs.size() == 1 ? kNotLogOne : kNotLogMany).arg(files);
        for (const std::filesystem::path& path : outcome.not_logs) {
            details << translated(kNotLogDetail).arg(shown_path(path, contest_folder));
        }
    }
    return {.text = parts.join(u"; "), .details = details.join(u'\n')};
}

// Two of the three figures are counted nouns, while the credited QSOs are a bare number placed
// between them.
QString check_status(const CheckTotals& totals) {
    return translated(kCheckStatus)
        .arg(counted(totals.logs, kLogsNoun), QString::number(totals.credited),
             counted(totals.qsos, kCreditedNoun));
}

// An empty Note when nothing could count in full. The per-kind counts cover every problem, in the
// order of the LogProblemKind values because they sit in a std::map, but the details stop at
// kProblemsShown lines. For example 55 problems give 40 lines and "… și încă 15".
Note problems_note(const CheckFolderOutcome& outcome) {
    if (outcome.problems.empty()) {
        return {};
    }
    std::map<LogProblemKind, std::size_t> kinds;
    QStringList details;
    for (const LogProblem& problem : outcome.problems) {
        ++kinds[problem.kind];
        // The cap is checked before each line is added, so the list never grows past
        // kProblemsShown.
        if (static_cast<std::size_t>(details.size()) < kProblemsShown) {
            details << QString::fromStdString(problem_text(problem, outcome.file_names));
        }
    }
    if (outcome.problems.size() > kProblemsShown) {
        details << translated(kMoreProblems).arg(outcome.problems.size() - kProblemsShown);
    }
    QStringList counts;
    for (const auto& [kind, count] : kinds) {
        counts << counted(count, problem_noun(kind));
    }
    return {.text = translated(kNotCountedInFull).arg(counts.join(u", ")),
            .details = details.join(u'\n')};
}

// An error code means the rules file could not be read, and its detail gives the reason in words.
// A rules error names the file and, when known, the line, and its detail gives the error's own
// message.
Note rules_note(const RulesTrouble& trouble) {
    const QString file = to_qstring(trouble.path.filename());
    if (const auto* unread = std::get_if<std::error_code>(&trouble.why)) {
        return {.text = translated(kRulesUnread).arg(file),
                .details = file + QStringLiteral(": ") + romanian_reason(*unread)};
    }
    const RulesError& error = std::get<RulesError>(trouble.why);
    // A line of 0 means no line is known, so only the file name is shown.
    const QString place =
        error.line == 0 ? file : translated(kOnLine).arg(file, QString::number(error.line));
    return {.text = translated(kRulesWrong).arg(place),
            .details = place + QStringLiteral(": ") + QString::fromStdString(error.message)};
}
