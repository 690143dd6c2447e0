/*
 * Drives the main window as a user would, through its widgets and actions, against contest folders
 * built on disk for each test, and checks the files written, the texts shown in Romanian and
 * English, the layout and the colours. Each test builds its own ContestFolder and a FakeDesktop,
 * whose hooks the window is given, so that opened links and folder dialogs are recorded and
 * answered instead of reaching the desktop. The user settings path is shared by the whole process:
 * tests that store a choice point it at a folder of their own first, and some point it at a file
 * so that storing fails.
 */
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

#include <memory>
#include <vector>

#include "ui/language.h"
#include "ui/user_settings.h"
#include "unreadable_entry.h"
#include "window_fixture.h"

// Qt Test runs each private slot as a test in the order declared here; a slot ending in _data adds
// rows, and the slot of the same name without it runs once for each row, reading it with QFETCH.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase once, before the first test.
    static void initTestCase() { stand_in_for_missing_fonts(); }
    void lays_out_the_window();
    void draws_the_fonts_and_colours();
    void entry_has_focus_and_enter_starts_nothing();
    void click_rebuilds_the_log_and_fills_the_bar();
    void two_clicks_give_two_complete_runs();
    void runs_beside_the_window_and_closing_leaves_no_half_log();
    void run_without_logs_leaves_the_bar_and_says_why();
    void failure_shows_a_red_note_with_details_data();
    void failure_shows_a_red_note_with_details();
    void speaks_english_from_its_context_menu();
    void checks_the_whole_contest_data();
    void checks_the_whole_contest();
    void rules_that_cannot_be_taken_stop_the_check_data();
    void rules_that_cannot_be_taken_stop_the_check();
    void folder_stays_while_a_run_goes_on_data();
    void folder_stays_while_a_run_goes_on();
    void makes_logs_ready_to_hand_in_on_request();
    void closing_the_window_ends_the_program();
};

// Points the user's settings at a fresh folder, so that choices the tests make stay there.
class FreshSettings {
public:
    // QSettings::setPath changes the path for the whole process and nothing here puts it back, so
    // after the object goes the path still names the folder that QTemporaryDir removes by default.
    FreshSettings() {
        QVERIFY(folder_.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder_.path());
    }

private:
    QTemporaryDir folder_;
};

void MainWindowTest::lays_out_the_window() {
    ContestFolder folder;
    FakeDesktop desktop;
    MainWindow window(folder.fs_path(), desktop.hooks());
    // qVersion gives the Qt version loaded at run time, which the title is expected to end with.
    QCOMPARE(window.windowTitle(),
             QStringLiteral("Tavrin Log  /  qx7mlt      -  Qt ") + QString::fromLatin1(qVersion()));
    QCOMPARE(window.size(), QSize(430, 130));
    QVERIFY(window.windowFlags().testFlag(Qt::Tool));
    // WA_QuitOnClose lets closing this window end the program; closing_the_window_ends_the_program
    // relies on it.
    QVERIFY(window.testAttribute(Qt::WA_QuitOnClose));

    QStringList created;
    // children() keeps the order in which objects were given this parent, so the first five names
    // fix the order in which the window creates those widgets; widgets created later are not
    // checked.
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
    // The bar starts 2 pixels in and is 425 wide, ending at 427 of the window's 430; only its
    // height follows its size hint.
    QCOMPARE(bar->geometry(), QRect(2, 105, 425, bar->sizeHint().height()));
    QCOMPARE(status->geometry(), QRect(QPoint(180, 78), status->sizeHint()));
    QCOMPARE(button->geometry(), QRect(QPoint(160, 50), button->sizeHint()));

    // QLineEdit sizes itself for 17 "x"; the call entry has the room of 16 digits instead.
    const QFontMetrics metrics = entry->fontMetrics();
    // For example, a size hint of 200 pixels with 'x' 7 wide and '0' 8 wide gives 200 - 119 + 128
    // = 209.
    QCOMPARE(entry->width(), entry->sizeHint().width() - 17 * metrics.horizontalAdvance(u'x') +
                                 16 * metrics.horizontalAdvance(u'0'));
    QCOMPARE(entry->height(), entry->sizeHint().height());

    // The added folder line keeps clear of the fixed widgets, and the window can be no smaller.
    window.show();
    check_nothing_hidden_or_overlapping(window);
    // boundedTo keeps the smaller of each dimension, so the minimum equals it only when it is at
    // most 430 by 130; with the two checks after, the minimum still reaches the bar's right edge
    // at 427 and its bottom edge.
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
    // Each of the three widgets must ask for bold Arial at its own size and draw its text in the
    // colour listed.
    for (const Case& c : cases) {
        auto* widget = child<QWidget>(window, c.name);
        QCOMPARE(widget->font().family(), QStringLiteral("Arial"));
        QCOMPARE(widget->font().pointSize(), c.points);
        QVERIFY2(QFontInfo(widget->font()).bold(), c.name);  // the face found must be bold too
        QVERIFY2(draws_colour(widget, c.text), c.name);
    }
    auto* button = child<QPushButton>(window, "run_button");
    // A pixel near the button's corner must be blue, its background, unlike the white of its text.
    QCOMPARE(button->grab().toImage().pixelColor(2, 2), QColor("blue"));
    // The entry keeps the application's font rather than the bold Arial of the other widgets.
    QCOMPARE(child<QLineEdit>(window, "call_entry")->font(), QApplication::font());
}

