#include "ui/outcome_text.h"

#include <QStringList>

#include <system_error>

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

QString detail_line(const FileProblem& problem, const std::filesystem::path& contest_folder) {
    std::filesystem::path shown = problem.path.lexically_relative(contest_folder);
    if (shown.empty() || *shown.begin() == "..") {
        shown = problem.path;
    }
    return to_qstring(shown) + QStringLiteral(": ") + romanian_reason(problem.reason);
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
