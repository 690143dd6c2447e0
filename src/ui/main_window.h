#pragma once

#include <QWidget>

#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <thread>
#include <variant>

#include "rebuild/run.h"
#include "results/check_folder.h"
#include "ui/desktop.h"
#include "ui/folder_check.h"
#include "ui/language.h"

class QAction;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The program's one window: the user types the call sign of the missing log and clicks the
// button; the window rebuilds that log from the "Logs" folder of the contest's folder, writes it
// into that folder and shows how many QSOs it found. Under the bar it names each log written, as
// a link that opens it, a line that sums up what the audit found in them, what else the run met
// that is no failure (files that are no contest log, the station's own log), and the files it
// could not read or write, in a red note. Under the caption it shows the contest's folder, which a
// click there, the context menu or a folder dropped onto the window changes. It speaks Romanian, or
// English when chosen at start or in the context menu.
//
// The context menu also checks the whole contest as the committee does, writing the results and
// a report per log into the contest's folder, which the window then names as it names rebuilt logs;
// and it makes the rebuilt logs ready to hand in when ticked.
//
// A run, a rebuild or the check, reads and writes on a thread of its own, so that a slow folder on
// the network never keeps the window from being drawn or moved. Until it ends no other run starts
// and the contest's folder stays as it is, so that its outcome lands in the folder it read.
// Closing the window stops the run before it writes anything.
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
    // Makes the logs of the next rebuilds ready to hand in, or plain ones, as the tick in the
    // context menu does, without keeping the choice.
    void set_complete_logs(bool complete);

signals:
    // A run has ended and the window shows its outcome.
    void run_finished();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // What a run does on its thread; it returns what then shows its outcome on the window's.
    using RunWork = std::function<std::function<void()>(const std::stop_token& stop)>;

    // Starts rebuilding the log of the entered call; the bar moves after each file.
    void run_clicked();
    // Starts checking the whole contest; the bar moves as it goes.
    void check_clicked();
    // Runs `work` on the run thread, unless a run goes on already.
    void start_run(RunWork work);
    // Moves the bar, from whichever thread the run reports on.
    [[nodiscard]] ProgressSink bar_progress();
    // Shows the QSO count, the logs written, their audit, and the files not read or written.
    void show_outcome(const RunOutcome& outcome, const QString& call);
    // Shows the logs checked and the QSOs credited, the outputs written, what in the files could
    // not count in full, and the files not read or written; or why the check did not start.
    void show_check(const std::variant<CheckFolderOutcome, RulesTrouble>& checked);
    // Shows that the run stopped on something no run expects (memory running out, say).
    void show_unexpected(const QString& what);
    // Makes what starts a run or changes the folder usable, or not, while a run goes on.
    void set_running(bool running);
    // Ends the run: what was held back is usable again, and whoever waits for the run is told.
    void end_run();
    // Clears the notes about the last run: the logs written, the audit and the other notes.
    void clear_run_notes();
    // Puts every text into the language in use: the fixed ones, the folder and the last run's.
    void retranslate();
    // Shows what the last run counted beside the button, or nothing before the first run.
    void show_status();
    // Shows the notes about the last run in this folder; none when there was none.
    void show_run_notes();
    // Fills the line of links to the logs, or the check's outputs, written; hides it when nothing
    // was written.
    void show_written();
    // Shows the run's failures, why a check did not start, a log or folder the desktop could not
    // open and a choice that could not be used or kept in the red note.
    void show_failures();
    // Puts the texts into `language` and keeps it for the next start.
    void choose_language(Language language);
    // Makes the rebuilt logs ready to hand in, or not, and keeps the choice for the next start.
    void choose_complete_logs(bool complete);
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
    QAction* choose_action_;
    QAction* open_action_;
    QAction* check_action_;
    QAction* complete_action_;
    QAction* english_action_;
    QAction* romanian_action_;

    std::filesystem::path folder_;
    Desktop desktop_;
    bool running_ = false;
    // What the last run counted: the QSOs a rebuild found, or the logs and QSOs a check checked.
    std::variant<std::monostate, std::size_t, CheckTotals> counted_;
    // The last run in this folder, which the notes show: a rebuild, a check, or a check that did
    // not start.
    std::variant<std::monostate, RunOutcome, CheckFolderOutcome, RulesTrouble> last_run_;
    QString call_;        // the call the last rebuild rebuilt
    QString unexpected_;  // what stopped the last run, when nothing foreseen did
    std::optional<std::filesystem::path> unopened_;
    const char* choice_trouble_ = nullptr;  // why a choice in the menu was not used or kept
    // Last, so that it is stopped and joined before anything it reports to goes away.
    std::jthread run_thread_;
};
