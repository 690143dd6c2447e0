#include "ui/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QUrl>

#include <algorithm>
#include <exception>
#include <string_view>
#include <system_error>
#include <utility>

#include "logformat/call_sign.h"
#include "rebuild/run.h"
#include "ui/contest_folder.h"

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
// Links are blue like the button and not underlined: an underline hides the "_" of "CALL_144.txt".
constexpr QStringView kLinkColour = u"blue";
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

constexpr int kNoteGap = 6;     // between the bar and the notes, and between notes
constexpr int kWordGap = 8;     // between the links of one line
constexpr int kEdgeMargin = 2;  // the bar's distance from the window's left edge

constexpr QStringView kFolderCaption = u"dosar:";
constexpr QStringView kFolderTip =
    u"Dosarul concursului: %1\n"
    u"Logurile stațiilor se citesc din dosarul său Logs, iar logurile refăcute se scriu în el.\n"
    u"Clic pentru a alege alt dosar, sau trageți un dosar peste fereastră.";
constexpr QStringView kChooseFolder = u"Alege dosarul concursului…";
constexpr QStringView kOpenFolder = u"Deschide dosarul concursului";
constexpr QStringView kWrittenOne = u"scris:";
constexpr QStringView kWrittenMany = u"scrise:";
constexpr QStringView kLogTip = u"%1\nClic pentru a deschide logul.";
constexpr QStringView kFolderLink = u"deschide dosarul";
constexpr QStringView kFolderLinkTip = u"%1\nClic pentru a deschide dosarul.";
constexpr QStringView kNotOpened = u"nu s-a putut deschide %1";
constexpr QStringView kNotOpenedTip = u"%1: niciun program nu l-a putut deschide";
constexpr QStringView kUnexpected = u"eroare neprevăzută";
constexpr QStringView kUnexpectedTip = u"Rularea s-a oprit: %1";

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

QString link_html(const QString& text) {
    return QStringLiteral("<a href=\"#\" style=\"color: %1; text-decoration: none\">%2</a>")
        .arg(kLinkColour, text.toHtmlEscaped());
}

// A label in the window's text look whose text is one link; the link reacts to mouse and keys.
QLabel* new_link(const QString& text, const QString& tip, QWidget* parent) {
    auto* link = new QLabel(link_html(text), parent);
    set_text_look(link, kTextPoints, kTextColour);
    link->setTextFormat(Qt::RichText);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    link->setToolTip(tip);
    // Right-clicks fall through to the window's menu instead of an untranslated "Copy link".
    link->setContextMenuPolicy(Qt::NoContextMenu);
    link->adjustSize();
    return link;
}

// Gives a label the look of a note under the bar, which wraps its words; hidden until it has text.
void make_note(QLabel* note, const QString& name, QStringView colour) {
    note->setObjectName(name);
    set_text_look(note, kTextPoints, colour);
    note->setWordWrap(true);
    note->hide();
}

// Shows `text` in the note label, with `details` as its tooltip; an empty text hides the label.
void set_note(QLabel* note, const QString& text, const QString& details = {}) {
    note->setText(text);
    note->setToolTip(details);
    note->setVisible(!text.isEmpty());
}

// Lays the panel's children out left to right, wrapping at `width` and indenting the later lines
// under the second child. Returns the height they take.
int flow(QWidget* panel, int width) {
    const QList<QWidget*> items = panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    const int indent = items.isEmpty() ? 0 : items.front()->sizeHint().width() + kWordGap;
    int x = 0;
    int y = 0;
    int line_height = 0;
    int right = 0;
    for (QWidget* item : items) {
        const QSize size = item->sizeHint();
        if (x > indent && x + size.width() > width) {
            x = indent;
            y += line_height;
            line_height = 0;
        }
        item->setGeometry(QRect(QPoint(x, y), size));
        right = std::max(right, x + size.width());
        x += size.width() + kWordGap;
        line_height = std::max(line_height, size.height());
    }
    panel->resize(std::max(width, right), y + line_height);
    return y + line_height;
}

// The folder made absolute and plain: no "." or "..", no separator at the end.
std::filesystem::path plain_absolute(const std::filesystem::path& folder) {
    std::error_code ignored;
    std::filesystem::path plain = std::filesystem::absolute(folder, ignored).lexically_normal();
    if (!plain.has_filename() && plain.has_relative_path()) {
        plain = plain.parent_path();
    }
    return plain;
}

// The one local folder being dragged, or an empty text when the drag holds anything else.
QString dragged_folder(const QMimeData* data) {
    if (data == nullptr || data->urls().size() != 1 || !data->urls().front().isLocalFile()) {
        return {};
    }
    const QString path = data->urls().front().toLocalFile();
    return QFileInfo(path).isDir() ? path : QString();
}

}  // namespace

