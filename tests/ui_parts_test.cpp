/*
 * Qt Test suite for the window's text-making parts. It covers reading start arguments, showing
 * paths, wording error reasons and audit findings, summary notes for a rebuild run and for a
 * folder check, Qt's own translated texts, and keeping the chosen language. Data-driven checks
 * come in pairs: a _data slot fills rows and its partner fetches them with QFETCH. The language is
 * global state switched by use_language. Slots that switch to English switch back to Romanian at
 * the end, since other slots expect Romanian texts without setting it.
 */
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>
#include <system_error>

#include "audit/findings.h"
#include "check/checked_logs.h"
#include "files/file_io.h"
#include "rebuild/run.h"
#include "results/check_folder.h"
#include "ui/contest_folder.h"
#include "ui/folder_check.h"
#include "ui/language.h"
#include "ui/outcome_text.h"
#include "ui/start_arguments.h"
#include "ui/toolkit_texts.h"

namespace {

// An error the window has no words for, worded alike on every system (Windows has no ESTALE).
class UnnamedErrors final : public std::error_category {
public:
    // The category is named so the window cannot give it a wording of its own.
    [[nodiscard]] const char* name() const noexcept override { return "unnamed"; }
    // Every code gives the same message, so the expected text is the same on every system.
    [[nodiscard]] std::string message(int) const override { return "Stale file handle"; }
};

// The category is static because error codes refer to it and must outlive this call.
std::error_code unnamed_error() {
    static const UnnamedErrors category;
    return {1, category};
}

// Access denied in the system's own codes, as its file system reports it.
#ifdef _WIN32
constexpr int kSystemAccessDenied = 5;  // ERROR_ACCESS_DENIED
#else
// On POSIX systems the file system reports a denied access as EACCES.
constexpr int kSystemAccessDenied = EACCES;
#endif

}  // namespace

// Each private slot is one test. QTEST_MAIN runs them in the order declared, with each _data slot
// filling the rows for its partner.
class UiPartsTest : public QObject {
    Q_OBJECT

private slots:
    void reads_the_start_arguments_data();
    void reads_the_start_arguments();
    void shows_paths_as_the_desktop_does();
    void words_reasons_in_romanian();
    void words_each_finding_in_romanian();
    void sums_up_the_audit_of_the_logs_rebuilt();
    void names_own_logs_short_calls_and_files_that_are_no_log();
    void counts_the_logs_and_qsos_a_check_credited_data();
    void counts_the_logs_and_qsos_a_check_credited();
    void sums_up_what_cannot_count_and_why_a_check_did_not_start();
    void puts_qts_own_texts_in_romanian();
    void reads_the_language_asked_for_data();
    void reads_the_language_asked_for();
    void keeps_the_language_chosen();
    void speaks_english_on_request();
};

void UiPartsTest::reads_the_start_arguments_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("help");
    QTest::addColumn<bool>("version");
    QTest::addColumn<QString>("error");

    // The last three columns are help, version and error, with empty error text meaning success.
    QTest::newRow("nothing") << QStringList{} << "" << false << false << "";
    QTest::newRow("a folder") << QStringList{"contest"} << "contest" << false << false << "";
    QTest::newRow("a folder after --") << QStringList{"--", "-x"} << "-x" << false << false << "";
    QTest::newRow("version") << QStringList{"--version"} << "" << false << true << "";
    // Asking for help wins over an unknown option and two folders given in the same list.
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
    // The folder is compared only when there is no error, since the rows with an error do not fix
    // what it holds.
    if (error.isEmpty()) {
        QCOMPARE(start.folder, folder);
    }
    QCOMPARE(start.show_help, help);
    QCOMPARE(start.show_version, version);
}

void UiPartsTest::shows_paths_as_the_desktop_does() {
    const QString home = QDir::homePath();
    struct Case {
        QString path;
        QString shown;
    };
#ifdef _WIN32
    // "~" means nothing to a Windows user: the whole path, as Explorer shows it.
    const Case cases[] = {
        {.path = home, .shown = QDir::toNativeSeparators(home)},
        {.path = home + "/concurs/2026", .shown = QDir::toNativeSeparators(home + "/concurs/2026")},
    };
#else
    // Outside Windows, the home folder shows as ~ only when the whole folder name matches. So home
    // + "2" stays in full, and paths outside home stay as given.
    const Case cases[] = {
        {.path = home, .shown = "~"},
        {.path = home + "/concurs/2026", .shown = "~/concurs/2026"},
        {.path = home + "2/concurs", .shown = home + "2/concurs"},  // only the home folder itself
        {.path = "/srv/concurs", .shown = "/srv/concurs"},
    };
#endif
    for (const Case& c : cases) {
        // QDir(...).filesystemPath() turns the text into a std::filesystem::path, the type
        // display_path takes.
        QCOMPARE(display_path(QDir(c.path).filesystemPath()), c.shown);
    }
}