void MainWindowTest::entry_has_focus_and_enter_starts_nothing() {
    ContestFolder folder;
    folder.write("Logs/dl1xyz.edi", station_log("DL1XYZ"));
    FakeDesktop desktop;
    MainWindow window(folder.fs_path(), desktop.hooks());
    window.show();
    // Focus goes only to an active window, so the test waits for activation before asking where
    // focus is.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto* entry = child<QLineEdit>(window, "call_entry");
    QCOMPARE(QApplication::focusWidget(), entry);

    // Typing into the focus widget rather than into entry makes the keystrokes land in the entry
    // only when it really holds focus.
    QTest::keyClicks(QApplication::focusWidget(), "pa1abc");
    // Return must neither start a run nor change the text: the status keeps its single space and
    // no log named after the call appears.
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

    // The call is typed in lower case with a /p suffix, and the log written is still named
    // PA1ABC.txt.
    run(window, "pa1abc/p");

    auto* status = child<QLabel>(window, "status_label");
    QCOMPARE(status->text(), QStringLiteral("( 12 qso )"));
    QVERIFY(shows_whole(window, status));
    const QByteArray log = folder.read("PA1ABC.txt");
    // The written log begins with the REG1TEST header and holds a QSORecords section counting the
    // 12 QSOs, each line ended by CR LF.
    QVERIFY(log.startsWith("[REG1TEST;1]\r\n"));
    QVERIFY(log.contains("\r\n[QSORecords;12]\r\n"));
    QCOMPARE(values.size(), 12);  // the bar moved after every file
    QCOMPARE(bar->value(), 100);
    QVERIFY(child<QLabel>(window, "failure_label")->isHidden());
    // Exactly the one log is listed among the files the window says it wrote.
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

    // click_and_wait returns only after the run ends, so the first log is complete before it is
    // read and then spoiled by hand.
    click_and_wait(window);
    const QByteArray first = folder.read("PA1ABC.txt");
    folder.write("PA1ABC.txt", "overwritten by hand");
    click_and_wait(window);

    // Twelve changes per run: the second run moves the bar after each of its 12 files again and
    // ends at 100.
    QCOMPARE(values.size(), 24);
    QCOMPARE(values.last().first().toInt(), 100);
    // The second run replaces the hand-written file with a log equal byte for byte to the first.
    QCOMPARE(folder.read("PA1ABC.txt"), first);
    QCOMPARE(child<QLabel>(window, "status_label")->text(), QStringLiteral("( 12 qso )"));
    QCOMPARE(written_names(window), QStringList{"PA1ABC.txt"});
}

