// Plots without GL resources, for the data and camera maths: a real data object behind a
// renderer that only records that it was drawn.
#pragma once

#include "charts/plots/BasePlot.h"
#include "charts/plots/LineData.h"
#include "config/Configs.h"
#include "scene/Camera.h"
#include "scene/JointPlotData.h"
#include "scene/SharedXData.h"
#include "scene/ViewportGeometry.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace kestrel {

// Built on the first call and shared by every caller in the process, so a setting changed through
// this reference is still changed for tests that run later.
inline Configs& testConfigs() {
    static Configs configs{PlotOptions{}};
    return configs;
}

// Plots given the same drawLog append their names as they are drawn, so the log reads as the draw
// order.
class FakeLinePlot : public OneValuePlot {
public:
    // The data object is given the vector's address and length, so keep y alive and unresized
    // while the plot is in use. The plot keeps the drawLog pointer too; null turns recording off.
    FakeLinePlot(const std::vector<float>& y, std::vector<std::string>* drawLog = nullptr, std::string name = {})
        : m_data({y.data(), y.size()}), m_drawLog(drawLog), m_name(std::move(name)) {}

    const char* kindName() const override { return "Line"; }
    PlotKind kind() const override { return PlotKind::line; }
    PlotSettings settings() const override { return LineSettings{}; }
    // Throwing makes a test that strays into restyling fail at once, where a null plot would fail
    // somewhere later.
    std::unique_ptr<BasePlot> restyled(ContextResources&, const PlotSettings&) const override {
        throw std::logic_error("A fake plot is not restyled.");
    }
    const std::string& givenName() const override { return m_given; }
    const PriceFormat& priceFormat() const override { return m_format; }
    void draw(const FrameContext&) override {
        if (m_drawLog) {
            m_drawLog->push_back(m_name);
        }
    }
    const OneValueData& getPlotData() const override { return m_data; }
    glm::vec4 getPlotColor() const override { return {1, 0, 0, 1}; }
    // Takes the whole series anew and ignores the last argument. arrays is indexed without a
    // check, so it must hold at least one pointer.
    void updateSeries(const std::vector<const float*>& arrays, std::size_t count, std::size_t) override {
        m_data.setSeries({arrays[0], count});
    }

private:
    LineData m_data;
    std::vector<std::string>* m_drawLog;
    std::string m_name;
    std::string m_given;  // no name given
    PriceFormat m_format;
};

class FakeCandleData : public FourValueData {
public:
    // The count comes from low alone, yet rangeAt reads both arrays at the same index, so high
    // must be at least as long.
    FakeCandleData(const std::vector<float>& low, const std::vector<float>& high)
        : FourValueData(low.size()), m_low{low.data(), low.size()}, m_high{high.data(), high.size()} {}
    HoverValue getDataUnderMouse(int, double, double, bool, std::optional<double>) const override {
        return std::nullopt;
    }
    // i is not checked; it must be below the length of both arrays.
    ValueRange rangeAt(std::size_t i) const override {
        ValueRange range;
        range.widenLow(m_low.data[i]);
        range.widenHigh(m_high.data[i]);
        return range;
    }
    // Both pointers and the base class's count change together: without setCount the count would
    // stay that of the earlier series.
    void setSeries(const float* low, const float* high, std::size_t count) {
        m_low = {low, count};
        m_high = {high, count};
        setCount(count);
    }

private:
    StdPtrVector<float> m_low;
    StdPtrVector<float> m_high;
};

class FakeCandlePlot : public FourValuePlot {
public:
    FakeCandlePlot(const std::vector<float>& low, const std::vector<float>& high) : m_data(low, high) {}
    const char* kindName() const override { return "Candles"; }
    PlotKind kind() const override { return PlotKind::candlestick; }
    PlotSettings settings() const override { return CandlestickSettings{}; }
    std::unique_ptr<BasePlot> restyled(ContextResources&, const PlotSettings&) const override {
        throw std::logic_error("A fake plot is not restyled.");
    }
    const std::string& givenName() const override { return m_given; }
    const PriceFormat& priceFormat() const override { return m_format; }
    void draw(const FrameContext&) override {}
    const FourValueData& getPlotData() const override { return m_data; }
    std::pair<glm::vec4, glm::vec4> getPlotColor() const override { return {}; }
    // Low and high.
    void updateSeries(const std::vector<const float*>& arrays, std::size_t count, std::size_t) override {
        // Both arrays must hold count values, and two pointers must be given.
        m_data.setSeries(arrays[0], arrays[1], count);
    }

private:
    FakeCandleData m_data;
    std::string m_given;  // no name given
    PriceFormat m_format;
};



class FixedGeometry : public ViewportGeometry {
public:
    // Returns the public member, so a test changes the layout by assigning to value, and the next
    // call sees it.
    ViewportLayout layout() const override { return value; }
    ViewportLayout value{800, 600, 1.0, 50, 25, true};
};

// A camera over real joint data, with the collaborators a linked subplot would give it.
struct CameraRig {
    explicit CameraRig(PlotOptions options = {}) : configs(options) {}

    void addLine(const std::vector<float>& y) { data.addPlot(std::make_unique<FakeLinePlot>(y)); }

    Configs configs;
    BackendCameraSettings settings;
    double heightProportion = 1.0;
    FixedGeometry geometry;
    JointPlotData data;
    SharedXData xData;
    CellView view;
    // Declared last because members are built in declaration order: everything passed to the
    // camera exists by then, and the camera is destroyed before any of it.
    Camera camera{configs, view, settings, heightProportion, geometry, data, xData};
};

}  // namespace kestrel
