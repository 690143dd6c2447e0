#include "ui/start_arguments.h"

StartArguments parse_start_arguments(const QStringList& arguments) {
    StartArguments start;
    QStringList folders;
    bool options_ended = false;
    for (const QString& argument : arguments) {
        if (options_ended || !argument.startsWith(u'-')) {
            folders << argument;
        } else if (argument == QStringLiteral("--")) {
            options_ended = true;
        } else if (argument == QStringLiteral("--help") || argument == QStringLiteral("-h")) {
            start.show_help = true;
        } else if (argument == QStringLiteral("--version")) {
            start.show_version = true;
        } else if (start.error.isEmpty()) {
            start.error = QStringLiteral("unknown option %1").arg(argument);
        }
    }
    if (start.show_help || start.show_version) {
        start.error.clear();
    } else if (start.error.isEmpty() && folders.size() > 1) {
        start.error = QStringLiteral("one folder at most, %1 given").arg(folders.size());
    } else if (folders.size() == 1) {
        start.folder = folders.front();
    }
    return start;
}
