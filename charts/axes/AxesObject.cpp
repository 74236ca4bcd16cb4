#include "charts/axes/AxesObject.h"

#include "charts/axes/AxisTickLabels.h"
#include "config/Configs.h"
#include "config/FatalError.h"
#include "scene/LinkedSubplot.h"
#include "scene/SharedXData.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <iostream>

AxesObject::AxesObject(Configs& configs, SharedXData& sharedXData, LinkedSubplot& subplot,
                       QOpenGLFunctions_3_3_Core& gl)
    : m_configs(configs),
      m_sharedXData(sharedXData),
      m_linkedSubplot(subplot),
      m_gl(gl),
      m_axesProgram("axes_vertex.shader", "axes_fragment.shader", gl),
      m_tickProgram("axes_tick_vertex.shader", "axes_fragment.shader", gl),
      m_axesVAO(gl),
      m_tickVAO(gl),
      m_axesVertices{-1, -1, -1, 1, -1, -1, 1, -1, 1, -1, 1, 1},
      m_axesVBO(gl),
      m_tickVBO(gl) {
    m_axesProgram.setupAndBindProgram();
    m_tickProgram.setupAndBindProgram();
    for (int k = 0; k < kMaxTicks; ++k) {
        m_tickVertices.insert(m_tickVertices.end(), {static_cast<float>(k), 1.0f, static_cast<float>(k), -1.0f});
    }

    m_axesVAO.setup();
    m_axesVBO.upload(m_axesVertices.data(), m_axesVertices.size() * sizeof(float), GL_STATIC_DRAW);
    m_gl.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    m_gl.glEnableVertexAttribArray(0);
    m_axesVAO.unBind();

    m_tickVAO.setup();
    m_tickVBO.upload(m_tickVertices.data(), m_tickVertices.size() * sizeof(float), GL_STATIC_DRAW);
    m_gl.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    m_gl.glEnableVertexAttribArray(0);
    m_tickVAO.unBind();
}

double AxesObject::dataSpacing() const { return m_linkedSubplot.m_jointPlotData.getDelta(); }

double AxesObject::roundToCandleWidth(double x) const {
    const double s = dataSpacing();
    return std::floor(x / s) * s;
}

void AxesObject::drawAxes(glm::mat4& transform, const std::string& toDraw) {
    m_axesVAO.bind();
    m_axesProgram.bind();
    m_axesProgram.setUniformMatrix4fc("axes_viewport_transform", transform);
    if (toDraw == "x") {
        m_axesProgram.setUniform4f("lineColor", m_linkedSubplot.m_xAxisSettings.axisColor);
        m_gl.glLineWidth(m_linkedSubplot.m_xAxisSettings.axisLinewidth);
        m_gl.glDrawArrays(GL_LINES, 2, 2);
    } else if (toDraw == "y") {
        m_axesProgram.setUniform4f("lineColor", m_linkedSubplot.m_yAxisSettings.axisColor);
        m_gl.glLineWidth(m_linkedSubplot.m_yAxisSettings.axisLinewidth);
        m_gl.glDrawArrays(GL_LINES, m_configs.plotOptions.axisRight ? 4 : 0, 2);
    } else {
        utils_exitWithMessage("CRITICAL ERROR: `toDraw` value not recognised.");
    }
}

