// Where value ticks go and how they read: round steps (1, 2, 2.5 or 5 times a power of
// ten), 1-2-5 decades on a log scale, and compact labels (40K, 1.2M). Pure maths: the same
// view always gives the same ticks, so panning never moves them off their values.
#pragma once

#include "charts/axes/XTickSource.h"

#include <optional>
#include <string>
#include <vector>

namespace kestrel {

struct ValueTickOptions {
    int targetTicks = 8;
    int maxTicks = 12;
    std::optional<int> decimals;  // fixed by the axis settings, else following the step
    bool compact = false;         // 40K, 1.2M, 3.5B for large numbers
    bool log = false;             // positions are log10 of the values
};

class ValueTicks {
public:
    // Ticks within [lo, hi] (axis units), labelled.
    static std::vector<AxisTick> ticks(double lo, double hi, const ValueTickOptions& options);
    // The round step that divides `span` into the number of parts nearest `intervals` (by
    // ratio) and at most `maxIntervals`; with `integral`, never below 1 and never 2.5.
    static double roundStep(double span, int intervals, int maxIntervals, bool integral = false);
    // Multiples of `step` within [lo, hi], computed as k * step so that zero is exact; the
    // first `limit` of them.
    static std::vector<double> multiples(double lo, double hi, double step, std::size_t limit);
    // Decimals that tell the multiples of `step` apart.
    static int decimalsFor(double step);
    // `value` with `decimals` decimals, compacted to K, M, B or T when asked and large
    // enough; never "-0".
    static std::string format(double value, int decimals, bool compact);
    // A quantity read out at a glance, as its compact axis labels it: "4.00M", "12.35K"; empty
    // below a thousand (or not finite), where it reads as it is.
    static std::string compactReadout(double value);

private:
    static std::vector<AxisTick> linearTicks(double lo, double hi, const ValueTickOptions& options);
    static std::vector<AxisTick> logTicks(double lo, double hi, const ValueTickOptions& options);
    // The label of mantissa x 10^exponent on a log axis.
    static std::string decadeLabel(double mantissa, double exponent, const ValueTickOptions& options);
};

}  // namespace kestrel
