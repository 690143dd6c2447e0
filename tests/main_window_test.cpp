#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QUrl>

#include "ui/language.h"
#include "ui/main_window.h"

namespace {

// A contest's folder in a fresh temporary folder, removed at the end.
class ContestFolder {
public:
    ContestFolder() { QVERIFY(temp_.isValid()); }

    QString path(const QString& relative = QStringLiteral(".")) const {
        return QDir::cleanPath(temp_.filePath(relative));
    }
    std::filesystem::path fs_path(const QString& relative = QStringLiteral(".")) const {
        return QDir(path(relative)).filesystemPath();
    }

    void write(const QString& relative, const QByteArray& bytes) const {
        QDir(temp_.path()).mkpath(QFileInfo(relative).path());
        QFile file(path(relative));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    QByteArray read(const QString& relative) const {
        QFile file(path(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QStringList names() const {
        return QDir(temp_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

private:
    QTemporaryDir temp_;
};

// Stands in for the folder dialog and the desktop's programs, and records what was asked of them.
struct FakeDesktop {
    QStringList answers;  // what the dialog returns, one per call; none left is a cancel
    QStringList dialogs_started_in;
    QStringList opened;
    bool opens = true;

    Desktop hooks() {
        return {.choose_folder =
                    [this](QWidget*, const QString& start) {
                        dialogs_started_in << start;
                        return answers.isEmpty() ? QString() : answers.takeFirst();
                    },
                .open_path =
                    [this](const QString& path) {
                        opened << path;
                        return opens;
                    }};
    }
};

// The one QSO of a station's log: whom it worked, when, the serial it received and the locator
// it logged.
struct Qso {
    QByteArray call = "PA1ABC";
    QByteArray time = "1405";
    QByteArray serial = "004";
    QByteArray locator = "JO22KD";
};

// The log of `station`, which made one QSO on `band`; its record stands on line 7.
QByteArray station_log(const QByteArray& station, const QByteArray& band = "144 MHz",
                       const Qso& qso = {}) {
    return "[REG1TEST;1]\r\n"
           "TDate=20260502;20260503\r\n"
           "PCall=" +
           station +
           "\r\n"
           "PWWLo=JO31AB\r\n"
           "PBand=" +
           band +
           "\r\n"
           "[QSORecords;1]\r\n"
           "20260502;" +
           qso.time + ";" + qso.call + ";1;59;001;59;" + qso.serial + ";;" + qso.locator +
           ";215;;N;;\r\n";
}

// Twelve logs: the float sum of twelve steps of 100/12 falls just short of 100.
void write_twelve_logs(const ContestFolder& folder) {
    for (char letter = 'A'; letter < 'A' + 12; ++letter) {
        const QByteArray station = QByteArray("DL1XY") + letter;
        folder.write(QStringLiteral("Logs/%1.edi").arg(QString::fromLatin1(station)),
                     station_log(station));
    }
}

template <typename Widget>
Widget* child(const QWidget& window, const char* name) {
    auto* widget = window.findChild<Widget*>(QString::fromLatin1(name));
    if (widget == nullptr) {
        qFatal("no widget %s", name);
    }
    return widget;
}

void run(const MainWindow& window, const QString& call) {
    auto* entry = child<QLineEdit>(window, "call_entry");
    entry->clear();
    QTest::keyClicks(entry, call);
    QTest::mouseClick(child<QPushButton>(window, "run_button"), Qt::LeftButton);
}

// Clicks the link that is the last line of the label's text.
void click_link(QLabel* label) {
    const QPoint on_last_line(4, label->height() - label->fontMetrics().height() / 2);
    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, on_last_line);
}

QStringList written_names(const MainWindow& window) {
    QStringList names;
    for (const QLabel* link : window.findChildren<QLabel*>(QStringLiteral("written_log"))) {
        names << QTextDocumentFragment::fromHtml(link->text()).toPlainText();
    }
    return names;
}

QLabel* written_link(const MainWindow& window, const QString& name) {
    for (QLabel* link : window.findChildren<QLabel*>(QStringLiteral("written_log"))) {
        if (link->text().contains(QStringLiteral(">%1<").arg(name))) {
            return link;
        }
    }
    qFatal("no link to %s", qPrintable(name));
}

// True when some pixel of the widget as drawn has exactly this colour.
bool draws_colour(QWidget* widget, const QColor& colour) {
    const QImage image = widget->grab().toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y).rgb() == colour.rgb()) {
                return true;
            }
        }
    }
    return false;
}

// The widget's place in the window's coordinates.
QRect in_window(const QWidget& window, const QWidget* widget) {
    return QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size());
}

// True when the label lies inside the window and has room for its whole text.
bool shows_whole(const QWidget& window, const QLabel* label) {
    const bool room = label->wordWrap()
                          ? label->height() >= label->heightForWidth(label->width())
                          : label->size().expandedTo(label->sizeHint()) == label->size();
    return label->isVisibleTo(&window) && window.rect().contains(in_window(window, label)) && room;
}

// Every label the window shows: whole, and clear of every other widget it shows.
void check_nothing_hidden_or_overlapping(const QWidget& window) {
    QList<QWidget*> shown;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (widget->isVisibleTo(&window) &&
            widget->objectName() != QStringLiteral("written_panel")) {
            shown << widget;
        }
    }
    for (QWidget* widget : shown) {
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            QVERIFY2(shows_whole(window, label), qPrintable(label->text()));
        }
        for (QWidget* other : shown) {
            if (other != widget && !other->isAncestorOf(widget) && !widget->isAncestorOf(other)) {
                QVERIFY2(!in_window(window, widget).intersects(in_window(window, other)),
                         qPrintable(widget->objectName() + u'/' + other->objectName()));
            }
        }
    }
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void lays_out_the_window();
    void draws_the_fonts_and_colours();
    void entry_has_focus_and_enter_starts_nothing();
    void click_rebuilds_the_log_and_fills_the_bar();
    void two_clicks_give_two_complete_runs();
    void run_without_logs_leaves_the_bar_and_says_why();
    void failure_shows_a_red_note_with_details_data();
    void failure_shows_a_red_note_with_details();
    void works_in_the_folder_given_or_the_working_directory();
    void asks_for_the_folder_at_start_only_without_logs_data();
    void asks_for_the_folder_at_start_only_without_logs();
    void folder_changes_without_a_restart();
    void names_each_log_written_and_opens_it();
    void sums_up_the_audit_and_names_what_is_no_failure();
    void five_bands_fit_a_small_screen_and_cannot_be_shrunk_away();
    void speaks_english_from_its_context_menu();
    void closing_the_window_ends_the_program();
};

