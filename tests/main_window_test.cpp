#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "ui/main_window.h"

namespace {

// A fresh temporary folder that is the working directory for the object's lifetime.
class WorkingFolder {
public:
    WorkingFolder() : started_in_(QDir::currentPath()) {
        QVERIFY(temp_.isValid());
        QVERIFY(QDir::setCurrent(temp_.path()));
    }
    ~WorkingFolder() { QDir::setCurrent(started_in_); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

    QString path(const QString& relative) const { return temp_.filePath(relative); }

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

private:
    QString started_in_;
    QTemporaryDir temp_;
};

// The log of `station`, which worked PA1ABC once on `band`.
QByteArray station_log(const QByteArray& station, const QByteArray& band = "144 MHz") {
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
           "20260502;1405;PA1ABC;1;59;001;59;004;;JO22KD;215;;N;;\r\n";
}

// Twelve logs: the float sum of twelve steps of 100/12 falls just short of 100.
void write_twelve_logs(const WorkingFolder& folder) {
    for (char letter = 'A'; letter < 'A' + 12; ++letter) {
        const QByteArray station = QByteArray("DL1XY") + letter;
        folder.write(QStringLiteral("Logs/%1.edi").arg(QString::fromLatin1(station)),
                     station_log(station));
    }
}

template <typename Widget>
Widget* child(const MainWindow& window, const char* name) {
    auto* widget = window.findChild<Widget*>(QString::fromLatin1(name));
    if (widget == nullptr) {
        qFatal("no widget %s", name);
    }
    return widget;
}

void click_run(const MainWindow& window) {
    QTest::mouseClick(child<QPushButton>(window, "run_button"), Qt::LeftButton);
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

// True when the label lies inside the window and is wide enough for its whole text.
bool shows_whole(const QWidget& window, const QLabel* label) {
    return label->isVisible() && window.rect().contains(label->geometry()) &&
           label->width() >= label->fontMetrics().horizontalAdvance(label->text());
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
    void lists_per_band_logs();
    void closing_the_window_ends_the_program();
};

void MainWindowTest::lays_out_the_window() {
    MainWindow window;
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
}

void MainWindowTest::draws_the_fonts_and_colours() {
    WorkingFolder folder;
    MainWindow window;
    window.show();
    click_run(window);  // puts a count into the status label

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
    WorkingFolder folder;
    folder.write("Logs/dl1xyz.edi", station_log("DL1XYZ"));
    MainWindow window;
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
    WorkingFolder folder;
    write_twelve_logs(folder);
    MainWindow window;
    window.show();
    auto* bar = child<QProgressBar>(window, "progress_bar");
    QSignalSpy values(bar, &QProgressBar::valueChanged);

    QTest::keyClicks(child<QLineEdit>(window, "call_entry"), "pa1abc/p");
    click_run(window);

    auto* status = child<QLabel>(window, "status_label");
    QCOMPARE(status->text(), QStringLiteral("( 12 qso )"));
    QVERIFY(shows_whole(window, status));
    const QByteArray log = folder.read("PA1ABC.txt");
    QVERIFY(log.startsWith("[REG1TEST;1]\r\n"));
    QVERIFY(log.contains("\r\n[QSORecords;12]\r\n"));
    QCOMPARE(values.size(), 12);  // the bar moved after every file
    QCOMPARE(bar->value(), 100);
    QVERIFY(child<QLabel>(window, "failure_label")->isHidden());
    QVERIFY(child<QLabel>(window, "written_label")->isHidden());
}

void MainWindowTest::two_clicks_give_two_complete_runs() {
    WorkingFolder folder;
    write_twelve_logs(folder);
    MainWindow window;
    window.show();
    QSignalSpy values(child<QProgressBar>(window, "progress_bar"), &QProgressBar::valueChanged);
    QTest::keyClicks(child<QLineEdit>(window, "call_entry"), "PA1ABC");

    click_run(window);
    const QByteArray first = folder.read("PA1ABC.txt");
    folder.write("PA1ABC.txt", "overwritten by hand");
    click_run(window);

    QCOMPARE(values.size(), 24);
    QCOMPARE(values.last().first().toInt(), 100);
    QCOMPARE(folder.read("PA1ABC.txt"), first);
    QCOMPARE(child<QLabel>(window, "status_label")->text(), QStringLiteral("( 12 qso )"));
}

void MainWindowTest::run_without_logs_leaves_the_bar_and_says_why() {
    WorkingFolder folder;
    folder.write("Logs/dl1xyz.edi", station_log("DL1XYZ"));
    MainWindow window;
    window.show();
    auto* bar = child<QProgressBar>(window, "progress_bar");
    auto* status = child<QLabel>(window, "status_label");
    auto* note = child<QLabel>(window, "failure_label");
    QTest::keyClicks(child<QLineEdit>(window, "call_entry"), "PA1ABC");
    click_run(window);
    QCOMPARE(bar->value(), 100);

    QVERIFY(QDir(folder.path("Logs")).removeRecursively());
    click_run(window);
    QCOMPARE(bar->value(), 100);
    QCOMPARE(status->text(), QStringLiteral("( 0 qso )"));
    QCOMPARE(note->text(), QStringLiteral("dosarul Logs lipsește"));
    QVERIFY(shows_whole(window, note));

    folder.write("Logs", "a file where the folder should be");
    click_run(window);
    QCOMPARE(note->text(), QStringLiteral("dosarul Logs nu poate fi citit"));
    QVERIFY(shows_whole(window, note));
    QVERIFY2(note->toolTip().startsWith(QStringLiteral("Logs: ")), qPrintable(note->toolTip()));

    QVERIFY(QFile::remove(folder.path("Logs")));
    folder.write("Logs/dl1xyz.edi", station_log("DL1XYZ"));
    click_run(window);
    QCOMPARE(status->text(), QStringLiteral("( 1 qso )"));
    QVERIFY(note->isHidden());
}

void MainWindowTest::failure_shows_a_red_note_with_details_data() {
    QTest::addColumn<QStringList>("logs");
    QTest::addColumn<QStringList>("broken_links");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("detail");

    QStringList twenty_links;
    for (int i = 0; i < 20; ++i) {
        twenty_links << QStringLiteral("Logs/%1.edi").arg(i);
    }
    QTest::newRow("output name taken by a folder")
        << QStringList{"Logs/a.edi"} << QStringList{} << QStringList{"PA1ABC.txt"}
        << QStringLiteral("nu s-a putut scrie PA1ABC.txt") << QStringLiteral("PA1ABC.txt: ");
    QTest::newRow("one unreadable log")
        << QStringList{"Logs/a.edi"} << QStringList{"Logs/b.edi"} << QStringList{}
        << QStringLiteral("1 fișier necitit") << QStringLiteral("Logs/b.edi: ");
    QTest::newRow("twenty unreadable logs")
        << QStringList{"Logs/a.edi"} << twenty_links << QStringList{}
        << QStringLiteral("20 de fișiere necitite") << QStringLiteral("Logs/19.edi: ");
    QTest::newRow("unreadable log and output taken")
        << QStringList{"Logs/a.edi"} << QStringList{"Logs/b.edi"} << QStringList{"PA1ABC.txt"}
        << QStringLiteral("1 fișier necitit; nu s-a putut scrie PA1ABC.txt")
        << QStringLiteral("PA1ABC.txt: ");
}

void MainWindowTest::failure_shows_a_red_note_with_details() {
    QFETCH(QStringList, logs);
    QFETCH(QStringList, broken_links);
    QFETCH(QStringList, folders);
    QFETCH(QString, note);
    QFETCH(QString, detail);
    WorkingFolder folder;
    for (const QString& log : logs) {
        folder.write(log, station_log("DL1XYZ"));
    }
    for (const QString& link : broken_links) {
        QVERIFY(QFile::link(folder.path("nowhere"), folder.path(link)));
    }
    for (const QString& name : folders) {
        QVERIFY(QDir(folder.path(".")).mkpath(name));
    }
    MainWindow window;
    window.show();
    QTest::keyClicks(child<QLineEdit>(window, "call_entry"), "PA1ABC");
    click_run(window);

    auto* label = child<QLabel>(window, "failure_label");
    QCOMPARE(label->text(), note);
    QVERIFY(shows_whole(window, label));
    QVERIFY2(label->toolTip().contains(detail), qPrintable(label->toolTip()));
    QVERIFY(draws_colour(label, QColor("red")));
}

void MainWindowTest::lists_per_band_logs() {
    WorkingFolder folder;
    folder.write("Logs/a.edi", station_log("DL1XYZ", "144 MHz"));
    folder.write("Logs/b.edi", station_log("ON4BBB", "432 MHz"));
    folder.write("Logs/c.edi", station_log("F6DDD", "1296 MHz"));
    QVERIFY(QDir(folder.path(".")).mkpath("PA1ABC_1296.txt"));
    MainWindow window;
    window.show();
    QTest::keyClicks(child<QLineEdit>(window, "call_entry"), "PA1ABC");
    click_run(window);

    auto* written = child<QLabel>(window, "written_label");
    auto* failure = child<QLabel>(window, "failure_label");
    QVERIFY(written->text().startsWith(QStringLiteral("scrise: ")));
    QStringList names = written->text().mid(8).split(QStringLiteral(", "));
    names.sort();
    QCOMPARE(names, QStringList({"PA1ABC_144.txt", "PA1ABC_432.txt"}));
    QCOMPARE(failure->text(), QStringLiteral("nu s-a putut scrie PA1ABC_1296.txt"));
    QVERIFY(folder.read("PA1ABC_432.txt").startsWith("[REG1TEST;1]\r\n"));
    QVERIFY(draws_colour(written, QColor("darkblue")));
    QVERIFY(shows_whole(window, written));
    QVERIFY(shows_whole(window, failure));
    QVERIFY(!written->geometry().intersects(failure->geometry()));
}

void MainWindowTest::closing_the_window_ends_the_program() {
    MainWindow window;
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
