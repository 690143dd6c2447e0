#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <memory>
#include <string>
#include <system_error>

#include "rebuild/file_io.h"
#include "ui/contest_folder.h"
#include "ui/outcome_text.h"
#include "ui/start_arguments.h"
#include "ui/toolkit_texts.h"

class UiPartsTest : public QObject {
    Q_OBJECT

private slots:
    void reads_the_start_arguments_data();
    void reads_the_start_arguments();
    void shows_the_home_folder_as_tilde();
    void words_reasons_in_romanian();
    void puts_qts_own_texts_in_romanian();
};

void UiPartsTest::reads_the_start_arguments_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("help");
    QTest::addColumn<bool>("version");
    QTest::addColumn<QString>("error");

    QTest::newRow("nothing") << QStringList{} << "" << false << false << "";
    QTest::newRow("a folder") << QStringList{"contest"} << "contest" << false << false << "";
    QTest::newRow("a folder after --") << QStringList{"--", "-x"} << "-x" << false << false << "";
    QTest::newRow("version") << QStringList{"--version"} << "" << false << true << "";
    QTest::newRow("help wins over a mistake")
        << QStringList{"--bad", "a", "b", "-h"} << "" << true << false << "";
    QTest::newRow("unknown option")
        << QStringList{"a", "--bad"} << "a" << false << false << "unknown option --bad";
    QTest::newRow("two folders") << QStringList{"a", "b"} << "" << false << false
                                 << "one folder at most, 2 given";
}

void UiPartsTest::reads_the_start_arguments() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, folder);
    QFETCH(bool, help);
    QFETCH(bool, version);
    QFETCH(QString, error);
    const StartArguments start = parse_start_arguments(arguments);
    QCOMPARE(start.error, error);
    if (error.isEmpty()) {
        QCOMPARE(start.folder, folder);
    }
    QCOMPARE(start.show_help, help);
    QCOMPARE(start.show_version, version);
}

void UiPartsTest::shows_the_home_folder_as_tilde() {
    const QString home = QDir::homePath();
    struct Case {
        QString path;
        QString shown;
    };
    const Case cases[] = {
        {.path = home, .shown = "~"},
        {.path = home + "/concurs/2026", .shown = "~/concurs/2026"},
        {.path = home + "2/concurs", .shown = home + "2/concurs"},  // only the home folder itself
        {.path = "/srv/concurs", .shown = "/srv/concurs"},
    };
    for (const Case& c : cases) {
        QCOMPARE(display_path(QDir(c.path).filesystemPath()), c.shown);
    }
}

void UiPartsTest::words_reasons_in_romanian() {
    struct Case {
        std::string reason;
        QString romanian;
    };
    const Case cases[] = {
        {.reason = std::generic_category().message(ENOSPC), .romanian = "discul este plin"},
        {.reason = std::generic_category().message(EACCES), .romanian = "acces refuzat"},
        {.reason = std::string(kNotRegularFile), .romanian = "nu este un fișier obișnuit"},
        {.reason = "Stale file handle", .romanian = "eroare de sistem: Stale file handle"},
    };
    for (const Case& c : cases) {
        QCOMPARE(romanian_reason(c.reason), c.romanian);
    }
}

void UiPartsTest::puts_qts_own_texts_in_romanian() {
    RomanianToolkitTexts texts;
    QVERIFY(QApplication::installTranslator(&texts));
    QLineEdit entry;
    const std::unique_ptr<QMenu> menu(entry.createStandardContextMenu());
    QStringList shown;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
            shown << action->text().section(u'\t', 0, 0);  // without the shortcut
        }
    }
    QCOMPARE(shown, QStringList({"&Anulează", "&Refă", "&Taie", "&Copiază", "&Lipește", "Șterge",
                                 "Selectează tot"}));
    QFileSystemModel folders;
    QCOMPARE(folders.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nume"));
    QVERIFY(QApplication::removeTranslator(&texts));
}

QTEST_MAIN(UiPartsTest)
#include "ui_parts_test.moc"