void MainWindowTest::lays_out_the_window() {
    ContestFolder folder;
    FakeDesktop desktop;
    MainWindow window(folder.fs_path(), desktop.hooks());
    QCOMPARE(window.windowTitle(),
             QStringLiteral("Tavrin Log  /  qx7mlt      -  Qt ") + QString::fromLatin1(qVersion()));
    QCOMPARE(window.size(), QSize(430, 130));
    QVERIFY(window.windowFlags().testFlag(Qt::Tool));
    QVERIFY(window.testAttribute(Qt::WA_QuitOnClose));

    QStringList created;
    for (const QObject* object : window.children()) {
        if (object->isWidgetType()) {
            created << object->objectName();
        }
    }
    QCOMPARE(created.mid(0, 5), QStringList({"caption_label", "call_entry", "progress_bar",
                                             "status_label", "run_button"}));

    auto* caption = child<QLabel>(window, "caption_label");
    auto* entry = child<QLineEdit>(window, "call_entry");
    auto* bar = child<QProgressBar>(window, "progress_bar");
    auto* status = child<QLabel>(window, "status_label");
    auto* button = child<QPushButton>(window, "run_button");
    QCOMPARE(caption->text(), QStringLiteral(" Log lipsa:"));
    QCOMPARE(entry->text(), QString());
    QCOMPARE(status->text(), QStringLiteral(" "));
    QCOMPARE(button->text(), QStringLiteral(" Extrage qso-urile"));
    QCOMPARE(bar->value(), 0);
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), 100);
    QCOMPARE(bar->orientation(), Qt::Horizontal);
    QVERIFY(!bar->isTextVisible());

    QCOMPARE(caption->geometry(), QRect(QPoint(15, 15), caption->sizeHint()));
    QCOMPARE(entry->pos(), QPoint(150, 15));
    QCOMPARE(bar->geometry(), QRect(2, 105, 425, bar->sizeHint().height()));
    QCOMPARE(status->geometry(), QRect(QPoint(180, 78), status->sizeHint()));
    QCOMPARE(button->geometry(), QRect(QPoint(160, 50), button->sizeHint()));

    // QLineEdit sizes itself for 17 "x"; the call entry has the room of 16 digits instead.
    const QFontMetrics metrics = entry->fontMetrics();
    QCOMPARE(entry->width(), entry->sizeHint().width() - 17 * metrics.horizontalAdvance(u'x') +
                                 16 * metrics.horizontalAdvance(u'0'));
    QCOMPARE(entry->height(), entry->sizeHint().height());

    // The added folder line keeps clear of the fixed widgets, and the window can be no smaller.
    window.show();
    check_nothing_hidden_or_overlapping(window);
    QCOMPARE(window.minimumSize().boundedTo(QSize(430, 130)), window.minimumSize());
    QVERIFY(window.minimumWidth() >= bar->x() + bar->width());
    QVERIFY(window.minimumHeight() >= bar->y() + bar->height());
}

