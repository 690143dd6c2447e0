/*
 * Tests the reading and writing of semicolon-separated QSO records. split_record reads a line into
 * fields under quote rules, and join_record and append_record write fields back, quoting only
 * where needed. QsoRecord keeps all its fields in one shared text, and the round-trip test ties
 * the two directions together. The last tests cover record-line detection, ASCII upper-casing and
 * line splitting.
 */
#include "logformat/qso_record.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "logformat/text.h"

using Fields = std::vector<std::string>;

// A quote only starts quoting at the start of a field. A doubled quote inside stands for one
// quote, and text after the closing quote is added to the field. An unclosed quote runs to the end
// of the line, where the field gets a trailing newline. Blanks are kept, and a NUL byte is
// ordinary data.
TEST(SplitRecord, FollowsSeparatorAndQuoteRules) {
    struct Case {
        std::string_view line;
        Fields want;
    };
    const Case cases[] = {
        {.line = "a;b;;c;", .want = {"a", "b", "", "c", ""}},
        {.line = "", .want = {""}},
        {.line = "\"x;y\";z", .want = {"x;y", "z"}},
        {.line = "\"say \"\"hi\"\"\";2", .want = {"say \"hi\"", "2"}},
        {.line = "ab\"cd;e", .want = {"ab\"cd", "e"}},
        {.line = "\"ab\"cd;e", .want = {"abcd", "e"}},  // text after the closing quote joins
        {.line = "a;\"open;b", .want = {"a", "open;b\n"}},
        {.line = "a;\"\"", .want = {"a", ""}},
        {.line = " a ; b ", .want = {" a ", " b "}},
        {.line = std::string_view("a\0b;c", 5), .want = {std::string("a\0b", 3), "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(split_record(c.line), c.want);
    }
}

// With a limit, splitting stops after that many fields, even inside an unclosed quote. A line of a
// million separators gives back only kQsoFieldCount empty fields.
TEST(SplitRecord, StopsAfterTheFieldsAskedFor) {
    EXPECT_EQ(split_record("a;b;c", 2), (Fields{"a", "b"}));
    EXPECT_EQ(split_record("\"x;y\";z;w", 1), (Fields{"x;y"}));
    EXPECT_EQ(split_record("a;\"open;b", 5), (Fields{"a", "open;b\n"}));
    EXPECT_EQ(split_record(std::string(1000000, ';'), kQsoFieldCount), Fields(kQsoFieldCount));
}

// Fourteen separators make fifteen fields, and call and locator are read at the positions named in
// qso_field.
TEST(SplitRecord, GivesFifteenFieldsForACompleteRecord) {
    const Fields fields = split_record("20260506;1412;PA1ABC;1;59;001;59;012;;JO22KD;55;;N;;");
    ASSERT_EQ(fields.size(), kQsoFieldCount);
    EXPECT_EQ(fields[qso_field::kCall], "PA1ABC");
    EXPECT_EQ(fields[qso_field::kLocator], "JO22KD");
    EXPECT_EQ(fields[qso_field::kDuplicate], "");
}

// A field is quoted when it holds ';', a quote or a line break, and quotes inside it are doubled.
// A record built from fewer values is still written as fifteen fields, which explains the run of
// separators.
TEST(JoinRecord, QuotesOnlyFieldsThatNeedIt) {
    const QsoRecord record({"260506", "", "x;y", "a\"b", "cr\rlf\n"});
    EXPECT_EQ(join_record(record), "260506;;\"x;y\";\"a\"\"b\";\"cr\rlf\n\";;;;;;;;;;");
    const QsoRecord plain({"260506", "1200", "DL1ABC", "1", "59", "001"});
    EXPECT_EQ(join_record(plain), "260506;1200;DL1ABC;1;59;001;;;;;;;;;");
    // A field to quote well into a record is found as one at its start is.
    const std::string far(40, 'x');
    const QsoRecord late(
        {"260506", far, "1", "2", "3", "4", "5", "6", "7", "8", "9", "a", "b", "c", "\"d"});
    // The fifteenth value "\"d" is written as an opening quote, the doubled inner quote, d, and a
    // closing quote.
    EXPECT_EQ(join_record(late), "260506;" + far + ";1;2;3;4;5;6;7;8;9;a;b;c;\"\"\"d\"");
}

// Short records are copied in pieces of a fixed size: fields shorter and longer than a piece,
// and records short and long, come out whole after what the line held.
TEST(JoinRecord, AppendsFieldsOfEveryLengthWhole) {
    // The lengths fall on both sides of 16 and of 80, so fields and whole records fall just under,
    // at and just over those sizes. The "kept;" prefix must survive each append.
    for (const std::size_t length : {0, 15, 16, 17, 40, 80, 81, 200}) {
        SCOPED_TRACE(length);
        const std::string field(length, 'x');
        const QsoRecord record(
            {"260506", "1200", field, "1", "", "001", "", "", "", "", "", "", "", "", field + "N"});
        std::string line = "kept;";
        append_record(line, record);
        EXPECT_EQ(line, "kept;260506;1200;" + field + ";1;;001;;;;;;;;;" + field + "N");
    }
}

// Splitting the joined line must give back every value unchanged. The values include lone and
// doubled quotes, a separator, a newline, non-ASCII bytes and a blank.
TEST(JoinRecord, SplitGivesTheFieldsBack) {
    const QsoFields values = {"", ";", "\"", "\"\"", "a\"", "\"a", "x;\"y", "\n", "\xff\xe9", " "};
    const Fields fields = split_record(join_record(QsoRecord(values)));
    EXPECT_EQ(fields, Fields(values.begin(), values.end()));
}

// field(i) returns each field's own part of the shared text, so empty fields between others stay
// empty. The unequal record has the same text laid end to end ("abc...last") but split
// differently, so records compare by field, not just by text.
TEST(QsoRecord, KeepsEachFieldApartInItsSharedText) {
    const QsoRecord record({"a", "", "bc", "", "", "", "", "", "", "", "", "", "", "", "last"});
    EXPECT_EQ(record.field(0), "a");
    EXPECT_EQ(record.field(1), "");
    EXPECT_EQ(record.field(2), "bc");
    EXPECT_EQ(record.field(14), "last");
    EXPECT_EQ(QsoRecord().field(7), "");
    EXPECT_NE(record,
              QsoRecord({"ab", "", "c", "", "", "", "", "", "", "", "", "", "", "", "last"}));
}

// A record's text lies in the record itself up to a size and elsewhere beyond it: at, just past
// and far past that size, copies and moves keep every field, and a record moved from is empty.
TEST(QsoRecord, KeepsItsFieldsWhenCopiedOrMovedWhateverTheirLength) {
    for (const std::size_t length : {0, 1, 8, 55, 56, 57, 300}) {
        SCOPED_TRACE(length);
        const std::string long_field(length, 'x');
        const QsoRecord record(
            {"260506", long_field, "DL1ABC", "", "", "", "", "", "", "", "", "", "", "", "N"});
        QsoRecord copy = record;
        EXPECT_EQ(copy, record);
        EXPECT_EQ(copy.field(1), long_field);
        QsoRecord moved = std::move(copy);
        EXPECT_EQ(moved, record);
        EXPECT_EQ(copy, QsoRecord());  // NOLINT(bugprone-use-after-move): empty is what is asked
        copy = moved;
        moved = QsoRecord();
        EXPECT_EQ(copy.field(14), "N");
        // joined_fields lays the fields end to end with no separator, so one check covers every
        // field of the copy after the move and the reset.
        EXPECT_EQ(copy.joined_fields(), "260506" + long_field + "DL1ABCN");
        EXPECT_EQ(moved.joined_fields(), "");
    }
}

// Five digits is the least that counts: four digits fail, and a letter among the first five fails
// even when digits follow it.
TEST(RecordLine, NeedsFiveLeadingDigits) {
    EXPECT_TRUE(is_record_line("20260506;1412"));
    EXPECT_TRUE(is_record_line("12345"));
    EXPECT_FALSE(is_record_line("2026A;1412"));
    EXPECT_FALSE(is_record_line("1234"));
    EXPECT_FALSE(is_record_line("PCALL=PA1ABC"));
    EXPECT_FALSE(is_record_line("[QSORecords;12]"));
}

// Only a to z change; the 0xE9 bytes and the punctuation next to the lowercase range stay as they
// are.
TEST(AsciiUpper, ChangesOnlyLowercaseLatinLetters) {
    EXPECT_EQ(ascii_upper("pa1abc/p Jn58tb"), "PA1ABC/P JN58TB");
    EXPECT_EQ(ascii_upper("\xe9t\xe9{}`~"), "\xe9T\xe9{}`~");
}

// LF, CRLF and a lone CR each end one line. "\n\n" gives an empty line, and the text after the
// last break is still a line.
TEST(ForEachLine, TakesLfCrLfAndLoneCr) {
    std::vector<std::string> lines;
    for_each_line("a\r\nb\rc\nd\n\ne", [&](std::string_view line) { lines.emplace_back(line); });
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "d", "", "e"}));
}
