#pragma once

#include <QString>

#include <functional>

class QWidget;

// What the window asks of the desktop. Tests put fakes here, so that no dialog waits for a click
// and no program is started.
struct Desktop {
    // Asks for a folder with the platform's folder dialog over `parent`, starting in `start`.
    // Returns the chosen folder, or an empty text when the user cancels.
    std::function<QString(QWidget* parent, const QString& start)> choose_folder;
    // Opens a file or a folder with the program the desktop uses for it. False when none could be
    // started.
    std::function<bool(const QString& path)> open_path;
};

// The real folder dialog and the desktop's own programs.
[[nodiscard]] Desktop system_desktop();
