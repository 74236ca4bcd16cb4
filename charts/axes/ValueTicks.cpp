#include "charts/axes/ValueTicks.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace kestrel {

namespace {

struct Suffix {
    double scale;
    char letter;
    // Added to the decimals after dividing by the scale, so no digit is lost: 1250 with no
    // decimals becomes 1.250, then 1.25K.
    int digits;  // decimal digits the scale moves
};

// Largest first, because format takes the first scale the value reaches.
constexpr std::array<Suffix, 4> kSuffixes{{{1e12, 'T', 12}, {1e9, 'B', 9}, {1e6, 'M', 6}, {1e3, 'K', 3}}};

// Round steps give at most the ticks asked for; the limit only guards degenerate views.
std::size_t limitOf(const ValueTickOptions& options) {
    return static_cast<std::size_t>(std::max({options.maxTicks, options.targetTicks, 1}));
}

// Ticks at both ends of a span have one interval fewer than ticks.
int intervalsOf(int ticks) { return std::max(ticks - 1, 1); }

void trimZeros(std::string& text) {
    // Without a decimal point the zeros are significant: 100 must not become 1.
    if (text.find('.') == std::string::npos) {
        return;
    }
    while (text.back() == '0') {
        text.pop_back();
    }
    if (text.back() == '.') {
        text.pop_back();
    }
}

}  // namespace

double ValueTicks::roundStep(double span, int intervals, int maxIntervals, bool integral) {
    // Written as a negated comparison so that NaN is caught too. A step of 0 then makes multiples
    // return nothing.
    if (!(span > 0.0) || !std::isfinite(span) || intervals < 1) {
        return integral ? 1.0 : 0.0;
    }
    maxIntervals = std::max(maxIntervals, 1);
    const double raw = span / intervals;
    // The power of ten at or below the raw step. A span of 100 in 7 intervals gives 14.29 and so
    // 10; with at most 11 intervals, 10 (10 parts) and 20 (5 parts) are the closest candidates,
    // and 20 wins by ratio.
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double best = 0.0;
    double bestDistance = 0.0;
    for (double scale : {0.1, 1.0, 10.0, 100.0}) {
        for (double m : {1.0, 2.0, 2.5, 5.0}) {
            const double step = m * magnitude * scale;
            // 2.5 itself is not whole, but 25 and 250 are, so that mantissa is allowed from a
            // factor of 10 up.
            if (integral && (step < 1.0 || (m == 2.5 && magnitude * scale < 10.0))) {
                continue;
            }
            const double parts = span / step;
            // The tiny allowance keeps a step that gives exactly maxIntervals parts from being
            // lost to rounding.
            if (parts > maxIntervals * (1.0 + 1e-12)) {
                continue;
            }
            // Logarithms compare by ratio: against 7 intervals, 14 parts and 3.5 parts are equally
            // far off.
            const double distance = std::abs(std::log(parts / intervals));
            if (best == 0.0 || distance < bestDistance) {
                best = step;
                bestDistance = distance;
            }
        }
    }
    if (best == 0.0) {
        // Nothing round fits (a span above maxIntervals steps of 100 times the magnitude
        // cannot happen for finite input); the plain share keeps the count.
        best = span / maxIntervals;
    }
    return best;
}

std::vector<double> ValueTicks::multiples(double lo, double hi, double step, std::size_t limit) {
    std::vector<double> values;
    if (!(step > 0.0) || !std::isfinite(lo) || !std::isfinite(hi)) {
        return values;
    }
    // A little slack so that a tick exactly on an edge is not lost to rounding.
    const double slack = 1e-9 * step;
    const double first = std::ceil((lo - slack) / step);
    const double last = std::floor((hi + slack) / step);
    // Counting in doubles avoids integer overflow for views far from zero, and the limit ends the
    // loop even where adding 1 no longer changes k.
    for (double k = first; k <= last && values.size() < limit; k += 1.0) {
        values.push_back(k * step);
    }
    return values;
}

int ValueTicks::decimalsFor(double step) {
    if (!(step > 0.0) || !std::isfinite(step)) {
        return 0;
    }
    double scaled = step;
    for (int d = 0; d < 15; ++d) {
        // The tolerance is relative, since decimal steps are rarely exact in binary. A step of
        // 0.25 goes through 2.5 to 25 and returns 2.
        if (std::abs(scaled - std::round(scaled)) <= 1e-6 * scaled) {
            return d;
        }
        scaled *= 10.0;
    }
    return 15;
}