// Known generic codes, the system's own access-denied code and the program's FileError codes each
// get fixed Romanian words. A category it has no words for falls back to "eroare de sistem: "
// followed by that category's message.
void UiPartsTest::words_reasons_in_romanian() {
    struct Case {
        std::error_code error;
        QString romanian;
    };
    const Case cases[] = {
        {.error = {ENOSPC, std::generic_category()}, .romanian = "discul este plin"},
        {.error = {kSystemAccessDenied, std::system_category()}, .romanian = "acces refuzat"},
        {.error = FileError::not_regular_file, .romanian = "nu este un fișier obișnuit"},
        {.error = FileError::changed_while_read,
         .romanian = "s-a schimbat în timpul verificării sau nu a mai putut fi citit"},
        {.error = unnamed_error(), .romanian = "eroare de sistem: Stale file handle"},
    };
    for (const Case& c : cases) {
        QCOMPARE(romanian_reason(c.error), c.romanian);
    }
}

namespace {

// A finding of `kind` about the record on line 7 of DL1XYZ's log, QSO number 12.
Finding finding_of(FindingKind kind) {
    Finding finding;
    finding.kind = kind;
    finding.serial = 12;
    finding.time = "260502 2355";
    finding.worked = "DL1XYZ";
    finding.file = "dl1xyz.edi";
    finding.line = 7;
    return finding;
}

// A serial coverage finding: serial holds the highest serial sent and missing_count is that minus
// those found. With 61 sent and 57 found, 4 are missing.
Finding coverage(std::optional<std::uint32_t> highest, std::size_t found,
                 std::vector<SerialRange> missing) {
    Finding finding;
    finding.serial = highest;
    finding.found = found;
    finding.missing = std::move(missing);
    // With no readable serial, value_or(0) makes the count 0 - found, which is 0 in the one case
    // built that way.
    finding.missing_count = highest.value_or(0) - found;
    return finding;
}

// An audit summary holding only the QSOs found and the lower bound on how many there were.
AuditSummary counts(std::size_t qsos, std::size_t at_least) {
    AuditSummary summary;
    summary.qsos = qsos;
    summary.at_least = at_least;
    return summary;
}

// A rebuilt log under /contest with no band, and any findings given.
RebuiltLog rebuilt(const char* name, AuditSummary summary, std::vector<Finding> findings = {}) {
    return {.path = std::filesystem::path("/contest") / name,
            .band = {},
            .audit = {.findings = std::move(findings), .summary = std::move(summary)}};
}

}  // namespace

