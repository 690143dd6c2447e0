#include "logformat/band.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>

#include "logformat/text.h"

namespace {

struct Band {
    double low_mhz;
    double high_mhz;
    std::string_view name;
};

// Wide enough to take the usual ways of writing each band ("1,2 GHz", "10 GHz", "76 GHz").
constexpr std::array<Band, 15> kBands = {{
    {50, 54, "50"},
    {69.9, 71, "70"},
    {144, 148, "144"},
    {430, 440, "432"},
    {1200, 1300, "1296"},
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

// Bands as loggers name them by wavelength ("2M", "70CM"), in centimetres.
struct Wavelength {
    double cm;
    std::string_view name;
};

constexpr std::array<Wavelength, 9> kWavelengths = {{
    {600, "50"},
    {400, "70"},
    {200, "144"},
    {70, "432"},
    {23, "1296"},
    {13, "2320"},
    {9, "3400"},
    {6, "5760"},
    {3, "10368"},
}};

// "145", "1,3 GHZ", "432.2MHZ", "70 CM": a number with "." or "," as decimal mark, then its unit,
// blanks around it dropped.
struct Measure {
    double value = 0;
    std::string_view unit;
};

std::optional<Measure> read_measure(std::string_view upper_text) {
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
    return Measure{.value = value, .unit = trim_blanks(upper_text.substr(pos))};
}

// The band's name a frequency (no unit, MHZ or GHZ) or a wavelength (M or CM) gives.
std::optional<std::string_view> band_name(const Measure& measure) {
    std::optional<double> mhz;
    std::optional<double> cm;
    if (measure.unit.empty() || measure.unit == "MHZ") {
        mhz = measure.value;
    } else if (measure.unit == "GHZ") {
        mhz = measure.value * 1000;
    } else if (measure.unit == "M") {
        cm = measure.value * 100;
    } else if (measure.unit == "CM") {
        cm = measure.value;
    }
    for (const Band& band : kBands) {
        if (mhz && *mhz >= band.low_mhz && *mhz <= band.high_mhz) {
            return band.name;
        }
    }
    for (const Wavelength& wavelength : kWavelengths) {
        // "0,7 M" reads as a hair over 70 cm.
        constexpr double kSameCm = 0.01;
        if (cm && std::abs(*cm - wavelength.cm) < kSameCm) {
            return wavelength.name;
        }
    }
    return std::nullopt;
}

}  // namespace

std::string band_key(std::string_view pband) {
    const std::string text = ascii_upper(trim_blanks(pband));
    if (const auto measure = read_measure(text)) {
        if (const auto name = band_name(*measure)) {
            return std::string(*name);
        }
    }
    return text;
}

bool names_band(std::string_view pband) {
    const std::string key = band_key(pband);
    return std::any_of(kBands.begin(), kBands.end(),
                       [&](const Band& band) { return band.name == key; });
}

std::tuple<int, unsigned long, std::string_view> band_order(std::string_view key) {
    unsigned long mhz = 0;
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), mhz);
    if (!key.empty() && error == std::errc() && end == key.data() + key.size()) {
        return {0, mhz, key};
    }
    return {key.empty() ? 2 : 1, 0, key};
}
