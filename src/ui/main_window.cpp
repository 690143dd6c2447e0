/*
 * Builds and drives the program's window: a call entry, a run button, a folder link, a progress
 * bar and notes under it, plus a context menu for the folder, the contest check, complete logs and
 * the language. A rebuild or a contest check runs on a jthread through start_run. Progress and the
 * final result come back as lambdas queued onto the window's event loop, and end_run then enables
 * the controls again. The results are kept in last_run_, counted_, unexpected_, unopened_ and
 * choice_trouble_; the show_ methods turn them into texts, and place_notes stacks the visible
 * notes under the bar. retranslate renders every text again after a language change.
 */
#include "ui/main_window.h"

#include <QAction>
#include <QActionGroup>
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
#include "ui/outcome_text.h"
#include "ui/user_settings.h"

namespace {

// The constructor appends "Qt " and the runtime's Qt version to this.
constexpr QStringView kTitle = u"Tavrin Log  /  qx7mlt      -  ";
constexpr const char* kCaption = QT_TRANSLATE_NOOP("MainWindow", " Log lipsa:");
// Shown while counted_ holds no count; show_status falls back to it.
constexpr QStringView kStatusAtStart = u" ";
constexpr const char* kRunButton = QT_TRANSLATE_NOOP("MainWindow", " Extrage qso-urile");
// %1 is filled with the QSO count of the last rebuild.
constexpr const char* kStatus = QT_TRANSLATE_NOOP("MainWindow", "( %1 qso )");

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

// Positions are fixed in pixels: the window has no layout, so each widget is moved by hand and
// place_notes stacks the notes.
constexpr QSize kWindowSize(430, 130);
constexpr QPoint kCaptionAt(15, 15);
constexpr QPoint kEntryAt(150, 15);
constexpr QPoint kBarAt(2, 105);
constexpr QPoint kStatusAt(180, 78);
constexpr QPoint kButtonAt(160, 50);
// How many digits entry_width makes room for in the call entry.
constexpr int kEntryChars = 16;
constexpr int kBarLength = 425;

constexpr int kNoteGap = 6;     // between the bar and the notes, and between notes
constexpr int kWordGap = 8;     // between the links of one line
constexpr int kEdgeMargin = 2;  // the bar's distance from the window's left edge

constexpr const char* kFolderCaption = QT_TRANSLATE_NOOP("MainWindow", "dosar:");
constexpr const char* kFolderTip = QT_TRANSLATE_NOOP(
    "MainWindow",
    "Dosarul concursului: %1\n"
    "Logurile stațiilor se citesc din dosarul său Logs, iar logurile refăcute se scriu în el.\n"
    "Clic pentru a alege alt dosar, sau trageți un dosar peste fereastră.");
constexpr const char* kChooseFolder = QT_TRANSLATE_NOOP("MainWindow", "Alege dosarul concursului…");
constexpr const char* kOpenFolder = QT_TRANSLATE_NOOP("MainWindow", "Deschide dosarul concursului");
constexpr const char* kCheckContest = QT_TRANSLATE_NOOP("MainWindow", "Verifică tot concursul…");
constexpr const char* kCompleteLogs =
    QT_TRANSLATE_NOOP("MainWindow", "Jurnal complet, gata de depus");
constexpr const char* kWrittenOne = QT_TRANSLATE_NOOP("MainWindow", "scris:");
constexpr const char* kWrittenMany = QT_TRANSLATE_NOOP("MainWindow", "scrise:");
constexpr const char* kLogTip =
    QT_TRANSLATE_NOOP("MainWindow", "%1\nClic pentru a deschide logul.");
constexpr const char* kFileTip =
    QT_TRANSLATE_NOOP("MainWindow", "%1\nClic pentru a deschide fișierul.");
constexpr const char* kFolderLink = QT_TRANSLATE_NOOP("MainWindow", "deschide dosarul");
constexpr const char* kFolderLinkTip =
    QT_TRANSLATE_NOOP("MainWindow", "%1\nClic pentru a deschide dosarul.");
constexpr const char* kNotOpened = QT_TRANSLATE_NOOP("MainWindow", "nu s-a putut deschide %1");
constexpr const char* kNotOpenedTip =
    QT_TRANSLATE_NOOP("MainWindow", "%1: niciun program nu l-a putut deschide");
constexpr const char* kUnexpected = QT_TRANSLATE_NOOP("MainWindow", "eroare neprevăzută");
constexpr const char* kUnexpectedTip = QT_TRANSLATE_NOOP("MainWindow", "Rularea s-a oprit: %1");
constexpr const char* kEnglishMissing =
    QT_TRANSLATE_NOOP("MainWindow", "textele în engleză lipsesc din program");
constexpr const char* kLanguageUnkept = QT_TRANSLATE_NOOP(
    "MainWindow", "limba aleasă nu a putut fi păstrată pentru pornirea următoare");
constexpr const char* kChoiceUnkept =
    QT_TRANSLATE_NOOP("MainWindow", "alegerea nu a putut fi păstrată pentru pornirea următoare");
// Each language's name in its own words, whichever language the window speaks.
constexpr QStringView kEnglish = u"English";
constexpr QStringView kRomanian = u"Română";

// The colour goes through the palette's WindowText role, which labels draw their text in, so no
// style sheet is needed.
void set_text_look(QWidget* widget, int points, QStringView colour) {
    widget->setFont(QFont(kFontFamily.toString(), points, QFont::Bold));
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, QColor(colour.toString()));
    widget->setPalette(palette);
}

