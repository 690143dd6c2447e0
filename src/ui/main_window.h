#pragma once

#include <QWidget>

#include <filesystem>
#include <optional>
#include <thread>

#include "ui/desktop.h"
#include "ui/outcome_text.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
struct RunOutcome;

// The program's one window: the user types the call sign of the missing log and clicks the
// button; the window rebuilds that log from the "Logs" folder of the contest's folder, writes it
// into that folder and shows how many QSOs it found. Under the bar it names each log written, as
// a link that opens it, a line that sums up what the audit found in them, what else the run met
// that is no failure (files that are no contest log, the station's own log), and the files it
// could not read or write, in a red note. Under the caption it shows the contest's folder, which a
// click there, the context menu or a folder dropped onto the window changes.
//
// A run reads and writes on a thread of its own, so that a slow folder on the network never keeps
// the window from being drawn or moved; the button waits for it. Closing the window stops the run
// before it writes anything.
class MainWindow : public QWidget {
    Q_OBJECT

public:
    // Works in `folder`, or in the working directory when it is empty.
    explicit MainWindow(const std::filesystem::path& folder = {},
                        Desktop desktop = system_desktop(), QWidget* parent = nullptr);

    // The contest's folder: it holds "Logs" and receives the rebuilt logs. Always absolute.
    [[nodiscard]] const std::filesystem::path& folder() const { return folder_; }
    // Works in `folder` from now on. The notes of the last run go, as they were about the old one.
    void set_folder(const std::filesystem::path& folder);
    // Asks for the contest's folder when the current one holds no "Logs"; cancelling keeps it.
    void ask_for_folder_if_no_logs();

signals:
    // A run has ended and the window shows its outcome.
    void run_finished();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Starts rebuilding the log of the entered call; the bar moves after each file.
    void run_clicked();
    // Shows the QSO count, the logs written, their audit, and the files not read or written.
    void show_outcome(const RunOutcome& outcome, const QString& call);
    // Shows that the run stopped on something no run expects (memory running out, say).
    void show_unexpected(const QString& what);
    // Makes the button usable again and tells whoever waits for the run.
    void end_run();
    // Clears the notes about the last run: the logs written, the audit and the other notes.
    void clear_run_notes();
    // Fills the line of links to the logs written; hides it when nothing was written.
    void show_written(const std::vector<std::filesystem::path>& written);
    // Shows the run's failures and a log or folder the desktop could not open in the red note.
    void show_failures();
    // Shows the folder dialog and works in the chosen folder; a cancel changes nothing.
    void choose_folder();
    // Opens a rebuilt log or the folder with the desktop's program for it.
    void open(const std::filesystem::path& path);
    // Shows the contest's folder under the caption, shortened to the room there.
    void show_folder();
    // Stacks the notes under the bar, wrapped to the window's width, and keeps the window from
    // shrinking below what they and the fixed widgets need.
    void place_notes();

    QLabel* caption_label_;
    QLineEdit* call_entry_;
    QProgressBar* progress_bar_;
    QLabel* status_label_;
    QPushButton* run_button_;
    QLabel* folder_label_;
    QWidget* written_panel_;
    QLabel* audit_label_;
    QLabel* notice_label_;
    QLabel* failure_label_;

    std::filesystem::path folder_;
    Desktop desktop_;
    Note run_failure_;
    std::optional<std::filesystem::path> unopened_;
    // Last, so that it is stopped and joined before anything it reports to goes away.
    std::jthread run_thread_;
};