// Each finding is worded as its kind, the serial (nr. 12), the worked call, the time, the file and
// the line, then the kind's own details. A time in the form YYMMDD HHMM shows as 02.05.26 23:55;
// any other form shows as written. A finding with no serial, time or line leaves them out.
void UiPartsTest::words_each_finding_in_romanian() {
    Finding repeated = finding_of(FindingKind::repeated_serial);
    repeated.others = {"ON4BBB", "F6DDD"};
    Finding hour_early = finding_of(FindingKind::out_of_order);
    // A whole-hour offset of -120 minutes reads "ceas decalat cu -2 h". An offset not marked
    // whole_hours reads in minutes with its sign, as +25 min.
    hour_early.offset_minutes = -120;
    hour_early.whole_hours = true;
    Finding minutes_late = finding_of(FindingKind::out_of_order);
    minutes_late.offset_minutes = 25;
    Finding busted = finding_of(FindingKind::busted_call);
    busted.logged = "PA1ACB";
    busted.locator = "JO22KD";
    Finding busted_in_time = finding_of(FindingKind::busted_call);
    busted_in_time.logged = "PA1ACB";
    busted_in_time.around = SerialRange{.first = 11, .last = 14};
    Finding not_fitting = finding_of(FindingKind::serial_does_not_fit);
    not_fitting.serial = 912;
    // A serial of 912 that does not fit is shown with the serials logged around its time, 11-12.
    not_fitting.around = SerialRange{.first = 11, .last = 12};
    Finding empty = finding_of(FindingKind::unreadable_serial);
    empty.serial.reset();
    Finding letters = empty;
    letters.logged = "1O";
    Finding elsewhere = finding_of(FindingKind::locator);
    elsewhere.logged = "JO21KC";
    elsewhere.other_square = true;
    // other_square and logged_alike add "alt pătrat" and the count of stations that logged the
    // same locator.
    elsewhere.logged_alike = 3;
    Finding left_out = coverage(61, 61, {});
    left_out.left_out = 1;
    Finding locator = finding_of(FindingKind::locator);
    locator.logged = "JO22KC";
    locator.time = "2605 2355";     // not the usual form: shown as it is
    locator.file = "dl1xyz%2.edi";  // a file name is no place marker
    Finding duplicate = finding_of(FindingKind::duplicate_log);
    duplicate.serial.reset();
    duplicate.time.clear();
    duplicate.line = 0;
    duplicate.logged = "dl1xyz-copie.edi";
    Finding corrected = duplicate;
    corrected.differing = 21;
    corrected.taken = "dl1xyz-copie.edi";
    std::vector<SerialRange> thirteen_gaps;
    // Every even serial from 2 to 26, so 13 one-number gaps. With 27 sent, 14 are found.
    for (std::uint32_t serial = 2; serial <= 26; serial += 2) {
        thirteen_gaps.push_back({.first = serial, .last = serial});
    }

    struct Case {
        Finding finding;
        QString text;
    };
    // Singular and plural change the verb: lipsesc for 4 missing, lipsește for 1. A missing range
    // shows as 3-5 and a single serial alone.
    const Case cases[] = {
        {.finding = coverage(61, 57, {{.first = 3, .last = 5}, {.first = 9, .last = 9}}),
         .text = "Numerele trimise 1-61: 57 găsite, lipsesc 4 (3-5, 9)"},
        {.finding = coverage(5, 4, {{.first = 3, .last = 3}}),
         .text = "Numerele trimise 1-5: 4 găsite, lipsește 1 (3)"},
        {.finding = coverage(61, 61, {}), .text = "Numerele trimise 1-61: toate găsite"},
        {.finding = left_out,
         .text = "Numerele trimise 1-61: toate găsite; 1 număr lăsat deoparte"},
        {.finding = coverage(std::nullopt, 0, {}), .text = "Niciun număr trimis nu se poate citi"},
        {.finding = coverage(27, 14, thirteen_gaps),
         .text = "Numerele trimise 1-27: 14 găsite, lipsesc 13 (2, 4, 6, 8, 10, 12, 14, 16, 18, "
                 "20, 22, 24,\n    26)"},
        {.finding = repeated,
         .text = "Număr repetat, nr. 12: DL1XYZ la 02.05.26 23:55 (dl1xyz.edi, rândul 7); "
                 "același număr și la ON4BBB, F6DDD"},
        {.finding = hour_early,
         .text = "În afara ordinii, nr. 12: DL1XYZ la 02.05.26 23:55 (dl1xyz.edi, rândul 7); "
                 "ceas decalat cu -2 h"},
        {.finding = minutes_late,
         .text = "În afara ordinii, nr. 12: DL1XYZ la 02.05.26 23:55 (dl1xyz.edi, rândul 7); "
                 "ora decalată cu +25 min"},
        {.finding = busted,
         .text = "Indicativ greșit de verificat, nr. 12: DL1XYZ la 02.05.26 23:55 (dl1xyz.edi, "
                 "rândul 7); notat ca PA1ACB; același locator JO22KD"},
        {.finding = busted_in_time,
         .text = "Indicativ greșit de verificat, nr. 12: DL1XYZ la 02.05.26 23:55 (dl1xyz.edi, "
                 "rândul 7); notat ca PA1ACB; ora se potrivește cu numerele 11-14"},
        {.finding = not_fitting,
         .text = "Număr care nu se potrivește, nr. 912: DL1XYZ la 02.05.26 23:55 (dl1xyz.edi, "
                 "rândul 7); numerele din jurul orei: 11-12"},
        {.finding = empty,
         .text = "Număr ilizibil: DL1XYZ la 02.05.26 23:55 (dl1xyz.edi, rândul 7); câmp gol"},
        {.finding = letters,
         .text = "Număr ilizibil: DL1XYZ la 02.05.26 23:55 (dl1xyz.edi, rândul 7); nu este "
                 "număr: 1O"},
        {.finding = locator,
         .text = "Locator diferit, nr. 12: DL1XYZ la 2605 2355 (dl1xyz%2.edi, rândul 7); "
                 "notat JO22KC, greșeală în subpătrat"},
        {.finding = elsewhere,
         .text = "Locator diferit, nr. 12: DL1XYZ la 02.05.26 23:55 (dl1xyz.edi, rândul 7); "
                 "notat JO21KC, alt pătrat, la fel la 3 stații"},
        {.finding = duplicate,
         .text = "Log trimis de două ori: DL1XYZ (dl1xyz.edi); aceeași stație și bandă ca "
                 "dl1xyz-copie.edi"},
        {.finding = corrected,
         .text = "Log trimis de două ori: DL1XYZ (dl1xyz.edi); aceeași stație și bandă ca "
                 "dl1xyz-copie.edi; 21 de înregistrări diferă, luate din dl1xyz-copie.edi"},
    };
    for (const Case& c : cases) {
        QCOMPARE(finding_text(c.finding), c.text);
    }
}

