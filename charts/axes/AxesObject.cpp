#include "charts/axes/AxesObject.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace {

// The unit box's edges as line pairs: left, bottom, right.
const float kAxesVertices[] = {-1, -1, -1, 1, -1, -1, 1, -1, 1, -1, 1, 1};

std::vector<float> tickVertices() {
    std::vector<float> vertices;
    for (int k = 0; k < AxesObject::kMaxTicks; ++k) {
        vertices.insert(vertices.end(), {static_cast<float>(k), 1.0f, static_cast<float>(k), -1.0f});
    }
    return vertices;
}

}  // namespace

AxesObject::AxesObject(ShaderPrograms& programs, bool axisRight,
                       const BackendAxisSettings& xSettings, const BackendAxisSettings& ySettings,
                       const XTickLabelSource& xLabels, AxisTickLabels& tickLabels)
    : m_programs(programs),
      m_axisRight(axisRight),
      m_xSettings(xSettings),
      m_ySettings(ySettings),
      m_xLabels(xLabels),
      m_tickLabels(tickLabels),
      m_axesVBO(kAxesVertices, sizeof(kAxesVertices), GL_STATIC_DRAW) {
    m_axesVAO.bind();
    m_axesVBO.bind();
    m_axesVAO.setVertexAttribute(0, 2);

    const std::vector<float> ticks = tickVertices();
    m_tickVAO.bind();
    m_tickVBO.upload(ticks.data(), ticks.size() * sizeof(float), GL_STATIC_DRAW);
    m_tickVAO.setVertexAttribute(0, 2);
    glBindVertexArray(0);
}

void AxesObject::drawAxisLine(const glm::mat4& transform, Axis axis) {
    const AxesProgram& program = m_programs.axes();
    const BackendAxisSettings& settings = axis == Axis::x ? m_xSettings : m_ySettings;
    m_axesVAO.bind();
    program.bind();
    program.setTransform(transform);
    program.setLineColor(settings.axisColor);
    glLineWidth(settings.options.axisLinewidth);
    const int first = axis == Axis::x ? 2 : (m_axisRight ? 4 : 0);
    glDrawArrays(GL_LINES, first, 2);
}

void AxesObject::drawTicksAndGridlines(const glm::mat4& transform, const TickPlacement& placement,
                                       const BackendAxisSettings& settings) {
    const AxisSettings& s = settings.options;
    const TickProgram& program = m_programs.ticks();
    m_tickVAO.bind();
    program.bind();
    program.setTransform(transform);
    program.setPlacement(placement);
    program.setTickHeight(placement.isX || !m_axisRight ? s.tickSize : -s.tickSize);
    // Never beyond the ticks the buffer holds, whatever maxNumTicks says.
    const int count = 2 * std::clamp(s.maxNumTicks + 5, 0, kMaxTicks);
    if (s.showGridline) {
        program.setLines(settings.gridlineColor, true);
        glLineWidth(s.gridlineWidth);
        glDrawArrays(GL_LINES, 0, count);
    }
    if (s.showTicks) {
        program.setLines(settings.axisColor, false);
        glLineWidth(s.tickLinewidth);
        glDrawArrays(GL_LINES, 0, count);
    }
}

int AxesObject::ticksIn(double span, double delta) {
    const double q = span / delta;
    if (std::isnan(q)) {
        return 0;
    }
    // Bounded by what can be drawn, so a degenerate view never builds huge label lists.
    return static_cast<int>(std::clamp(std::ceil(q), 0.0, static_cast<double>(kMaxTicks)));
}

int AxesObject::xTicksShown(const FrameContext& frame) const {
    return ticksIn(m_axisRight ? m_xTickStart - frame.xMin : frame.xMax - m_xTickStart, m_xTickDelta);
}

int AxesObject::yTicksShown(const FrameContext& frame) const {
    return ticksIn(frame.yMax - m_yTickStart, m_yTickDelta);
}

