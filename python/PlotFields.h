// The keywords of each plot kind's settings record, shared by the plot calls and
// Plot.set_settings so that the two can never drift.
#pragma once

#include "python/BindingSupport.h"

#include <tuple>

namespace binding {

// Declared without a body: a record with no specialisation below fails to compile where its fields
// are asked for, as the return type cannot be deduced. The type is auto because each record yields
// a tuple of its own type. A new settings record needs its own specialisation, visible before the
// first use.
template <class Record>
auto plotFields();

// A full specialisation is an ordinary function, so inline is what lets several source files
// include this header without duplicate definitions. The list does not depend on mode: the candle
// widths and the lineMode fields are both in it whichever mode is set.
template <>
inline auto plotFields<kestrel::CandlestickSettings>() {
    using kestrel::CandlestickSettings;
    return std::make_tuple(KESTREL_FIELD(CandlestickSettings, upColor),
                           KESTREL_FIELD(CandlestickSettings, downColor),
                           KESTREL_FIELD(CandlestickSettings, mode),
                           KESTREL_FIELD(CandlestickSettings, candleWidthRatio),
                           KESTREL_FIELD(CandlestickSettings, capWidthRatio),
                           KESTREL_FIELD(CandlestickSettings, lineModeLinewidth),
                           KESTREL_FIELD(CandlestickSettings, lineModeMiterLimit),
                           KESTREL_FIELD(CandlestickSettings, lineModeBasicLine),
                           KESTREL_FIELD(CandlestickSettings, name),
                           KESTREL_FIELD(CandlestickSettings, priceFormat),
                           KESTREL_FIELD(CandlestickSettings, lastPriceTag),
                           KESTREL_FIELD(CandlestickSettings, palette));
}

// The fields here are plain color and width, where the area and baseline records use longer names
// such as lineWidth, so code shared between kinds cannot count on one spelling. Of the records
// here, only this one lists readout.
template <>
inline auto plotFields<kestrel::LineSettings>() {
    using kestrel::LineSettings;
    return std::make_tuple(KESTREL_FIELD(LineSettings, color),
                           KESTREL_FIELD(LineSettings, width),
                           KESTREL_FIELD(LineSettings, miterLimit),
                           KESTREL_FIELD(LineSettings, basicLine),
                           KESTREL_FIELD(LineSettings, name),
                           KESTREL_FIELD(LineSettings, priceFormat),
                           KESTREL_FIELD(LineSettings, readout));
}

// Like the candlestick record, this one ends with a palette; the other kinds list none.
template <>
inline auto plotFields<kestrel::BarSettings>() {
    using kestrel::BarSettings;
    return std::make_tuple(KESTREL_FIELD(BarSettings, color),
                           KESTREL_FIELD(BarSettings, widthRatio),
                           KESTREL_FIELD(BarSettings, minValue),
                           KESTREL_FIELD(BarSettings, name),
                           KESTREL_FIELD(BarSettings, priceFormat),
                           KESTREL_FIELD(BarSettings, palette));
}

// One line colour goes with two fill colours, top and bottom, each a separate entry that can be
// named without the others.
template <>
inline auto plotFields<kestrel::AreaSettings>() {
    using kestrel::AreaSettings;
    return std::make_tuple(KESTREL_FIELD(AreaSettings, lineColor),
                           KESTREL_FIELD(AreaSettings, topColor),
                           KESTREL_FIELD(AreaSettings, bottomColor),
                           KESTREL_FIELD(AreaSettings, lineWidth),
                           KESTREL_FIELD(AreaSettings, name),
                           KESTREL_FIELD(AreaSettings, priceFormat));
}

// Line and fill colours come in pairs, above and below base, while a single lineWidth serves both
// sides. A colour added for one side needs its partner listed too.
template <>
inline auto plotFields<kestrel::BaselineSettings>() {
    using kestrel::BaselineSettings;
    return std::make_tuple(KESTREL_FIELD(BaselineSettings, base),
                           KESTREL_FIELD(BaselineSettings, aboveLineColor),
                           KESTREL_FIELD(BaselineSettings, aboveFillColor),
                           KESTREL_FIELD(BaselineSettings, belowLineColor),
                           KESTREL_FIELD(BaselineSettings, belowFillColor),
                           KESTREL_FIELD(BaselineSettings, lineWidth),
                           KESTREL_FIELD(BaselineSettings, name),
                           KESTREL_FIELD(BaselineSettings, priceFormat));
}

// Three names are listed: firstName and secondName besides the name that every record here has.
// They are separate entries, so none stands in for another.
template <>
inline auto plotFields<kestrel::FillSettings>() {
    using kestrel::FillSettings;
    return std::make_tuple(KESTREL_FIELD(FillSettings, firstAboveColor),
                           KESTREL_FIELD(FillSettings, firstBelowColor),
                           KESTREL_FIELD(FillSettings, firstName),
                           KESTREL_FIELD(FillSettings, secondName),
                           KESTREL_FIELD(FillSettings, name),
                           KESTREL_FIELD(FillSettings, priceFormat));
}

// Both marker sizes are listed along with fixedSize, so the list itself makes no choice between
// them and either can be named whatever fixedSize holds.
template <>
inline auto plotFields<kestrel::ScatterSettings>() {
    using kestrel::ScatterSettings;
    return std::make_tuple(KESTREL_FIELD(ScatterSettings, shape),
                           KESTREL_FIELD(ScatterSettings, color),
                           KESTREL_FIELD(ScatterSettings, fixedSize),
                           KESTREL_FIELD(ScatterSettings, markerSizeFixed),
                           KESTREL_FIELD(ScatterSettings, markerSizeFree),
                           KESTREL_FIELD(ScatterSettings, name),
                           KESTREL_FIELD(ScatterSettings, priceFormat));
}

}  // namespace binding
