/*
 * Tests the contest check on small logs written out as REG1TEST text. Each test describes stations
 * as Log and Qso values, and log_text renders them. check_texts indexes the texts under the names
 * log0.edi, log1.edi and so on, then builds a ContestCheck on that index, and Checked::of judges
 * one station's log. A log's place in the list is its file number in the evidence and problems the
 * check reports. The cases cover partners' records that disagree, clocks that run off, busted
 * calls, stations without a log, period and band limits, and files that cannot be read in full.
 */
#include "check/check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "index/contest_index.h"

namespace fs = std::filesystem;

namespace {

// A QSO as the station that logged it wrote it down.
struct Qso {
    // The tests fill these fields by position, so their order matters: {"PA9X", "1400", "001",
    // "004", {}, "260502", "59", "55"} leaves the locator empty and sets only the received report
    // to 55.
    std::string_view worked;
    std::string_view time;            // HHMM
    std::string_view sent, received;  // serials
    std::string_view locator = {};    // the locator received; the worked station's when empty
    // The contest's first day; "260503" is the day after it.
    std::string_view date = "260502";
    std::string_view sent_rst = "59";
    std::string_view received_rst = "59";
};

struct Log {
    std::string_view call;
    std::string_view locator;
    std::vector<Qso> qsos;
    // An empty band leaves the PBand line out of the log's text.
    std::string_view band = "144 MHz";
};

// The stations' own locators, for the QSOs that name none.
std::string locator_of(std::string_view call, const std::vector<Log>& logs) {
    for (const Log& log : logs) {
        if (log.call == call) {
            return std::string(log.locator);
        }
    }
    // A call that has no log here gets this locator, so tests that need a logless station's
    // locator give it in the QSO itself, as SP9Q's KO00AA.
    return "JO01AA";
}

std::string log_text(const Log& log, const std::vector<Log>& all) {
    std::string text = "[REG1TEST;1]\r\nPCall=" + std::string(log.call) +
                       "\r\nPWWLo=" + std::string(log.locator) + "\r\n" +
                       (log.band.empty() ? "" : "PBand=" + std::string(log.band) + "\r\n") +
                       "[QSORecords;" + std::to_string(log.qsos.size()) + "]\r\n";
    for (const Qso& q : log.qsos) {
        const std::string locator =
            q.locator.empty() ? locator_of(q.worked, all) : std::string(q.locator);
        // Fields in this order: date, time, worked call, then sent report and serial, received
        // report and serial, an empty field, the locator, and fixed or empty fields after it.
        text += std::string(q.date) + ";" + std::string(q.time) + ";" + std::string(q.worked) +
                ";1;" + std::string(q.sent_rst) + ";" + std::string(q.sent) + ";" +
                std::string(q.received_rst) + ";" + std::string(q.received) + ";;" + locator +
                ";1;;;;\r\n";
    }
    return text;
}

// The contest of `logs`, checked by `rules`: the index and its check.
struct Checked {
    // The check is built from this index after the index is stored here.
    ContestIndex index;
    std::unique_ptr<ContestCheck> check;

    // The verdicts of the log of `call` (its first, if it sent several).
    [[nodiscard]] std::vector<QsoVerdict> of(std::string_view call) const {
        // Logs are searched in the check's order, so a call that sent several logs yields the
        // first one's verdicts.
        for (std::size_t l = 0; l < check->logs().logs.size(); ++l) {
            if (check->logs().logs[l].call == call) {
                return check->judge(l).verdicts;
            }
        }
        // Records a test failure and returns no verdicts.
        ADD_FAILURE() << "no log of " << call;
        return {};
    }
};

Checked check_texts(const std::vector<std::string>& texts, const ContestRules& rules = {}) {
    std::vector<fs::path> names;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // The name carries the text's position, and the check reports that position as the file
        // number, so file 1 is the second text.
        names.emplace_back("log" + std::to_string(i) + ".edi");
    }
    Checked checked{.index = index_texts(names, texts), .check = {}};
    checked.check = std::make_unique<ContestCheck>(checked.index, rules, 2);
    return checked;
}