bool AxesObject::jumped(int shown, const AxisSettings& settings) {
    return shown > 2 * settings.maxNumTicks || shown < settings.minNumTicks / 2;
}

void AxesObject::updateXTicks(const FrameContext& frame) {
    const int n = xTicksShown(frame);
    if (jumped(n, m_xSettings.options)) {
        initXTicks(frame);
        return;
    }
    // Zoom: keep the tick count within its limits, in whole datapoints.
    if (n > m_xSettings.options.maxNumTicks) {
        m_xTickDelta = std::floor(2.0 * m_xTickDelta);
    } else if (n < m_xSettings.options.minNumTicks && m_xTickDelta >= 2.0) {
        m_xTickDelta = std::floor(m_xTickDelta / 2.0);
    }
    // Pan: move the first tick by whole tick spacings so it stays at the view's edge.
    const double d = m_xTickDelta;
    if (m_axisRight) {
        if (m_xTickStart + d < frame.xMax) {
            m_xTickStart += std::floor((frame.xMax - m_xTickStart) / d) * d;
        } else if (m_xTickStart > frame.xMax) {
            m_xTickStart -= std::ceil((m_xTickStart - frame.xMax) / d) * d;
        }
    } else {
        if (m_xTickStart - d > frame.xMin) {
            m_xTickStart -= std::floor((m_xTickStart - frame.xMin) / d) * d;
        } else if (m_xTickStart < frame.xMin) {
            m_xTickStart += std::ceil((frame.xMin - m_xTickStart) / d) * d;
        }
    }
}

void AxesObject::updateYTicks(const FrameContext& frame) {
    const int n = yTicksShown(frame);
    if (jumped(n, m_ySettings.options)) {
        initYTicks(frame);
        return;
    }
    if (n > m_ySettings.options.maxNumTicks) {
        m_yTickDelta *= 2.0;
    } else if (n < m_ySettings.options.minNumTicks) {
        m_yTickDelta *= 0.5;
    }
    const double d = m_yTickDelta;
    if (m_yTickStart - d > frame.yMin) {
        m_yTickStart -= std::floor((m_yTickStart - frame.yMin) / d) * d;
    }
    if (m_yTickStart < frame.yMin) {
        m_yTickStart += std::ceil((frame.yMin - m_yTickStart) / d) * d;
    }
}

void AxesObject::drawXAxis(const FrameContext& frame, const glm::mat4& transform) {
    drawAxisLine(transform, Axis::x);
    const double width = frame.xMax - frame.xMin;
    const TickPlacement ticks{static_cast<float>((m_xTickStart - frame.xMin) * 2.0 / width - 1.0),
                              static_cast<float>(m_xTickDelta * 2.0 / width), -1.0f, m_axisRight ? 0 : 1, true};
    drawTicksAndGridlines(transform, ticks, m_xSettings);
    TickPlacement labels = ticks;
    labels.axisPos = -1.0f - m_ySettings.options.tickSize;
    m_tickLabels.draw(frame, transform, xTickLabels(frame), labels, m_xSettings.fontColor);
}

void AxesObject::drawYAxisLine(const glm::mat4& transform) { drawAxisLine(transform, Axis::y); }

void AxesObject::drawYAxis(const FrameContext& frame, const glm::mat4& transform) {
    drawAxisLine(transform, Axis::y);
    const double height = frame.yMax - frame.yMin;
    const float axisPos = m_axisRight ? 1.0f : -1.0f;
    const TickPlacement ticks{static_cast<float>((m_yTickStart - frame.yMin) * 2.0 / height - 1.0),
                              static_cast<float>(m_yTickDelta * 2.0 / height), axisPos, 1, false};
    drawTicksAndGridlines(transform, ticks, m_ySettings);
    TickPlacement labels = ticks;
    labels.axisPos = axisPos + axisPos * m_ySettings.options.tickSize * 0.5f;
    m_tickLabels.draw(frame, transform, wholeYTickLabels(frame), labels, m_ySettings.fontColor);
}

