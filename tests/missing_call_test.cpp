/*
 * Tests three steps for a call sign reported as missing: normalizing what was typed, searching for
 * it in semicolon-separated record lines, and turning it into a file-name stem.
 * normalize_missing_call gives a base form and a portable form. matches_missing_call takes that
 * pair, so each match test first builds it from text.
 */
#include "logformat/call_sign.h"
#include "rebuild/log_name.h"
#include "scan/call_fields.h"

#include <gtest/gtest.h>

// Every case expects the portable form to be the base plus "/P", even when the base is empty. So
// an input of only "/p" gives base "" and portable "/P".
TEST(NormalizeMissingCall, TrimsUpperCasesAndDropsAFinalPortableSuffix) {
    struct Case {
        std::string_view entered, base;
    };
    // Only lowercase ASCII is raised: the byte 0xE9 stays as it is while the x after it becomes X.
    // A "/M" suffix is kept, and a "/P" that has more text after it is not dropped.
    const Case cases[] = {
        {.entered = "pa1abc", .base = "PA1ABC"},
        {.entered = "pa1abc/p", .base = "PA1ABC"},
        {.entered = " \tPA1ABC/P\r\n", .base = "PA1ABC"},
        {.entered = "OE/PA3XYZ", .base = "OE/PA3XYZ"},  // "/P" inside stays
        {.entered = "dl1abc/m", .base = "DL1ABC/M"},
        {.entered = "", .base = ""},
        {.entered = "   ", .base = ""},
        {.entered = "/p", .base = ""},
        {.entered = "\xe9x", .base = "\xe9X"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entered);
        const MissingCall call = normalize_missing_call(c.entered);
        EXPECT_EQ(call.base, c.base);
        EXPECT_EQ(call.portable, std::string(c.base) + "/P");
    }
}

// A match must be a whole field, with a ';' after it, on a line that starts with digits. A quoted
// call, a call joined to other letters, and a call that is the last text of the line all fail.
TEST(MatchesMissingCall, FindsEitherFormBetweenSeparatorsOnRecordLines) {
    const MissingCall call = normalize_missing_call("PA1ABC");
    struct Case {
        std::string_view line;
        bool want;
    };
    // The last case shows that the search goes on past a field that merely contains the call
    // twice, and finds the exact field later.
    const Case cases[] = {
        {.line = "20260506;1412;PA1ABC;1;59;001", .want = true},
        {.line = "20260506;1412;PA1ABC/P;1;59;001", .want = true},
        {.line = "20260506;1412;DL1X;1;59;PA1ABC;001", .want = true},  // any field alone
        {.line = "20260506;1412;PA1ABC/M;1;59;001", .want = false},
        {.line = "20260506;1412;XPA1ABC;1;59;001", .want = false},
        {.line = "20260506;1412;PA1ABCD;PA1ABC/PX;", .want = false},
        {.line = "20260506;1412;PA1ABC", .want = false},  // last text, no separator after it
        {.line = "20260506;1412;\"PA1ABC\";1", .want = false},
        {.line = "2026A506;1412;PA1ABC;1", .want = false},
        {.line = "PCALL=;PA1ABC;", .want = false},
        {.line = "20260506;PA1ABCPA1ABC;PA1ABC;1", .want = true},  // a later hit still counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(matches_missing_call(c.line, call), c.want);
    }
}

// With an empty base, neither the empty field nor the "/P" field in this line may count, so an
// empty call never matches.
TEST(MatchesMissingCall, EmptyBaseMatchesNothing) {
    EXPECT_FALSE(matches_missing_call("20260506;1412;;/P;59", normalize_missing_call(" /p ")));
}

// Each byte that is not an ASCII letter, digit or '-' becomes one '_'. In "../X Y-1\xe9" that is
// both dots, the slash, the blank and the final byte, giving "___X_Y-1_".
TEST(FileNameStem, ReplacesEverythingButLettersDigitsAndDash) {
    EXPECT_EQ(file_name_stem("PA/DL1ABC"), "PA_DL1ABC");
    EXPECT_EQ(file_name_stem("../X Y-1\xe9"), "___X_Y-1_");
}

// A base that is exactly a reserved device name gets a trailing '_'. Near misses such as COM10,
// CONS, XCON or NUL- stay unchanged, and in "CON." the dot is replaced first, so no second '_' is
// added.
TEST(FileNameStem, NeverGivesAWindowsDeviceName) {
    struct Case {
        std::string_view base, stem;
    };
    const Case cases[] = {
        {.base = "CON", .stem = "CON_"},    {.base = "PRN", .stem = "PRN_"},
        {.base = "AUX", .stem = "AUX_"},    {.base = "NUL", .stem = "NUL_"},
        {.base = "COM1", .stem = "COM1_"},  {.base = "COM9", .stem = "COM9_"},
        {.base = "LPT1", .stem = "LPT1_"},  {.base = "LPT9", .stem = "LPT9_"},
        {.base = "CON.", .stem = "CON_"},  // already safe: the dot went first
        {.base = "COM10", .stem = "COM10"}, {.base = "CONS", .stem = "CONS"},
        {.base = "NUL-", .stem = "NUL-"},   {.base = "XCON", .stem = "XCON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        EXPECT_EQ(file_name_stem(c.base), c.stem);
    }
}
