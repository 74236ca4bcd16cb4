#include "charts/axes/AxesObject.h"

#include "charts/axes/ValueTicks.h"
#include "charts/shaders/TickProgram.h"
#include "charts/shaders/AxesProgram.h"

#include <algorithm>
#include <cmath>

namespace kestrel {

namespace {

// The unit box's edges as line pairs: left, bottom, right.
const float kAxesVertices[] = {-1, -1, -1, 1, -1, -1, 1, -1, 1, -1, 1, 1};

// Taken from the tick program, so the vertex slots built here and the clamps below follow its
// limit when it changes.
constexpr int kMaxTicks = TickPlacedProgram::kMaxTicks;

// A vertical line pair per tick slot k, from (k, 1) to (k, -1): the tick shaders place slot k.
struct TickVertices {
    float vertices[kMaxTicks * 4];
};

// Four floats per slot, filled at compile time: slot 3 takes elements 12 to 15 with 3, 1, 3, -1.
// The shader gets only the slot number, not a position.
constexpr TickVertices tickVertices() {
    TickVertices ticks{};
    for (int k = 0; k < kMaxTicks; ++k) {
        const int at = 4 * k;
        ticks.vertices[at] = static_cast<float>(k);
        ticks.vertices[at + 1] = 1.0f;
        ticks.vertices[at + 2] = static_cast<float>(k);
        ticks.vertices[at + 3] = -1.0f;
    }
    return ticks;
}

constexpr TickVertices kTickVertices = tickVertices();

// Within what the settings allow and the tick buffers hold.
int maxTicksOf(const AxisSettings& s) { return std::clamp(s.maxNumTicks, 1, kMaxTicks); }
int targetTicksOf(const AxisSettings& s) { return std::clamp(s.initNumTicks, std::max(s.minNumTicks, 2), maxTicksOf(s)); }

// The tick sources are told the maximum, but the draw count comes from the list's size: one tick
// too many would read past the vertex buffer. Surplus ticks are cut from the end.
void keepAtMost(std::vector<AxisTick>& ticks) {
    if (ticks.size() > static_cast<std::size_t>(kMaxTicks)) {
        ticks.resize(kMaxTicks);
    }
}

}  // namespace

AxesObject::AxesObject(ContextResources& resources, bool axisRight,
                       const BackendAxisSettings& xSettings, const BackendAxisSettings& ySettings,
                       XTickSource& xTicks, AxisTickLabels& tickLabels)
    : m_programs(resources.programs()),
      m_axisRight(axisRight),
      m_xSettings(xSettings),
      m_ySettings(ySettings),
      m_xSource(xTicks),
      m_tickLabels(tickLabels) {
    // The vertex array records whichever buffer is bound when the attribute is set, so each is
    // bound before its buffer, and the attribute comes last.
    m_axesVAO.bind();
    resources.constantVertices(kAxesVertices).bind();
    m_axesVAO.setVertexAttribute(0, 2);

    m_tickVAO.bind();
    resources.constantVertices(kTickVertices.vertices).bind();
    m_tickVAO.setVertexAttribute(0, 2);
    glBindVertexArray(0);
}

void AxesObject::updateXTicks(const FrameContext& frame) {
    const AxisSettings& s = m_xSettings.options;
    // Dates are as many as the width has room for (a label in ten digits' width), at least
    // the settings' number, unless the settings fix it.
    constexpr double kDigitsPerDateLabel = 10.0;
    const double room = m_tickLabels.digitAdvance() * kDigitsPerDateLabel;
    const int fitting = room > 0.0 ? static_cast<int>(std::min(frame.plotWidth / room, double(kMaxTicks))) : 0;
    const bool fixed = s.maxNumTicks != AxisSettings{}.maxNumTicks;
    const int dateMax = fixed ? maxTicksOf(s) : std::max(fitting, maxTicksOf(s));
    m_xTicks = m_xSource.xTicks(frame.xMin, frame.xMax, targetTicksOf(s), maxTicksOf(s), dateMax);
    keepAtMost(m_xTicks);
}

void AxesObject::updateYTicks(const FrameContext& frame, bool compactY) {
    const AxisSettings& s = m_ySettings.options;
    ValueTickOptions options;
    options.targetTicks = targetTicksOf(s);
    options.maxTicks = maxTicksOf(s);
    options.decimals = s.tickLabelDecimalPlaces;
    options.compact = compactY;
    options.log = frame.logY;
    m_yTicks = ValueTicks::ticks(frame.yMin, frame.yMax, options);
    keepAtMost(m_yTicks);
}

void AxesObject::drawAxisLine(const glm::mat4& transform, Axis axis) {
    const AxesProgram& program = m_programs.get<AxesProgram>();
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
    const TickProgram& program = m_programs.get<TickProgram>();
    m_tickVAO.bind();
    program.bind();
    program.setTransform(transform);
    program.setPlacement(placement);
    program.setTickHeight(placement.isX || !m_axisRight ? s.tickSize : -s.tickSize);
    const auto count = static_cast<GLsizei>(2 * placement.positions.size());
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

// Maps low to -1 and high to 1: in a view of 100 to 300, a tick at 150 lands at -0.5. The
// subtraction is done in double, so large indices lose no precision before the result narrows to
// float.
std::vector<float> AxesObject::normalised(const std::vector<AxisTick>& ticks, double low, double high) {
    std::vector<float> positions;
    positions.reserve(ticks.size());
    for (const AxisTick& tick : ticks) {
        positions.push_back(static_cast<float>((tick.position - low) * 2.0 / (high - low) - 1.0));
    }
    return positions;
}

std::vector<std::string> AxesObject::labelsOf(const std::vector<AxisTick>& ticks) {
    std::vector<std::string> labels;
    labels.reserve(ticks.size());
    for (const AxisTick& tick : ticks) {
        labels.push_back(tick.label);
    }
    return labels;
}

void AxesObject::drawXAxis(const FrameContext& frame, const glm::mat4& transform) {
    drawAxisLine(transform, Axis::x);
    TickPlacement ticks{normalised(m_xTicks, frame.xMin, frame.xMax), -1.0f, true};
    drawTicksAndGridlines(transform, ticks, m_xSettings);
    ticks.axisPos = -1.0f - m_ySettings.options.tickSize;
    const XTickLabels labels = fittingXTickLabels(frame);
    m_tickLabels.draw(frame, transform, labels.labels, ticks, m_xSettings.fontColor, labels.shifts);
}

void AxesObject::drawYAxisLine(const glm::mat4& transform) { drawAxisLine(transform, Axis::y); }

void AxesObject::drawYAxis(const FrameContext& frame, const glm::mat4& transform, const YAxisTags& tagged) {
    drawAxisLine(transform, Axis::y);
    const float axisPos = m_axisRight ? 1.0f : -1.0f;
    TickPlacement ticks{normalised(m_yTicks, frame.yMin, frame.yMax), axisPos, false};
    drawTicksAndGridlines(transform, ticks, m_ySettings);
    ticks.axisPos = axisPos + axisPos * m_ySettings.options.tickSize * 0.5f;
    m_tickLabels.draw(frame, transform, wholeYTickLabels(frame, tagged), ticks, m_ySettings.fontColor);
}

std::vector<std::string> AxesObject::wholeYTickLabels(const FrameContext& frame, const YAxisTags& tagged) const {
    std::vector<std::string> labels = labelsOf(m_yTicks);
    // A label stands centred on its tick, as tall as a digit, with a little space between.
    const double halfHeight = 0.5 * m_tickLabels.atlas().digitHeight();
    const double pixelsPerUnit = frame.bandHeight / (frame.yMax - frame.yMin);
    const double tagReach = 2.0 * halfHeight + tagged.pad;
    const auto covered = [&](double tick) {
        return std::any_of(tagged.values.begin(), tagged.values.end(), [&](double value) {
            return std::abs((value - frame.yMin) * pixelsPerUnit - tick) < tagReach;
        });
    };
    double lastTop = -1e300;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const double tick = (m_yTicks[i].position - frame.yMin) * pixelsPerUnit;
        if (tick - halfHeight < 0.0 || tick + halfHeight > frame.bandHeight || tick - 1.5 * halfHeight < lastTop ||
            covered(tick)) {
            labels[i].clear();
        } else if (!labels[i].empty()) {
            lastTop = tick + halfHeight;
        }
    }
    return labels;
}

AxesObject::XTickLabels AxesObject::fittingXTickLabels(const FrameContext& frame) const {
    XTickLabels out{labelsOf(m_xTicks), std::vector<float>(m_xTicks.size(), 0.0f)};
    // A label stands centred under its tick; a digit's height of space between labels.
    const double gap = m_tickLabels.atlas().digitHeight();
    const double pixelsPerIndex = frame.plotWidth / (frame.xMax - frame.xMin);
    // In window pixels: the plot starts after the y-axis margin when the axis is on the left.
    const double plotStart = m_axisRight ? 0.0 : frame.windowWidth - frame.plotWidth;
    double lastRight = -1e300;
    bool first = true;
    for (std::size_t i = 0; i < out.labels.size(); ++i) {
        if (out.labels[i].empty()) {
            continue;
        }
        const double centre = plotStart + (m_xTicks[i].position - frame.xMin) * pixelsPerIndex;
        // The first label may name the larger units, and move right off the window's edge.
        std::vector<std::string> forms{out.labels[i]};
        if (first && !m_xTicks[i].context.empty()) {
            forms.insert(forms.begin(), m_xTicks[i].context);
        }
        out.labels[i].clear();
        for (const std::string& form : forms) {
            const double half = 0.5 * m_tickLabels.widestLabel({form});
            const double shift = first && centre >= 0.0 ? std::max(half - centre, 0.0) : 0.0;
            if (centre - half + shift >= std::max(lastRight + gap, 0.0) && centre + half + shift <= frame.windowWidth) {
                out.labels[i] = form;
                out.shifts[i] = static_cast<float>(shift);
                lastRight = centre + half + shift;
                first = false;
                break;
            }
        }
    }
    return out;
}

// Solves m = q * (W - m) + widest + spare for m, q being the quarter tick size. With q = 0.01, W =
// 1000 and a widest label of 48, m is 60 / 1.01, about 59.4. The frame's plotWidth isn't read, so
// the margin can be found before that width is settled.
double AxesObject::yAxisMarginNeeded(const FrameContext& frame) const {
    // Labels start a quarter tick size of the plot width beyond the plot's edge (the tick
    // size is in axis units, which span the plot width twice); the margin m must hold that
    // offset, t / 4 * (W - m), and the widest label, with a pixel or two to spare.
    constexpr double kSpare = 2.0;
    const double quarterTick = 0.25 * m_ySettings.options.tickSize;
    const double widest = m_tickLabels.widestLabel(wholeYTickLabels(frame));
    return (quarterTick * frame.windowWidth + widest + kSpare) / (1.0 + quarterTick);
}

}  // namespace kestrel
