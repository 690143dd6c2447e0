#include "ui/outcome_text.h"

#include <QStringList>

#include <cstdlib>
#include <system_error>

#include "audit/findings.h"
#include "logformat/text.h"
#include "rebuild/run.h"
#include "ui/contest_folder.h"

namespace {

constexpr QStringView kLogsMissing = u"dosarul Logs lipsește";
constexpr QStringView kLogsUnreadable = u"dosarul Logs nu poate fi citit";
constexpr QStringView kUnwrittenOne = u"nu s-a putut scrie %1";
constexpr QStringView kUnwrittenMany = u"nu s-au putut scrie %1";
constexpr QStringView kUnknownReason = u"eroare de sistem: %1";
constexpr QStringView kNotRegularFileReason = u"nu este un fișier obișnuit";

struct Translation {
    std::errc error;
    QStringView romanian;
};

// The reasons a read or a write of a log meets in practice.
constexpr Translation kTranslations[] = {
    {.error = std::errc::no_such_file_or_directory, .romanian = u"nu există"},
    {.error = std::errc::permission_denied, .romanian = u"acces refuzat"},
    {.error = std::errc::operation_not_permitted, .romanian = u"operație nepermisă"},
    {.error = std::errc::is_a_directory, .romanian = u"este un dosar"},
    {.error = std::errc::not_a_directory, .romanian = u"nu este un dosar"},
    {.error = std::errc::too_many_symbolic_link_levels,
     .romanian = u"prea multe legături simbolice"},
    {.error = std::errc::filename_too_long, .romanian = u"nume prea lung"},
    {.error = std::errc::file_exists, .romanian = u"există deja"},
    {.error = std::errc::no_space_on_device, .romanian = u"discul este plin"},
    {.error = std::errc::read_only_file_system, .romanian = u"discul poate fi doar citit"},
    {.error = std::errc::file_too_large, .romanian = u"fișier prea mare"},
    {.error = std::errc::io_error, .romanian = u"eroare de citire sau scriere pe disc"},
    {.error = std::errc::device_or_resource_busy, .romanian = u"resursă ocupată"},
    {.error = std::errc::too_many_files_open, .romanian = u"prea multe fișiere deschise"},
    {.error = std::errc::too_many_files_open_in_system, .romanian = u"prea multe fișiere deschise"},
    {.error = std::errc::not_enough_memory, .romanian = u"memorie insuficientă"},
};

constexpr QStringView kQsosFound = u"%1 din cel puțin %2";
constexpr QStringView kInLogs = u"în cele %1: ";
constexpr QStringView kOutOfOrder = u"%1 în afara ordinii";
constexpr QStringView kClocksOff = u"%1 cu %2 h";
constexpr QStringView kToCheck = u"%1 de verificat";
constexpr QStringView kTwice = u"%1 de două ori";

constexpr QStringView kCoverage = u"Numerele trimise %1: %2, %3 (%4)";
constexpr QStringView kFoundOne = u"1 găsit";
constexpr QStringView kFoundMany = u"%1 găsite";
constexpr QStringView kMissingOne = u"lipsește 1";
constexpr QStringView kMissingMany = u"lipsesc %1";
constexpr QStringView kCoverageWhole = u"Numerele trimise %1: toate găsite";
constexpr QStringView kCoverageOfOne = u"Numărul trimis %1: găsit";
constexpr QStringView kNoSerial = u"Niciun număr trimis nu se poate citi";
constexpr QStringView kRepeatedSerial = u"Număr repetat";
constexpr QStringView kOutOfOrderRecord = u"În afara ordinii";
constexpr QStringView kBustedCall = u"Indicativ greșit de verificat";
constexpr QStringView kOtherLocator = u"Locator diferit";
constexpr QStringView kDuplicateLog = u"Log trimis de două ori";
constexpr QStringView kSerial = u", nr. %1";
constexpr QStringView kAt = u" la %1";
constexpr QStringView kInFile = u" (%1)";
constexpr QStringView kOnLine = u"%1, rândul %2";
constexpr QStringView kAlsoAt = u"același număr și la %1";
constexpr QStringView kClockOff = u"ceas decalat cu %1 h";
constexpr QStringView kTimeOff = u"ora decalată cu %1 min";
constexpr QStringView kLoggedAs = u"notat ca %1";
constexpr QStringView kLogged = u"notat %1";
constexpr QStringView kSameAs = u"aceeași stație și bandă ca %1";

constexpr QStringView kOwnLog = u"%1 și-a trimis propriul log";
constexpr QStringView kOwnLogs = u"%1 și-a trimis propriile loguri";
constexpr QStringView kOwnLogDetail = u"%1: log trimis chiar de %2";
constexpr QStringView kNotLogOne = u"%1 nu este log de concurs";
constexpr QStringView kNotLogMany = u"%1 nu sunt loguri de concurs";
constexpr QStringView kNotLogDetail =
    u"%1: nu este log de concurs (nici rând PCall=, nici rând de qso)";

// Ranges per line of a finding's list of missing serials: a contest with many gaps must not give
// a tooltip wider than the screen.
constexpr int kRangesPerLine = 12;
constexpr QStringView kListIndent = u"\n    ";

// The path inside the contest's folder, or whole when it lies elsewhere.
QString shown_path(const std::filesystem::path& path, const std::filesystem::path& contest_folder) {
    std::filesystem::path shown = path.lexically_relative(contest_folder);
    if (shown.empty() || *shown.begin() == "..") {
        shown = path;
    }
    return to_qstring(shown);
}

QString detail_line(const FileProblem& problem, const std::filesystem::path& contest_folder) {
    return shown_path(problem.path, contest_folder) + QStringLiteral(": ") +
           romanian_reason(problem.reason);
}

QString text_of(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

QString signed_number(std::int64_t value) {
    return (value < 0 ? QStringLiteral("-") : QStringLiteral("+")) +
           QString::number(std::abs(value));
}

QString range_text(const SerialRange& range) {
    return range.first == range.last ? QString::number(range.first)
                                     : QStringLiteral("%1-%2").arg(range.first).arg(range.last);
}

QString ranges_text(const std::vector<SerialRange>& ranges) {
    QString text;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        if (i > 0) {
            text += i % kRangesPerLine == 0 ? QStringLiteral(",") + kListIndent.toString()
                                            : QStringLiteral(", ");
        }
        text += range_text(ranges[i]);
    }
    return text;
}

QString coverage_text(const Finding& coverage) {
    if (!coverage.serial) {
        return kNoSerial.toString();
    }
    // A log whose highest serial is 0 or 1 has no range to speak of.
    if (*coverage.serial <= 1) {
        return kCoverageOfOne.toString().arg(*coverage.serial);
    }
    const QString serials = range_text({.first = 1, .last = *coverage.serial});
    const std::size_t missing = coverage.missing_count;
    if (missing == 0) {
        return kCoverageWhole.toString().arg(serials);
    }
    return kCoverage.toString().arg(
        serials,
        coverage.found == 1 ? kFoundOne.toString() : kFoundMany.toString().arg(coverage.found),
        missing == 1 ? kMissingOne.toString() : kMissingMany.toString().arg(missing),
        ranges_text(coverage.missing));
}

// "02.05.26 14:05" for the committee's "260502 1405"; any other text as it is.
QString time_text(std::string_view time) {
    constexpr std::string_view kPattern = "000000 0000";
    time = trim_blanks(time);
    bool plain = time.size() == kPattern.size();
    for (std::size_t i = 0; plain && i < time.size(); ++i) {
        plain = (kPattern[i] == '0') == is_ascii_digit(time[i]);
    }
    const QString text = QString::fromUtf8(time.data(), static_cast<qsizetype>(time.size()));
    if (!plain) {
        return text;
    }
    return QStringLiteral("%1.%2.%3 %4:%5")
        .arg(text.mid(4, 2), text.mid(2, 2), text.mid(0, 2), text.mid(7, 2), text.mid(9, 2));
}

QStringView kind_text(FindingKind kind) {
    switch (kind) {
        case FindingKind::coverage:
            break;
        case FindingKind::repeated_serial:
            return kRepeatedSerial;
        case FindingKind::out_of_order:
            return kOutOfOrderRecord;
        case FindingKind::busted_call:
            return kBustedCall;
        case FindingKind::locator:
            return kOtherLocator;
        case FindingKind::duplicate_log:
            return kDuplicateLog;
    }
    return {};
}

QString detail_text(const Finding& finding) {
    switch (finding.kind) {
        case FindingKind::coverage:
            break;
        case FindingKind::repeated_serial: {
            QStringList others;
            for (const std::string& other : finding.others) {
                others << text_of(other);
            }
            return kAlsoAt.toString().arg(others.join(u", "));
        }
        case FindingKind::out_of_order:
            return finding.whole_hours
                       ? kClockOff.toString().arg(signed_number(finding.offset_minutes / 60))
                       : kTimeOff.toString().arg(signed_number(finding.offset_minutes));
        case FindingKind::busted_call:
            return kLoggedAs.toString().arg(text_of(finding.logged));
        case FindingKind::locator:
            return kLogged.toString().arg(text_of(finding.logged));
        case FindingKind::duplicate_log:
            return kSameAs.toString().arg(text_of(finding.logged));
    }
    return {};
}

// "57 de qso-uri găsite din cel puțin 61".
QString found_text(const AuditSummary& summary) {
    return kQsosFound.toString().arg(count_of(summary.qsos, u"qso găsit", u"qso-uri găsite"),
                                     QString::number(summary.at_least));
}

// "57 de qso-uri găsite din cel puțin 61; 2 numere repetate, 3 în afara ordinii (2 ceasuri
// decalate cu 1 h)", after "în cele 5 loguri: " when `logs` is more than one.
QString summary_text(const AuditSummary& summary, std::size_t logs) {
    QString text = logs > 1 ? kInLogs.toString().arg(count_of(logs, u"log", u"loguri")) : QString();
    text += found_text(summary);
    QStringList doubts;
    if (summary.repeated_serials > 0) {
        doubts << count_of(summary.repeated_serials, u"număr repetat", u"numere repetate");
    }
    if (summary.out_of_order > 0) {
        QStringList clocks;
        for (const auto& [hours, count] : summary.clocks_off) {
            clocks << kClocksOff.toString().arg(
                count_of(count, u"ceas decalat", u"ceasuri decalate"), QString::number(hours));
        }
        doubts << kOutOfOrder.toString().arg(summary.out_of_order) +
                      (clocks.isEmpty() ? QString()
                                        : QStringLiteral(" (%1)").arg(clocks.join(u", ")));
    }
    if (summary.busted_calls > 0) {
        doubts << kToCheck.toString().arg(
            count_of(summary.busted_calls, u"indicativ greșit", u"indicative greșite"));
    }
    if (summary.other_locators > 0) {
        doubts << count_of(summary.other_locators, u"locator diferit", u"locatoare diferite");
    }
    if (summary.duplicate_logs > 0) {
        doubts << kTwice.toString().arg(
            count_of(summary.duplicate_logs, u"log trimis", u"loguri trimise"));
    }
    return doubts.isEmpty() ? text : text + QStringLiteral("; ") + doubts.join(u", ");
}

// The counts of several logs' audits added up, for one line about them all.
AuditSummary added_up(const std::vector<RebuiltLog>& logs) {
    AuditSummary total;
    for (const RebuiltLog& log : logs) {
        const AuditSummary& s = log.audit.summary;
        total.qsos += s.qsos;
        total.at_least += s.at_least;
        total.repeated_serials += s.repeated_serials;
        total.out_of_order += s.out_of_order;
        for (const auto& [hours, count] : s.clocks_off) {
            total.clocks_off[hours] += count;
        }
        total.busted_calls += s.busted_calls;
        total.other_locators += s.other_locators;
        total.duplicate_logs += s.duplicate_logs;
    }
    return total;
}

}  // namespace

