/*
 * Tests how the main window picks, changes and reports the contest folder it reads logs from and
 * writes to. Each test builds temporary contest folders, a FakeDesktop whose hooks record the
 * folder dialogs and the opened paths and hand back queued answers, then a MainWindow. It calls
 * run with a call sign and checks the window's child widgets by object name. The folder can be
 * given at start, taken from the working directory, asked for when there is no Logs folder, or
 * changed by a link click, a context-menu action or a drop. Later tests check the written-log
 * links, the audit and notice summaries, and the layout on a small screen.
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
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QUrl>

#include "window_fixture.h"

// Qt Test runs each private slot as a test, calling initTestCase once before the first one.
class WindowFolderTest : public QObject {
    Q_OBJECT

private slots:
    static void initTestCase() { stand_in_for_missing_fonts(); }
    void works_in_the_folder_given_or_the_working_directory();
    void asks_for_the_folder_at_start_only_without_logs_data();
    void asks_for_the_folder_at_start_only_without_logs();
    void folder_changes_without_a_restart();
    void names_each_log_written_and_opens_it();
    void sums_up_the_audit_and_names_what_is_no_failure();
    void five_bands_fit_a_small_screen_and_cannot_be_shrunk_away();
};

// A folder passed to MainWindow wins over the working directory, and an empty one means the
// working directory. Each run reads only the logs of its own folder.
void WindowFolderTest::works_in_the_folder_given_or_the_working_directory() {
    ContestFolder contest;
    ContestFolder started_in;
    contest.write("Logs/dl1xyz.edi", station_log("DL1XYZ"));
    started_in.write("Logs/on4bbb.edi", station_log("ON4BBB"));
    // The current path is saved so it can be restored once both windows have run.
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(started_in.path()));
    FakeDesktop desktop;

    MainWindow given(contest.fs_path(), desktop.hooks());
    QCOMPARE(given.folder(), contest.fs_path());
    run(given, "PA1ABC");
    QVERIFY(contest.read("PA1ABC.txt").contains("DL1XYZ"));
    // The working directory holds nothing but its Logs folder, so the run with a given folder
    // wrote nothing there.
    QCOMPARE(started_in.names(), QStringList{"Logs"});

    MainWindow in_working_directory({}, desktop.hooks());
    QCOMPARE(in_working_directory.folder(), started_in.fs_path());
    run(in_working_directory, "PA1ABC");
    QVERIFY(started_in.read("PA1ABC.txt").contains("ON4BBB"));

    QVERIFY(QDir::setCurrent(before));
    QVERIFY(desktop.dialogs_started_in.isEmpty());
    QVERIFY(desktop.opened.isEmpty());
}

// Rows for the start-up question. The last row answers with the other folder's Logs folder itself,
// and the window then works in the folder that holds it.
void WindowFolderTest::asks_for_the_folder_at_start_only_without_logs_data() {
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

void WindowFolderTest::asks_for_the_folder_at_start_only_without_logs() {
    QFETCH(bool, has_logs);
    QFETCH(QString, answer);
    QFETCH(QString, works_in);
    ContestFolder start;
    ContestFolder other;
    if (has_logs) {
        QVERIFY(QDir(start.path()).mkpath("Logs"));
    }
    // The other folder always has a Logs folder, so any answer points at a usable contest folder.
    QVERIFY(QDir(other.path()).mkpath("Logs"));
    FakeDesktop desktop;
    // With no answer queued, the fake dialog behaves as cancelled and the window keeps its start
    // folder.
    if (!answer.isEmpty()) {
        desktop.answers << other.path(answer);
    }
    MainWindow window(start.fs_path(), desktop.hooks());
    window.ask_for_folder_if_no_logs();

    // The dialog opens in the start folder, in native separators, and only when that folder lacks
    // Logs.
    QCOMPARE(desktop.dialogs_started_in,
             has_logs ? QStringList() : QStringList{start.native_path()});
    QCOMPARE(window.folder(), works_in == "start" ? start.fs_path() : other.fs_path(works_in));
}

void WindowFolderTest::folder_changes_without_a_restart() {
    ContestFolder first;
    ContestFolder second;
    first.write("Logs/dl1xyz.edi", station_log("DL1XYZ"));
    second.write("Logs/on4bbb.edi", station_log("ON4BBB"));
    FakeDesktop desktop;
    MainWindow window(first.fs_path(), desktop.hooks());
    window.show();
    // The label shows the folder's own name, and its tooltip shows the full native path.
    auto* folder_label = child<QLabel>(window, "folder_label");
    QVERIFY(folder_label->toolTip().contains(first.native_path()));
    QVERIFY(folder_label->text().contains(QFileInfo(first.path()).fileName()));
    run(window, "PA1ABC");
    QCOMPARE(written_names(window), QStringList{"PA1ABC.txt"});

    // A click on the folder shows the dialog; the next run reads and writes in the chosen folder.
    desktop.answers << second.path();
    // Clicking the label's link opens the dialog in the current folder and takes the queued
    // answer.
    click_link(folder_label);
    QCOMPARE(desktop.dialogs_started_in, QStringList{first.native_path()});
    QCOMPARE(window.folder(), second.fs_path());
    QVERIFY(folder_label->toolTip().contains(second.native_path()));
    // The notes were about logs in the other folder.
    QVERIFY(written_names(window).isEmpty());
    QVERIFY(child<QLabel>(window, "audit_label")->isHidden());
    run(window, "PA1ABC");
    QVERIFY(second.read("PA1ABC.txt").contains("ON4BBB"));
    // The second run writes into the new folder and leaves the first folder's output as it was.
    QVERIFY(first.read("PA1ABC.txt").contains("DL1XYZ"));

    // The context menu does the same, and opens the folder too.
    desktop.answers << first.path("Logs");
    child<QAction>(window, "choose_folder_action")->trigger();
    QCOMPARE(window.folder(), first.fs_path());
    child<QAction>(window, "open_folder_action")->trigger();
    QCOMPARE(desktop.opened, QStringList{first.native_path()});
    QVERIFY(window.contextMenuPolicy() == Qt::ActionsContextMenu);

    // A folder dropped onto the window; a dropped file is refused.
    struct Case {
        QString dropped;
        bool taken;
    };
    // The file case runs first, so the folder is still the first one when the accepted folder drop
    // follows.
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
        // The drop is sent even after a refused enter. The folder must not change unless the enter
        // was accepted.
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &drop);
        QCOMPARE(window.folder(), c.taken ? second.fs_path() : first.fs_path());
    }
    // The call entry refuses drops of its own.
    QVERIFY(!child<QLineEdit>(window, "call_entry")->acceptDrops());
}

// Three logs on three bands give one output per band, named by the call and the band.
void WindowFolderTest::names_each_log_written_and_opens_it() {
    ContestFolder folder;
    folder.write("Logs/a.edi", station_log("DL1XYZ", "144 MHz"));
    folder.write("Logs/b.edi", station_log("ON4BBB", "432 MHz"));
    folder.write("Logs/c.edi", station_log("F6DDD", "1296 MHz"));
    // A directory already named like the 1296 output blocks that file. The other two are still
    // written, and the failure label names the blocked one.
    QVERIFY(QDir(folder.path()).mkpath("PA1ABC_1296.txt"));
    FakeDesktop desktop;
    MainWindow window(folder.fs_path(), desktop.hooks());
    window.show();
    run(window, "PA1ABC");

    QStringList names = written_names(window);
    // Sorted because only the set of names is checked, not the order of the links.
    names.sort();
    QCOMPARE(names, QStringList({"PA1ABC_144.txt", "PA1ABC_432.txt"}));
    QCOMPARE(child<QLabel>(window, "failure_label")->text(),
             QStringLiteral("nu s-a putut scrie PA1ABC_1296.txt"));
    QVERIFY(folder.read("PA1ABC_432.txt").startsWith("[REG1TEST;1]\r\n"));
    QVERIFY(written_link(window, "PA1ABC_432.txt")->toolTip().contains("PA1ABC_432.txt"));

    // FakeDesktop records each open in order: first the log, then the folder.
    click_link(written_link(window, "PA1ABC_432.txt"));
    click_link(child<QLabel>(window, "open_folder_link"));
    QCOMPARE(desktop.opened,
             QStringList({folder.native_path("PA1ABC_432.txt"), folder.native_path()}));

    // A log the desktop has no program for is named in the note, after the run's own failure.
    desktop.opens = false;
    click_link(written_link(window, "PA1ABC_144.txt"));
    auto* note = child<QLabel>(window, "failure_label");
    QCOMPARE(note->text(), QStringLiteral("nu s-a putut scrie PA1ABC_1296.txt; "
                                          "nu s-a putut deschide PA1ABC_144.txt"));
    QVERIFY(note->toolTip().contains("niciun program nu l-a putut deschide"));
    check_nothing_hidden_or_overlapping(window);
}

// Table of folders whose findings are no failures. Each case checks the status, the audit summary
// with its per-number tooltip, and the notice about files that are not counted.
void WindowFolderTest::sums_up_the_audit_and_names_what_is_no_failure() {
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
        // ahead, DL1FFF logged a locator in another square, and a stray note lies among the logs.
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
                                {.time = "1450", .serial = "006", .locator = "JO33KC"})},
                   {"Logs/citeste.txt", "Logurile de la concurs, primite pe e-mail.\n"}},
         .status = "( 5 qso )",
         .audit = "5 qso-uri găsite din cel puțin 6; 1 în afara ordinii (1 ceas decalat cu 1 h), "
                  "1 indicativ greșit de verificat, 1 locator diferit",
         .audit_tip = "PA1ABC.txt: 5 qso-uri găsite din cel puțin 6\n"
                      "  Numerele trimise 1-6: 5 găsite, lipsește 1 (5)\n"
                      "  În afara ordinii, nr. 3: DL1CCC la 02.05.26 15:20 (dl1ccc.edi, rândul "
                      "7); ceas decalat cu +1 h\n"
                      "  Indicativ greșit de verificat, nr. 5: DL1EEE la 02.05.26 14:40 "
                      "(dl1eee.edi, rândul 7); notat ca PA1ACB; același locator JO22KD\n"
                      "  Locator diferit, nr. 6: DL1FFF la 02.05.26 14:50 (dl1fff.edi, rândul 7); "
                      "notat JO33KC, alt pătrat",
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
    // Each case gets a fresh folder and window, so no findings carry over.
    for (const Case& c : cases) {
        ContestFolder folder;
        for (const auto& [path, bytes] : c.files) {
            folder.write(path, bytes);
        }
        FakeDesktop desktop;
        MainWindow window(folder.fs_path(), desktop.hooks());
        window.show();
        // The call is given in lower case, yet the expected output and audit texts name
        // PA1ABC.txt.
        run(window, "pa1abc");

        QCOMPARE(child<QLabel>(window, "status_label")->text(), c.status);
        auto* audit = child<QLabel>(window, "audit_label");
        auto* notice = child<QLabel>(window, "notice_label");
        QCOMPARE(audit->text(), c.audit);
        QCOMPARE(audit->toolTip(), c.audit_tip);
        QCOMPARE(notice->text(), c.notice);
        // The notice tooltip uses native separators, so the expected path is converted the same
        // way.
        QCOMPARE(notice->toolTip(), QDir::toNativeSeparators(c.notice_tip));
        // Failure stays hidden in every case, even the one with no contest log at all.
        QVERIFY2(child<QLabel>(window, "failure_label")->isHidden(), c.name);
        // What is no failure reads in the window's own colour, never in red.
        for (QLabel* note : {audit, notice}) {
            // A note shows only when it has text. In the clean case the notice is hidden, and in
            // the last case the audit is hidden.
            QCOMPARE(note->isVisible(), !note->text().isEmpty());
            if (note->isVisible()) {
                QVERIFY2(draws_colour(note, QColor("darkblue")), c.name);
                QVERIFY2(!draws_colour(note, QColor("red")), c.name);
            }
        }
        check_nothing_hidden_or_overlapping(window);
        // After show, the window has a fixed width of 430. Resizing to 1 x 1 then clamps it to its
        // minimum, where nothing may overlap.
        QCOMPARE(window.width(), 430);
        window.resize(1, 1);
        check_nothing_hidden_or_overlapping(window);
    }
}

// Five band outputs plus a failure note must fit a small screen, and the minimum size must still
// show everything.
void WindowFolderTest::five_bands_fit_a_small_screen_and_cannot_be_shrunk_away() {
    // A 1280 x 800 screen at 150 %, in the window's own pixels, less room for a frame and a panel.
    const QSize room(1280 * 2 / 3 - 20, 800 * 2 / 3 - 80);
    ContestFolder folder;
    const QByteArray bands[] = {"50 MHz", "144 MHz", "432 MHz", "1,3 GHz", "2320 MHz"};
    for (const QByteArray& band : bands) {
        // File names come from the band text, for example "Logs/1,3 GHz.edi".
        folder.write(QStringLiteral("Logs/%1.edi").arg(QString::fromLatin1(band)),
                     station_log("DL1XYZ", band, {.call = "SV9/DL1ABCD/P"}));
    }
    // A directory blocks the 2320 output, so four of the five are written and the failure label
    // shows.
    QVERIFY(QDir(folder.path()).mkpath("SV9_DL1ABCD_2320.txt"));
    // A link to a path that does not exist lies among the logs as well.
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
    // Asking for 1 x 1 leaves exactly the minimum size.
    QCOMPARE(window.size(), window.minimumSize());
    check_nothing_hidden_or_overlapping(window);

    // Wider, the links take fewer lines and the window may shrink again, but never past them.
    window.resize(room.width(), window.height());
    window.resize(room.width(), 1);
    check_nothing_hidden_or_overlapping(window);
}

// QTEST_MAIN supplies main, creates the application object and runs every test slot.
QTEST_MAIN(WindowFolderTest)
#include "window_folder_test.moc"
