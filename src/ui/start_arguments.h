#pragma once

#include <QString>
#include <QStringList>

// What tavrin-log was asked to do at start.
struct StartArguments {
    QString folder;  // the contest's folder; empty for the working directory
    bool show_help = false;
    bool show_version = false;
    QString error;  // why the arguments are wrong; empty when they are fine
};

// Reads the arguments that follow the program's name: [FOLDER], --help or --version. --help and
// --version win over anything else given; "--" ends the options, so a folder may start with "-".
[[nodiscard]] StartArguments parse_start_arguments(const QStringList& arguments);