QString count_of(std::size_t count, QStringView one, QStringView many) {
    if (count == 1) {
        return QStringLiteral("1 ") + one.toString();
    }
    // Romanian puts "de" before the noun after numbers whose last two digits are 00 or 20 to 99.
    const bool with_de = count % 100 == 0 || count % 100 >= 20;
    return QString::number(count) + (with_de ? QStringLiteral(" de ") : QStringLiteral(" ")) +
           many.toString();
}

QString romanian_reason(std::string_view reason) {
    if (reason == kNotRegularFile) {
        return kNotRegularFileReason.toString();
    }
    for (const Translation& translation : kTranslations) {
        // The core words its reasons as the standard library does, in whichever category.
        const int error = static_cast<int>(translation.error);
        if (reason == std::generic_category().message(error) ||
            reason == std::system_category().message(error)) {
            return translation.romanian.toString();
        }
    }
    return kUnknownReason.toString().arg(
        QString::fromLocal8Bit(reason.data(), static_cast<qsizetype>(reason.size())));
}

Note failure_note(const RunOutcome& outcome, const std::filesystem::path& contest_folder) {
    const std::filesystem::path logs_folder = logs_folder_of(contest_folder);
    QStringList parts;
    QStringList details;
    std::size_t unreadable_files = 0;
    for (const FileProblem& problem : outcome.unreadable) {
        details << detail_line(problem, contest_folder);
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
        details << detail_line(problem, contest_folder);
    }
    if (outcome.unwritten.size() == 1) {
        parts << kUnwrittenOne.toString().arg(
            to_qstring(outcome.unwritten.front().path.filename()));
    } else if (outcome.unwritten.size() > 1) {
        parts << kUnwrittenMany.toString().arg(
            count_of(outcome.unwritten.size(), u"fișier", u"fișiere"));
    }
    return {.text = parts.join(u"; "), .details = details.join(u'\n')};
}

