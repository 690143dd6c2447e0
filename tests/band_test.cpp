/*
 * Tests of how a log's band text is read: band_key turns each way a band is written (MHz or GHz
 * with a comma or a point, a frequency inside the band, metres or centimetres) into one key,
 * names_band says whether text names such a band, and band_file_label turns a key into a part of a
 * file name. Each test walks a table of cases, and SCOPED_TRACE prints the input of any case that
 * fails.
 */
#include "logformat/band.h"
#include "rebuild/log_name.h"

#include <gtest/gtest.h>

// Frequencies inside a band land on that band's key, as "145 MHz" and " 144,300MHZ " give "144"
// and "1.2 GHZ" gives "1296". Text that names no band comes back trimmed and uppercased but
// otherwise unchanged: "5M" stays "5M" and " two metres " becomes "TWO METRES". Empty or blank
// text gives "".
TEST(BandKey, NamesTheBandForEveryWayOfWritingIt) {
    struct Case {
        std::string_view pband, key;
    };
    const Case cases[] = {
        {.pband = "144 MHZ", .key = "144"},
        {.pband = "145 MHz", .key = "144"},
        {.pband = "144", .key = "144"},
        {.pband = " 144,300MHZ ", .key = "144"},
        {.pband = "1,3 GHZ", .key = "1296"},
        {.pband = "1.3 GHz", .key = "1296"},
        {.pband = "1296 MHZ", .key = "1296"},
        {.pband = "432 MHZ", .key = "432"},
        {.pband = "50 MHZ", .key = "50"},
        {.pband = "70 MHZ", .key = "70"},
        {.pband = "2,3 GHZ", .key = "2320"},
        {.pband = "3,4 GHZ", .key = "3400"},
        {.pband = "5,7 GHZ", .key = "5760"},
        {.pband = "10 GHZ", .key = "10368"},
        {.pband = "24 GHZ", .key = "24048"},
        {.pband = "47 GHZ", .key = "47088"},
        {.pband = "76 GHZ", .key = "76032"},
        {.pband = "248 GHZ", .key = "241920"},
        {.pband = "1.2 GHZ", .key = "1296"},
        {.pband = "1296", .key = "1296"},
        {.pband = "2320", .key = "2320"},
        {.pband = "10368", .key = "10368"},
        {.pband = "6M", .key = "50"},
        {.pband = "4m", .key = "70"},
        {.pband = "2M", .key = "144"},
        {.pband = "2 m", .key = "144"},
        {.pband = "0,7 M", .key = "432"},
        {.pband = "70CM", .key = "432"},
        {.pband = "23CM", .key = "1296"},
        {.pband = "13CM", .key = "2320"},
        {.pband = "9CM", .key = "3400"},
        {.pband = "6CM", .key = "5760"},
        {.pband = "3CM", .key = "10368"},
        {.pband = "5M", .key = "5M"},
        {.pband = "70 KM", .key = "70 KM"},
        {.pband = " two metres ", .key = "TWO METRES"},
        {.pband = "900 MHZ", .key = "900 MHZ"},
        {.pband = "", .key = ""},
        {.pband = "  ", .key = ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pband);
        EXPECT_EQ(band_key(c.pband), c.key);
    }
}

// True for text that band_key maps to a known band, including a bare key such as "241920" and text
// padded with blanks. False for text band_key returns unchanged ("5M", "900 MHZ", "TWO METRES")
// and for 145 kHz, 28 MHz and the empty string.
TEST(NamesBand, IsTrueForEveryWayOfWritingABandAndOnlyForThose) {
    struct Case {
        std::string_view pband;
        bool band;
    };
    const Case cases[] = {
        {.pband = "144", .band = true},
        {.pband = "145 MHz", .band = true},
        {.pband = "2m", .band = true},
        {.pband = "23cm", .band = true},
        {.pband = "1,3 GHz", .band = true},
        {.pband = "241920", .band = true},
        {.pband = " 50 ", .band = true},
        {.pband = "145 kHz", .band = false},
        {.pband = "5M", .band = false},
        {.pband = "28 MHz", .band = false},  // HF: no band of a VHF/UHF contest
        {.pband = "900 MHZ", .band = false},
        {.pband = "TWO METRES", .band = false},
        {.pband = "", .band = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pband);
        EXPECT_EQ(names_band(c.pband), c.band);
    }
}

// A blank inside a key becomes an underscore, and an empty key becomes "NOBAND", so every band
// gets a label for a file name.
TEST(BandFileLabel, IsSafeAndNamesTheMissingBand) {
    EXPECT_EQ(band_file_label("1296"), "1296");
    EXPECT_EQ(band_file_label("TWO METRES"), "TWO_METRES");
    EXPECT_EQ(band_file_label(""), "NOBAND");
}

// A 300-character unknown band yields only its first 24 characters, which keeps file names short
// however long the PBand line is.
TEST(BandFileLabel, KeepsOnlyTheFirst24BytesOfABandItDoesNotKnow) {
    EXPECT_EQ(band_file_label(std::string(300, '7')), std::string(24, '7'));
}