void MainWindowTest::draws_the_fonts_and_colours() {
    ContestFolder folder;
    FakeDesktop desktop;
    MainWindow window(folder.fs_path(), desktop.hooks());
    window.show();
    run(window, QString());  // puts a count into the status label

    struct Case {
        const char* name;
        int points;
        QColor text;
    };
    const Case cases[] = {
        {.name = "caption_label", .points = 15, .text = QColor("darkblue")},
        {.name = "status_label", .points = 10, .text = QColor("darkblue")},
        {.name = "run_button", .points = 10, .text = QColor("white")},
    };
    for (const Case& c : cases) {
        auto* widget = child<QWidget>(window, c.name);
        QCOMPARE(widget->font().family(), QStringLiteral("Arial"));
        QCOMPARE(widget->font().pointSize(), c.points);
        QVERIFY2(QFontInfo(widget->font()).bold(), c.name);  // the face found must be bold too
        QVERIFY2(draws_colour(widget, c.text), c.name);
    }
    auto* button = child<QPushButton>(window, "run_button");
    QCOMPARE(button->grab().toImage().pixelColor(2, 2), QColor("blue"));
    QCOMPARE(child<QLineEdit>(window, "call_entry")->font(), QApplication::font());
}

void MainWindowTest::entry_has_focus_and_enter_starts_nothing() {
    ContestFolder folder;
    folder.write("Logs/dl1xyz.edi", station_log("DL1XYZ"));
    FakeDesktop desktop;
    MainWindow window(folder.fs_path(), desktop.hooks());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto* entry = child<QLineEdit>(window, "call_entry");
    QCOMPARE(QApplication::focusWidget(), entry);

    QTest::keyClicks(QApplication::focusWidget(), "pa1abc");
    QTest::keyClick(entry, Qt::Key_Return);
    QCOMPARE(entry->text(), QStringLiteral("pa1abc"));
    QCOMPARE(child<QLabel>(window, "status_label")->text(), QStringLiteral(" "));
    QVERIFY(!QFile::exists(folder.path("PA1ABC.txt")));
}

void MainWindowTest::click_rebuilds_the_log_and_fills_the_bar() {
    ContestFolder folder;
    write_twelve_logs(folder);
    FakeDesktop desktop;
    MainWindow window(folder.fs_path(), desktop.hooks());
    window.show();
    auto* bar = child<QProgressBar>(window, "progress_bar");
    QSignalSpy values(bar, &QProgressBar::valueChanged);

    run(window, "pa1abc/p");

    auto* status = child<QLabel>(window, "status_label");
    QCOMPARE(status->text(), QStringLiteral("( 12 qso )"));
    QVERIFY(shows_whole(window, status));
    const QByteArray log = folder.read("PA1ABC.txt");
    QVERIFY(log.startsWith("[REG1TEST;1]\r\n"));
    QVERIFY(log.contains("\r\n[QSORecords;12]\r\n"));
    QCOMPARE(values.size(), 12);  // the bar moved after every file
    QCOMPARE(bar->value(), 100);
    QVERIFY(child<QLabel>(window, "failure_label")->isHidden());
    QCOMPARE(written_names(window), QStringList{"PA1ABC.txt"});
}

void MainWindowTest::two_clicks_give_two_complete_runs() {
    ContestFolder folder;
    write_twelve_logs(folder);
    FakeDesktop desktop;
    MainWindow window(folder.fs_path(), desktop.hooks());
    window.show();
    QSignalSpy values(child<QProgressBar>(window, "progress_bar"), &QProgressBar::valueChanged);
    QTest::keyClicks(child<QLineEdit>(window, "call_entry"), "PA1ABC");
    auto* button = child<QPushButton>(window, "run_button");

    QTest::mouseClick(button, Qt::LeftButton);
    const QByteArray first = folder.read("PA1ABC.txt");
    folder.write("PA1ABC.txt", "overwritten by hand");
    QTest::mouseClick(button, Qt::LeftButton);

    QCOMPARE(values.size(), 24);
    QCOMPARE(values.last().first().toInt(), 100);
    QCOMPARE(folder.read("PA1ABC.txt"), first);
    QCOMPARE(child<QLabel>(window, "status_label")->text(), QStringLiteral("( 12 qso )"));
    QCOMPARE(written_names(window), QStringList{"PA1ABC.txt"});
}