void MainWindowTest::runs_beside_the_window_and_closing_leaves_no_half_log() {
    ContestFolder folder;
    // Two hundred logs make a run long enough to watch the window while it goes on.
    for (int i = 0; i < 200; ++i) {
        const QByteArray station = "DL" + QByteArray::number(i) + "XYZ";
        folder.write(QStringLiteral("Logs/%1.edi").arg(i), station_log(station));
    }
    FakeDesktop desktop;
    MainWindow window(folder.fs_path(), desktop.hooks());
    window.show();
    QTest::keyClicks(child<QLineEdit>(window, "call_entry"), "PA1ABC");
    auto* button = child<QPushButton>(window, "run_button");
    QSignalSpy finished(&window, &MainWindow::run_finished);

    // The click returns at once: the window goes on drawing while the button waits for the run.
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!button->isEnabled());
    // wait returns false after 60 seconds without run_finished, failing the test rather than
    // hanging it.
    QVERIFY(finished.wait(60000));
    // The button is disabled right after the click and enabled again once run_finished has come.
    QVERIFY(button->isEnabled());
    QCOMPARE(child<QLabel>(window, "status_label")->text(), QStringLiteral("( 200 qso )"));
    const QByteArray whole = folder.read("PA1ABC.txt");

    // Closed during a run, the window waits for it to stop: the log is the whole one or none,
    // and no temporary file is left beside it.
    QVERIFY(QFile::remove(folder.path("PA1ABC.txt")));
    QTest::mouseClick(button, Qt::LeftButton);
    // close is called right after the click, without waiting for run_finished.
    window.close();
    if (QFile::exists(folder.path("PA1ABC.txt"))) {
        QCOMPARE(folder.read("PA1ABC.txt"), whole);
    }
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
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
    // A first run with one log brings the bar to 100.
    run(window, "PA1ABC");
    QCOMPARE(bar->value(), 100);

    QVERIFY(QDir(folder.path("Logs")).removeRecursively());
    run(window, "PA1ABC");
    // A run that finds no Logs folder leaves the bar where the last run put it, reports 0 QSOs and
    // explains itself in a note with a tooltip.
    QCOMPARE(bar->value(), 100);
    QCOMPARE(status->text(), QStringLiteral("( 0 qso )"));
    QCOMPARE(note->text(), QStringLiteral("dosarul Logs lipsește"));
    QCOMPARE(note->toolTip(), QStringLiteral("Logs: nu există"));
    QVERIFY(shows_whole(window, note));
    // Nothing is listed as written when the run found no logs.
    QCOMPARE(written_names(window), QStringList());

    // A file named Logs stands where the folder should be, which gives a different note and
    // tooltip from a missing folder.
    folder.write("Logs", "a file where the folder should be");
    run(window, "PA1ABC");
    QCOMPARE(note->text(), QStringLiteral("dosarul Logs nu poate fi citit"));
    QVERIFY(shows_whole(window, note));
    QCOMPARE(note->toolTip(), QStringLiteral("Logs: nu este un dosar"));

    QVERIFY(QFile::remove(folder.path("Logs")));
    folder.write("Logs/dl1xyz.edi", station_log("DL1XYZ"));
    run(window, "PA1ABC");
    QCOMPARE(status->text(), QStringLiteral("( 1 qso )"));
    // With the folder back, a run hides the note again.
    QVERIFY(note->isHidden());
}

void MainWindowTest::failure_shows_a_red_note_with_details_data() {
    QTest::addColumn<QStringList>("unreadable");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("detail");

#ifdef _WIN32
    const QString unreadable = QStringLiteral("acces refuzat");  // a file held open without sharing
    const QString taken = QStringLiteral("PA1ABC.txt: acces refuzat");  // Windows says no more
#else
    const QString unreadable = QStringLiteral("nu există");  // a link to nothing
    const QString taken = QStringLiteral("PA1ABC.txt: este un dosar");
#endif
    // Twenty names, Logs/0.edi to Logs/19.edi; the detail checked is that of the last one.
    QStringList twenty;
    for (int i = 0; i < 20; ++i) {
        twenty << QStringLiteral("Logs/%1.edi").arg(i);
    }
    // A folder named PA1ABC.txt keeps the log from being written.
    QTest::newRow("output name taken by a folder")
        << QStringList{} << QStringList{"PA1ABC.txt"}
        << QStringLiteral("nu s-a putut scrie PA1ABC.txt") << taken;
    QTest::newRow("one unreadable log")
        << QStringList{"Logs/b.edi"} << QStringList{} << QStringLiteral("1 fișier necitit")
        << QDir::toNativeSeparators("Logs/b.edi: ") + unreadable;
    QTest::newRow("twenty unreadable logs")
        << twenty << QStringList{} << QStringLiteral("20 de fișiere necitite")
        << QDir::toNativeSeparators("Logs/19.edi: ") + unreadable;
    QTest::newRow("unreadable log and output taken")
        << QStringList{"Logs/b.edi"} << QStringList{"PA1ABC.txt"}
        << QStringLiteral("1 fișier necitit; nu s-a putut scrie PA1ABC.txt") << taken;
}

