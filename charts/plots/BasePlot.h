// Renderer side of a plot: owns the GPU resources and draws each frame.
#pragma once

#include "charts/FrameContext.h"
#include "charts/plots/BasePlotData.h"

#include <glm/vec4.hpp>

#include <utility>

class BasePlot {
public:
    virtual ~BasePlot() = default;
    virtual void draw(const FrameContext& frame) = 0;
    virtual const BasePlotData& getPlotData() const = 0;
    // Swatch colours of its legend entry, left and right.
    virtual std::pair<glm::vec4, glm::vec4> legendColors() const = 0;
    // Overlays (markers) are drawn over the subplot's series without being one of them:
    // they never set up the view and their datapoint count is not the subplot's.
    virtual bool isOverlay() const { return false; }
    // Steps a plot with display modes to its next one.
    virtual void cycleMode() {}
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
