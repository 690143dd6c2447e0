#include "rebuild/writer.h"

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace {

QsoRecord record_with(std::string_view sent_number, std::string_view time) {
    QsoFields fields{};
    fields[qso_field::kSentNumber] = sent_number;
    fields[qso_field::kTime] = time;
    return QsoRecord(fields);
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (auto end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    EXPECT_EQ(start, text.size()) << "text after the last CR LF";
    return lines;
}

}  // namespace

TEST(MostFrequent, TakesTheCommonestAndTheFirstAmongEquals) {
    using Values = std::vector<std::string>;
    EXPECT_EQ(most_frequent(Values{"A"}), "A");
    EXPECT_EQ(most_frequent(Values{"A", "B", "B"}), "B");
    EXPECT_EQ(most_frequent(Values{"B", "A", "A", "B"}), "B");
    EXPECT_EQ(most_frequent(Values{"A/P", "A", "A", "A/P", "C"}), "A/P");
    EXPECT_EQ(most_frequent(Values{}), "");
}

TEST(SortBySentNumber, PutsNumbersInValueOrderBeforeOtherTextsAndIsStable) {
    // The sent numbers in the order found, and the order they are written in (by their place,
    // "a" for the first).
    const struct {
        std::vector<std::string> sent;
        std::string written;
    } cases[] = {
        {{"100", "99", "012", "X1", "12", "", "1000", "\xe9", "A"}, "cebagfidh"},
        // All digits, as nearly every log: zeros in front count for nothing, ties keep their order.
        {{"100", "99", "012", "12", "0", "000", "1000"}, "efcdbag"},
        {{"18446744073709551616", "9999999999999999999", "1"}, "cba"},
    };
    for (const auto& c : cases) {
        std::vector<QsoRecord> records;
        for (std::size_t i = 0; i < c.sent.size(); ++i) {
            records.push_back(record_with(c.sent[i], std::string(1, static_cast<char>('a' + i))));
        }
        sort_by_sent_number(records);
        std::string order;
        for (const QsoRecord& record : records) {
            order += record.field(qso_field::kTime);
        }
        EXPECT_EQ(order, c.written) << c.written;
    }
}

TEST(FormatRebuiltLog, WritesFortyHeaderLinesThenSortedRecordsAllEndingInCrLf) {
    ScanResult scan;
    scan.records = {record_with("2", "late"), record_with("1", "early")};
    scan.logged_calls = {"PA1ABC/P", "PA1ABC"};
    scan.logged_locators = {"JO22KC", "JO22KD"};
    const std::vector<std::string> lines = lines_of(format_rebuilt_log(scan));
    ASSERT_EQ(lines.size(), 42U);
    EXPECT_EQ(lines[0], "[REG1TEST;1]");
    EXPECT_EQ(lines[2], "TDate=");  // no "TDATE=" met: the key stands alone
    EXPECT_EQ(lines[3], "PCall=PA1ABC/P");
    EXPECT_EQ(lines[4], "PWWLo=JO22KC");
    EXPECT_EQ(lines[9], "PBand=");
    EXPECT_EQ(lines[36], "CODXC=");
    EXPECT_EQ(lines[37], " ");
    EXPECT_EQ(lines[38], "[Remarks]");
    EXPECT_EQ(lines[39], "[QSORecords;2]");
    EXPECT_EQ(lines[40], ";early;;;;1;;;;;;;;;");
    EXPECT_EQ(lines[41], ";late;;;;2;;;;;;;;;");
}

TEST(FormatRebuiltLog, KeepsEachHeaderValueOnItsOwnLine) {
    // A counterpart's call or locator field left in an unclosed quote ends in the line's LF.
    ScanResult scan;
    scan.records = {record_with("1", "a")};
    scan.logged_calls = {"PA1ABC\n"};
    scan.logged_locators = {"JO22\r\nKD\n"};
    const std::vector<std::string> lines = lines_of(format_rebuilt_log(scan));
    ASSERT_EQ(lines.size(), 41U);
    EXPECT_EQ(lines[3], "PCall=PA1ABC");
    EXPECT_EQ(lines[4], "PWWLo=JO22KD");
}

TEST(FormatRebuiltLog, CompletesInSerialOrderAndWithoutPointsWhenItsOwnLocatorIsNone) {
    // The others logged only a big square for the station, and no record holds a date. Its QSOs
    // with JO31 were found in the other order than it made them.
    const auto qso = [](std::string_view sent_number, std::string_view call,
                        std::string_view locator) {
        QsoFields fields{};
        fields[qso_field::kCall] = call;
        fields[qso_field::kSentNumber] = sent_number;
        fields[qso_field::kLocator] = locator;
        fields[qso_field::kPoints] = "145";
        return QsoRecord(fields);
    };
    ScanResult scan;
    scan.records = {qso("2", "DL1XYZ", "JO31AB"), qso("1", "DL2QQ/P", "JO31MM")};
    scan.logged_calls = {"PA1ABC", "PA1ABC"};
    scan.logged_locators = {"JO22", "JO22"};
    scan.header.tdate = "20260502;20260503";
    const std::vector<std::string> lines =
        lines_of(format_rebuilt_log(scan, {.complete = true, .contest_name = "CUPA TAVRIN"}));
    ASSERT_EQ(lines.size(), 43U);
    EXPECT_EQ(lines[1], "TName=CUPA TAVRIN");
    EXPECT_EQ(lines[2], "TDate=20260502;20260503");  // the logs' own
    EXPECT_EQ(lines[4], "PWWLo=JO22");
    EXPECT_EQ(lines[27], "CQSOs=2;1");
    EXPECT_EQ(lines[28], "CQSOP=0");
    EXPECT_EQ(lines[29], "CWWLs=1;0;1");
    EXPECT_EQ(lines[35], "CToSc=0");
    EXPECT_EQ(lines[36], "CODXC=");
    EXPECT_EQ(lines[39], "Rebuilt by Tavrin Log from 2 stations' logs; not the station's own log.");
    EXPECT_EQ(lines[41], ";;DL2QQ/P;;;1;;;;JO31MM;;;N;;");
    EXPECT_EQ(lines[42], ";;DL1XYZ;;;2;;;;JO31AB;;;;;");
}