// audit_note gives nothing for no logs. One log gives its counts then each kind of finding;
// several logs give summed counts after "în cele 3 loguri". In the three-log case, 1+3+1 = 5 QSOs
// found of at least 2+3+2 = 7. Out of order is 1+1 = 2, and the clock offsets {1, 1} of two logs
// merge into 2 clocks off by 1 h.
void UiPartsTest::sums_up_the_audit_of_the_logs_rebuilt() {
    const AuditSummary clean = counts(3, 3);
    AuditSummary doubtful = counts(57, 61);
    doubtful.repeated_serials = 2;
    doubtful.serials_not_fitting = 1;
    doubtful.unreadable_serials = 2;
    doubtful.out_of_order = 20;
    // Each pair is an offset in hours and how many clocks had it: {1, 2} reads as 2 clocks off by
    // 1 h.
    doubtful.clocks_off = {{1, 2}, {24, 1}};
    doubtful.busted_calls = 1;
    doubtful.other_locators = 21;
    doubtful.duplicate_logs = 1;
    AuditSummary late = counts(1, 2);
    late.out_of_order = 1;
    late.clocks_off = {{1, 1}};
    Finding gap = coverage(2, 1, {{.first = 1, .last = 1}});
    Finding off = finding_of(FindingKind::out_of_order);
    off.offset_minutes = 60;
    off.whole_hours = true;

    struct Case {
        std::vector<RebuiltLog> logs;
        QString text;
        QString details;
    };
    const Case cases[] = {
        {.logs = {}, .text = "", .details = ""},
        {.logs = {rebuilt("PA1ABC.txt", clean)},
         .text = "3 qso-uri găsite din cel puțin 3",
         .details = "PA1ABC.txt: 3 qso-uri găsite din cel puțin 3"},
        {.logs = {rebuilt("PA1ABC.txt", doubtful)},
         .text = "57 de qso-uri găsite din cel puțin 61; 2 numere repetate, 1 număr care nu se "
                 "potrivește, 2 numere ilizibile, 20 în afara ordinii "
                 "(2 ceasuri decalate cu 1 h, 1 ceas decalat cu 24 h), 1 indicativ greșit de "
                 "verificat, 21 de locatoare diferite, 1 log trimis de două ori",
         .details = "PA1ABC.txt: 57 de qso-uri găsite din cel puțin 61"},
        // Several logs: one line for them all, and each log with its findings in the tooltip.
        {.logs = {rebuilt("PA1ABC_144.txt", late, {gap, off}), rebuilt("PA1ABC_432.txt", clean),
                  rebuilt("PA1ABC_1296.txt", late)},
         .text = "în cele 3 loguri: 5 qso-uri găsite din cel puțin 7; 2 în afara ordinii (2 "
                 "ceasuri decalate cu 1 h)",
         .details = "PA1ABC_144.txt: 1 qso găsit din cel puțin 2\n"
                    "  Numerele trimise 1-2: 1 găsit, lipsește 1 (1)\n"
                    "  În afara ordinii, nr. 12: DL1XYZ la 02.05.26 23:55 (dl1xyz.edi, rândul "
                    "7); ceas decalat cu +1 h\n"
                    "PA1ABC_432.txt: 3 qso-uri găsite din cel puțin 3\n"
                    "PA1ABC_1296.txt: 1 qso găsit din cel puțin 2"},
    };
    for (const Case& c : cases) {
        RunOutcome outcome;
        outcome.logs = c.logs;
        const Note note = audit_note(outcome);
        QCOMPARE(note.text, c.text);
        QCOMPARE(note.details, c.details);
    }
}