Checked check_logs(const std::vector<Log>& logs, const ContestRules& rules = {}) {
    std::vector<std::string> texts;
    for (const Log& log : logs) {
        // Every text is built with all the logs, so a QSO without a locator carries its partner's
        // home locator.
        texts.push_back(log_text(log, logs));
    }
    return check_texts(texts, rules);
}

// The minutes of 2 May 2026, 14:00 UTC, on the QSOs' clock.
constexpr std::int64_t kStart = ((26 * 365 + 7 + 121) * 24 + 14) * 60;

}  // namespace

TEST(Check, JudgesAQsoAgainstTheOtherStationsLog) {
    struct Case {
        std::string_view name;
        Qso mine;    // DL1AA's record of the QSO with PA9X
        Qso theirs;  // PA9X's record of it
        Verdict mine_is, theirs_is;
        bool mine_credited;
    };
    // From the last two cases, the time tolerance is at least 6 minutes (2357 on the 2nd against
    // 0003 on the 3rd) and less than 20 (1400 against 1420).
    const Case cases[] = {
        {.name = "both copied alike",
         .mine = {"PA9X", "1400", "001", "004"},
         .theirs = {"DL1AA", "1401", "004", "001"},
         .mine_is = Verdict::confirmed,
         .theirs_is = Verdict::confirmed,
         .mine_credited = true},
        {.name = "one copied the serial wrongly: it alone loses",
         .mine = {"PA9X", "1400", "001", "040"},
         .theirs = {"DL1AA", "1400", "004", "001"},
         .mine_is = Verdict::wrong_serial,
         .theirs_is = Verdict::confirmed,
         .mine_credited = false},
        {.name = "one copied the report wrongly",
         .mine = {"PA9X", "1400", "001", "004", {}, "260502", "59", "55"},
         .theirs = {"DL1AA", "1400", "004", "001"},
         .mine_is = Verdict::wrong_report,
         .theirs_is = Verdict::confirmed,
         .mine_credited = false},
        {.name = "one copied the locator wrongly",
         .mine = {"PA9X", "1400", "001", "004", "JO22KE"},
         .theirs = {"DL1AA", "1400", "004", "001"},
         .mine_is = Verdict::wrong_locator,
         .theirs_is = Verdict::confirmed,
         .mine_credited = false},
        {.name = "times further apart than the tolerance, no clock to blame",
         .mine = {"PA9X", "1400", "001", "004"},
         .theirs = {"DL1AA", "1420", "004", "001"},
         .mine_is = Verdict::time_off,
         .theirs_is = Verdict::time_off,
         .mine_credited = false},
        {.name = "across midnight, within the tolerance",
         .mine = {"PA9X", "2357", "001", "004"},
         .theirs = {"DL1AA", "0003", "004", "001", {}, "260503"},
         .mine_is = Verdict::confirmed,
         .theirs_is = Verdict::confirmed,
         .mine_credited = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // DL1AA is at JO31AB and PA9X at JO22KD. Only the wrong-locator case gives JO22KE in place
        // of PA9X's own locator.
        const Checked checked =
            check_logs({{"DL1AA", "JO31AB", {c.mine}}, {"PA9X", "JO22KD", {c.theirs}}});
        const std::vector<QsoVerdict> mine = checked.of("DL1AA");
        const std::vector<QsoVerdict> theirs = checked.of("PA9X");
        ASSERT_EQ(mine.size(), 1U);
        ASSERT_EQ(theirs.size(), 1U);
        EXPECT_EQ(verdict_name(mine[0].verdict), verdict_name(c.mine_is));
        EXPECT_EQ(verdict_name(theirs[0].verdict), verdict_name(c.theirs_is));
        EXPECT_EQ(mine[0].credited, c.mine_credited);
        // The evidence is the other log's record.
        EXPECT_EQ(mine[0].evidence.file, 1U);
        EXPECT_EQ(mine[0].evidence_line, 6U);
    }
}

TEST(Check, BlamesTheLogWhoseSerialOrderShowsItsClockOff) {
    // DL1AA's clock ran an hour fast for its last three QSOs, as its three partners' logs show.
    const Checked checked = check_logs({
        {"DL1AA",
         "JO31AB",
         {{"PA9X", "1400", "001", "001"},
          {"ON9Y", "1610", "002", "001"},
          {"G9Z", "1720", "003", "001"},
          {"PA9X", "1830", "004", "002", {}, "260502", "59", "59"}}},
        {"PA9X", "JO22KD", {{"DL1AA", "1400", "001", "001"}}},
        {"ON9Y", "JO20AA", {{"DL1AA", "1510", "001", "002"}}},
        {"G9Z", "IO91AA", {{"DL1AA", "1620", "001", "003"}}},
    });
    const std::vector<QsoVerdict> mine = checked.of("DL1AA");
    ASSERT_EQ(mine.size(), 4U);
    EXPECT_EQ(verdict_name(mine[0].verdict), "confirmed");
    EXPECT_EQ(verdict_name(mine[1].verdict), "time_off");
    EXPECT_EQ(mine[1].clock, ClockBlame::own);
    // DL1AA logged ON9Y at 1610, and ON9Y logged DL1AA at 1510: 60 minutes, blamed on DL1AA's own
    // clock.
    EXPECT_EQ(mine[1].offset_minutes, 60);
    EXPECT_EQ(verdict_name(mine[2].verdict), "time_off");
    // The fourth QSO works PA9X again on the same band.
    EXPECT_EQ(verdict_name(mine[3].verdict), "duplicate");
    // The partners logged the right time: each keeps its QSO.
    for (const std::string_view partner : {"ON9Y", "G9Z"}) {
        SCOPED_TRACE(partner);
        const std::vector<QsoVerdict> theirs = checked.of(partner);
        EXPECT_EQ(verdict_name(theirs[0].verdict), "confirmed");
        EXPECT_EQ(theirs[0].clock, ClockBlame::other);
    }
}

TEST(Check, TellsABustedCallFromAQsoNotInTheLog) {
    const Checked checked = check_logs({
        // DL1AA wrote PA9Y for PA9X; PA9X logged DL1AA with DL1AA's serial at that time.
        {"DL1AA",
         "JO31AB",
         {{"PA9Y", "1400", "001", "004", "JO22KD"}, {"ON9Y", "1410", "002", "007"}}},
        {"PA9X", "JO22KD", {{"DL1AA", "1401", "004", "001"}}},
        // ON9Y logged DL1AB for DL1AA: DL1AA's QSO stands, ON9Y's record is the busted one.
        {"ON9Y", "JO20AA", {{"DL1AB", "1410", "007", "002"}, {"PA9X", "1500", "008", "009"}}},
        // G9Z logged DL1AA, whose log does not hold it.
        {"G9Z", "IO91AA", {{"DL1AA", "1450", "003", "009"}}},
        {"PA9Y", "JO22KE", {}},
    });
    const std::vector<QsoVerdict> mine = checked.of("DL1AA");
    // PA9X's log holds DL1AA at 1401 with the serials and locator DL1AA wrote. The real PA9Y's log
    // holds no such QSO, so the record names PA9X as the station.
    EXPECT_EQ(verdict_name(mine[0].verdict), "busted_call");
    EXPECT_EQ(mine[0].station, "PA9X");
    EXPECT_EQ(mine[0].evidence.file, 1U);
    EXPECT_FALSE(mine[0].credited);
    EXPECT_EQ(verdict_name(mine[1].verdict), "confirmed");
    // logged_as keeps the call the partner wrote for DL1AA.
    EXPECT_EQ(mine[1].logged_as, "DL1AB");
    const std::vector<QsoVerdict> on9y = checked.of("ON9Y");
    EXPECT_EQ(verdict_name(on9y[0].verdict), "busted_call");
    EXPECT_EQ(on9y[0].station, "DL1AA");
    // ON9Y's 1500 QSO has no match in PA9X's log.
    EXPECT_EQ(verdict_name(on9y[1].verdict), "not_in_log");
    EXPECT_EQ(verdict_name(checked.of("G9Z")[0].verdict), "not_in_log");
}

TEST(Check, HoldsAQsoWithAStationWithoutALogAgainstItsRebuiltLog) {
    // SP9Q sent no log; five stations logged it, its serials rising through the contest and
    // its locator KO00AA. Each log's record of it is judged against the other four.
    const auto worked = [](std::string_view time, std::string_view serial,
                           std::string_view locator = "KO00AA") {
        return Qso{
            .worked = "SP9Q", .time = time, .sent = "001", .received = serial, .locator = locator};
    };
    // The serials rise about ten an hour. DL4DD's 390 breaks that run, and DL5EE alone received
    // KO00AB.
    std::vector<Log> logs = {
        {"DL1AA", "JO31AB", {worked("1400", "010")}},
        {"DL2BB", "JO41AB", {worked("1500", "020")}},
        {"DL3CC", "JO51AB", {worked("1600", "031")}},
        {"DL4DD", "JO61AB", {worked("1700", "390")}},            // a serial that cannot be
        {"DL5EE", "JO32AB", {worked("1800", "052", "KO00AB")}},  // another locator
        {"DL6FF", "JO42AB", {worked("1900", "061")}},
    };
    const Checked checked = check_logs(logs);
    struct Case {
        std::string_view call;
        std::string_view verdict;
        bool credited;
    };
    const Case cases[] = {
        {"DL1AA", "no_log", true},
        {"DL3CC", "no_log", true},
        {"DL4DD", "serial_does_not_fit", false},
        {"DL5EE", "wrong_locator", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        const QsoVerdict v = checked.of(c.call).at(0);
        EXPECT_EQ(verdict_name(v.verdict), c.verdict);
        EXPECT_EQ(v.credited, c.credited);
    }
    // Each of the six logs holding SP9Q counts.
    EXPECT_EQ(checked.of("DL1AA")[0].logs, 6U);

    // A station that too few logged is not credited.
    ContestRules strict;
    // Six logs hold SP9Q, fewer than the seven these rules ask for.
    strict.min_logs = 7;
    EXPECT_FALSE(check_logs(logs, strict).of("DL1AA")[0].credited);
}

TEST(Check, ASingleLoggedCallOneEditFromAStationWithoutALogIsItsCallBusted) {
    std::vector<Log> logs;
    const std::string_view calls[] = {"DL1AA", "DL2BB", "DL3CC", "DL4DD"};
    const std::string_view times[] = {"1400", "1500", "1600", "1700"};
    const std::string_view serials[] = {"010", "020", "030", "040"};
    for (std::size_t i = 0; i < 4; ++i) {
        logs.push_back({calls[i], "JO31AB", {{"SP9Q", times[i], "001", serials[i], "KO00AA"}}});
    }
    // SP9O is one letter from SP9Q, and nobody else logged it. Its serial 034 at 1630 falls
    // between SP9Q's 030 at 1600 and 040 at 1700.
    logs.push_back({"DL5EE", "JO31AB", {{"SP9O", "1630", "001", "034", "KO00AA"}}});
    const Checked checked = check_logs(logs);
    const QsoVerdict v = checked.of("DL5EE").at(0);
    EXPECT_EQ(verdict_name(v.verdict), "busted_call");
    EXPECT_EQ(v.station, "SP9Q");
    // The four logs that hold SP9Q.
    EXPECT_EQ(v.logs, 4U);
}

TEST(Check, PutsOutsideTheContestWhatIsOutsideItsPeriodOrBands) {
    ContestRules rules;
    rules.start = kStart;
    // The period runs 24 hours from 14:00, and only the 144 band counts.
    rules.end = kStart + 24 * 60;
    rules.bands = {"144"};
    const Checked checked = check_logs(
        {{"DL1AA", "JO31AB", {{"PA9X", "1359", "001", "001"}, {"PA9X", "1400", "002", "002"}}},
         {"PA9X", "JO22KD", {{"DL1AA", "1359", "001", "001"}, {"DL1AA", "1400", "002", "002"}}},
         {"DL1AA", "JO31AB", {{"PA9X", "1500", "001", "001"}}, "432 MHz"}},
        rules);
    const std::vector<QsoVerdict> mine = checked.of("DL1AA");
    // 1359 falls one minute before the start.
    EXPECT_EQ(verdict_name(mine[0].verdict), "outside_contest");
    // The first QSO inside the period is no duplicate of one made before it.
    EXPECT_EQ(verdict_name(mine[1].verdict), "confirmed");
    // Index 2 is DL1AA's second log, on 432 MHz, a band outside the rules. None of the three texts
    // is rejected, so the index matches its place in the list.
    const std::vector<QsoVerdict> on_432 = checked.check->judge(2).verdicts;
    EXPECT_EQ(verdict_name(on_432.at(0).verdict), "outside_contest");
}

TEST(Check, NamesEveryFileAndRecordThatCannotCountInFull) {
    ContestRules rules;
    rules.start = kStart;
    rules.end = kStart + 24 * 60;
    // Built with no other logs, so PA9X's locator here falls back to JO01AA.
    const std::string good = log_text({"DL1AA", "JO31AB", {{"PA9X", "1400", "001", "001"}}}, {});
    const Checked checked = check_texts(
        {
            good,
            good,  // the same log handed in twice
            "[REG1TEST;1]\r\nPBand=144 MHz\r\n260502;1400;DL1AA;1;59;001;59;001;;JO31AB;1;;;;\r\n",
            "PCall=PA9X\r\nPWWLo=JO22KD\r\n"
            "260502;1400;DL1AA;1;59;001\r\n"                       // too few fields
            "260502;2500;DL1AA;1;59;002;59;002;;JO31AB;1;;;;\r\n"  // no time
            "260502;1410;DL1AA;1;59;003;59;003;;JO3;1;;;;\r\n"     // no locator
            "260502;1420;;1;59;004;59;004;;JO31AB;1;;;;\r\n",      // no call
            "PCall=ON9Y\r\nPWWLo=JO20AA\r\nPBand=144 MHz\r\n"
            "250101;1000;DL1AA;1;59;001;59;001;;JO31AB;1;;;;\r\n",  // another contest's log
            "just some notes\r\n",
        },
        rules);
    std::vector<std::pair<std::uint32_t, LogProblemKind>> found;
    for (const LogProblem& p : checked.check->logs().problems) {
        found.emplace_back(p.file, p.kind);
    }
    // Problems come in file order, then in record order within a file. The record with an empty
    // call counts as short_record.
    const std::vector<std::pair<std::uint32_t, LogProblemKind>> want = {
        {1, LogProblemKind::copy_of_log},    {2, LogProblemKind::no_call},
        {3, LogProblemKind::no_band},        {3, LogProblemKind::short_record},
        {3, LogProblemKind::bad_time},       {3, LogProblemKind::bad_locator},
        {3, LogProblemKind::short_record},   {4, LogProblemKind::other_contest},
        {5, LogProblemKind::no_contest_log},
    };
    EXPECT_EQ(found, want);
    // Files 2 and 5 yield no log, nor does the copy of file 0 among them.
    ASSERT_EQ(checked.check->logs().logs.size(), 3U);
    const std::vector<QsoVerdict> pa9x = checked.of("PA9X");
    ASSERT_EQ(pa9x.size(), 4U);
    // Records 0, 1 and 3 are the short, timeless and callless ones. Record 2, with the cut
    // locator, is not held to a verdict here.
    EXPECT_EQ(verdict_name(pa9x[0].verdict), "unreadable");
    EXPECT_EQ(verdict_name(pa9x[1].verdict), "unreadable");
    EXPECT_EQ(verdict_name(pa9x[3].verdict), "unreadable");
}