// Room for 16 digits, plus the 2 px that QLineEdit keeps on each side of its text and the frame.
int entry_width(const QLineEdit* entry) {
    // For example, with a '0' 7 px wide, no text margins and a frame of 1 px: 16·7 + 0 + 2·(2+1) =
    // 118 px.
    constexpr int kLineEditMargin = 2;
    const int frame = entry->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, entry);
    const QMargins text = entry->textMargins();
    return kEntryChars * entry->fontMetrics().horizontalAdvance(u'0') + text.left() + text.right() +
           2 * (kLineEditMargin + frame);
}

// The text is HTML-escaped so that a name holding '<' or '&' shows as it is. The href is only a
// placeholder: each link is handled through linkActivated.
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
    // Sizes the label to its text at once, before flow places it.
    link->adjustSize();
    return link;
}

// Gives a label the look of a note under the bar, which wraps its words; hidden until it has text.
void make_note(QLabel* note, const QString& name, QStringView colour) {
    note->setObjectName(name);
    set_text_look(note, kTextPoints, colour);
    note->setWordWrap(true);
    // Stays hidden until set_note gives it a text; place_notes skips hidden notes.
    note->hide();
}

// Shows `text` in the note label, with `details` as its tooltip; an empty text hides the label.
void set_note(QLabel* note, const QString& text, const QString& details = {}) {
    note->setText(text);
    note->setToolTip(details);
    // place_notes lays out only notes that are not hidden, so this is what makes an empty note
    // take no room.
    note->setVisible(!text.isEmpty());
}

// Lays the panel's children out left to right, wrapping at `width` and indenting the later lines
// under the second child. Returns the height they take.
int flow(QWidget* panel, int width) {
    const QList<QWidget*> items = panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // Later lines start after the first child (the caption) and one word gap, which puts them
    // under the second child.
    const int indent = items.isEmpty() ? 0 : items.front()->sizeHint().width() + kWordGap;
    int x = 0;
    int y = 0;
    int line_height = 0;
    int right = 0;
    for (QWidget* item : items) {
        const QSize size = item->sizeHint();
        // A line breaks only when the item would pass width and something already stands past the
        // indent. Example: width 300 and a caption 50 wide give an indent of 58. Links 120 wide
        // sit at x 58, then at 186, where 186 + 120 = 306 > 300, so that link moves to x 58 on the
        // next line.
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
    // The panel grows wider than width when one item alone overflows, so that nothing is cut off.
    panel->resize(std::max(width, right), y + line_height);
    return y + line_height;
}

// The folder made absolute and plain: no "." or "..", no separator at the end.
std::filesystem::path plain_absolute(const std::filesystem::path& folder) {
    std::error_code ignored;
    // On failure, absolute gives an empty path, and lexically_normal keeps it empty.
    std::filesystem::path plain = std::filesystem::absolute(folder, ignored).lexically_normal();
    // lexically_normal keeps a trailing separator as an empty filename: "/home/x/contest/" becomes
    // "/home/x/contest". The root "/" alone has no relative path and is kept.
    if (!plain.has_filename() && plain.has_relative_path()) {
        plain = plain.parent_path();
    }
    return plain;
}

// The one local folder being dragged, or an empty text when the drag holds anything else.
QString dragged_folder(const QMimeData* data) {
    // Anything but exactly one URL that is a local file is refused, so a drag of two folders or of
    // a web link is not taken.
    if (data == nullptr || data->urls().size() != 1 || !data->urls().front().isLocalFile()) {
        return {};
    }
    const QString path = data->urls().front().toLocalFile();
    // A single local file, as opposed to a folder, is refused too.
    return QFileInfo(path).isDir() ? path : QString();
}

}  // namespace

