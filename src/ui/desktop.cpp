#include "ui/desktop.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>

namespace {

constexpr QStringView kChooseTitle = u"Alegeți dosarul concursului (cel care conține dosarul Logs)";
constexpr QStringView kLookIn = u"Caută în:";
constexpr QStringView kFolderName = u"Dosar:";
constexpr QStringView kFileType = u"Tip:";
constexpr QStringView kFoldersFilter = u"Dosare (*)";
constexpr QStringView kAccept = u"Alege";
constexpr QStringView kReject = u"Renunță";

QString choose_folder(QWidget* parent, const QString& start) {
    QFileDialog dialog(parent, kChooseTitle.toString(), start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setNameFilter(kFoldersFilter.toString());
    // Qt's own dialog speaks English; a desktop's native dialog ignores these and uses its own.
    dialog.setLabelText(QFileDialog::LookIn, kLookIn.toString());
    dialog.setLabelText(QFileDialog::FileName, kFolderName.toString());
    dialog.setLabelText(QFileDialog::FileType, kFileType.toString());
    dialog.setLabelText(QFileDialog::Accept, kAccept.toString());
    dialog.setLabelText(QFileDialog::Reject, kReject.toString());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().front();
}

bool open_path(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace

Desktop system_desktop() {
    return {.choose_folder = choose_folder, .open_path = open_path};
}