QString finding_text(const Finding& finding) {
    if (finding.kind == FindingKind::coverage) {
        return coverage_text(finding);
    }
    QString text = kind_text(finding.kind).toString();
    if (finding.serial) {
        text += kSerial.toString().arg(*finding.serial);
    }
    QString place = text_of(finding.worked);
    const QString time = time_text(finding.time);
    if (!time.isEmpty()) {
        place += kAt.toString().arg(time);
    }
    if (!finding.file.empty()) {
        const QString file = text_of(finding.file);
        place += kInFile.toString().arg(
            finding.line == 0 ? file : kOnLine.toString().arg(file, QString::number(finding.line)));
    }
    return text + QStringLiteral(": ") + place.trimmed() + QStringLiteral("; ") +
           detail_text(finding);
}

Note audit_note(const RunOutcome& outcome) {
    if (outcome.logs.empty()) {
        return {};
    }
    QStringList details;
    for (const RebuiltLog& log : outcome.logs) {
        // The counts of doubts stay in the line itself: beside them this heading would be wider
        // than a small screen at 150 %.
        details << to_qstring(log.path.filename()) + QStringLiteral(": ") +
                       found_text(log.audit.summary);
        for (const Finding& finding : log.audit.findings) {
            details << QStringLiteral("  ") + finding_text(finding);
        }
    }
    return {.text = summary_text(added_up(outcome.logs), outcome.logs.size()),
            .details = details.join(u'\n')};
}

Note notice_note(const RunOutcome& outcome, const QString& call,
                 const std::filesystem::path& contest_folder) {
    QStringList parts;
    QStringList details;
    if (!outcome.own_logs.empty()) {
        parts << (outcome.own_logs.size() == 1 ? kOwnLog : kOwnLogs).toString().arg(call);
        for (const std::filesystem::path& path : outcome.own_logs) {
            details << kOwnLogDetail.toString().arg(shown_path(path, contest_folder), call);
        }
    }
    if (!outcome.not_logs.empty()) {
        const QString files = count_of(outcome.not_logs.size(), u"fișier", u"fișiere");
        parts << (outcome.not_logs.size() == 1 ? kNotLogOne : kNotLogMany).toString().arg(files);
        for (const std::filesystem::path& path : outcome.not_logs) {
            details << kNotLogDetail.toString().arg(shown_path(path, contest_folder));
        }
    }
    return {.text = parts.join(u"; "), .details = details.join(u'\n')};
}