// Every widget and action is made a child of the window, so Qt deletes them with it. desktop_ is
// taken by value.
MainWindow::MainWindow(const std::filesystem::path& folder, Desktop desktop, QWidget* parent)
    : QWidget(parent),
      caption_label_(new QLabel(this)),
      call_entry_(new QLineEdit(this)),
      progress_bar_(new QProgressBar(this)),
      status_label_(new QLabel(this)),
      run_button_(new QPushButton(this)),
      folder_label_(new QLabel(this)),
      written_panel_(new QWidget(this)),
      audit_label_(new QLabel(this)),
      notice_label_(new QLabel(this)),
      failure_label_(new QLabel(this)),
      choose_action_(new QAction(this)),
      open_action_(new QAction(this)),
      check_action_(new QAction(this)),
      complete_action_(new QAction(this)),
      english_action_(new QAction(kEnglish.toString(), this)),
      romanian_action_(new QAction(kRomanian.toString(), this)),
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

    call_entry_->setObjectName(QStringLiteral("call_entry"));
    call_entry_->move(kEntryAt);
    // The width comes from entry_width; the height is the entry's own.
    call_entry_->resize(entry_width(call_entry_), call_entry_->sizeHint().height());
    // A folder dropped here would become the call's text; the window takes it instead.
    call_entry_->setAcceptDrops(false);

    progress_bar_->setObjectName(QStringLiteral("progress_bar"));
    // 0 to 100 matches the rounded percentages that bar_progress posts.
    progress_bar_->setRange(0, 100);
    progress_bar_->setValue(0);
    progress_bar_->setTextVisible(false);
    progress_bar_->move(kBarAt);
    progress_bar_->resize(kBarLength, progress_bar_->sizeHint().height());

    status_label_->setObjectName(QStringLiteral("status_label"));
    set_text_look(status_label_, kTextPoints, kTextColour);
    status_label_->move(kStatusAt);

    run_button_->setObjectName(QStringLiteral("run_button"));
    run_button_->setFont(QFont(kFontFamily.toString(), kTextPoints, QFont::Bold));
    run_button_->setStyleSheet(kRunButtonStyle.toString());
    run_button_->move(kButtonAt);
    connect(run_button_, &QPushButton::clicked, this, &MainWindow::run_clicked);

    folder_label_->setObjectName(QStringLiteral("folder_label"));
    set_text_look(folder_label_, kTextPoints, kTextColour);
    folder_label_->setTextFormat(Qt::RichText);
    folder_label_->setTextInteractionFlags(Qt::LinksAccessibleByMouse |
                                           Qt::LinksAccessibleByKeyboard);
    folder_label_->setContextMenuPolicy(Qt::NoContextMenu);
    // Placed in the caption's column at the button's height, left of the button; show_folder
    // elides the path to fit the gap between them.
    folder_label_->move(caption_label_->x(), run_button_->y());
    // Clicking the folder path asks for another folder.
    connect(folder_label_, &QLabel::linkActivated, this, &MainWindow::choose_folder);

    written_panel_->setObjectName(QStringLiteral("written_panel"));
    written_panel_->hide();

    // What is no failure reads in the window's own colour; red stays for what went wrong.
    make_note(audit_label_, QStringLiteral("audit_label"), kTextColour);
    make_note(notice_label_, QStringLiteral("notice_label"), kTextColour);
    make_note(failure_label_, QStringLiteral("failure_label"), kFailureColour);

    choose_action_->setObjectName(QStringLiteral("choose_folder_action"));
    connect(choose_action_, &QAction::triggered, this, &MainWindow::choose_folder);
    open_action_->setObjectName(QStringLiteral("open_folder_action"));
    // The lambda reads folder_ at click time, so it opens whatever folder is current then.
    connect(open_action_, &QAction::triggered, this, [this] { open(folder_); });
    check_action_->setObjectName(QStringLiteral("check_contest_action"));
    connect(check_action_, &QAction::triggered, this, &MainWindow::check_clicked);
    complete_action_->setObjectName(QStringLiteral("complete_logs_action"));
    complete_action_->setCheckable(true);
    connect(complete_action_, &QAction::triggered, this, &MainWindow::choose_complete_logs);
    // Separators are plain actions, because Qt::ActionsContextMenu builds the menu from the
    // widget's action list.
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    auto* language_separator = new QAction(this);
    language_separator->setSeparator(true);
    english_action_->setObjectName(QStringLiteral("english_action"));
    romanian_action_->setObjectName(QStringLiteral("romanian_action"));
    // An action group is exclusive by default, so ticking one language unticks the other.
    auto* languages = new QActionGroup(this);
    for (QAction* action : {english_action_, romanian_action_}) {
        action->setCheckable(true);
        languages->addAction(action);
    }
    connect(english_action_, &QAction::triggered, this,
            [this] { choose_language(Language::english); });
    connect(romanian_action_, &QAction::triggered, this,
            [this] { choose_language(Language::romanian); });
    // The order of this list is the order of the context menu.
    addActions({choose_action_, open_action_, separator, check_action_, complete_action_,
                language_separator, english_action_, romanian_action_});
    setContextMenuPolicy(Qt::ActionsContextMenu);
    setAcceptDrops(true);

    std::error_code ignored;
    // An empty folder means the working directory.
    folder_ = plain_absolute(folder.empty() ? std::filesystem::current_path(ignored) : folder);
    // Must come after folder_ is set, because show_folder shows it.
    retranslate();
    call_entry_->setFocus();
}

