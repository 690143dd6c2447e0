#include "ui/contest_folder.h"

#include <QDir>

#include <system_error>

#include "rebuild/run.h"

namespace {

// The name the rebuild core reads the logs from by default.
std::filesystem::path logs_name() {
    return RunOptions{}.logs_folder;
}

}  // namespace

std::filesystem::path logs_folder_of(const std::filesystem::path& contest_folder) {
    return contest_folder / logs_name();
}

bool has_logs_folder(const std::filesystem::path& contest_folder) {
    std::error_code ignored;
    return std::filesystem::is_directory(logs_folder_of(contest_folder), ignored);
}

std::filesystem::path contest_folder_of(const QString& chosen) {
    QDir folder(chosen);
    folder.makeAbsolute();
    // Picking the Logs folder in the dialog is an easy slip; its parent is what was meant.
    if (folder.dirName() == to_qstring(logs_name()) && !has_logs_folder(folder.filesystemPath())) {
        folder.cdUp();
    }
    return folder.filesystemPath();
}

QString to_qstring(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return QString::fromUtf8(reinterpret_cast<const char*>(text.data()),
                             static_cast<qsizetype>(text.size()));
}

QString display_path(const std::filesystem::path& path) {
    const QString text = QDir::cleanPath(to_qstring(path));
#ifndef _WIN32
    const QString home = QDir::cleanPath(QDir::homePath());
    if (text == home) {
        return QStringLiteral("~");
    }
    if (home != QStringLiteral("/") && text.startsWith(home + u'/')) {
        return QStringLiteral("~") + text.mid(home.size());
    }
#endif
    return QDir::toNativeSeparators(text);
}
