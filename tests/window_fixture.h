#pragma once

// What the window's tests share: a contest folder of their own, a desktop that records what
// was asked of it, small logs, and looks at the window's widgets.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFont>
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

#include <filesystem>

#include "ui/main_window.h"

// A contest's folder in a fresh temporary folder, removed at the end.
class ContestFolder {
public:
    // A short name, whichever test program makes it: the window shows the folder's name whole.
    ContestFolder() : temp_(QDir::tempPath() + QStringLiteral("/contest-XXXXXX")) {
        QVERIFY(temp_.isValid());
    }

    QString path(const QString& relative = QStringLiteral(".")) const {
        return QDir::cleanPath(temp_.filePath(relative));
    }
    // As the window shows a path and hands it to the desktop: with "\" on Windows.
    QString native_path(const QString& relative = QStringLiteral(".")) const {
        return QDir::toNativeSeparators(path(relative));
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
inline QByteArray station_log(const QByteArray& station, const QByteArray& band = "144 MHz",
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

// A small contest for the check: DL1AAA and DL1BBB worked each other, DL1CCC worked PA1ABC, who
// handed in no log, DL1DDD logged a QSO with DL1AAA that DL1AAA did not log, and a note that is
// no contest log lies among the logs.
inline void write_small_contest(const ContestFolder& folder) {
    folder.write(
        "Logs/dl1aaa.edi",
        station_log("DL1AAA", "144 MHz", {.call = "DL1BBB", .serial = "001", .locator = "JO31AB"}));
    folder.write(
        "Logs/dl1bbb.edi",
        station_log("DL1BBB", "144 MHz", {.call = "DL1AAA", .serial = "001", .locator = "JO31AB"}));
    folder.write("Logs/dl1ccc.edi", station_log("DL1CCC"));
    folder.write(
        "Logs/dl1ddd.edi",
        station_log("DL1DDD", "144 MHz",
                    {.call = "DL1AAA", .time = "1420", .serial = "002", .locator = "JO31AB"}));
    folder.write("Logs/citeste.txt", "Logurile de la concurs, primite pe e-mail.\n");
}

// Twelve logs: the float sum of twelve steps of 100/12 falls just short of 100.
inline void write_twelve_logs(const ContestFolder& folder) {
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

// Clicks the button and waits until the run, on its own thread, has ended and shows its outcome.
inline void click_and_wait(MainWindow& window) {
    QSignalSpy finished(&window, &MainWindow::run_finished);
    QTest::mouseClick(child<QPushButton>(window, "run_button"), Qt::LeftButton);
    if (!finished.wait(60000)) {
        qFatal("the run did not end");
    }
}

// Checks the whole contest from the context menu and waits until the check has ended.
inline void check_and_wait(MainWindow& window) {
    QSignalSpy finished(&window, &MainWindow::run_finished);
    child<QAction>(window, "check_contest_action")->trigger();
    if (!finished.wait(60000)) {
        qFatal("the check did not end");
    }
}

inline void run(MainWindow& window, const QString& call) {
    auto* entry = child<QLineEdit>(window, "call_entry");
    entry->clear();
    QTest::keyClicks(entry, call);
    click_and_wait(window);
}

// Clicks the link that is the last line of the label's text.
inline void click_link(QLabel* label) {
    const QPoint on_last_line(4, label->height() - label->fontMetrics().height() / 2);
    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, on_last_line);
}

// The names of the links to what the last run wrote: rebuilt logs, or the check's outputs.
inline QStringList written_names(const MainWindow& window, const char* links = "written_log") {
    QStringList names;
    for (const QLabel* link : window.findChildren<QLabel*>(QString::fromLatin1(links))) {
        names << QTextDocumentFragment::fromHtml(link->text()).toPlainText();
    }
    return names;
}

inline QLabel* written_link(const MainWindow& window, const QString& name,
                            const char* links = "written_log") {
    for (QLabel* link : window.findChildren<QLabel*>(QString::fromLatin1(links))) {
        if (link->text().contains(QStringLiteral(">%1<").arg(name))) {
            return link;
        }
    }
    qFatal("no link to %s", qPrintable(name));
}

// True when some pixel of the widget as drawn has exactly this colour.
inline bool draws_colour(QWidget* widget, const QColor& colour) {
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

// Offscreen under Wine, Qt knows only the fonts of the folder the tests name, which has no Arial:
// Liberation Sans stands in for it with its metrics, as Wine's font substitutes do for the window.
inline void stand_in_for_missing_fonts() {
#ifdef _WIN32
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
#endif
}

// The widget's place in the window's coordinates.
inline QRect in_window(const QWidget& window, const QWidget* widget) {
    return QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size());
}

// True when the label lies inside the window and has room for its whole text.
inline bool shows_whole(const QWidget& window, const QLabel* label) {
    const bool room = label->wordWrap()
                          ? label->height() >= label->heightForWidth(label->width())
                          : label->size().expandedTo(label->sizeHint()) == label->size();
    return label->isVisibleTo(&window) && window.rect().contains(in_window(window, label)) && room;
}

// Every label the window shows: whole, and clear of every other widget it shows.
inline void check_nothing_hidden_or_overlapping(const QWidget& window) {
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
