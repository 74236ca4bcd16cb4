/*
 * Keeps views of the four price arrays and answers hover queries from them; replacing the series
 * swaps all four views and the count together.
 */
#include "charts/plots/CandlestickData.h"

namespace kestrel {

CandlestickData::CandlestickData(const OhlcSeries& series)
    : FourValueData(series.size()),
      m_open(series.open),
      m_high(series.high),
      m_low(series.low),
      m_close(series.close) {}

void CandlestickData::setSeries(const OhlcSeries& series) {
    m_open = series.open;
    m_high = series.high;
    m_low = series.low;
    m_close = series.close;
    setCount(series.size());
}

HoverValue CandlestickData::getDataUnderMouse(int index, double yMouse, double tolerance, bool alwaysReturn,
                                              std::optional<double>) const {
    const double low = m_low[index];
    const double high = m_high[index];
    // Both bounds are exclusive: with low 10, high 12 and tolerance 0.5, 12.4 hits and 12.5
    // misses. A NaN bound fails the test, so such a candle answers only under alwaysReturn.
    if (alwaysReturn || (yMouse > low - tolerance && yMouse < high + tolerance)) {
        return OhlcValues{m_open[index], m_high[index], m_low[index], m_close[index]};
    }
    return std::nullopt;
}

}  // namespace kestrel