MainWindow::MainWindow(const std::filesystem::path& folder, Desktop desktop, QWidget* parent)
    : QWidget(parent),
      caption_label_(new QLabel(kCaption.toString(), this)),
      call_entry_(new QLineEdit(this)),
      progress_bar_(new QProgressBar(this)),
      status_label_(new QLabel(kStatusAtStart.toString(), this)),
      run_button_(new QPushButton(kRunButton.toString(), this)),
      folder_label_(new QLabel(this)),
      written_panel_(new QWidget(this)),
      audit_label_(new QLabel(this)),
      notice_label_(new QLabel(this)),
      failure_label_(new QLabel(this)),
      desktop_(std::move(desktop)) {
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
    // A folder dropped here would become the call's text; the window takes it instead.
    call_entry_->setAcceptDrops(false);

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

    folder_label_->setObjectName(QStringLiteral("folder_label"));
    set_text_look(folder_label_, kTextPoints, kTextColour);
    folder_label_->setTextFormat(Qt::RichText);
    folder_label_->setTextInteractionFlags(Qt::LinksAccessibleByMouse |
                                           Qt::LinksAccessibleByKeyboard);
    folder_label_->setContextMenuPolicy(Qt::NoContextMenu);
    folder_label_->move(caption_label_->x(), run_button_->y());
    connect(folder_label_, &QLabel::linkActivated, this, &MainWindow::choose_folder);

    written_panel_->setObjectName(QStringLiteral("written_panel"));
    written_panel_->hide();

    // What is no failure reads in the window's own colour; red stays for what went wrong.
    make_note(audit_label_, QStringLiteral("audit_label"), kTextColour);
    make_note(notice_label_, QStringLiteral("notice_label"), kTextColour);
    make_note(failure_label_, QStringLiteral("failure_label"), kFailureColour);

    auto* choose_action = new QAction(kChooseFolder.toString(), this);
    choose_action->setObjectName(QStringLiteral("choose_folder_action"));
    connect(choose_action, &QAction::triggered, this, &MainWindow::choose_folder);
    auto* open_action = new QAction(kOpenFolder.toString(), this);
    open_action->setObjectName(QStringLiteral("open_folder_action"));
    connect(open_action, &QAction::triggered, this, [this] { open(folder_); });
    addActions({choose_action, open_action});
    setContextMenuPolicy(Qt::ActionsContextMenu);
    setAcceptDrops(true);

    std::error_code ignored;
    folder_ = plain_absolute(folder.empty() ? std::filesystem::current_path(ignored) : folder);
    show_folder();
    place_notes();
    call_entry_->setFocus();
}

void MainWindow::set_folder(const std::filesystem::path& folder) {
    folder_ = plain_absolute(folder);
    show_folder();
    clear_run_notes();
    place_notes();
}

void MainWindow::clear_run_notes() {
    show_written({});
    set_note(audit_label_, {});
    set_note(notice_label_, {});
    run_failure_ = {};
    unopened_.reset();
    show_failures();
}

void MainWindow::ask_for_folder_if_no_logs() {
    if (!has_logs_folder(folder_)) {
        choose_folder();
    }
}

void MainWindow::choose_folder() {
    const QString chosen = desktop_.choose_folder(this, to_qstring(folder_));
    if (!chosen.isEmpty()) {
        set_folder(contest_folder_of(chosen));
    }
}