void MainWindowTest::run_without_logs_leaves_the_bar_and_says_why() {
    ContestFolder folder;
    folder.write("Logs/dl1xyz.edi", station_log("DL1XYZ"));
    FakeDesktop desktop;
    MainWindow window(folder.fs_path(), desktop.hooks());
    window.show();
    auto* bar = child<QProgressBar>(window, "progress_bar");
    auto* status = child<QLabel>(window, "status_label");
    auto* note = child<QLabel>(window, "failure_label");
    run(window, "PA1ABC");
    QCOMPARE(bar->value(), 100);

    QVERIFY(QDir(folder.path("Logs")).removeRecursively());
    run(window, "PA1ABC");
    QCOMPARE(bar->value(), 100);
    QCOMPARE(status->text(), QStringLiteral("( 0 qso )"));
    QCOMPARE(note->text(), QStringLiteral("dosarul Logs lipsește"));
    QCOMPARE(note->toolTip(), QStringLiteral("Logs: nu există"));
    QVERIFY(shows_whole(window, note));
    QCOMPARE(written_names(window), QStringList());

    folder.write("Logs", "a file where the folder should be");
    run(window, "PA1ABC");
    QCOMPARE(note->text(), QStringLiteral("dosarul Logs nu poate fi citit"));
    QVERIFY(shows_whole(window, note));
    QCOMPARE(note->toolTip(), QStringLiteral("Logs: nu este un dosar"));

    QVERIFY(QFile::remove(folder.path("Logs")));
    folder.write("Logs/dl1xyz.edi", station_log("DL1XYZ"));
    run(window, "PA1ABC");
    QCOMPARE(status->text(), QStringLiteral("( 1 qso )"));
    QVERIFY(note->isHidden());
}

void MainWindowTest::failure_shows_a_red_note_with_details_data() {
    QTest::addColumn<QStringList>("broken_links");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("detail");

    QStringList twenty_links;
    for (int i = 0; i < 20; ++i) {
        twenty_links << QStringLiteral("Logs/%1.edi").arg(i);
    }
    QTest::newRow("output name taken by a folder")
        << QStringList{} << QStringList{"PA1ABC.txt"}
        << QStringLiteral("nu s-a putut scrie PA1ABC.txt")
        << QStringLiteral("PA1ABC.txt: este un dosar");
    QTest::newRow("one unreadable log")
        << QStringList{"Logs/b.edi"} << QStringList{} << QStringLiteral("1 fișier necitit")
        << QStringLiteral("Logs/b.edi: nu există");
    QTest::newRow("twenty unreadable logs")
        << twenty_links << QStringList{} << QStringLiteral("20 de fișiere necitite")
        << QStringLiteral("Logs/19.edi: nu există");
    QTest::newRow("unreadable log and output taken")
        << QStringList{"Logs/b.edi"} << QStringList{"PA1ABC.txt"}
        << QStringLiteral("1 fișier necitit; nu s-a putut scrie PA1ABC.txt")
        << QStringLiteral("PA1ABC.txt: este un dosar");
}

void MainWindowTest::failure_shows_a_red_note_with_details() {
    QFETCH(QStringList, broken_links);
    QFETCH(QStringList, folders);
    QFETCH(QString, note);
    QFETCH(QString, detail);
    ContestFolder folder;
    folder.write("Logs/a.edi", station_log("DL1XYZ"));
    for (const QString& link : broken_links) {
        QVERIFY(QFile::link(folder.path("nowhere"), folder.path(link)));
    }
    for (const QString& name : folders) {
        QVERIFY(QDir(folder.path()).mkpath(name));
    }
    FakeDesktop desktop;
    MainWindow window(folder.fs_path(), desktop.hooks());
    window.show();
    run(window, "PA1ABC");

    auto* label = child<QLabel>(window, "failure_label");
    QCOMPARE(label->text(), note);
    QVERIFY(shows_whole(window, label));
    QVERIFY2(label->toolTip().split(u'\n').contains(detail), qPrintable(label->toolTip()));
    QVERIFY(draws_colour(label, QColor("red")));
}

