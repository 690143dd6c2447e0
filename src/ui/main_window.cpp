#include "ui/main_window.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QStyle>

#include <exception>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "rebuild/run.h"

namespace {

constexpr QStringView kTitle = u"Tavrin Log  /  qx7mlt      -  ";
constexpr QStringView kCaption = u" Log lipsa:";
constexpr QStringView kStatusAtStart = u" ";
constexpr QStringView kRunButton = u" Extrage qso-urile";
constexpr QStringView kStatus = u"( %1 qso )";

constexpr QStringView kFontFamily = u"Arial";
constexpr int kCaptionPoints = 15;
constexpr int kTextPoints = 10;
constexpr QStringView kTextColour = u"darkblue";
constexpr QStringView kFailureColour = u"red";
// Fusion draws a gradient under a button unless the rule sets the border too.
constexpr QStringView kRunButtonStyle =
    u"QPushButton { color: white; background-color: blue; border: none; padding: 4px 8px; }";

constexpr QSize kWindowSize(430, 130);
constexpr QPoint kCaptionAt(15, 15);
constexpr QPoint kEntryAt(150, 15);
constexpr QPoint kBarAt(2, 105);
constexpr QPoint kStatusAt(180, 78);
constexpr QPoint kButtonAt(160, 50);
constexpr int kEntryChars = 16;
constexpr int kBarLength = 425;
constexpr int kNoteGap = 12;

constexpr QStringView kWrittenPrefix = u"scrise: ";
constexpr QStringView kLogsMissing = u"dosarul Logs lipsește";
constexpr QStringView kLogsUnreadable = u"dosarul Logs nu poate fi citit";
constexpr QStringView kUnwrittenOne = u"nu s-a putut scrie %1";
constexpr QStringView kUnwrittenMany = u"nu s-au putut scrie %1";
constexpr QStringView kUnexpected = u"eroare neprevăzută";

void set_text_look(QWidget* widget, int points, QStringView colour) {
    widget->setFont(QFont(kFontFamily.toString(), points, QFont::Bold));
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, QColor(colour.toString()));
    widget->setPalette(palette);
}

// Room for 16 digits, plus the 2 px that QLineEdit keeps on each side of its text and the frame.
int entry_width(const QLineEdit* entry) {
    constexpr int kLineEditMargin = 2;
    const int frame = entry->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, entry);
    const QMargins text = entry->textMargins();
    return kEntryChars * entry->fontMetrics().horizontalAdvance(u'0') + text.left() + text.right() +
           2 * (kLineEditMargin + frame);
}

QString display_path(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

QString detail_line(const FileProblem& problem) {
    return display_path(problem.path) + QStringLiteral(": ") +
           QString::fromLocal8Bit(problem.reason);
}

// "1 fișier", "2 fișiere", "20 de fișiere": Romanian puts "de" before the noun after numbers whose
// last two digits are 00 or 20 to 99.
QString count_of(std::size_t count, QStringView one, QStringView many) {
    if (count == 1) {
        return QStringLiteral("1 ") + one.toString();
    }
    const bool with_de = count % 100 == 0 || count % 100 >= 20;
    return QString::number(count) + (with_de ? QStringLiteral(" de ") : QStringLiteral(" ")) +
           many.toString();
}

struct Note {
    QString text;
    QString details;
};

// A short note on what a run could not read or write, and one line per problem for its tooltip.
Note failure_note(const RunOutcome& outcome) {
    const std::filesystem::path logs_folder = RunOptions{}.logs_folder;
    QStringList parts;
    QStringList details;
    std::size_t unreadable_files = 0;
    for (const FileProblem& problem : outcome.unreadable) {
        details << detail_line(problem);
        if (problem.path != logs_folder) {
            ++unreadable_files;
            continue;
        }
        std::error_code ignored;
        parts << (std::filesystem::exists(logs_folder, ignored) ? kLogsUnreadable : kLogsMissing)
                     .toString();
    }
    if (unreadable_files > 0) {
        parts << count_of(unreadable_files, u"fișier necitit", u"fișiere necitite");
    }
    for (const FileProblem& problem : outcome.unwritten) {
        details << detail_line(problem);
    }
    if (outcome.unwritten.size() == 1) {
        parts << kUnwrittenOne.toString().arg(
            display_path(outcome.unwritten.front().path.filename()));
    } else if (outcome.unwritten.size() > 1) {
        parts << kUnwrittenMany.toString().arg(
            count_of(outcome.unwritten.size(), u"fișier", u"fișiere"));
    }
    return {.text = parts.join(u"; "), .details = details.join(u'\n')};
}

// Shows `text` in the note label, with `details` as its tooltip; an empty text hides the label.
void set_note(QLabel* note, const QString& text, const QString& details = {}) {
    note->setText(text);
    note->setToolTip(details);
    note->adjustSize();
    note->setVisible(!text.isEmpty());
}

}  // namespace

