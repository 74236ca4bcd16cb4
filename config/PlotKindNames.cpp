/*
 * Maps plot kinds and settings records to fixed names for messages. Both functions return string
 * literals, so the pointers stay valid and nobody frees them.
 */
#include "config/PlotKindNames.h"

namespace kestrel {

const char* utils_plotKindName(PlotKind kind) {
    switch (kind) {
        case PlotKind::candlestick: return "candlestick";
        case PlotKind::line: return "line";
        case PlotKind::bar: return "bar";
        case PlotKind::scatter: return "scatter";
        case PlotKind::area: return "area";
        case PlotKind::baseline: return "baseline";
        case PlotKind::fillBetween: return "fillBetween";
    }
    // Reached only by a value outside the enumeration, such as one cast from an integer.
    return "unknown";
}

const char* utils_settingsRecordName(const PlotSettings& settings) {
    // The order must follow the alternatives of PlotSettings, as index() picks the name:
    // LineSettings is 1. The assertion below compares only the counts, so a swapped pair would
    // pass.
    static constexpr const char* kNames[] = {"CandlestickSettings", "LineSettings",     "BarSettings", "ScatterSettings",
                                             "AreaSettings",        "BaselineSettings", "FillSettings"};
    static_assert(std::size(kNames) == std::variant_size_v<PlotSettings>);
    return kNames[settings.index()];
}

}  // namespace kestrel