void AxesObject::drawTicksAndGridlines(glm::mat4& transform, float startPos, float tickDelta, int startAtLowestIdx,
                                       int isX, float axisPos, const BackendAxisSettings& settings) {
    m_tickVAO.bind();
    m_tickProgram.bind();
    const bool axisRight = m_configs.plotOptions.axisRight;
    const float tickHeight = isX != 0 ? settings.tickSize : (axisRight ? -settings.tickSize : settings.tickSize);
    m_tickProgram.setUniformMatrix4fc("axes_viewport_transform", transform);
    m_tickProgram.setUniform1f("tickHeight", tickHeight);
    m_tickProgram.setUniform1f("startPos", startPos);
    m_tickProgram.setUniform1f("tickDelta", tickDelta);
    m_tickProgram.setUniform1i("startAtLowestIdx", startAtLowestIdx);
    m_tickProgram.setUniform1i("isX", isX);
    m_tickProgram.setUniform1f("axisPos", axisPos);
    // Never beyond the ticks the buffer holds, whatever maxNumTicks says.
    const int count = 2 * std::min(settings.maxNumTicks + 5, kMaxTicks);
    if (settings.showGridline) {
        m_tickProgram.setUniform4f("lineColor", settings.gridlineColor);
        m_tickProgram.setUniform1i("isGridline", 1);
        m_gl.glLineWidth(settings.gridlineWidth);
        m_gl.glDrawArrays(GL_LINES, 0, count);
    }
    if (settings.showTicks) {
        m_tickProgram.bind();
        m_tickProgram.setUniform4f("lineColor", settings.axisColor);
        m_tickProgram.setUniform1i("isGridline", 0);
        m_gl.glLineWidth(settings.tickLinewidth);
        m_gl.glDrawArrays(GL_LINES, 0, count);
    }
}

void AxesObject::updateXTicksZoom() {
    const BackendAxisSettings& x = m_linkedSubplot.m_xAxisSettings;
    const int n = getNumTicksShown(m_configs.plotOptions.axisRight ? "xright" : "xleft");
    const double s = dataSpacing();
    if (n > x.maxNumTicks) {
        m_xTickDelta = std::floor(2.0 * m_xTickDelta / s) * s;
    } else if (n < x.minNumTicks && s <= m_xTickDelta / 2.0) {
        m_xTickDelta = std::floor((m_xTickDelta / 2.0) / s) * s;
    }
}

void AxesObject::updateXTicksPan() {
    const Camera& camera = m_linkedSubplot.m_camera;
    const double d = m_xTickDelta;
    if (m_configs.plotOptions.axisRight) {
        const double right = camera.m_xMax;
        if (m_xTickStart + d < right) {
            m_xTickStart += std::floor((right - m_xTickStart) / d) * d;
        } else if (m_xTickStart > right) {
            m_xTickStart -= d;
        }
    } else {
        const double left = camera.m_xMin;
        if (m_xTickStart - d > left) {
            m_xTickStart -= std::floor((m_xTickStart - left) / d) * d;
        } else if (m_xTickStart < left) {
            m_xTickStart += d;
        }
    }
}

void AxesObject::updateYTicksZoom() {
    const BackendAxisSettings& y = m_linkedSubplot.m_yAxisSettings;
    const int n = getNumTicksShown("y");
    if (n > y.maxNumTicks) {
        m_yTickDelta *= 2.0;
    } else if (n < y.minNumTicks) {
        m_yTickDelta *= 0.5;
    }
}

void AxesObject::updateYTicksPan() {
    const double d = m_yTickDelta;
    const double bottom = m_linkedSubplot.m_camera.m_yMin;
    if (m_yTickStart - d > bottom) {
        m_yTickStart -= std::floor((m_yTickStart - bottom) / d) * d;
    }
    if (m_yTickStart < bottom) {
        m_yTickStart += d;
    }
}

void AxesObject::drawXAxesAndTicks(glm::mat4& transform) {
    updateXTicksZoom();
    updateXTicksPan();
    drawXTicks(transform);
}

void AxesObject::drawXTicks(glm::mat4& transform) {
    const Camera& camera = m_linkedSubplot.m_camera;
    const double width = camera.m_xMax - camera.m_xMin;
    const float startNDC = static_cast<float>((m_xTickStart - camera.m_xMin) * 2.0 / width - 1.0);
    const float deltaNDC = static_cast<float>(m_xTickDelta * 2.0 / width);
    const int startAtLowestIdx = m_configs.plotOptions.axisRight ? 0 : 1;
    drawTicksAndGridlines(transform, startNDC, deltaNDC, startAtLowestIdx, 1, -1.0f, m_linkedSubplot.m_xAxisSettings);
    drawXTickLabels(transform, startNDC, deltaNDC, startAtLowestIdx, -1.0f - m_linkedSubplot.m_yAxisSettings.tickSize);
}