// notice_note shows paths relative to the contest folder and counts own logs and files that are no
// logs. For a call of one or two characters, it first warns that reports, numbers and signs
// written alike are taken as that call's QSOs. The details give one line per file, own logs first.
void UiPartsTest::names_own_logs_short_calls_and_files_that_are_no_log() {
    const std::filesystem::path contest = "/contest";
    std::vector<std::filesystem::path> twenty;
    for (int i = 0; i < 20; ++i) {
        twenty.push_back(contest / "Logs" / ("nota" + std::to_string(i) + ".txt"));
    }
    struct Case {
        std::vector<std::filesystem::path> own;
        std::vector<std::filesystem::path> not_logs;
        QString text;
        QString first_detail;
        QString call = QStringLiteral("PA1ABC");
    };
    const Case cases[] = {
        {.own = {}, .not_logs = {}, .text = "", .first_detail = ""},
        {.own = {},
         .not_logs = {contest / "Logs/poza.jpg"},
         .text = "1 fișier nu este log de concurs",
         .first_detail = "Logs/poza.jpg: nu este log de concurs (nici rând PCall=, nici rând de "
                         "qso)"},
        {.own = {},
         .not_logs = twenty,
         .text = "20 de fișiere nu sunt loguri de concurs",
         .first_detail = "Logs/nota0.txt: nu este log de concurs (nici rând PCall=, nici rând de "
                         "qso)"},
        {.own = {contest / "Logs/pa1abc.edi"},
         .not_logs = {contest / "Logs/a.zip", contest / "Logs/b.zip"},
         .text = "PA1ABC și-a trimis propriul log; 2 fișiere nu sunt loguri de concurs",
         .first_detail = "Logs/pa1abc.edi: log trimis chiar de PA1ABC"},
        {.own = {contest / "Logs/pa1abc_144.edi", contest / "Logs/pa1abc_432.edi"},
         .not_logs = {},
         .text = "PA1ABC și-a trimis propriile loguri",
         .first_detail = "Logs/pa1abc_144.edi: log trimis chiar de PA1ABC"},
        {.own = {},
         .not_logs = {},
         .text = "59 are doar unul sau două caractere: rapoartele, numerele și semnele scrise la "
                 "fel sunt "
                 "luate drept qso-urile lui",
         .first_detail = "",
         .call = QStringLiteral("59")},
        {.own = {contest / "Logs/n.edi"},
         .not_logs = {},
         .text = "N are doar unul sau două caractere: rapoartele, numerele și semnele scrise la "
                 "fel sunt "
                 "luate drept qso-urile lui; N și-a trimis propriul log",
         .first_detail = "Logs/n.edi: log trimis chiar de N",
         .call = QStringLiteral("N")},
    };
    for (const Case& c : cases) {
        RunOutcome outcome;
        outcome.own_logs = c.own;
        outcome.not_logs = c.not_logs;
        const Note note = notice_note(outcome, c.call, contest);
        QCOMPARE(note.text, c.text);
        // Skipping empty parts makes empty details count as zero lines rather than one empty line.
        const QStringList details = note.details.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(details.size(), qsizetype(c.own.size() + c.not_logs.size()));
        // Paths in the details use the system's separators, so the expected text is converted the
        // same way.
        QCOMPARE(details.value(0), QDir::toNativeSeparators(c.first_detail));
    }
}

// Romanian puts "de" before some counts and not others: the rows have 19 and 310 without it, and
// 20, 100 and 36633 with it. English never changes the form except for singular and plural.
void UiPartsTest::counts_the_logs_and_qsos_a_check_credited_data() {
    QTest::addColumn<qulonglong>("logs");
    QTest::addColumn<qulonglong>("qsos");
    QTest::addColumn<qulonglong>("credited");
    QTest::addColumn<QString>("romanian");
    QTest::addColumn<QString>("english");

    QTest::newRow("one of each") << 1ULL << 1ULL << 1ULL << "( 1 log, 1 din 1 qso creditat )"
                                 << "( 1 log, 1 of 1 QSO credited )";
    QTest::newRow("none credited")
        << 2ULL << 19ULL << 0ULL << "( 2 loguri, 0 din 19 qso-uri creditate )"
        << "( 2 logs, 0 of 19 QSOs credited )";
    QTest::newRow("counts that take \"de\"")
        << 20ULL << 100ULL << 100ULL << "( 20 de loguri, 100 din 100 de qso-uri creditate )"
        << "( 20 logs, 100 of 100 QSOs credited )";
    QTest::newRow("a large contest")
        << 310ULL << 36633ULL << 34705ULL << "( 310 loguri, 34705 din 36633 de qso-uri creditate )"
        << "( 310 logs, 34705 of 36633 QSOs credited )";
}