std::string ValueTicks::format(double value, int decimals, bool compact) {
    // The suffix is chosen from the rounded value: 999.6 without decimals counts as 1000 and reads
    // 1K rather than 1000.
    const double rounded = std::round(value * std::pow(10.0, decimals)) / std::pow(10.0, decimals);
    std::string text;
    const Suffix* suffix = nullptr;
    if (compact) {
        for (const Suffix& s : kSuffixes) {
            if (std::abs(rounded) >= s.scale) {
                suffix = &s;
                break;
            }
        }
    }
    if (suffix != nullptr) {
        text = fmt::format("{:.{}f}", value / suffix->scale, decimals + suffix->digits);
        trimZeros(text);
        text += suffix->letter;
    } else {
        text = fmt::format("{:.{}f}", value, decimals);
    }
    // Drops the sign only when all digits are zero: -0.00 becomes 0.00, while -0.05 keeps it.
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) {
        text.erase(0, 1);
    }
    return text;
}

std::string ValueTicks::compactReadout(double value) {
    if (!std::isfinite(value)) {
        return {};
    }
    for (const Suffix& s : kSuffixes) {
        // 999995 reads "1.00M", not "1000.00K".
        if (std::abs(value) >= s.scale * (1.0 - 5e-6)) {
            return fmt::format("{:.2f}{}", value / s.scale, s.letter);
        }
    }
    return {};
}

std::vector<AxisTick> ValueTicks::ticks(double lo, double hi, const ValueTickOptions& options) {
    if (!std::isfinite(lo) || !std::isfinite(hi) || !(hi > lo)) {
        return {};
    }
    return options.log ? logTicks(lo, hi, options) : linearTicks(lo, hi, options);
}

std::vector<AxisTick> ValueTicks::linearTicks(double lo, double hi, const ValueTickOptions& options) {
    const double step = roundStep(hi - lo, intervalsOf(options.targetTicks), intervalsOf(options.maxTicks));
    const int decimals = options.decimals.value_or(decimalsFor(step));
    // Steps too fine for plain decimals (data near 1e-30) read in powers of ten.
    constexpr double kFinestPlainStep = 1e-9;
    const bool powers = !options.decimals && step < kFinestPlainStep;
    std::vector<AxisTick> ticks;
    for (double value : multiples(lo, hi, step, limitOf(options))) {
        const double tick = std::abs(value) < 1e-6 * step ? 0.0 : value;
        ticks.push_back({value, powers ? fmt::format("{:.3g}", tick) : format(value, decimals, options.compact)});
    }
    return ticks;
}

std::string ValueTicks::decadeLabel(double mantissa, double exponent, const ValueTickOptions& options) {
    // Far decades as powers of ten: 1e-30 rather than thirty decimals, 1e9 rather than nine
    // zeros (compact labels write thousands to trillions with their letters).
    const double plainAbove = options.compact ? 12.0 : 6.0;
    if (!options.decimals && (exponent < -6.0 || exponent > plainAbove)) {
        return fmt::format("{}e{}", mantissa, exponent);
    }
    const int decimals = options.decimals.value_or(exponent < 0 ? static_cast<int>(-exponent) : 0);
    return format(mantissa * std::pow(10.0, exponent), decimals, options.compact);
}

std::vector<AxisTick> ValueTicks::logTicks(double lo, double hi, const ValueTickOptions& options) {
    std::vector<AxisTick> ticks;
    if (hi - lo < 1.0) {
        // Less than a decade: round steps of the values themselves.
        const double vlo = std::pow(10.0, lo);
        const double vhi = std::pow(10.0, hi);
        const double step = roundStep(vhi - vlo, intervalsOf(options.targetTicks), intervalsOf(options.maxTicks));
        const int decimals = options.decimals.value_or(decimalsFor(step));
        for (double value : multiples(vlo, vhi, step, limitOf(options))) {
            if (value > 0.0) {
                ticks.push_back({std::log10(value), format(value, decimals, options.compact)});
            }
        }
        return ticks;
    }
    const auto maxTicks = limitOf(options);
    const auto decadeTicks = [&](std::initializer_list<double> mantissas, double decadeStep) {
        ticks.clear();
        // Enough candidates to tell a layout with too many ticks, wherever the view starts.
        for (double k : multiples(std::floor(lo), std::ceil(hi), decadeStep, 3 * maxTicks + 3)) {
            for (double m : mantissas) {
                const double position = k + std::log10(m);
                if (position >= lo && position <= hi) {
                    ticks.push_back({position, decadeLabel(m, k, options)});
                }
            }
        }
        return ticks.size() <= maxTicks;
    };
    if (decadeTicks({1.0, 2.0, 5.0}, 1.0) || decadeTicks({1.0}, 1.0)) {
        return ticks;
    }
    // Many decades: every n-th one.
    decadeTicks({1.0}, roundStep(hi - lo, intervalsOf(options.targetTicks), intervalsOf(options.maxTicks), true));
    return ticks;
}

}  // namespace kestrel