void AxesObject::drawYAxesAndTicks(glm::mat4& transform, glm::mat4& other, double heightProportion) {
    updateYTicksZoom();
    updateYTicksPan();
    drawYTicks(transform, other, heightProportion);
}

void AxesObject::drawYTicks(glm::mat4& transform, glm::mat4, double heightProportion) {
    const Camera& camera = m_linkedSubplot.m_camera;
    const double height = camera.m_yMax - camera.m_yMin;
    const float startNDC = static_cast<float>((m_yTickStart - camera.m_yMin) * 2.0 / height - 1.0);
    const float deltaNDC = static_cast<float>(m_yTickDelta * 2.0 / height);
    const float axisPos = m_configs.plotOptions.axisRight ? 1.0f : -1.0f;
    drawTicksAndGridlines(transform, startNDC, deltaNDC, 1, 0, axisPos, m_linkedSubplot.m_yAxisSettings);
    drawYTickLabels(transform, startNDC, deltaNDC, 1,
                    axisPos + axisPos * m_linkedSubplot.m_yAxisSettings.tickSize * 0.5f, heightProportion);
}

std::vector<std::string> AxesObject::xTickLabels() const {
    const bool axisRight = m_configs.plotOptions.axisRight;
    const int n = getNumTicksShown(axisRight ? "xright" : "xleft");
    const double dir = axisRight ? -1.0 : 1.0;
    const double s = dataSpacing();
    const int numDatapoints = m_linkedSubplot.m_jointPlotData.getNumDatapoints();

    std::vector<int> tickIndex(std::max(n, 0));
    std::vector<int> labelled;
    for (int i = 0; i < n; ++i) {
        tickIndex[i] = static_cast<int>(std::round(m_xTickStart / s + (m_xTickDelta / s) * i * dir));
        if (tickIndex[i] >= 0 && tickIndex[i] < numDatapoints) {
            labelled.push_back(tickIndex[i]);
        }
    }
    std::vector<std::string> labels(tickIndex.size());
    if (m_sharedXData.getDateType() == SharedXData::timePoint) {
        const std::vector<std::string> texts = m_sharedXData.getXTickLabelDatetime(labelled);
        std::size_t next = 0;
        for (int i = 0; i < n && next < texts.size(); ++i) {
            if (tickIndex[i] >= 0 && tickIndex[i] < numDatapoints) {
                labels[i] = texts[next++];
            }
        }
        return labels;
    }
    for (int i = 0; i < n; ++i) {
        if (tickIndex[i] >= 0 && tickIndex[i] < numDatapoints) {
            labels[i] = m_sharedXData.getXTickLabelStr(tickIndex[i]);
        }
    }
    return labels;
}

std::vector<std::string> AxesObject::yTickLabels() const {
    const int n = getNumTicksShown("y");
    // Labels without a configured precision get two decimals.
    const int decimals = m_linkedSubplot.m_yAxisSettings.tickLabelDecimalPlaces.value_or(2);
    std::vector<std::string> labels;
    labels.reserve(std::max(n, 0));
    const float start = static_cast<float>(m_yTickStart);
    const float delta = static_cast<float>(m_yTickDelta);
    for (int i = 0; i < n; ++i) {
        labels.push_back(fmt::format("{:.{}f}", start + delta * static_cast<float>(i), decimals));
    }
    return labels;
}

void AxesObject::drawXTickLabels(glm::mat4& transform, float startPos, float tickDelta, int startAtLowestIdx,
                                 float axisPos) {
    AxisTickLabels& text = m_linkedSubplot.m_axisTickLabels;
    const std::vector<std::string> labels = xTickLabels();
    const int written = text.xWriteTextToBuffer(labels, 0);
    text.drawXTickLabels(transform, startPos, tickDelta, axisPos, written, startAtLowestIdx);
}

