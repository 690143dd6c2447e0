/*
 * Reads the start arguments in one pass: any word not starting with "-", and every word after
 * "--", is gathered as a folder, options set flags or the language, and only the first mistake is
 * kept as the error. After the pass, --help or --version clears that error, more than one folder
 * becomes the error, and a single folder is kept.
 */
#include "ui/start_arguments.h"

namespace {

constexpr QStringView kLangOption = u"--lang";
constexpr QStringView kLangJoined = u"--lang=";

// Reads the code given to --lang into `start`, or the mistake into its error.
void read_language(const QString& code, StartArguments& start) {
    // Each --lang sets the language again, so the last one given counts, while only the first bad
    // code becomes the error.
    start.language = language_of_code(code);
    if (!start.language && start.error.isEmpty()) {
        start.error = code.isEmpty() ? QStringLiteral("--lang needs a language: ro or en")
                                     : QStringLiteral("unknown language %1: ro or en").arg(code);
    }
}

}  // namespace

StartArguments parse_start_arguments(const QStringList& arguments) {
    StartArguments start;
    QStringList folders;
    bool options_ended = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (options_ended || !argument.startsWith(u'-')) {
            folders << argument;
        } else if (argument == QStringLiteral("--")) {
            options_ended = true;
        } else if (argument == QStringLiteral("--help") || argument == QStringLiteral("-h")) {
            start.show_help = true;
        } else if (argument == QStringLiteral("--version")) {
            start.show_version = true;
        } else if (argument == kLangOption) {
            // The code is the next argument whatever it looks like, so "--lang --help" reads
            // "--help" as a language; --lang as the last argument reads an empty code and gives
            // the "needs a language" error.
            read_language(i + 1 < arguments.size() ? arguments[++i] : QString(), start);
        } else if (argument.startsWith(kLangJoined)) {
            read_language(argument.mid(kLangJoined.size()), start);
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
