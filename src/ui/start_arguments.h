#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "ui/language.h"

// What tavrin-log was asked to do at start.
struct StartArguments {
    QString folder;                    // the contest's folder; empty for the working directory
    std::optional<Language> language;  // --lang; none for the language chosen last in the window
    bool show_help = false;
    bool show_version = false;
    QString error;  // why the arguments are wrong; empty when they are fine
};

// Reads the arguments that follow the program's name: [--lang ro|en] [FOLDER], --help or
// --version. --help and --version win over anything else given; "--" ends the options, so a folder
// may start with "-". The language is given as "--lang en" or "--lang=en".
[[nodiscard]] StartArguments parse_start_arguments(const QStringList& arguments);