void MainWindow::open(const std::filesystem::path& path) {
    if (desktop_.open_path(to_qstring(path))) {
        return;
    }
    unopened_ = path;
    show_failures();
    place_notes();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!dragged_folder(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QString dropped = dragged_folder(event->mimeData());
    if (dropped.isEmpty()) {
        return;
    }
    event->acceptProposedAction();
    set_folder(contest_folder_of(dropped));
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place_notes();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The run reads no further file and writes nothing; a log it already wrote is whole.
    run_thread_.request_stop();
    if (run_thread_.joinable()) {
        run_thread_.join();
    }
    QWidget::closeEvent(event);
}

void MainWindow::run_clicked() {
    const QByteArray entered = call_entry_->text().toLatin1();
    std::string entered_text(entered.constData(), static_cast<std::size_t>(entered.size()));
    const QString call = QString::fromLatin1(normalize_missing_call(entered_text).base);
    RunOptions options{.logs_folder = logs_folder_of(folder_), .output_folder = folder_};
    run_button_->setEnabled(false);
    // What the run thread reports reaches the window through its event loop, in order.
    run_thread_ = std::jthread([this, entered_text = std::move(entered_text), call,
                                options = std::move(options)](const std::stop_token& stop) {
        // Nothing may leave the thread by an exception.
        try {
            RunOutcome outcome = run_rebuild(
                entered_text,
                [this](double percent) {
                    QMetaObject::invokeMethod(
                        this, [this, value = qRound(percent)] { progress_bar_->setValue(value); },
                        Qt::QueuedConnection);
                },
                options, stop);
            QMetaObject::invokeMethod(
                this,
                [this, outcome = std::move(outcome), call] {
                    show_outcome(outcome, call);
                    end_run();
                },
                Qt::QueuedConnection);
        } catch (const std::exception& error) {
            QMetaObject::invokeMethod(
                this,
                [this, what = QString::fromLocal8Bit(error.what())] {
                    show_unexpected(what);
                    end_run();
                },
                Qt::QueuedConnection);
        }
    });
}

void MainWindow::show_unexpected(const QString& what) {
    clear_run_notes();
    run_failure_ = {.text = kUnexpected.toString(), .details = kUnexpectedTip.toString().arg(what)};
    show_failures();
    place_notes();
}

void MainWindow::end_run() {
    run_button_->setEnabled(true);
    emit run_finished();
}

void MainWindow::show_outcome(const RunOutcome& outcome, const QString& call) {
    status_label_->setText(kStatus.toString().arg(outcome.qso_count));
    status_label_->adjustSize();
    show_written(outcome.written);
    const Note audit = audit_note(outcome);
    set_note(audit_label_, audit.text, audit.details);
    const Note notice = notice_note(outcome, call, folder_);
    set_note(notice_label_, notice.text, notice.details);
    run_failure_ = failure_note(outcome, folder_);
    unopened_.reset();
    show_failures();
    place_notes();
}

void MainWindow::show_written(const std::vector<std::filesystem::path>& written) {
    qDeleteAll(written_panel_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    written_panel_->setVisible(!written.empty());
    if (written.empty()) {
        return;
    }
    auto* caption = new QLabel(
        written.size() == 1 ? kWrittenOne.toString() : kWrittenMany.toString(), written_panel_);
    set_text_look(caption, kTextPoints, kTextColour);
    for (const std::filesystem::path& path : written) {
        QLabel* link = new_link(to_qstring(path.filename()),
                                kLogTip.toString().arg(display_path(path)), written_panel_);
        link->setObjectName(QStringLiteral("written_log"));
        connect(link, &QLabel::linkActivated, this, [this, path] { open(path); });
    }
    QLabel* folder_link =
        new_link(kFolderLink.toString(), kFolderLinkTip.toString().arg(display_path(folder_)),
                 written_panel_);
    folder_link->setObjectName(QStringLiteral("open_folder_link"));
    connect(folder_link, &QLabel::linkActivated, this, [this] { open(folder_); });
    for (QWidget* item : written_panel_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        item->show();
    }
}

void MainWindow::show_failures() {
    QString text = run_failure_.text;
    QString details = run_failure_.details;
    if (unopened_) {
        const QString name =
            to_qstring(unopened_->filename().empty() ? *unopened_ : unopened_->filename());
        text +=
            (text.isEmpty() ? QString() : QStringLiteral("; ")) + kNotOpened.toString().arg(name);
        details += (details.isEmpty() ? QString() : QStringLiteral("\n")) +
                   kNotOpenedTip.toString().arg(display_path(*unopened_));
    }
    set_note(failure_label_, text, details);
}

void MainWindow::show_folder() {
    const QString shown = display_path(folder_);
    const int room = run_button_->x() - kWordGap - folder_label_->x();
    const QString fitted = folder_label_->fontMetrics().elidedText(shown, Qt::ElideLeft, room);
    folder_label_->setText(kFolderCaption.toString() + QStringLiteral("<br>") + link_html(fitted));
    folder_label_->setToolTip(kFolderTip.toString().arg(shown));
    folder_label_->adjustSize();
}

void MainWindow::place_notes() {
    const int left = caption_label_->x();
    const int room = std::max(width(), kWindowSize.width()) - 2 * left;
    int y = progress_bar_->y() + progress_bar_->height() + kNoteGap;
    bool any = false;
    for (QWidget* note :
         {written_panel_, static_cast<QWidget*>(audit_label_), static_cast<QWidget*>(notice_label_),
          static_cast<QWidget*>(failure_label_)}) {
        if (note->isHidden()) {
            continue;
        }
        int height = 0;
        if (note == written_panel_) {
            height = flow(written_panel_, room);
        } else {
            // A label that wraps its words grows as high as its text needs at this width.
            const int wrapped = note->heightForWidth(room);
            height = wrapped >= 0 ? wrapped : note->sizeHint().height();
            note->resize(room, height);
        }
        note->move(left, y);
        y += height + kNoteGap;
        any = true;
    }
    const QRect used = childrenRect();
    setMinimumSize(used.x() + used.width() + kEdgeMargin,
                   any ? y : used.y() + used.height() + kEdgeMargin);
}
