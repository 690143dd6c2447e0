#pragma once

#include <QString>

#include <filesystem>

// The folder "Logs" inside a contest's folder: the logs the stations handed in.
[[nodiscard]] std::filesystem::path logs_folder_of(const std::filesystem::path& contest_folder);

// True when the contest's folder holds a folder "Logs".
[[nodiscard]] bool has_logs_folder(const std::filesystem::path& contest_folder);

// The contest's folder for a folder the user chose or dropped, made absolute: that folder, or its
// parent when it is the "Logs" folder itself and holds no "Logs" of its own.
[[nodiscard]] std::filesystem::path contest_folder_of(const QString& chosen);

// The path as Qt text. Bytes that are no UTF-8 show as replacement characters.
[[nodiscard]] QString to_qstring(const std::filesystem::path& path);

// The path as the window shows it: on Linux with "~" for the home folder, on Windows whole and
// with "\", as Explorer shows it.
[[nodiscard]] QString display_path(const std::filesystem::path& path);