void UiPartsTest::counts_the_logs_and_qsos_a_check_credited() {
    QFETCH(qulonglong, logs);
    QFETCH(qulonglong, qsos);
    QFETCH(qulonglong, credited);
    QFETCH(QString, romanian);
    QFETCH(QString, english);
    // The logs' counts add up to the totals.
    CheckFolderOutcome outcome;
    // Every row has at least one log, so front() exists. The first log carries all the QSOs and
    // the rest hold zero, so the totals are the row's numbers.
    outcome.logs.resize(logs);
    outcome.logs.front().qsos = qsos;
    outcome.logs.front().credited = credited;
    const CheckTotals totals = totals_of(outcome);
    QVERIFY(use_language(Language::romanian));
    QCOMPARE(check_status(totals), romanian);
    QVERIFY(use_language(Language::english));
    QCOMPARE(check_status(totals), english);
    // Switches back to Romanian, which the slots after this one expect.
    QVERIFY(use_language(Language::romanian));
}

// problems_note gives nothing while there are no problems. The summary line counts problems by
// kind in the language in use. The details name each problem by file and line, read in English
// even with Romanian chosen.
void UiPartsTest::sums_up_what_cannot_count_and_why_a_check_did_not_start() {
    CheckFolderOutcome outcome;
    outcome.file_names = {"a.edi", "b.edi", "c.edi"};
    QCOMPARE(problems_note(outcome).text, QString());
    QCOMPARE(problems_note(outcome).details, QString());
    // By file and line, as the check gives them; the line counts them by kind.
    outcome.problems = {
        {.kind = LogProblemKind::copy_of_log, .file = 0, .line = 0, .other_file = 2},
        {.kind = LogProblemKind::bad_time, .file = 1, .line = 7, .other_file = 0},
        {.kind = LogProblemKind::bad_locator, .file = 1, .line = 0, .other_file = 0},
        {.kind = LogProblemKind::no_call, .file = 2, .line = 0, .other_file = 0},
        {.kind = LogProblemKind::bad_time, .file = 2, .line = 9, .other_file = 0},
    };
    const RulesTrouble unread{.path = "/contest/rules.toml",
                              .why = std::error_code(EACCES, std::generic_category())};
    const RulesTrouble wrong{.path = "/contest/rules.toml",
                             .why = RulesError{.line = 4, .message = "unknown key 'min_log'"}};
    const RulesTrouble whole{.path = "/contest/rules.toml",
                             .why = RulesError{.line = 0, .message = "no"}};
    const auto texts = [&] {
        return QStringList{problems_note(outcome).text, rules_note(unread).text,
                           rules_note(unread).details,  rules_note(wrong).text,
                           rules_note(wrong).details,   rules_note(whole).text};
    };
    const QStringList romanian = {
        "nu contează întru totul: 1 log fără PCall=, 1 copie a altui log, 2 date sau ore greșite, "
        "1 locator greșit",
        "rules.toml nu poate fi citit: verificarea nu a pornit",
        "rules.toml: acces refuzat",
        "regulă greșită în rules.toml, rândul 4: verificarea nu a pornit",
        "rules.toml, rândul 4: unknown key 'min_log'",
        "regulă greșită în rules.toml: verificarea nu a pornit"};
    const QStringList english = {
        "not counted in full: 1 log without PCall=, 1 copy of another log, 2 wrong dates or times, "
        "1 wrong locator",
        "rules.toml cannot be read: the check did not start",
        "rules.toml: access denied",
        "a wrong rule in rules.toml, line 4: the check did not start",
        "rules.toml, line 4: unknown key 'min_log'",
        "a wrong rule in rules.toml: the check did not start"};
    QVERIFY(use_language(Language::romanian));
    QCOMPARE(texts(), romanian);
    QVERIFY(use_language(Language::english));
    QCOMPARE(texts(), english);
    QVERIFY(use_language(Language::romanian));

    // The tooltip names each in the words of the check reports, in the order of the files.
    const QStringList details = problems_note(outcome).details.split(u'\n');
    QCOMPARE(details.size(), 5);
    QCOMPARE(
        details.front(),
        QStringLiteral("a.edi: the same station and band as c.edi, which was checked instead"));
    QCOMPARE(details.back(),
             QStringLiteral("c.edi line 9: its date or time is no date or time: not judged"));

    // Hundreds of records that cannot count: the line counts them all, the tooltip names the
    // first 40.
    outcome.problems.assign(
        101, {.kind = LogProblemKind::short_record, .file = 1, .line = 12, .other_file = 0});
    const Note many = problems_note(outcome);
    QCOMPARE(many.text, QStringLiteral("nu contează întru totul: 101 înregistrări incomplete"));
    QCOMPARE(many.details.count(u'\n'), 40);
    QVERIFY2(many.details.endsWith(u"\n… și încă 61"), qPrintable(many.details));
}