void MainWindowTest::failure_shows_a_red_note_with_details() {
    QFETCH(QStringList, unreadable);
    QFETCH(QStringList, folders);
    QFETCH(QString, note);
    QFETCH(QString, detail);
    ContestFolder folder;
    // One readable log gives the run something to rebuild beside the entries that fail.
    folder.write("Logs/a.edi", station_log("DL1XYZ"));
    // The entries are held in this vector until the test returns, so they stay in place for the
    // whole run.
    std::vector<std::unique_ptr<UnreadableEntry>> entries;
    for (const QString& name : unreadable) {
        entries.push_back(std::make_unique<UnreadableEntry>(folder.fs_path(name)));
    }
    for (const QString& name : folders) {
        // mkpath makes a folder where the output log would go.
        QVERIFY(QDir(folder.path()).mkpath(name));
    }
    FakeDesktop desktop;
    MainWindow window(folder.fs_path(), desktop.hooks());
    window.show();
    run(window, "PA1ABC");

    auto* label = child<QLabel>(window, "failure_label");
    QCOMPARE(label->text(), note);
    QVERIFY(shows_whole(window, label));
    // The tooltip holds one detail per line; the expected one must be a whole line of it, and the
    // whole tooltip is printed on failure.
    QVERIFY2(label->toolTip().split(u'\n').contains(detail), qPrintable(label->toolTip()));
    QVERIFY(draws_colour(label, QColor("red")));
}

void MainWindowTest::speaks_english_from_its_context_menu() {
    const QTemporaryDir settings;
    QVERIFY(settings.isValid());
    // The settings go to a temporary folder, so the language choices below are stored there.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    ContestFolder folder;
    folder.write("Logs/dl1aaa.edi", station_log("DL1AAA", "144 MHz", {.serial = "001"}));
    // A text file that is no contest log, which the audit and notice labels count.
    folder.write("Logs/citeste.txt", "Logurile de la concurs, primite pe e-mail.\n");
    FakeDesktop desktop;
    MainWindow window(folder.fs_path(), desktop.hooks());
    window.show();
    run(window, "pa1abc");

    // Collects each text a change of language must redo: four labels, the button, the folder
    // action, the folder label, and the first and last labels of the panel listing written files.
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
    // Both language actions sit among the window's own actions, and Romanian is ticked at first.
    QVERIFY(window.actions().contains(english) && window.actions().contains(romanian_action));
    QVERIFY(romanian_action->isChecked());

    english->trigger();
    QCOMPARE(shown(), QStringList({" Missing log:", "( 1 QSO )", "1 QSO found of at least 1",
                                   "1 file is no contest log", " Extract the QSOs",
                                   "Choose the contest's folder…",
                                   "folder:", "written:", "open the folder"}));
    QVERIFY(english->isChecked() && !romanian_action->isChecked());
    // remembered_language reads back what the switch stored in the settings.
    QCOMPARE(remembered_language(), Language::english);
    QVERIFY(child<QLabel>(window, "failure_label")->isHidden());
    check_nothing_hidden_or_overlapping(window);
    // QWidget::resize holds the window at its minimum size, where the layout must still show
    // everything without overlap.
    window.resize(1, 1);
    check_nothing_hidden_or_overlapping(window);

    romanian_action->trigger();
    // Switching back restores each Romanian text exactly.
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
    // Triggering Romanian again fails to store too, and the note then says so in Romanian.
    QCOMPARE(child<QLabel>(window, "failure_label")->text(),
             QStringLiteral("limba aleasă nu a putut fi păstrată pentru pornirea următoare"));
}

void MainWindowTest::checks_the_whole_contest_data() {
    QTest::addColumn<QByteArray>("rules");  // rules.toml; none when empty
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("english_status");

    // Without rules.toml, 3 of the 4 QSOs are credited.
    QTest::newRow("every rule its default")
        << QByteArray() << "( 4 loguri, 3 din 4 qso-uri creditate )"
        << "( 4 logs, 3 of 4 QSOs credited )";
    // PA1ABC, who handed in no log, is logged by one station only.
    QTest::newRow("rules.toml") << QByteArray("name = \"Cupa Tavrin\"\nmin_logs = 2\n")
                                << "( 4 loguri, 2 din 4 qso-uri creditate )"
                                << "( 4 logs, 2 of 4 QSOs credited )";
}

