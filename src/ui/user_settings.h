#pragma once

#include <QSettings>

// The user's settings, where the window keeps its choices for the next start: an INI file on
// every platform, so that tests can aim it at a folder of their own.
class UserSettings : public QSettings {
public:
    UserSettings();
};

// Whether the rebuilt logs are made ready to hand in, as last chosen in the window; not when it
// was never chosen.
[[nodiscard]] bool remembered_complete_logs();
// Keeps the choice for the next start. False when the settings cannot be written.
[[nodiscard]] bool remember_complete_logs(bool complete);
