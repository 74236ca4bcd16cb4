// Axis lines, ticks and gridlines of one linked subplot (and of the shared x axis when it
// is the first subplot), with tick positions kept in step with the camera.
#pragma once

#include "charts/shaders/BufferObject.h"
#include "charts/shaders/Program.h"
#include "charts/shaders/VertexArrayObject.h"
#include "config/BackendSettings.h"

#include <glm/mat4x4.hpp>

#include <QOpenGLFunctions_3_3_Core>

#include <string>
#include <vector>

class Configs;
class LinkedSubplot;
class SharedXData;

struct TickRange {
    double lowest = 0.0;
    double highest = 0.0;
    double step = 0.0;
    double score = 0.0;
    int numTicks = 0;
    bool failed = true;
};

class AxesObject {
public:
    // Ticks the vertex buffer holds: enough for the largest allowed maxNumTicks (50) + 5.
    static constexpr int kMaxTicks = 55;

    AxesObject(Configs& configs, SharedXData& sharedXData, LinkedSubplot& subplot, QOpenGLFunctions_3_3_Core& gl);
    AxesObject(const AxesObject&) = delete;
    AxesObject& operator=(const AxesObject&) = delete;

    void drawAxes(glm::mat4& transform, const std::string& toDraw);
    void drawXAxesAndTicks(glm::mat4& transform);
    void drawYAxesAndTicks(glm::mat4& transform, glm::mat4& other, double heightProportion);
    void drawXTicks(glm::mat4& transform);
    void drawYTicks(glm::mat4& transform, glm::mat4 other, double heightProportion);
    void drawTicksAndGridlines(glm::mat4& transform, float startPos, float tickDelta, int startAtLowestIdx, int isX,
                               float axisPos, const BackendAxisSettings& settings);
    void drawXTickLabels(glm::mat4& transform, float startPos, float tickDelta, int startAtLowestIdx, float axisPos);
    void drawYTickLabels(glm::mat4& transform, float startPos, float tickDelta, int startAtLowestIdx, float axisPos,
                         double heightProportion);

    void initXTicks(int numDatapoints);
    void initYTicks();
    static TickRange tickFinder(double dmin, double dmax, int numTicks, int minTicks, int maxTicks);
    int getNumTicksShown(const std::string& axisName) const;
    double roundToCandleWidth(double x) const;
    void updateXTicksZoom();
    void updateXTicksPan();
    void updateYTicksZoom();
    void updateYTicksPan();
    void bindAxesVAO() { m_axesVAO.bind(); }
    void bindTickVAO() { m_tickVAO.bind(); }

    // Label texts of the ticks shown now, in tick order (empty for ticks without a label).
    std::vector<std::string> xTickLabels() const;
    std::vector<std::string> yTickLabels() const;

    double m_xTickStart = 0.0;
    double m_xTickDelta = 0.0;
    double m_yTickStart = 0.0;
    double m_yTickDelta = 0.0;

private:
    double dataSpacing() const;

    Configs& m_configs;
    SharedXData& m_sharedXData;
    LinkedSubplot& m_linkedSubplot;
    QOpenGLFunctions_3_3_Core& m_gl;
    Program m_axesProgram;
    Program m_tickProgram;
    VertexArrayObject m_axesVAO;
    VertexArrayObject m_tickVAO;
    std::vector<float> m_axesVertices;
    std::vector<float> m_tickVertices;
    BufferObject m_axesVBO;
    BufferObject m_tickVBO;
};
