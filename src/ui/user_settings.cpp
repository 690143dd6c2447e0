/*
 * Keeps the window's complete-logs choice under one key of the tavrin-log INI settings: it is read
 * with false as the default and written with an immediate sync.
 */
#include "ui/user_settings.h"

#include <QStringView>

namespace {

constexpr QStringView kSettingsFolder = u"tavrin-log";
constexpr QStringView kSettingsName = u"tavrin-log";
constexpr QStringView kCompleteKey = u"window/complete_logs";

}  // namespace

UserSettings::UserSettings()
    : QSettings(QSettings::IniFormat, QSettings::UserScope, kSettingsFolder.toString(),
                kSettingsName.toString()) {}

bool remembered_complete_logs() {
    return UserSettings().value(kCompleteKey, false).toBool();
}

bool remember_complete_logs(bool complete) {
    UserSettings settings;
    settings.setValue(kCompleteKey, complete);
    // The status reflects a failed write only after sync flushes to the file.
    settings.sync();
    return settings.status() == QSettings::NoError;
}
