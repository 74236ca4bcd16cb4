#include "charts/plots/CandlestickData.h"

CandlestickData::CandlestickData(Configs& configs, const float* open, std::size_t openSize, const float* high,
                                 std::size_t highSize, const float* low, std::size_t lowSize, const float* close,
                                 std::size_t closeSize)
    : FourValueData(openSize),
      m_open{open, openSize},
      m_high{high, highSize},
      m_low{low, lowSize},
      m_close{close, closeSize},
      m_configs(configs) {}

HoverValue CandlestickData::getDataUnderMouse(int index, double yMouse, double tolerance, bool alwaysReturn,
                                              std::optional<double>) const {
    const double low = m_low[index];
    const double high = m_high[index];
    if (alwaysReturn || (yMouse > low - tolerance && yMouse < high + tolerance)) {
        return OhlcValues{m_open[index], m_high[index], m_low[index], m_close[index]};
    }
    return std::nullopt;
}