void MainWindowTest::works_in_the_folder_given_or_the_working_directory() {
    ContestFolder contest;
    ContestFolder started_in;
    contest.write("Logs/dl1xyz.edi", station_log("DL1XYZ"));
    started_in.write("Logs/on4bbb.edi", station_log("ON4BBB"));
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(started_in.path()));
    FakeDesktop desktop;

    MainWindow given(contest.fs_path(), desktop.hooks());
    QCOMPARE(given.folder(), contest.fs_path());
    run(given, "PA1ABC");
    QVERIFY(contest.read("PA1ABC.txt").contains("DL1XYZ"));
    QCOMPARE(started_in.names(), QStringList{"Logs"});

    MainWindow in_working_directory({}, desktop.hooks());
    QCOMPARE(in_working_directory.folder(), started_in.fs_path());
    run(in_working_directory, "PA1ABC");
    QVERIFY(started_in.read("PA1ABC.txt").contains("ON4BBB"));

    QVERIFY(QDir::setCurrent(before));
    QVERIFY(desktop.dialogs_started_in.isEmpty());
    QVERIFY(desktop.opened.isEmpty());
}

void MainWindowTest::asks_for_the_folder_at_start_only_without_logs_data() {
    QTest::addColumn<bool>("has_logs");
    QTest::addColumn<QString>("answer");    // relative to the other folder; empty: cancel
    QTest::addColumn<QString>("works_in");  // "start" or relative to the other folder

    QTest::newRow("logs present: no question") << true << QString() << "start";
    QTest::newRow("cancelled: stays") << false << QString() << "start";
    QTest::newRow("folder chosen") << false << "."
                                   << ".";
    QTest::newRow("its Logs chosen: the folder above") << false << "Logs"
                                                       << ".";
}

void MainWindowTest::asks_for_the_folder_at_start_only_without_logs() {
    QFETCH(bool, has_logs);
    QFETCH(QString, answer);
    QFETCH(QString, works_in);
    ContestFolder start;
    ContestFolder other;
    if (has_logs) {
        QVERIFY(QDir(start.path()).mkpath("Logs"));
    }
    QVERIFY(QDir(other.path()).mkpath("Logs"));
    FakeDesktop desktop;
    if (!answer.isEmpty()) {
        desktop.answers << other.path(answer);
    }
    MainWindow window(start.fs_path(), desktop.hooks());
    window.ask_for_folder_if_no_logs();

    QCOMPARE(desktop.dialogs_started_in, has_logs ? QStringList() : QStringList{start.path()});
    QCOMPARE(window.folder(), works_in == "start" ? start.fs_path() : other.fs_path(works_in));
}

void MainWindowTest::folder_changes_without_a_restart() {
    ContestFolder first;
    ContestFolder second;
    first.write("Logs/dl1xyz.edi", station_log("DL1XYZ"));
    second.write("Logs/on4bbb.edi", station_log("ON4BBB"));
    FakeDesktop desktop;
    MainWindow window(first.fs_path(), desktop.hooks());
    window.show();
    auto* folder_label = child<QLabel>(window, "folder_label");
    QVERIFY(folder_label->toolTip().contains(first.path()));
    QVERIFY(folder_label->text().contains(QFileInfo(first.path()).fileName()));
    run(window, "PA1ABC");
    QCOMPARE(written_names(window), QStringList{"PA1ABC.txt"});

    // A click on the folder shows the dialog; the next run reads and writes in the chosen folder.
    desktop.answers << second.path();
    click_link(folder_label);
    QCOMPARE(desktop.dialogs_started_in, QStringList{first.path()});
    QCOMPARE(window.folder(), second.fs_path());
    QVERIFY(folder_label->toolTip().contains(second.path()));
    // The notes were about logs in the other folder.
    QVERIFY(written_names(window).isEmpty());
    QVERIFY(child<QLabel>(window, "audit_label")->isHidden());
    run(window, "PA1ABC");
    QVERIFY(second.read("PA1ABC.txt").contains("ON4BBB"));
    QVERIFY(first.read("PA1ABC.txt").contains("DL1XYZ"));

    // The context menu does the same, and opens the folder too.
    desktop.answers << first.path("Logs");
    child<QAction>(window, "choose_folder_action")->trigger();
    QCOMPARE(window.folder(), first.fs_path());
    child<QAction>(window, "open_folder_action")->trigger();
    QCOMPARE(desktop.opened, QStringList{first.path()});
    QVERIFY(window.contextMenuPolicy() == Qt::ActionsContextMenu);

    // A folder dropped onto the window; a dropped file is refused.
    struct Case {
        QString dropped;
        bool taken;
    };
    const Case cases[] = {
        {.dropped = first.path("Logs/dl1xyz.edi"), .taken = false},
        {.dropped = second.path(), .taken = true},
    };
    for (const Case& c : cases) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(c.dropped)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(&window, &enter);
        QCOMPARE(enter.isAccepted(), c.taken);
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &drop);
        QCOMPARE(window.folder(), c.taken ? second.fs_path() : first.fs_path());
    }
    QVERIFY(!child<QLineEdit>(window, "call_entry")->acceptDrops());
}