void MainWindowTest::checks_the_whole_contest() {
    QFETCH(QByteArray, rules);
    QFETCH(QString, status);
    QFETCH(QString, english_status);
    // FreshSettings gives the test its own settings folder, so the switch to English near the end
    // is stored there.
    const FreshSettings settings;
    ContestFolder folder;
    write_small_contest(folder);
    // An empty row writes no rules.toml, so every rule keeps its default.
    if (!rules.isEmpty()) {
        folder.write("rules.toml", rules);
    }
    FakeDesktop desktop;
    MainWindow window(folder.fs_path(), desktop.hooks());
    window.show();
    auto* bar = child<QProgressBar>(window, "progress_bar");
    QSignalSpy values(bar, &QProgressBar::valueChanged);
    auto* check = child<QAction>(window, "check_contest_action");
    QVERIFY(window.actions().contains(check));
    QCOMPARE(check->text(), QStringLiteral("Verifică tot concursul…"));

    check_and_wait(window);

    QVERIFY(!values.isEmpty());
    QCOMPARE(bar->value(), 100);
    auto* status_label = child<QLabel>(window, "status_label");
    QCOMPARE(status_label->text(), status);
    // The check lists its four outputs, in this order, under written_output.
    QCOMPARE(written_names(window, "written_output"),
             QStringList({"results.html", "results.csv", "check.csv", "reports"}));
    const QByteArray results = folder.read("results.html");
    QVERIFY(results.contains("DL1BBB"));
    // The contest's name appears in results.html only when rules.toml gives one.
    QCOMPARE(results.contains("Cupa Tavrin"), !rules.isEmpty());
    QVERIFY(folder.read("check.csv").contains("DL1DDD"));
    QVERIFY(folder.read("reports/DL1AAA_144.txt").contains("DL1AAA"));
    auto* notice = child<QLabel>(window, "notice_label");
    // citeste.txt, a file that is no log, is noted without stopping the check, so the failure and
    // audit labels stay hidden.
    QCOMPARE(notice->text(), QStringLiteral("nu contează întru totul: 1 fișier care nu este log"));
    QCOMPARE(
        notice->toolTip(),
        QStringLiteral("citeste.txt: not a contest log (neither a PCall= line nor a QSO line)"));
    QVERIFY(child<QLabel>(window, "failure_label")->isHidden());
    QVERIFY(child<QLabel>(window, "audit_label")->isHidden());
    check_nothing_hidden_or_overlapping(window);

    // FakeDesktop records each opened path instead of opening it; the file and the folder are
    // recorded as native paths, in the order clicked.
    click_link(written_link(window, "results.html", "written_output"));
    click_link(written_link(window, "reports", "written_output"));
    QCOMPARE(desktop.opened,
             QStringList({folder.native_path("results.html"), folder.native_path("reports")}));
    // A folder's link tooltip invites opening the folder, while a file's invites opening the file.
    QVERIFY(written_link(window, "reports", "written_output")
                ->toolTip()
                .endsWith(QStringLiteral("Clic pentru a deschide dosarul.")));

    child<QAction>(window, "english_action")->trigger();
    QCOMPARE(check->text(), QStringLiteral("Check the whole contest…"));
    // The status count and the notice are redone in English from the same check.
    QCOMPARE(status_label->text(), english_status);
    QCOMPARE(notice->text(), QStringLiteral("not counted in full: 1 file that is no log"));
    QVERIFY(written_link(window, "results.html", "written_output")
                ->toolTip()
                .endsWith(QStringLiteral("Click to open the file.")));
    check_nothing_hidden_or_overlapping(window);
    child<QAction>(window, "romanian_action")->trigger();
    QCOMPARE(status_label->text(), status);
}

void MainWindowTest::rules_that_cannot_be_taken_stop_the_check_data() {
    QTest::addColumn<QByteArray>("rules");  // rules.toml; none: an entry that cannot be read
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("detail");

    // The unknown key min_log on the second line stops the check before it starts; the tooltip
    // gives file, line and key.
    QTest::newRow("a wrong rule")
        << QByteArray("name = \"Cupa Tavrin\"\nmin_log = 2\n")
        << "regulă greșită în rules.toml, rândul 2: verificarea nu a pornit"
        << "rules.toml, rândul 2: unknown key 'min_log'";
#ifdef _WIN32
    const QString unreadable = QStringLiteral("acces refuzat");  // a file held open without sharing
#else
    const QString unreadable = QStringLiteral("nu există");  // a link to nothing
#endif
    // An empty row makes rules.toml an entry that cannot be read.
    QTest::newRow("a rules file that cannot be read")
        << QByteArray() << "rules.toml nu poate fi citit: verificarea nu a pornit"
        << "rules.toml: " + unreadable;
}