std::vector<std::string> AxesObject::xTickLabels(const FrameContext& frame) const {
    const int n = xTicksShown(frame);
    const double dir = m_axisRight ? -1.0 : 1.0;

    std::vector<int> labelled;
    std::vector<bool> hasLabel(static_cast<std::size_t>(n), false);
    for (int i = 0; i < n; ++i) {
        const double index = std::round(m_xTickStart + m_xTickDelta * i * dir);
        if (index >= 0 && index < frame.numDatapoints) {
            labelled.push_back(static_cast<int>(index));
            hasLabel[i] = true;
        }
    }
    const std::vector<std::string> texts = m_xLabels.tickLabels(labelled);
    std::vector<std::string> labels(static_cast<std::size_t>(n));
    std::size_t next = 0;
    for (int i = 0; i < n && next < texts.size(); ++i) {
        if (hasLabel[i]) {
            labels[i] = texts[next++];
        }
    }
    return labels;
}

std::vector<std::string> AxesObject::yTickLabels(const FrameContext& frame) const {
    const int n = yTicksShown(frame);
    // Labels without a configured precision get two decimals.
    const int decimals = m_ySettings.options.tickLabelDecimalPlaces.value_or(2);
    std::vector<std::string> labels;
    labels.reserve(static_cast<std::size_t>(n));
    // In double: a label near a million must not lose the cents a float cannot hold there.
    for (int i = 0; i < n; ++i) {
        labels.push_back(fmt::format("{:.{}f}", m_yTickStart + m_yTickDelta * i, decimals));
    }
    return labels;
}

std::vector<std::string> AxesObject::wholeYTickLabels(const FrameContext& frame) const {
    std::vector<std::string> labels = yTickLabels(frame);
    // A label stands centred on its tick, as tall as a digit.
    const double halfHeight = 0.5 * m_tickLabels.atlas().digitHeight();
    const double pixelsPerUnit = frame.bandHeight / (frame.yMax - frame.yMin);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const double tick = (m_yTickStart + static_cast<double>(i) * m_yTickDelta - frame.yMin) * pixelsPerUnit;
        if (tick - halfHeight < 0.0 || tick + halfHeight > frame.bandHeight) {
            labels[i].clear();
        }
    }
    return labels;
}

double AxesObject::yAxisMarginNeeded(const FrameContext& frame) const {
    // Labels start a quarter tick size of the plot width beyond the plot's edge (the tick
    // size is in axis units, which span the plot width twice); the margin m must hold that
    // offset, t / 4 * (W - m), and the widest label, with a pixel or two to spare.
    constexpr double kSpare = 2.0;
    const double quarterTick = 0.25 * m_ySettings.options.tickSize;
    const double widest = m_tickLabels.widestLabel(wholeYTickLabels(frame));
    return (quarterTick * frame.windowWidth + widest + kSpare) / (1.0 + quarterTick);
}

void AxesObject::initXTicks(const FrameContext& frame) {
    const double width = frame.xMax - frame.xMin;
    m_xTickDelta = std::floor(width / m_xSettings.options.initNumTicks);
    // Fewer datapoints in view than ticks asked for: one datapoint apart at least.
    m_xTickDelta = std::max(m_xTickDelta, 1.0);
    // The ticks are anchored at the data's far end (axis on the right) or its start, and
    // counted from the one at the view's edge, so a view set in one step is ticked at once.
    if (m_axisRight) {
        const double end = frame.numDatapoints;
        m_xTickStart = end + std::floor((frame.xMax - end) / m_xTickDelta) * m_xTickDelta;
    } else {
        m_xTickStart = std::ceil(frame.xMin / m_xTickDelta) * m_xTickDelta;
    }
}

void AxesObject::initYTicks(const FrameContext& frame) {
    const AxisSettings& y = m_ySettings.options;
    double lo = frame.yMin;
    double hi = frame.yMax;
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