void MainWindowTest::names_each_log_written_and_opens_it() {
    ContestFolder folder;
    folder.write("Logs/a.edi", station_log("DL1XYZ", "144 MHz"));
    folder.write("Logs/b.edi", station_log("ON4BBB", "432 MHz"));
    folder.write("Logs/c.edi", station_log("F6DDD", "1296 MHz"));
    QVERIFY(QDir(folder.path()).mkpath("PA1ABC_1296.txt"));
    FakeDesktop desktop;
    MainWindow window(folder.fs_path(), desktop.hooks());
    window.show();
    run(window, "PA1ABC");

    QStringList names = written_names(window);
    names.sort();
    QCOMPARE(names, QStringList({"PA1ABC_144.txt", "PA1ABC_432.txt"}));
    QCOMPARE(child<QLabel>(window, "failure_label")->text(),
             QStringLiteral("nu s-a putut scrie PA1ABC_1296.txt"));
    QVERIFY(folder.read("PA1ABC_432.txt").startsWith("[REG1TEST;1]\r\n"));
    QVERIFY(written_link(window, "PA1ABC_432.txt")->toolTip().contains("PA1ABC_432.txt"));

    click_link(written_link(window, "PA1ABC_432.txt"));
    click_link(child<QLabel>(window, "open_folder_link"));
    QCOMPARE(desktop.opened, QStringList({folder.path("PA1ABC_432.txt"), folder.path()}));

    // A log the desktop has no program for is named in the note, after the run's own failure.
    desktop.opens = false;
    click_link(written_link(window, "PA1ABC_144.txt"));
    auto* note = child<QLabel>(window, "failure_label");
    QCOMPARE(note->text(), QStringLiteral("nu s-a putut scrie PA1ABC_1296.txt; "
                                          "nu s-a putut deschide PA1ABC_144.txt"));
    QVERIFY(note->toolTip().contains("niciun program nu l-a putut deschide"));
    check_nothing_hidden_or_overlapping(window);
}

