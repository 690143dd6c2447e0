#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The languages the window speaks: Romanian, its own, and English on request.
enum class Language { romanian, english };

// The language named by its code, "ro" or "en", as --lang and the settings give it; none for any
// other text.
[[nodiscard]] std::optional<Language> language_of_code(QStringView code);
[[nodiscard]] QString code_of(Language language);

// Puts the window's texts, and Qt's own texts that it shows, into `language` for the whole program:
// each text asked for from then on comes in it. Needs the application object. False when the
// English texts built into the program cannot be loaded: the texts then stay as they were.
[[nodiscard]] bool use_language(Language language);
// The language use_language last put the texts into; Romanian before any call.
[[nodiscard]] Language language_in_use();

// The language last chosen in the window, from the user's settings; Romanian when none was chosen
// or the setting names no language the window speaks.
[[nodiscard]] Language remembered_language();
// Keeps `language` in the user's settings for the next start. False when they cannot be written.
[[nodiscard]] bool remember_language(Language language);
