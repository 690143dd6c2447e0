#include "ui/language.h"

#include <QCoreApplication>
#include <QTranslator>

#include "ui/toolkit_texts.h"
#include "ui/user_settings.h"

namespace {

constexpr QStringView kRomanianCode = u"ro";
constexpr QStringView kEnglishCode = u"en";
// Compiled from the .ts beside this file at build time and built into the program.
constexpr QStringView kEnglishTexts = u":/texts/tavrin-log_en.qm";

constexpr QStringView kLanguageKey = u"window/language";

struct Translators {
    QTranslator english;
    // Qt has no Romanian of its own; in English, Qt's own texts are already right.
    RomanianToolkitTexts toolkit;
    Language in_use = Language::romanian;
};

// Installed into the application, so they must outlive every window.
Translators& translators() {
    static Translators translators;
    return translators;
}

}  // namespace

std::optional<Language> language_of_code(QStringView code) {
    if (code == kRomanianCode) {
        return Language::romanian;
    }
    if (code == kEnglishCode) {
        return Language::english;
    }
    return std::nullopt;
}

QString code_of(Language language) {
    return (language == Language::english ? kEnglishCode : kRomanianCode).toString();
}

bool use_language(Language language) {
    Translators& t = translators();
    if (language == Language::english && t.english.isEmpty() &&
        !t.english.load(kEnglishTexts.toString())) {
        return false;
    }
    QCoreApplication::removeTranslator(&t.english);
    QCoreApplication::removeTranslator(&t.toolkit);
    QCoreApplication::installTranslator(
        language == Language::english ? static_cast<QTranslator*>(&t.english) : &t.toolkit);
    t.in_use = language;
    return true;
}

Language language_in_use() {
    return translators().in_use;
}

Language remembered_language() {
    const UserSettings settings;
    return language_of_code(settings.value(kLanguageKey).toString()).value_or(Language::romanian);
}

bool remember_language(Language language) {
    UserSettings settings;
    settings.setValue(kLanguageKey, code_of(language));
    settings.sync();
    return settings.status() == QSettings::NoError;
}
