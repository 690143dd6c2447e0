#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>

#include <cstdio>

#ifdef Q_OS_WIN
#include <windows.h>

#include <shellapi.h>  // needs windows.h first
#endif

#include "ui/language.h"
#include "ui/main_window.h"
#include "ui/start_arguments.h"
#include "ui/user_settings.h"
#include "version.h"

namespace {

constexpr const char* kUsage =
    "usage: tavrin-log [--lang ro|en] [FOLDER]\n"
    "\n"
    "Opens the window that rebuilds the contest log of a station whose own log was lost.\n"
    "FOLDER is the contest's folder: it holds the folder Logs with the logs the other stations\n"
    "handed in, and receives the rebuilt logs. Without FOLDER the window works in the working\n"
    "directory. When that folder has no Logs, the window asks for the contest's folder at start.\n"
    "\n"
    "  --lang ro|en  the window's language: Romanian or English; without it, the one last\n"
    "                chosen in the window's context menu, and Romanian at first\n"
    "  --help        show this text\n"
    "  --version     show the version\n";

constexpr const char* kProgram = "tavrin-log";

// On Windows `argv` is in the ANSI code page, where a "ș" in a folder's name is lost: the
// arguments are read again from the wide command line.
QStringList arguments_after_name(int argc, char* argv[]) {
    QStringList arguments;
#ifdef Q_OS_WIN
    int count = 0;
    wchar_t** const wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide != nullptr) {
        for (int i = 1; i < count; ++i) {
            arguments << QString::fromWCharArray(wide[i]);
        }
        ::LocalFree(static_cast<HLOCAL>(wide));
        return arguments;
    }
#endif
    for (int i = 1; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    return arguments;
}

int refuse(const QString& why) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", kProgram, qPrintable(why), kProgram);
    return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
    // Read before Qt starts, so that --help, --version and a mistake are answered without a
    // display. Qt's own options, such as -platform, are mistakes too: its environment variables
    // (QT_QPA_PLATFORM) do the same.
    const StartArguments start = parse_start_arguments(arguments_after_name(argc, argv));
    if (start.show_help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (start.show_version) {
        std::printf("%s %.*s\n", kProgram, static_cast<int>(kTavrinLogVersion.size()),
                    kTavrinLogVersion.data());
        return 0;
    }
    if (!start.error.isEmpty()) {
        return refuse(start.error);
    }
    if (!start.folder.isEmpty() && !QFileInfo(start.folder).isDir()) {
        return refuse(QStringLiteral("no such folder: %1").arg(start.folder));
    }

    // Qt sees the program's name only: a folder named like one of its options stays a folder.
    int qt_argc = 1;
    QApplication app(qt_argc, argv);
    // Ties the window to its menu entry and icon once installed.
    QGuiApplication::setDesktopFileName(QStringLiteral(TAVRIN_LOG_APP_ID));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(TAVRIN_LOG_APP_ID)));
    if (!use_language(start.language.value_or(remembered_language()))) {
        std::fprintf(stderr, "%s: the English texts are missing from this build\n", kProgram);
        static_cast<void>(use_language(Language::romanian));
    }
    MainWindow window(start.folder.isEmpty() ? std::filesystem::path()
                                             : QDir(start.folder).filesystemAbsolutePath());
    window.set_complete_logs(remembered_complete_logs());
    window.show();
    window.ask_for_folder_if_no_logs();
    return QApplication::exec();
}