// Installs the Romanian translator for Qt's own texts, checks a line edit's context menu and a
// file model's header, then removes it so no later slot keeps it.
void UiPartsTest::puts_qts_own_texts_in_romanian() {
    RomanianToolkitTexts texts;
    QVERIFY(QApplication::installTranslator(&texts));
    QLineEdit entry;
    const std::unique_ptr<QMenu> menu(entry.createStandardContextMenu());
    QStringList shown;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
            // section(u'\t', 0, 0) keeps the text before the tab, where Qt puts the shortcut.
            shown << action->text().section(u'\t', 0, 0);  // without the shortcut
        }
    }
    QCOMPARE(shown, QStringList({"&Anulează", "&Refă", "&Taie", "&Copiază", "&Lipește", "Șterge",
                                 "Selectează tot"}));
    QFileSystemModel folders;
    QCOMPARE(folders.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nume"));
    QVERIFY(QApplication::removeTranslator(&texts));
}

void UiPartsTest::reads_the_language_asked_for_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("language");  // its code; empty for none
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("error");

    // Language takes --lang followed by a code or --lang=code, before or after the folder. A value
    // after --lang is always read as the language, so a folder name there is an unknown language.
    QTest::newRow("none") << QStringList{"contest"} << ""
                          << "contest"
                          << "";
    QTest::newRow("English") << QStringList{"--lang", "en", "contest"} << "en"
                             << "contest"
                             << "";
    QTest::newRow("joined, after the folder") << QStringList{"contest", "--lang=ro"} << "ro"
                                              << "contest"
                                              << "";
    QTest::newRow("no language after it") << QStringList{"--lang"} << ""
                                          << ""
                                          << "--lang needs a language: ro or en";
    QTest::newRow("the folder is no language") << QStringList{"--lang", "contest"} << ""
                                               << ""
                                               << "unknown language contest: ro or en";
    QTest::newRow("unknown language") << QStringList{"--lang=de"} << ""
                                      << ""
                                      << "unknown language de: ro or en";
}

void UiPartsTest::reads_the_language_asked_for() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, language);
    QFETCH(QString, folder);
    QFETCH(QString, error);
    const StartArguments start = parse_start_arguments(arguments);
    QCOMPARE(start.error, error);
    // An absent language compares as empty text; a present one is compared by its code.
    QCOMPARE(start.language ? code_of(*start.language) : QString(), language);
    if (error.isEmpty()) {
        QCOMPARE(start.folder, folder);
    }
}

