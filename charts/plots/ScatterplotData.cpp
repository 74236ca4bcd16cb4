#include "charts/plots/ScatterplotData.h"

ScatterplotData::ScatterplotData(ScatterIndices indices, StdPtrVector<float> y) : OneValueData(y.size), m_y(y) {
    if (auto* converted = std::get_if<std::vector<int>>(&indices)) {
        m_convertedIndices = std::move(*converted);
        m_xIndices = {m_convertedIndices.data(), m_convertedIndices.size()};
    } else {
        m_xIndices = std::get<StdPtrVector<int>>(indices);
    }
    m_indexSet.insert(m_xIndices.data, m_xIndices.data + m_xIndices.size);
}

void ScatterplotData::extendJointRange(std::vector<float>& jointMin, std::vector<float>& jointMax,
                                       std::size_t from) const {
    for (std::uint64_t j = 0; j < m_xIndices.size; ++j) {
        const int k = m_xIndices.data[j];
        // Refused by the plotting interface; never written outside the vectors.
        if (k >= 0 && static_cast<std::size_t>(k) >= from && static_cast<std::size_t>(k) < jointMin.size()) {
            extendAt(jointMin, jointMax, static_cast<std::size_t>(k), m_y.data[j], m_y.data[j]);
        }
    }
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
