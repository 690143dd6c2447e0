#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
struct RunOutcome;

// The program's one window: the user types the call sign of the missing log and clicks the
// button; the window rebuilds that log from the "Logs" folder of the working directory and shows
// how many QSOs it found. Files it could not read or write are named in a red note.
class MainWindow : public QWidget {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);

private:
    // Rebuilds the log of the entered call, moving the bar after each file, and shows the outcome.
    void run_clicked();
    // Shows the QSO count, the per-band logs written, and the files not read or written.
    void show_outcome(const RunOutcome& outcome);
    // Lines the notes up after the status text, widening the window when they do not fit.
    void place_notes();

    QLabel* caption_label_;
    QLineEdit* call_entry_;
    QProgressBar* progress_bar_;
    QLabel* status_label_;
    QPushButton* run_button_;
    QLabel* written_label_;
    QLabel* failure_label_;
};
