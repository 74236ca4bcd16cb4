// Renderer side of a plot: owns the GPU resources and draws each frame.
#pragma once

#include "charts/FrameContext.h"
#include "charts/plots/BasePlotData.h"
#include "config/Settings.h"

#include <glm/vec4.hpp>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace kestrel {

class ContextResources;

// The newest value of a plot tagged on the y axis (a candle plot's last price), in its colour.
struct LastValueTag {
    float value = 0.0f;
    glm::vec4 color{};
};

class BasePlot {
public:
    BasePlot() : m_id(nextId()) {}
    virtual ~BasePlot() = default;
    // The call that made it, and the record it draws with now.
    virtual PlotKind kind() const = 0;
    virtual PlotSettings settings() const = 0;
    // The same plot, its series as they are now, drawn with `settings`. Refuses
    // (std::invalid_argument) the record of another kind and one its data cannot be drawn with.
    virtual std::unique_ptr<BasePlot> restyled(ContextResources& resources, const PlotSettings& settings) const = 0;
    // The arrays live data last gave it (seriesArrays() of them), and its colour index (null
    // without one): what a positional update of other plots keeps for it.
    virtual std::vector<const float*> currentArrays() const { return {}; }
    virtual const std::uint8_t* currentColorIndex() const { return nullptr; }
    // Its newest value as a tag on the y axis, when its kind and settings ask for one.
    virtual std::optional<LastValueTag> lastValueTag() const { return std::nullopt; }
    // Names it among the plots of the process, for the host's handle; a restyled plot takes
    // the id of the one it replaces.
    std::uint64_t id() const { return m_id; }
    void setId(std::uint64_t id) { m_id = id; }
    // A hidden plot is not drawn, fitted, read out or listed in the legend.
    bool visible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    virtual void draw(const FrameContext& frame) = 0;
    virtual const BasePlotData& getPlotData() const = 0;
    // Swatch colours of its legend entry, left and right.
    virtual std::pair<glm::vec4, glm::vec4> legendColors() const = 0;
    // Overlays (markers) are drawn over the subplot's series without being one of them:
    // they never set up the view and their datapoint count is not the subplot's.
    virtual bool isOverlay() const { return false; }
    // Half the height of its markers in the band's normalised units (the band is 2 high),
    // for a view `viewWidth` datapoints wide whose plot area is `aspectRatio` times wider
    // than high; 0 for plots without markers.
    virtual double markerHalfHeight(double /*viewWidth*/, double /*aspectRatio*/) const { return 0.0; }
    // The popup's lines for a value this plot's data read out: one unlabelled line by default.
    virtual std::vector<PopupLine> popupLines(const std::variant<OhlcValues, double>& value) const {
        const double* single = std::get_if<double>(&value);
        return {{std::string(), single != nullptr ? *single : 0.0}};
    }
    // The same, written short for the line of values at the top of the pane ("O", "H", "L",
    // "C" for a candle).
    virtual std::vector<PopupLine> compactLines(const std::variant<OhlcValues, double>& value) const {
        return popupLines(value);
    }
    // The close a datapoint's value holds, for a plot of prices that change from one to the
    // next (candles); none for the others.
    virtual std::optional<double> closeOf(const std::variant<OhlcValues, double>& /*value*/) const {
        return std::nullopt;
    }
    // What the value popup calls a plot without a legend name: the name it was given, or its
    // kind's.
    virtual const char* kindName() const = 0;
    virtual const std::string& givenName() const = 0;
    // Listed in the popup and the line of values (a reference line is not).
    virtual bool readsOut() const { return true; }
    // How its values read out, as its settings give it.
    virtual const PriceFormat& priceFormat() const = 0;
    std::string popupName() const { return givenName().empty() ? kindName() : givenName(); }
    // Its values are quantities (volumes): the y labels read compactly ("40K") unless the axis
    // settings say otherwise.
    virtual bool showsQuantities() const { return false; }
    // Steps a plot with display modes to its next one.
    virtual void cycleMode() {}
    // Live data: the arrays its series is made of (none for an overlay, whose points stay).
    virtual std::size_t seriesArrays() const { return 0; }
    // Refuses (std::invalid_argument) new values its kind cannot draw, before any plot of the
    // subplot changes: `arrays` are seriesArrays() non-null arrays of `count` datapoints.
    virtual void checkUpdate(const std::vector<const float*>& /*arrays*/, std::size_t /*count*/,
                             std::size_t /*from*/) const {}
    // Its values open the value popup (candles do), ahead of the plots added before it.
    virtual bool leadsPopup() const { return false; }
    // Made with a colour index per datapoint: live data brings its index array after the values.
    virtual bool takesColorIndex() const { return false; }
    // Refuses (std::invalid_argument) indices from `from` on that lie past its palette.
    virtual void checkColorIndex(const std::uint8_t* /*index*/, std::size_t /*count*/, std::size_t /*from*/) const {}
    // Its colour index now is `index`, of `count` datapoints (before updateSeries).
    virtual void updateColorIndex(const std::uint8_t* /*index*/, std::size_t /*count*/) {}
    // Its series now holds `count` datapoints at `arrays` (the host's, perhaps moved), those
    // from `from` on new or changed. An overlay only learns the subplot's new count.
    virtual void updateSeries(const std::vector<const float*>& arrays, std::size_t count, std::size_t from) = 0;

private:
    static std::uint64_t nextId() {
        static std::atomic<std::uint64_t> next{1};
        return next++;
    }
    std::uint64_t m_id;
    bool m_visible = true;
};

class OneValuePlot : public BasePlot {
public:
    const OneValueData& getPlotData() const override = 0;
    virtual glm::vec4 getPlotColor() const = 0;
    std::pair<glm::vec4, glm::vec4> legendColors() const override { return {getPlotColor(), getPlotColor()}; }
};

class FourValuePlot : public BasePlot {
public:
    const FourValueData& getPlotData() const override = 0;
    // Up colour, down colour.
    virtual std::pair<glm::vec4, glm::vec4> getPlotColor() const = 0;
    std::pair<glm::vec4, glm::vec4> legendColors() const override { return getPlotColor(); }
};

}  // namespace kestrel