void MainWindowTest::sums_up_the_audit_and_names_what_is_no_failure() {
    using File = std::pair<QString, QByteArray>;
    struct Case {
        const char* name;
        std::vector<File> files;
        QString status;
        QString audit;
        QString audit_tip;
        QString notice;
        QString notice_tip;
    };
    const Case cases[] = {
        {.name = "clean",
         .files = {{"Logs/dl1aaa.edi", station_log("DL1AAA", "144 MHz", {.serial = "001"})},
                   {"Logs/dl1bbb.edi", station_log("DL1BBB", "144 MHz", {.serial = "002"})}},
         .status = "( 2 qso )",
         .audit = "2 qso-uri găsite din cel puțin 2",
         .audit_tip = "PA1ABC.txt: 2 qso-uri găsite din cel puțin 2\n"
                      "  Numerele trimise 1-2: toate găsite",
         .notice = "",
         .notice_tip = ""},
        // Serial 5 is missing: DL1EEE logged it with a busted call. DL1CCC's clock runs an hour
        // ahead, DL1FFF logged another locator, and a stray note lies among the logs.
        {.name = "findings",
         .files = {{"Logs/dl1aaa.edi",
                    station_log("DL1AAA", "144 MHz", {.time = "1400", .serial = "001"})},
                   {"Logs/dl1bbb.edi",
                    station_log("DL1BBB", "144 MHz", {.time = "1410", .serial = "002"})},
                   {"Logs/dl1ccc.edi",
                    station_log("DL1CCC", "144 MHz", {.time = "1520", .serial = "003"})},
                   {"Logs/dl1ddd.edi",
                    station_log("DL1DDD", "144 MHz", {.time = "1430", .serial = "004"})},
                   {"Logs/dl1eee.edi",
                    station_log("DL1EEE", "144 MHz",
                                {.call = "PA1ACB", .time = "1440", .serial = "005"})},
                   {"Logs/dl1fff.edi",
                    station_log("DL1FFF", "144 MHz",
                                {.time = "1450", .serial = "006", .locator = "JO22KC"})},
                   {"Logs/citeste.txt", "Logurile de la concurs, primite pe e-mail.\n"}},
         .status = "( 5 qso )",
         .audit = "5 qso-uri găsite din cel puțin 6; 1 în afara ordinii (1 ceas decalat cu 1 h), "
                  "1 indicativ greșit de verificat, 1 locator diferit",
         .audit_tip = "PA1ABC.txt: 5 qso-uri găsite din cel puțin 6\n"
                      "  Numerele trimise 1-6: 5 găsite, lipsește 1 (5)\n"
                      "  În afara ordinii, nr. 3: DL1CCC la 02.05.26 15:20 (dl1ccc.edi, rândul "
                      "7); ceas decalat cu +1 h\n"
                      "  Indicativ greșit de verificat, nr. 5: DL1EEE la 02.05.26 14:40 "
                      "(dl1eee.edi, rândul 7); notat ca PA1ACB\n"
                      "  Locator diferit, nr. 6: DL1FFF la 02.05.26 14:50 (dl1fff.edi, rândul 7); "
                      "notat JO22KC",
         .notice = "1 fișier nu este log de concurs",
         .notice_tip = "Logs/citeste.txt: nu este log de concurs (nici rând PCall=, nici rând de "
                       "qso)"},
        {.name = "own log",
         .files = {{"Logs/dl1aaa.edi", station_log("DL1AAA", "144 MHz", {.serial = "001"})},
                   {"Logs/pa1abc.edi", station_log("PA1ABC", "144 MHz", {.call = "DL1AAA"})}},
         .status = "( 1 qso )",
         .audit = "1 qso găsit din cel puțin 1",
         .audit_tip = "PA1ABC.txt: 1 qso găsit din cel puțin 1\n"
                      "  Numărul trimis 1: găsit",
         .notice = "PA1ABC și-a trimis propriul log",
         .notice_tip = "Logs/pa1abc.edi: log trimis chiar de PA1ABC"},
        {.name = "nothing but a note",
         .files = {{"Logs/citeste.txt", QByteArray("\xff\xfe\x00\x00", 4)}},
         .status = "( 0 qso )",
         .audit = "",
         .audit_tip = "",
         .notice = "1 fișier nu este log de concurs",
         .notice_tip = "Logs/citeste.txt: nu este log de concurs (nici rând PCall=, nici rând de "
                       "qso)"},
    };
    for (const Case& c : cases) {
        ContestFolder folder;
        for (const auto& [path, bytes] : c.files) {
            folder.write(path, bytes);
        }
        FakeDesktop desktop;
        MainWindow window(folder.fs_path(), desktop.hooks());
        window.show();
        run(window, "pa1abc");

        QCOMPARE(child<QLabel>(window, "status_label")->text(), c.status);
        auto* audit = child<QLabel>(window, "audit_label");
        auto* notice = child<QLabel>(window, "notice_label");
        QCOMPARE(audit->text(), c.audit);
        QCOMPARE(audit->toolTip(), c.audit_tip);
        QCOMPARE(notice->text(), c.notice);
        QCOMPARE(notice->toolTip(), c.notice_tip);
        QVERIFY2(child<QLabel>(window, "failure_label")->isHidden(), c.name);
        // What is no failure reads in the window's own colour, never in red.
        for (QLabel* note : {audit, notice}) {
            QCOMPARE(note->isVisible(), !note->text().isEmpty());
            if (note->isVisible()) {
                QVERIFY2(draws_colour(note, QColor("darkblue")), c.name);
                QVERIFY2(!draws_colour(note, QColor("red")), c.name);
            }
        }
        check_nothing_hidden_or_overlapping(window);
        QCOMPARE(window.width(), 430);
        window.resize(1, 1);
        check_nothing_hidden_or_overlapping(window);
    }
}

