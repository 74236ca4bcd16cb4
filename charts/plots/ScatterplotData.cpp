#include "charts/plots/ScatterplotData.h"

#include "scene/SharedXData.h"

ScatterplotData::ScatterplotData(const ScatterX& x, const float* y, std::size_t count, const SharedXData& xData)
    : OneValueData(count), m_y{y, count} {
    if (const auto* indices = std::get_if<StdPtrVector<int>>(&x)) {
        m_xIndices = *indices;
    } else {
        m_convertedIndices = x.index() == 1 ? xData.convertDateToIndex(std::get<1>(x).get())
                                            : xData.convertDateToIndex(std::get<2>(x).get());
        m_xIndices = {m_convertedIndices.data(), m_convertedIndices.size()};
    }
    m_indexSet.insert(m_xIndices.data, m_xIndices.data + m_xIndices.size);
}

HoverValue ScatterplotData::getDataUnderMouse(int index, double yMouse, double tolerance, bool alwaysReturn,
                                              std::optional<double>) const {
    if (m_indexSet.count(index) == 0) {
        return std::nullopt;
    }
    for (int j = 0; j < static_cast<int>(m_xIndices.size); ++j) {
        if (m_xIndices[j] != index) {
            continue;
        }
        const double h = m_y[j];
        if (alwaysReturn || (yMouse > h - tolerance && yMouse < h + tolerance)) {
            return h;
        }
        return std::nullopt;
    }
    return std::nullopt;
}