void MainWindowTest::rules_that_cannot_be_taken_stop_the_check() {
    QFETCH(QByteArray, rules);
    QFETCH(QString, note);
    QFETCH(QString, detail);
    ContestFolder folder;
    write_small_contest(folder);
    // Declared outside the branch so that the entry lives to the end of the test.
    std::unique_ptr<UnreadableEntry> unreadable;
    if (rules.isEmpty()) {
        unreadable = std::make_unique<UnreadableEntry>(folder.fs_path("rules.toml"));
    } else {
        folder.write("rules.toml", rules);
    }
    FakeDesktop desktop;
    MainWindow window(folder.fs_path(), desktop.hooks());
    window.show();
    run(window, "PA1ABC");  // a count and a log that the check's note takes the place of
    // The folder's names before the check; the check must add and change none.
    const QStringList before = folder.names();

    check_and_wait(window);

    auto* label = child<QLabel>(window, "failure_label");
    QCOMPARE(label->text(), note);
    QCOMPARE(label->toolTip(), detail);
    QVERIFY(draws_colour(label, QColor("red")));
    QVERIFY(shows_whole(window, label));
    // The failed check clears the status to a single space and empties both lists of written files
    // left by the rebuild.
    QCOMPARE(child<QLabel>(window, "status_label")->text(), QStringLiteral(" "));
    QCOMPARE(written_names(window), QStringList());
    QCOMPARE(written_names(window, "written_output"), QStringList());
    QCOMPARE(folder.names(), before);
}

void MainWindowTest::folder_stays_while_a_run_goes_on_data() {
    QTest::addColumn<bool>("check");  // the run held: the check, or else a rebuild
    QTest::addColumn<QString>("written");

    QTest::newRow("a rebuild") << false << "PA1ABC.txt";
    QTest::newRow("the check") << true << "results.html";
}

void MainWindowTest::folder_stays_while_a_run_goes_on() {
    QFETCH(bool, check);
    QFETCH(QString, written);
    ContestFolder first;
    ContestFolder second;
    write_small_contest(first);
    write_small_contest(second);
    FakeDesktop desktop;
    // Two folder-dialog answers are queued; none may be used while the run goes on, and one is
    // used after it.
    desktop.answers << second.path() << second.path();
    MainWindow window(first.fs_path(), desktop.hooks());
    window.show();
    QTest::keyClicks(child<QLineEdit>(window, "call_entry"), "PA1ABC");
    auto* button = child<QPushButton>(window, "run_button");
    auto* folder_label = child<QLabel>(window, "folder_label");
    auto* choose = child<QAction>(window, "choose_folder_action");
    auto* check_action = child<QAction>(window, "check_contest_action");
    QSignalSpy finished(&window, &MainWindow::run_finished);

    // The run's end reaches the window through its event loop, which nothing below lets run: the
    // window holds the run as going on, however soon its thread is done.
    if (check) {
        check_action->trigger();
    } else {
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QVERIFY(!button->isEnabled() && !check_action->isEnabled());
    QVERIFY(!choose->isEnabled() && !folder_label->isEnabled());
    // Every way to change the folder is tried while the run is held: the folder link, the action,
    // a drag and a drop of the second folder, set_folder, and another rebuild and check.
    click_link(folder_label);
    choose->trigger();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(second.path())});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    // The drag is refused, and the drop sent after it must change nothing either.
    QVERIFY(!enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    window.set_folder(second.fs_path());
    QTest::mouseClick(button, Qt::LeftButton);
    check_action->trigger();
    // The folder is still the first, and no dialog was opened.
    QCOMPARE(window.folder(), first.fs_path());
    QCOMPARE(desktop.dialogs_started_in, QStringList());

    QVERIFY(finished.wait(60000));
    // Closing joins any run still going: a second one would end, and say so, here.
    window.close();
    QCoreApplication::processEvents();
    // Only one run ended: the rebuild and check tried during the run were not started.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(window.folder(), first.fs_path());
    QVERIFY(QFile::exists(first.path(written)));
    // A rebuild writes the log and no check.csv; the check writes check.csv and no log.
    QCOMPARE(QFile::exists(first.path("PA1ABC.txt")), !check);
    QCOMPARE(QFile::exists(first.path("check.csv")), check);
    // Nothing was written into the second folder.
    QCOMPARE(second.names(), QStringList{"Logs"});
    // The first name listed for the run's kind is the file it wrote.
    QCOMPARE(written_names(window, check ? "written_output" : "written_log").first(), written);

    // Once the run is over, the folder changes again.
    QVERIFY(button->isEnabled() && check_action->isEnabled() && choose->isEnabled());
    // The action now opens a dialog, which answers with the second folder from the queue.
    choose->trigger();
    QCOMPARE(window.folder(), second.fs_path());
}