void MainWindowTest::five_bands_fit_a_small_screen_and_cannot_be_shrunk_away() {
    // A 1280 x 800 screen at 150 %, in the window's own pixels, less room for a frame and a panel.
    const QSize room(1280 * 2 / 3 - 20, 800 * 2 / 3 - 80);
    ContestFolder folder;
    const QByteArray bands[] = {"50 MHz", "144 MHz", "432 MHz", "1,3 GHz", "2320 MHz"};
    for (const QByteArray& band : bands) {
        folder.write(QStringLiteral("Logs/%1.edi").arg(QString::fromLatin1(band)),
                     station_log("DL1XYZ", band, {.call = "SV9/DL1ABCD/P"}));
    }
    QVERIFY(QDir(folder.path()).mkpath("SV9_DL1ABCD_2320.txt"));
    QVERIFY(QFile::link(folder.path("nowhere"), folder.path("Logs/gone.edi")));
    FakeDesktop desktop;
    MainWindow window(folder.fs_path(), desktop.hooks());
    window.show();
    run(window, "sv9/dl1abcd");

    QCOMPARE(written_names(window).size(), 4);
    QVERIFY(child<QLabel>(window, "failure_label")->isVisible());
    QVERIFY2(window.width() <= room.width() && window.height() <= room.height(),
             qPrintable(QStringLiteral("%1 x %2").arg(window.width()).arg(window.height())));
    check_nothing_hidden_or_overlapping(window);

    window.resize(1, 1);
    QCOMPARE(window.size(), window.minimumSize());
    check_nothing_hidden_or_overlapping(window);

    // Wider, the links take fewer lines and the window may shrink again, but never past them.
    window.resize(room.width(), window.height());
    window.resize(room.width(), 1);
    check_nothing_hidden_or_overlapping(window);
}

void MainWindowTest::speaks_english_from_its_context_menu() {
    const QTemporaryDir settings;
    QVERIFY(settings.isValid());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    ContestFolder folder;
    folder.write("Logs/dl1aaa.edi", station_log("DL1AAA", "144 MHz", {.serial = "001"}));
    folder.write("Logs/citeste.txt", "Logurile de la concurs, primite pe e-mail.\n");
    FakeDesktop desktop;
    MainWindow window(folder.fs_path(), desktop.hooks());
    window.show();
    run(window, "pa1abc");

    const auto shown = [&window] {
        QStringList texts;
        for (const char* name : {"caption_label", "status_label", "audit_label", "notice_label"}) {
            texts << child<QLabel>(window, name)->text();
        }
        const QList<QLabel*> written = child<QWidget>(window, "written_panel")
                                           ->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
        texts << child<QPushButton>(window, "run_button")->text()
              << child<QAction>(window, "choose_folder_action")->text()
              << child<QLabel>(window, "folder_label")->text().section(u'<', 0, 0)
              << written.front()->text()
              << QTextDocumentFragment::fromHtml(written.back()->text()).toPlainText();
        return texts;
    };
    const QStringList romanian = shown();
    QCOMPARE(romanian,
             QStringList({" Log lipsa:", "( 1 qso )", "1 qso găsit din cel puțin 1",
                          "1 fișier nu este log de concurs", " Extrage qso-urile",
                          "Alege dosarul concursului…", "dosar:", "scris:", "deschide dosarul"}));
    auto* english = child<QAction>(window, "english_action");
    auto* romanian_action = child<QAction>(window, "romanian_action");
    QVERIFY(window.actions().contains(english) && window.actions().contains(romanian_action));
    QVERIFY(romanian_action->isChecked());

    english->trigger();
    QCOMPARE(shown(), QStringList({" Missing log:", "( 1 QSO )", "1 QSO found of at least 1",
                                   "1 file is no contest log", " Extract the QSOs",
                                   "Choose the contest's folder…",
                                   "folder:", "written:", "open the folder"}));
    QVERIFY(english->isChecked() && !romanian_action->isChecked());
    QCOMPARE(remembered_language(), Language::english);
    QVERIFY(child<QLabel>(window, "failure_label")->isHidden());
    check_nothing_hidden_or_overlapping(window);
    window.resize(1, 1);
    check_nothing_hidden_or_overlapping(window);

    romanian_action->trigger();
    QCOMPARE(shown(), romanian);
    QCOMPARE(remembered_language(), Language::romanian);

    // Settings that cannot be written: the texts turn English all the same, and a note says the
    // choice will not last.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path("Logs/dl1aaa.edi"));
    english->trigger();
    QCOMPARE(child<QLabel>(window, "caption_label")->text(), QStringLiteral(" Missing log:"));
    QCOMPARE(child<QLabel>(window, "failure_label")->text(),
             QStringLiteral("the language chosen could not be kept for the next start"));
    romanian_action->trigger();
    QCOMPARE(child<QLabel>(window, "failure_label")->text(),
             QStringLiteral("limba aleasă nu a putut fi păstrată pentru pornirea următoare"));
}

void MainWindowTest::closing_the_window_ends_the_program() {
    ContestFolder folder;
    FakeDesktop desktop;
    MainWindow window(folder.fs_path(), desktop.hooks());
    window.show();
    QTimer give_up;
    give_up.setSingleShot(true);
    connect(&give_up, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    give_up.start(5000);
    QTimer::singleShot(0, &window, &QWidget::close);
    QCOMPARE(QApplication::exec(), 0);
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