void AxesObject::drawYTickLabels(glm::mat4& transform, float startPos, float tickDelta, int startAtLowestIdx,
                                 float axisPos, double heightProportion) {
    AxisTickLabels& text = m_linkedSubplot.m_axisTickLabels;
    const std::vector<std::string> labels = yTickLabels();
    const int written = text.yWriteTextToBuffer(labels, 0);
    text.drawYTickLabels(transform, startPos, tickDelta, axisPos, written, startAtLowestIdx, heightProportion);
}

int AxesObject::getNumTicksShown(const std::string& axisName) const {
    const Camera& camera = m_linkedSubplot.m_camera;
    double q;
    if (axisName == "xleft") {
        q = (camera.m_xMax - m_xTickStart) / m_xTickDelta;
    } else if (axisName == "xright") {
        q = (m_xTickStart - camera.m_xMin) / m_xTickDelta;
    } else if (axisName == "y") {
        q = (camera.m_yMax - m_yTickStart) / m_yTickDelta;
    } else {
        utils_exitWithMessage("CRITICAL ERROR: axisName " + axisName + " not recognised.");
    }
    if (std::isnan(q)) {
        return 0;
    }
    // Bounded by what can be drawn, so a degenerate view never builds huge label lists.
    return static_cast<int>(std::clamp(std::ceil(q), 0.0, static_cast<double>(kMaxTicks)));
}

void AxesObject::initXTicks(int numDatapoints) {
    const double s = dataSpacing();
    const Camera& camera = m_linkedSubplot.m_camera;
    m_xTickStart = m_configs.plotOptions.axisRight ? s * numDatapoints : 0.0;
    const double width = camera.m_xMax - camera.m_xMin;
    m_xTickDelta = std::floor((width / m_linkedSubplot.m_xAxisSettings.initNumTicks) / s) * s;
    // Fewer spacings in view than ticks asked for: one datapoint apart at least.
    m_xTickDelta = std::max(m_xTickDelta, s);
}

void AxesObject::initYTicks() {
    const Camera& camera = m_linkedSubplot.m_camera;
    const BackendAxisSettings& y = m_linkedSubplot.m_yAxisSettings;
    double lo = camera.m_yMin;
    double hi = camera.m_yMax;
    if (!(hi > lo)) {
        // An empty range has no ticks to find: widen it by a unit on each side.
        lo -= 1.0;
        hi += 1.0;
    }
    const TickRange r = tickFinder(lo, hi, std::max(y.initNumTicks, 2), y.minNumTicks, y.maxNumTicks);
    if (!r.failed) {
        m_yTickStart = r.lowest;
        m_yTickDelta = r.step;
        return;
    }
    // No candidate satisfied the limits: the rough step from the lowest multiple below.
    const double rough = (hi - lo) / (std::max(y.initNumTicks, 2) - 1);
    m_yTickDelta = rough;
    m_yTickStart = std::floor(lo / rough) * rough;
}

TickRange AxesObject::tickFinder(double dmin, double dmax, int numTicks, int minTicks, int maxTicks) {
    TickRange best;
    const double range = dmax - dmin;
    if (range <= 0.0 || numTicks < 2) {
        std::cerr << "CRITCAL ERROR: Invalid input: dmax must be greater than dmin, and numTicks must be > 1"
                  << std::endl;
        return best;
    }
    const double rough = range / (numTicks - 1);
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    static const double multipliers[] = {0.01, 0.025, 0.05, 0.1, 0.2, 0.25, 0.4, 0.5, 0.75,
                                         1,    2,     4,    5,   3,   7,    6,   8,   9};
    for (double c : multipliers) {
        const double step = c * magnitude;
        const int count = static_cast<int>(std::ceil(range / step));
        if (count < minTicks || count > maxTicks || rough / 10.0 > step) {
            continue;
        }
        const double lo = std::floor(dmin / step) * step;
        double hi = lo + (numTicks - 1) * step;
        if (dmax > hi) {
            hi = lo + std::ceil((dmax - lo) / step) * step;
        }
        if (dmin < lo || hi < dmax) {
            continue;
        }
        const double score = range / (hi - lo) - std::abs((hi - lo) - range) / range;
        if (best.failed || score > best.score) {
            best = {lo, hi, step, score, numTicks, false};
        }
    }
    return best;
}
