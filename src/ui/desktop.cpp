/*
 * Gives the window the real desktop: a Qt folder dialog with a translated title for choose_folder,
 * and the desktop's handler for a local file URL for open_path.
 */
#include "ui/desktop.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>

namespace {

// Only marked for translation here; choose_folder translates it on each call, so it follows the
// language in use at that moment.
constexpr const char* kChooseTitle =
    QT_TRANSLATE_NOOP("Desktop", "Alegeți dosarul concursului (cel care conține dosarul Logs)");

QString choose_folder(QWidget* parent, const QString& start) {
    return QFileDialog::getExistingDirectory(
        parent, QCoreApplication::translate("Desktop", kChooseTitle), start);
}

bool open_path(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace

Desktop system_desktop() {
    return {.choose_folder = choose_folder, .open_path = open_path};
}