void MainWindowTest::makes_logs_ready_to_hand_in_on_request() {
    const FreshSettings settings;
    ContestFolder folder;
    folder.write("Logs/dl1xyz.edi", station_log("DL1XYZ"));
    FakeDesktop desktop;
    MainWindow window(folder.fs_path(), desktop.hooks());
    window.show();
    auto* complete = child<QAction>(window, "complete_logs_action");
    QVERIFY(window.actions().contains(complete));
    QCOMPARE(complete->text(), QStringLiteral("Jurnal complet, gata de depus"));
    // The action is a tick box, unticked with fresh settings.
    QVERIFY(complete->isCheckable() && !complete->isChecked());

    // Without the option, the Remarks section is empty and QSORecords follows it directly.
    const QByteArray plain = "[Remarks]\r\n[QSORecords;1]\r\n";
    // With it, Remarks holds a line saying the log was rebuilt from one station's log.
    const QByteArray remark =
        "[Remarks]\r\nRebuilt by Tavrin Log from 1 station's log; not the station's own log.\r\n"
        "[QSORecords;1]\r\n";
    run(window, "PA1ABC");
    QVERIFY(folder.read("PA1ABC.txt").contains(plain));

    complete->trigger();
    QVERIFY(complete->isChecked());
    // Ticking stores the choice in the settings.
    QVERIFY(remembered_complete_logs());
    run(window, "PA1ABC");
    QVERIFY(folder.read("PA1ABC.txt").contains(remark));

    complete->trigger();
    QVERIFY(!remembered_complete_logs());
    run(window, "PA1ABC");
    QVERIFY(folder.read("PA1ABC.txt").contains(plain));

    // The choice kept from the last start ticks it, and is not written again.
    window.set_complete_logs(true);
    QVERIFY(complete->isChecked());
    QVERIFY(!remembered_complete_logs());
    run(window, "PA1ABC");
    QVERIFY(folder.read("PA1ABC.txt").contains(remark));

    // Settings that cannot be written: the choice holds for this start, and a note says it will
    // not last; in English too.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path("PA1ABC.txt"));
    complete->trigger();
    // The tick still turns off for this start.
    QVERIFY(!complete->isChecked());
    auto* note = child<QLabel>(window, "failure_label");
    QCOMPARE(note->text(),
             QStringLiteral("alegerea nu a putut fi păstrată pentru pornirea următoare"));
    child<QAction>(window, "english_action")->trigger();
    QCOMPARE(complete->text(), QStringLiteral("Complete log, ready to hand in"));
    // Ticking again while in English gives the English note.
    complete->trigger();
    QCOMPARE(note->text(), QStringLiteral("the choice could not be kept for the next start"));
    // Switches the texts back to Romanian.
    child<QAction>(window, "romanian_action")->trigger();
}

void MainWindowTest::closing_the_window_ends_the_program() {
    ContestFolder folder;
    FakeDesktop desktop;
    MainWindow window(folder.fs_path(), desktop.hooks());
    window.show();
    // If closing does not quit within 5 seconds, the timer ends the loop with code 1, failing the
    // check instead of hanging.
    QTimer give_up;
    give_up.setSingleShot(true);
    connect(&give_up, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    give_up.start(5000);
    // The close is queued for when the event loop starts, so exec is already running when the
    // window closes.
    QTimer::singleShot(0, &window, &QWidget::close);
    // The timer's exit gives 1, so 0 here means the close ended the loop.
    QCOMPARE(QApplication::exec(), 0);
}

// QTEST_MAIN makes the QApplication and runs every slot of MainWindowTest.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
