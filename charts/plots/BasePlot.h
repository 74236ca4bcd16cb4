// Renderer side of a plot: owns the GPU resources and draws each frame.
#pragma once

#include "charts/plots/BasePlotData.h"

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <utility>

class Camera;

class BasePlot {
public:
    virtual ~BasePlot() = default;
    virtual void draw(glm::mat4& ndcMatrix, Camera& camera) = 0;
    virtual const BasePlotData& getPlotData() const = 0;
};

class OneValuePlot : public BasePlot {
public:
    const OneValueData& getPlotData() const override = 0;
    virtual glm::vec4 getPlotColor() const = 0;
};

class FourValuePlot : public BasePlot {
public:
    const FourValueData& getPlotData() const override = 0;
    // Up colour, down colour.
    virtual std::pair<glm::vec4, glm::vec4> getPlotColor() const = 0;
};