// Ignored while a run goes on, since the run has already captured the old folder. Otherwise the
// last run's notes are dropped, because they name files of another folder.
void MainWindow::set_folder(const std::filesystem::path& folder) {
    if (running_) {
        return;
    }
    folder_ = plain_absolute(folder);
    show_folder();
    clear_run_notes();
    place_notes();
}

void MainWindow::set_complete_logs(bool complete) {
    complete_action_->setChecked(complete);
}

void MainWindow::clear_run_notes() {
    // counted_ is left as it is, so the status keeps the last count; choice_trouble_ also stays.
    last_run_ = std::monostate();
    unexpected_.clear();
    unopened_.reset();
    show_run_notes();
}

// Every text is fetched again with tr, and the labels and the button are resized because a text's
// length changes with the language.
void MainWindow::retranslate() {
    caption_label_->setText(tr(kCaption));
    caption_label_->adjustSize();
    run_button_->setText(tr(kRunButton));
    run_button_->adjustSize();
    choose_action_->setText(tr(kChooseFolder));
    open_action_->setText(tr(kOpenFolder));
    check_action_->setText(tr(kCheckContest));
    complete_action_->setText(tr(kCompleteLogs));
    (language_in_use() == Language::english ? english_action_ : romanian_action_)->setChecked(true);
    show_status();
    show_folder();
    show_run_notes();
    place_notes();
}

void MainWindow::choose_language(Language language) {
    // Cleared first, so a choice that works removes the note of an earlier one that failed.
    choice_trouble_ = nullptr;
    // The language is remembered only once it could be used.
    if (!use_language(language)) {
        choice_trouble_ = kEnglishMissing;
    } else if (!remember_language(language)) {
        choice_trouble_ = kLanguageUnkept;
    }
    // A language that could not be used leaves the texts, and the one ticked, as they were.
    retranslate();
}