MainWindow::MainWindow(QWidget* parent)
    : QWidget(parent),
      caption_label_(new QLabel(kCaption.toString(), this)),
      call_entry_(new QLineEdit(this)),
      progress_bar_(new QProgressBar(this)),
      status_label_(new QLabel(kStatusAtStart.toString(), this)),
      run_button_(new QPushButton(kRunButton.toString(), this)),
      written_label_(new QLabel(this)),
      failure_label_(new QLabel(this)) {
    setWindowTitle(kTitle.toString() + QStringLiteral("Qt ") + QString::fromLatin1(qVersion()));
    setWindowFlags(Qt::Tool);
    // QWidget clears this for a parentless tool window; closing it would then leave the program
    // running without a window.
    setAttribute(Qt::WA_QuitOnClose, true);
    resize(kWindowSize);

    caption_label_->setObjectName(QStringLiteral("caption_label"));
    set_text_look(caption_label_, kCaptionPoints, kTextColour);
    caption_label_->move(kCaptionAt);
    caption_label_->adjustSize();

    call_entry_->setObjectName(QStringLiteral("call_entry"));
    call_entry_->move(kEntryAt);
    call_entry_->resize(entry_width(call_entry_), call_entry_->sizeHint().height());

    progress_bar_->setObjectName(QStringLiteral("progress_bar"));
    progress_bar_->setRange(0, 100);
    progress_bar_->setValue(0);
    progress_bar_->setTextVisible(false);
    progress_bar_->move(kBarAt);
    progress_bar_->resize(kBarLength, progress_bar_->sizeHint().height());

    status_label_->setObjectName(QStringLiteral("status_label"));
    set_text_look(status_label_, kTextPoints, kTextColour);
    status_label_->move(kStatusAt);
    status_label_->adjustSize();

    run_button_->setObjectName(QStringLiteral("run_button"));
    run_button_->setFont(QFont(kFontFamily.toString(), kTextPoints, QFont::Bold));
    run_button_->setStyleSheet(kRunButtonStyle.toString());
    run_button_->move(kButtonAt);
    run_button_->adjustSize();
    connect(run_button_, &QPushButton::clicked, this, &MainWindow::run_clicked);

    written_label_->setObjectName(QStringLiteral("written_label"));
    set_text_look(written_label_, kTextPoints, kTextColour);
    written_label_->hide();

    failure_label_->setObjectName(QStringLiteral("failure_label"));
    set_text_look(failure_label_, kTextPoints, kFailureColour);
    failure_label_->hide();

    call_entry_->setFocus();
}

void MainWindow::run_clicked() {
    // Nothing may leave a Qt event handler by an exception.
    try {
        const QByteArray entered = call_entry_->text().toLatin1();
        const RunOutcome outcome = run_rebuild(
            std::string_view(entered.constData(), static_cast<std::size_t>(entered.size())),
            [this](double percent) {
                progress_bar_->setValue(qRound(percent));
                progress_bar_->repaint();
            });
        show_outcome(outcome);
    } catch (const std::exception& error) {
        set_note(written_label_, {});
        set_note(failure_label_, kUnexpected.toString(), QString::fromLocal8Bit(error.what()));
        place_notes();
    }
}

void MainWindow::show_outcome(const RunOutcome& outcome) {
    status_label_->setText(kStatus.toString().arg(outcome.qso_count));
    status_label_->adjustSize();

    // Per-band logs carry names the user did not type, so they are listed.
    QStringList written;
    if (outcome.written.size() + outcome.unwritten.size() > 1) {
        for (const std::filesystem::path& path : outcome.written) {
            written << display_path(path.filename());
        }
    }
    set_note(written_label_,
             written.isEmpty() ? QString() : kWrittenPrefix.toString() + written.join(u", "));

    const Note failure = failure_note(outcome);
    set_note(failure_label_, failure.text, failure.details);
    place_notes();
}

void MainWindow::place_notes() {
    int right = status_label_->x() + status_label_->width();
    for (QLabel* note : {written_label_, failure_label_}) {
        if (note->isHidden()) {
            continue;
        }
        note->move(right + kNoteGap, status_label_->y());
        right = note->x() + note->width();
    }
    if (right + kNoteGap > width()) {
        resize(right + kNoteGap, height());
    }
}
