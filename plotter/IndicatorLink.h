// An indicator as the chart keeps it: the computer of its values, the plots that draw them
// (library-owned arrays the plots view) and the pane it made, if it made one.
#pragma once

#include "config/Settings.h"
#include "scene/IndicatorComputer.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace kestrel {

class LinkedSubplot;

class IndicatorLink {
public:
    // What one of its plots draws: outputs of the computer; a histogram is coloured by the
    // sign of its values.
    struct Drawn {
        std::uint64_t plot = 0;
        std::vector<int> outputs;  // indices of the computer's outputs
        bool coloredBySign = false;
    };

    // What each kind draws, back to front (fills and histograms, then the lines), and the
    // guides across its pane; its name; how its values read out; whether it takes a pane of
    // its own unless told.
    static std::vector<Drawn> layoutOf(IndicatorKind kind);
    static std::vector<double> guidesOf(IndicatorKind kind);
    static const char* nameOf(IndicatorKind kind);
    static PriceFormat formatOf(IndicatorKind kind);
    static bool ownPaneByDefault(IndicatorKind kind);
    // The y range its pane is fixed to (oscillators: 0 to 100), if any.
    static std::optional<std::pair<double, double>> fixedRangeOf(IndicatorKind kind);

    IndicatorLink(const IndicatorSettings& settings, std::uint64_t source, std::optional<std::uint64_t> volume)
        : m_computer(settings), m_source(source), m_volume(volume) {}

    IndicatorComputer& computer() { return m_computer; }
    const IndicatorComputer& computer() const { return m_computer; }
    std::uint64_t source() const { return m_source; }
    std::optional<std::uint64_t> volume() const { return m_volume; }
    // The plot whose removal removes the whole indicator: its first line.
    std::uint64_t mainPlot() const { return m_main; }
    void setMainPlot(std::uint64_t id) { m_main = id; }
    std::vector<Drawn>& drawn() { return m_drawn; }
    bool draws(std::uint64_t plot) const;
    // The pane made for it (null: it draws in a pane of the host's), and the one its guides are in.
    LinkedSubplot* pane() const { return m_pane; }
    void setPane(LinkedSubplot* pane) { m_pane = pane; }
    LinkedSubplot* guidePane() const { return m_guidePane; }
    void setGuidePane(LinkedSubplot* pane) { m_guidePane = pane; }

    // Sign colours brought to `size` datapoints after the computer's outputs, those from
    // `changedFrom` on made again.
    void grow(std::size_t size, std::size_t changedFrom);
    // The arrays plot `d` draws now, its colour index last when it takes one.
    std::vector<SeriesArray> arraysOf(const Drawn& d) const;

private:
    IndicatorComputer m_computer;
    std::uint64_t m_source;
    std::optional<std::uint64_t> m_volume;
    std::uint64_t m_main = 0;
    std::vector<Drawn> m_drawn;
    std::vector<std::uint8_t> m_signs;  // 0 at or above zero, 1 below
    LinkedSubplot* m_pane = nullptr;
    LinkedSubplot* m_guidePane = nullptr;
};

}  // namespace kestrel
