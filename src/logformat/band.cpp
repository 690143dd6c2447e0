#include "logformat/band.h"

#include <array>
#include <optional>

#include "logformat/text.h"

namespace {

struct Band {
    double low_mhz;
    double high_mhz;
    std::string_view name;
};

// Wide enough to take the usual ways of writing each band ("1,3 GHz", "10 GHz", "76 GHz").
constexpr std::array<Band, 15> kBands = {{
    {50, 54, "50"},
    {69.9, 71, "70"},
    {144, 148, "144"},
    {430, 440, "432"},
    {1240, 1300, "1296"},
    {2300, 2450, "2320"},
    {3300, 3500, "3400"},
    {5650, 5925, "5760"},
    {10000, 10500, "10368"},
    {24000, 24250, "24048"},
    {47000, 47200, "47088"},
    {75500, 81000, "76032"},
    {122000, 123000, "122250"},
    {134000, 141000, "134928"},
    {241000, 250000, "241920"},
}};

// "145", "1,3 GHZ", "432.2MHZ": a number with "." or "," as decimal mark, then MHZ, GHZ or nothing.
std::optional<double> frequency_mhz(std::string_view upper_text) {
    double value = 0;
    double scale = 0;  // 0 before the decimal mark, then the weight of the next digit
    std::size_t pos = 0;
    bool any_digit = false;
    for (; pos < upper_text.size(); ++pos) {
        const char c = upper_text[pos];
        if (is_ascii_digit(c)) {
            any_digit = true;
            if (scale == 0) {
                value = value * 10 + (c - '0');
            } else {
                value += (c - '0') * scale;
                scale /= 10;
            }
        } else if ((c == '.' || c == ',') && scale == 0) {
            scale = 0.1;
        } else {
            break;
        }
    }
    if (!any_digit) {
        return std::nullopt;
    }
    const std::string_view unit = trim_blanks(upper_text.substr(pos));
    if (unit.empty() || unit == "MHZ") {
        return value;
    }
    if (unit == "GHZ") {
        return value * 1000;
    }
    return std::nullopt;
}

}  // namespace

std::string band_key(std::string_view pband) {
    const std::string text = ascii_upper(trim_blanks(pband));
    if (const auto mhz = frequency_mhz(text)) {
        for (const Band& band : kBands) {
            if (*mhz >= band.low_mhz && *mhz <= band.high_mhz) {
                return std::string(band.name);
            }
        }
    }
    return text;
}