// Only saves the choice; run_clicked reads the action's checked state when a run starts.
void MainWindow::choose_complete_logs(bool complete) {
    choice_trouble_ = remember_complete_logs(complete) ? nullptr : kChoiceUnkept;
    show_failures();
    place_notes();
}

// main calls this after show, so the dialog opens over a visible window.
void MainWindow::ask_for_folder_if_no_logs() {
    if (!has_logs_folder(folder_)) {
        choose_folder();
    }
}

void MainWindow::choose_folder() {
    // The dialog starts in the current folder; an empty answer (cancel) leaves everything as it
    // was.
    const QString chosen = desktop_.choose_folder(this, to_qstring(folder_));
    if (!chosen.isEmpty()) {
        // contest_folder_of turns a chosen Logs folder into its parent.
        set_folder(contest_folder_of(chosen));
    }
}

// Only a failure is recorded; a later open that works does not clear an earlier failure.
void MainWindow::open(const std::filesystem::path& path) {
    if (desktop_.open_path(to_qstring(path))) {
        return;
    }
    unopened_ = path;
    show_failures();
    place_notes();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Refusing the enter means no drop event follows, so nothing can be dropped during a run.
    if (!running_ && !dragged_folder(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void MainWindow::dropEvent(QDropEvent* event) {
    // The folder is read again from the drop's data; set_folder still ignores it if a run is
    // going.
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

// Blocks the window until the run thread reaches a check of the stop token and returns.
void MainWindow::closeEvent(QCloseEvent* event) {
    // The run reads no further file and writes nothing; a log it already wrote is whole.
    run_thread_.request_stop();
    // Not joinable when no run was ever started.
    if (run_thread_.joinable()) {
        run_thread_.join();
    }
    QWidget::closeEvent(event);
}

void MainWindow::run_clicked() {
    // The call is taken as Latin-1 bytes; Qt puts '?' for any character outside Latin-1.
    const QByteArray entered = call_entry_->text().toLatin1();
    std::string entered_text(entered.constData(), static_cast<std::size_t>(entered.size()));
    // Only the normalized base is kept for show_outcome; run_rebuild gets the raw text.
    const QString call = QString::fromLatin1(normalize_missing_call(entered_text).base);
    // The options are built now, so changing the folder or complete logs later does not touch this
    // run.
    RunOptions options{.logs_folder = logs_folder_of(folder_),
                       .output_folder = folder_,
                       .complete = complete_action_->isChecked()};
    // The work returns a function that the window's thread runs, so show_outcome touches widgets
    // only on that thread.
    start_run([this, entered_text = std::move(entered_text), call,
               options = std::move(options)](const std::stop_token& stop) {
        RunOutcome outcome = run_rebuild(entered_text, bar_progress(), options, stop);
        return std::function<void()>(
            [this, outcome = std::move(outcome), call] { show_outcome(outcome, call); });
    });
}

void MainWindow::check_clicked() {
    // The folder is captured by value, for the same reason as in run_clicked.
    start_run([this, folder = folder_](const std::stop_token& stop) {
        auto checked = check_contest(folder, bar_progress(), stop);
        return std::function<void()>([this, checked = std::move(checked)] { show_check(checked); });
    });
}

void MainWindow::start_run(RunWork work) {
    // Guards against a second run, for example from the menu while a check goes on.
    if (running_) {
        return;
    }
    // The controls are disabled before the thread starts, so none can be clicked twice.
    set_running(true);
    // What the run thread reports reaches the window through its event loop, in order.
    run_thread_ = std::jthread([this, work = std::move(work)](const std::stop_token& stop) {
        std::function<void()> show;
        // Nothing may leave the thread by an exception.
        try {
            show = work(stop);
        } catch (const std::exception& error) {
            show = [this, what = QString::fromLocal8Bit(error.what())] { show_unexpected(what); };
        }
        // A functor with QueuedConnection runs in the window's thread, after the progress updates
        // posted before it.
        QMetaObject::invokeMethod(
            this,
            [this, show = std::move(show)] {
                show();
                // end_run comes after show, so the controls return only once the notes show the
                // result.
                end_run();
            },
            Qt::QueuedConnection);
    });
}

ProgressSink MainWindow::bar_progress() {
    // Called from the run thread: each report is posted to the window. For example, 37.6 becomes
    // 38.
    return [this](double percent) {
        QMetaObject::invokeMethod(
            this, [this, value = qRound(percent)] { progress_bar_->setValue(value); },
            Qt::QueuedConnection);
    };
}

// The earlier run's notes go away; the status keeps its count.
void MainWindow::show_unexpected(const QString& what) {
    clear_run_notes();
    unexpected_ = what;
    show_failures();
    place_notes();
}

// The folder link and the choose action are disabled so that the folder cannot change mid-run;
// opening the folder and the language stay available.
void MainWindow::set_running(bool running) {
    running_ = running;
    for (QWidget* widget :
         {static_cast<QWidget*>(run_button_), static_cast<QWidget*>(folder_label_)}) {
        widget->setEnabled(!running);
    }
    for (QAction* action : {check_action_, choose_action_}) {
        action->setEnabled(!running);
    }
}

void MainWindow::end_run() {
    set_running(false);
    // Emitted after the controls are enabled again.
    emit run_finished();
}

void MainWindow::show_outcome(const RunOutcome& outcome, const QString& call) {
    // A rebuild puts a plain count into counted_, a check puts CheckTotals; show_status chooses by
    // the held type.
    counted_ = outcome.qso_count;
    last_run_ = outcome;
    call_ = call;
    unexpected_.clear();
    unopened_.reset();
    show_status();
    show_run_notes();
    place_notes();
}

void MainWindow::show_check(const std::variant<CheckFolderOutcome, RulesTrouble>& checked) {
    if (const auto* outcome = std::get_if<CheckFolderOutcome>(&checked)) {
        // A check's totals replace any count from an earlier rebuild.
        counted_ = totals_of(*outcome);
        last_run_ = *outcome;
    } else {
        // Nothing was checked, so there is nothing to count.
        counted_ = std::monostate();
        last_run_ = std::get<RulesTrouble>(checked);
    }
    unexpected_.clear();
    unopened_.reset();
    show_status();
    show_run_notes();
    place_notes();
}

void MainWindow::show_status() {
    QString text = kStatusAtStart.toString();
    // counted_ holding std::monostate keeps kStatusAtStart.
    if (const auto* qsos = std::get_if<std::size_t>(&counted_)) {
        text = tr(kStatus).arg(*qsos);
    } else if (const auto* totals = std::get_if<CheckTotals>(&counted_)) {
        text = check_status(*totals);
    }
    status_label_->setText(text);
    status_label_->adjustSize();
}

void MainWindow::show_run_notes() {
    show_written();
    Note audit;
    Note notice;
    // The audit note exists only for a rebuild. A check gets only the problems note, and a
    // RulesTrouble shows only among the failures.
    if (const auto* outcome = std::get_if<RunOutcome>(&last_run_)) {
        audit = audit_note(*outcome);
        notice = notice_note(*outcome, call_, folder_);
    } else if (const auto* checked = std::get_if<CheckFolderOutcome>(&last_run_)) {
        notice = problems_note(*checked);
    }
    set_note(audit_label_, audit.text, audit.details);
    set_note(notice_label_, notice.text, notice.details);
    show_failures();
}

// The panel is built anew on every call: old links are deleted, and new ones are made from
// last_run_.
void MainWindow::show_written() {
    struct Link {
        std::filesystem::path path;
        const char* tip;
    };
    std::vector<Link> links;
    QString name;
    if (const auto* outcome = std::get_if<RunOutcome>(&last_run_)) {
        name = QStringLiteral("written_log");
        for (const std::filesystem::path& path : outcome->written) {
            links.push_back({.path = path, .tip = kLogTip});
        }
    } else if (const auto* checked = std::get_if<CheckFolderOutcome>(&last_run_)) {
        name = QStringLiteral("written_output");
        for (const std::filesystem::path& path : outputs_to_name(*checked, folder_)) {
            // The reports folder gets the folder tip; the other outputs get the file tip.
            const bool folder = path == folder_ / std::filesystem::path(kCheckReportsFolder);
            links.push_back({.path = path, .tip = folder ? kFolderLinkTip : kFileTip});
        }
    }
    // With nothing written the panel is left empty and hidden, so place_notes skips it.
    qDeleteAll(written_panel_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    written_panel_->setVisible(!links.empty());
    if (links.empty()) {
        return;
    }
    // kWrittenOne for a single written path, kWrittenMany otherwise.
    auto* caption = new QLabel(tr(links.size() == 1 ? kWrittenOne : kWrittenMany), written_panel_);
    set_text_look(caption, kTextPoints, kTextColour);
    for (const Link& written : links) {
        QLabel* link = new_link(to_qstring(written.path.filename()),
                                tr(written.tip).arg(display_path(written.path)), written_panel_);
        link->setObjectName(name);
        connect(link, &QLabel::linkActivated, this, [this, path = written.path] { open(path); });
    }
    // A last link always opens the contest folder itself.
    QLabel* folder_link =
        new_link(tr(kFolderLink), tr(kFolderLinkTip).arg(display_path(folder_)), written_panel_);
    folder_link->setObjectName(QStringLiteral("open_folder_link"));
    connect(folder_link, &QLabel::linkActivated, this, [this] { open(folder_); });
    // Children added to a widget that is already shown stay hidden until shown one by one.
    for (QWidget* item : written_panel_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        item->show();
    }
}

void MainWindow::show_failures() {
    Note failure;
    if (const auto* outcome = std::get_if<RunOutcome>(&last_run_)) {
        failure = failure_note(*outcome, folder_);
    } else if (const auto* checked = std::get_if<CheckFolderOutcome>(&last_run_)) {
        failure = failure_note(checked->unreadable, checked->unwritten, folder_);
    } else if (const auto* trouble = std::get_if<RulesTrouble>(&last_run_)) {
        failure = rules_note(*trouble);
    }
    // An unexpected error replaces any failure from the run.
    if (!unexpected_.isEmpty()) {
        failure = {.text = tr(kUnexpected), .details = tr(kUnexpectedTip).arg(unexpected_)};
    }
    QStringList texts(failure.text);
    QStringList details(failure.details);
    if (unopened_) {
        const QString name =
            to_qstring(unopened_->filename().empty() ? *unopened_ : unopened_->filename());
        texts << tr(kNotOpened).arg(name);
        details << tr(kNotOpenedTip).arg(display_path(*unopened_));
    }
    if (choice_trouble_ != nullptr) {
        texts << tr(choice_trouble_);
    }
    // Empty entries are dropped, so "; " joins only real texts. For example, when only an open
    // failed, the note is just its text, without a leading separator.
    texts.removeAll(QString());
    details.removeAll(QString());
    set_note(failure_label_, texts.join(u"; "), details.join(u'\n'));
}

void MainWindow::show_folder() {
    const QString shown = display_path(folder_);
    // For example, a label at x 15 and the button at x 160 give 160 − 8 − 15 = 137 px. Eliding on
    // the left keeps the end of the path, the folder's own name.
    const int room = run_button_->x() - kWordGap - folder_label_->x();
    const QString fitted = folder_label_->fontMetrics().elidedText(shown, Qt::ElideLeft, room);
    // The caption, a line break, then the path as a link.
    folder_label_->setText(tr(kFolderCaption) + QStringLiteral("<br>") + link_html(fitted));
    folder_label_->setToolTip(tr(kFolderTip).arg(shown));
    folder_label_->adjustSize();
}

void MainWindow::place_notes() {
    const int left = caption_label_->x();
    // The notes never get narrower than the starting window: at width 430 with the caption at x
    // 15, the room is 400 px.
    const int room = std::max(width(), kWindowSize.width()) - 2 * left;
    // The notes stack downward from just under the bar, in the order listed below.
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
    // childrenRect counts only visible children. With notes, the minimum height is y, which is the
    // last note's bottom plus a gap; without notes, it is the lowest child plus the edge margin.
    setMinimumSize(used.x() + used.width() + kEdgeMargin,
                   any ? y : used.y() + used.height() + kEdgeMargin);
}