// Points INI user settings at a temporary folder so the test never touches real settings. With
// nothing stored, the remembered language is Romanian. An unknown stored code also reads as
// Romanian.
void UiPartsTest::keeps_the_language_chosen() {
    const QTemporaryDir settings;
    QVERIFY(settings.isValid());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    const QString file = settings.filePath("tavrin-log/tavrin-log.ini");

    QCOMPARE(remembered_language(), Language::romanian);
    QVERIFY(remember_language(Language::english));
    QCOMPARE(remembered_language(), Language::english);
    QVERIFY(QFile::exists(file));
    QVERIFY(remember_language(Language::romanian));
    QCOMPARE(remembered_language(), Language::romanian);

    // A setting edited by hand into a language the window does not speak.
    QSettings(file, QSettings::IniFormat).setValue("window/language", "de");
    QCOMPARE(remembered_language(), Language::romanian);

    // The settings' folder is taken by a file: the choice cannot be kept, and says so.
    QFile blocker(settings.filePath("blocked"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The new settings path is an existing file, so the settings cannot be written under it.
    // remember_language returns false, and the stored choice stays Romanian.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, blocker.fileName());
    QVERIFY(!remember_language(Language::english));
    QCOMPARE(remembered_language(), Language::romanian);
}

// The same outcome, finding and Qt's own menu in each language, and back.
void UiPartsTest::speaks_english_on_request() {
    RunOutcome outcome;
    // A missing Logs folder plus 20 unreadable files; the failure note words the folder apart and
    // counts the files.
    outcome.unreadable = {{.path = "/contest/Logs",
                           .error = std::make_error_code(std::errc::no_such_file_or_directory)}};
    for (int i = 0; i < 20; ++i) {
        outcome.unreadable.push_back({.path = "/contest/Logs/" + std::to_string(i) + ".edi",
                                      .error = std::make_error_code(std::errc::permission_denied)});
    }
    outcome.unwritten = {{.path = "/contest/PA1ABC.txt", .error = unnamed_error()}};
    AuditSummary summary = counts(57, 61);
    summary.out_of_order = 2;
    summary.clocks_off = {{1, 2}};
    summary.other_locators = 21;
    summary.serials_not_fitting = 1;
    // Two logs whose counts add up to 57+1 = 58 found of at least 61+1 = 62, the totals the note
    // shows.
    outcome.logs = {rebuilt("PA1ABC_144.txt", summary), rebuilt("PA1ABC_432.txt", counts(1, 1))};
    outcome.own_logs = {"/contest/Logs/pa1abc.edi"};
    outcome.not_logs = {"/contest/Logs/poza.jpg"};
    Finding busted = finding_of(FindingKind::busted_call);
    busted.logged = "PA1ACB";
    busted.locator = "JO22KD";

    // Builds a fresh line edit and menu on each call so Qt's own menu text follows the language in
    // use at that moment.
    const auto texts = [&] {
        const Note failure = failure_note(outcome, "/contest");
        QLineEdit entry;
        const std::unique_ptr<QMenu> menu(entry.createStandardContextMenu());
        return QStringList{
            failure.text,
            romanian_reason({EACCES, std::generic_category()}),
            failure.details.section(u'\n', -1),
            audit_note(outcome).text,
            notice_note(outcome, "PA1ABC", "/contest").text,
            finding_text(coverage(61, 57, {{.first = 3, .last = 5}, {.first = 9, .last = 9}})),
            finding_text(busted),
            menu->actions().front()->text().section(u'\t', 0, 0)};  // without the shortcut
    };
    const QStringList romanian = {
        "dosarul Logs lipsește; 20 de fișiere necitite; nu s-a putut scrie PA1ABC.txt",
        "acces refuzat",
        "PA1ABC.txt: eroare de sistem: Stale file handle",
        "în cele 2 loguri: 58 de qso-uri găsite din cel puțin 62; 1 număr care nu se potrivește, 2 "
        "în afara ordinii (2 ceasuri decalate cu 1 h), 21 de locatoare diferite",
        "PA1ABC și-a trimis propriul log; 1 fișier nu este log de concurs",
        "Numerele trimise 1-61: 57 găsite, lipsesc 4 (3-5, 9)",
        "Indicativ greșit de verificat, nr. 12: DL1XYZ la 02.05.26 23:55 (dl1xyz.edi, rândul 7); "
        "notat ca PA1ACB; același locator JO22KD",
        "&Anulează"};
    const QStringList english = {
        "the Logs folder is missing; 20 files not read; PA1ABC.txt could not be written",
        "access denied",
        "PA1ABC.txt: system error: Stale file handle",
        "in the 2 logs: 58 QSOs found of at least 62; 1 serial that does not fit, 2 out of order "
        "(2 "
        "clocks off by 1 h), 21 other locators",
        "PA1ABC handed in its own log; 1 file is no contest log",
        "Serials sent 1-61: 57 found, 4 missing (3-5, 9)",
        "Busted call to check, no. 12: DL1XYZ at 02.05.26 23:55 (dl1xyz.edi, line 7); logged as "
        "PA1ACB; same locator JO22KD",
        "&Undo"};

    // Romanian, then English, then Romanian again, to show the change goes back and forth and
    // nothing stays from the English pass.
    QVERIFY(use_language(Language::romanian));
    QCOMPARE(texts(), romanian);
    QVERIFY(use_language(Language::english));
    QCOMPARE(language_in_use(), Language::english);
    QCOMPARE(texts(), english);
    QVERIFY(use_language(Language::romanian));
    QCOMPARE(language_in_use(), Language::romanian);
    QCOMPARE(texts(), romanian);
}

QTEST_MAIN(UiPartsTest)
#include "ui_parts_test.moc"
