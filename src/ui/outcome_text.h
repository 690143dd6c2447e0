#pragma once

#include <QString>

#include <cstddef>
#include <filesystem>
#include <string_view>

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

// The system's reason for a failed read or write, in Romanian. A reason without a translation
// keeps the system's words, after a Romanian word that says what they are.
[[nodiscard]] QString romanian_reason(std::string_view reason);

// "1 fișier", "2 fișiere", "20 de fișiere": the count with the noun's singular or plural.
[[nodiscard]] QString count_of(std::size_t count, QStringView one, QStringView many);
