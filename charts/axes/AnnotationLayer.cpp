/*
 * Turns datapoint annotations, vertical marks and segments into triangles anchored at axis
 * positions with device-pixel offsets, and draws them. add() files each entry under a style group
 * and a position lane; draw() lets pickShown() thin the lanes for the zoom, then builds segments,
 * markers and texts as runs of vertices, one atlas per run. drawBehind() handles the marks through
 * the same m_vertices, so each of the two clears, fills and draws it in one go. entryAt() reads
 * the m_shown left by the last draw(). Entry ids are positions in m_entries, with m_groupOf and
 * m_textWidth parallel to it.
 */
#include "charts/axes/AnnotationLayer.h"

#include "charts/axes/Legend.h"
#include "charts/shaders/ScopedEnable.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <cmath>
#include <cstddef>

namespace kestrel {

namespace {

// Logical pixels of padding around a text's background box.
constexpr double kBoxPad = 3.0;

}  // namespace

// All four corners carry the same anchor and differ only in their pixel offset, so the box keeps
// its size while the anchor moves with the view. The pair running from -1 to 1 gives the place
// within the box, measured from its centre.
void utils_appendAnchoredQuad(std::vector<AnnotationVertex>& out, float ax, float ay, float x0, float y0, float x1,
                              float y1, const glm::vec4& color, AnnotationVertexKind kind) {
    const auto k = static_cast<float>(kind);
    const AnnotationVertex corners[] = {{ax, ay, x0, y0, -1, -1, color.r, color.g, color.b, color.a, k},
                                        {ax, ay, x1, y0, 1, -1, color.r, color.g, color.b, color.a, k},
                                        {ax, ay, x1, y1, 1, 1, color.r, color.g, color.b, color.a, k},
                                        {ax, ay, x0, y1, -1, 1, color.r, color.g, color.b, color.a, k}};
    // Corners 0, 1, 2 and 0, 2, 3 share the diagonal from (x0, y0) to (x1, y1), which splits the
    // box into two triangles without an index buffer.
    for (int i : {0, 1, 2, 0, 2, 3}) {
        out.push_back(corners[i]);
    }
}

float utils_appendAnchoredText(std::vector<AnnotationVertex>& out, const std::string& text,
                               GlyphSource& glyphs, float ax, float ay, float left, float top,
                               const glm::vec4& color) {
    int written = 0;
    glm::vec2 extent{};
    // Quads of (x, y, line, u, v) with the text's top-left at (0, 0), y up.
    const std::vector<float> quads = Legend::layoutLabels({text}, glyphs, written, extent);
    const auto kind = static_cast<float>(AnnotationVertexKind::glyph);
    // Five floats per vertex; the line number at i + 2 is skipped because a single text is laid
    // out. Testing i + 4 < size() rather than subtracting from size() keeps an empty layout from
    // wrapping the unsigned count.
    for (std::size_t i = 0; i + 4 < quads.size(); i += 5) {
        out.push_back({ax, ay, left + quads[i], top + quads[i + 1], quads[i + 3], quads[i + 4], color.r, color.g,
                       color.b, color.a, kind});
    }
    return extent.x;
}

float utils_textWidth(const std::string& text, GlyphSource& glyphs) {
    return static_cast<float>(glyphs.advance(text));
}

// Needs a current GL context. The vertex array is bound before the buffer and the attributes are
// described last, because OpenGL records in the bound vertex array which buffer each attribute
// reads from.
AnnotationLayer::AnnotationLayer(ContextResources& resources)
    : m_resources(resources), m_program(resources.programs().get<AnnotationProgram>()) {
    m_vao.bind();
    m_buffer.bind();
    AnnotationProgram::describeVertices(m_vao);
}

void AnnotationLayer::add(std::vector<AnnotationEntry> entries, const BackendAnnotationSettings& settings) {
    const auto group = static_cast<std::uint32_t>(m_groups.size());
    m_groups.push_back(settings);
    // The atlas is taken at the unscaled font size, so these widths are logical pixels and stay
    // valid when the pixel ratio changes. placementOf() measures again at the scaled size for
    // drawing.
    CharTextureAtlas& atlas = m_resources.glyphAtlas(settings.options.font, settings.options.fontSize);
    // The position's enum value is the lane index, so it has to stay below the three lanes of
    // m_lanes.
    Lane& lane = m_lanes[static_cast<int>(settings.options.position)];
    for (AnnotationEntry& entry : entries) {
        const float width = utils_textWidth(entry.text, atlas);
        const auto id = static_cast<std::uint32_t>(m_entries.size());
        // Comparing with the last id is enough: while the lane is sorted, that one has the
        // greatest index. Adding datapoints 3, 7, 5 clears the flag at 5, whereas 3, 7, 7 leaves
        // it set. The sort itself waits until pickShown() needs it.
        if (!lane.order.empty() && m_entries[lane.order.back()].index > entry.index) {
            lane.sorted = false;
        }
        lane.order.push_back(id);
        m_textWidth.push_back(width);
        m_widestText = std::max(m_widestText, width);
        m_groupOf.push_back(group);
        // Moved last, since the width and the lane check above still read the entry's text and
        // index.
        m_entries.push_back(std::move(entry));
    }
}

void AnnotationLayer::clear() {
    m_marks.clear();
    m_segments.clear();
    m_entries.clear();
    m_groupOf.clear();
    m_groups.clear();
    m_textWidth.clear();
    m_widestText = 0.0f;
    for (Lane& lane : m_lanes) {
        lane = Lane{};
    }
    // The ids in here index the vectors just emptied, so keeping them would make entryAt() read
    // out of range before the next draw().
    m_shown.clear();
}

void AnnotationLayer::sortLane(Lane& lane) {
    if (lane.sorted) {
        return;
    }
    // Stable: annotations of one datapoint keep the order they were added in.
    std::stable_sort(lane.order.begin(), lane.order.end(),
                     [this](std::uint32_t a, std::uint32_t b) { return m_entries[a].index < m_entries[b].index; });
    lane.sorted = true;
}

// Refills m_shown with at most one annotation per column and lane. With a plot of 1600 device
// pixels, a pixel ratio of 2 and 400 datapoints in view, a datapoint takes 2 logical pixels; a
// widest text of 46 gives columns of 50, so datapoint 60 falls in column floor(120 / 50) = 2,
// whatever the pan.
void AnnotationLayer::pickShown(const FrameContext& frame, double pixelRatio) {
    m_shown.clear();
    const double viewWidth = frame.xMax - frame.xMin;
    // Written as a negated comparison so that a NaN width is turned away along with zero and
    // negative ones.
    if (!(viewWidth > 0.0) || frame.plotWidth <= 0.0) {
        return;
    }
    // Logical pixels per datapoint, and the columns' width in logical pixels.
    const double perDatapoint = frame.plotWidth / pixelRatio / viewWidth;
    double widestMarker = 0.0;
    for (const BackendAnnotationSettings& g : m_groups) {
        widestMarker = std::max(widestMarker, g.options.markerSize);
    }
    // The gap keeps the column above zero even when there is no text or marker, so columnOf()
    // never divides by zero. Being as wide as the widest item plus the gap, it also ensures that
    // items two columns apart cannot collide, which is why only the preceding column is checked
    // below.
    const double column = std::max<double>(m_widestText, widestMarker) + kTextGap;
    const auto columnOf = [&](int index) { return std::floor(index * perDatapoint / column); };
    const auto halfWidth = [&](std::uint32_t id) {
        return 0.5 * std::max<double>(m_textWidth[id], m_groups[m_groupOf[id]].options.markerSize);
    };
    // Each lane is thinned by itself: an annotation above a bar never gives way to one below it or
    // at a value.
    for (Lane& lane : m_lanes) {
        if (lane.order.empty()) {
            continue;
        }
        // firstFrom() is a binary search and gives meaningful results only on a lane ordered by
        // datapoint.
        sortLane(lane);
        // The first annotation at or after datapoint `from`.
        const auto firstFrom = [&](double from) {
            return std::lower_bound(lane.order.begin(), lane.order.end(), from,
                                    [this](std::uint32_t id, double x) { return m_entries[id].index < x; });
        };
        // Columns reaching into the view, and the one before the first for its neighbour.
        const double firstColumn = columnOf(static_cast<int>(std::floor(frame.xMin))) - 2;
        const double lastColumn = columnOf(static_cast<int>(std::ceil(frame.xMax))) + 1;
        std::optional<std::uint32_t> before;
        double beforeColumn = firstColumn - 1;
        for (double c = firstColumn; c <= lastColumn; ++c) {
            // Rounding up gives the column's first whole datapoint: at 2 pixels per datapoint and
            // columns of 51, column 3 starts at 76.5, so the search begins at 77.
            const auto it = firstFrom(std::ceil(c * column / perDatapoint));
            if (it == lane.order.end()) {
                break;
            }
            const double at = columnOf(m_entries[*it].index);
            // Skips empty columns in one step, so sparse annotations cost no scan over the gap.
            // With c = 4 and the next entry in column 9, c becomes 8 and the loop's increment
            // lands on 9, where the search finds the same entry again. As `at` exceeds c, the loop
            // still moves forward.
            if (at > c) {
                c = at - 1;  // the columns between hold none
                before.reset();
                continue;
            }
            const std::uint32_t id = *it;
            bool clear = true;
            if (before && beforeColumn == c - 1) {
                // Distance between the two anchors against the room both need: datapoints 48 and
                // 60 at 2 pixels each are 24 apart, so half widths of 20 and 23 plus the gap of 4,
                // 47 in all, hide the later one.
                const double apart = (m_entries[id].index - m_entries[*before].index) * perDatapoint;
                clear = apart >= halfWidth(id) + halfWidth(*before) + kTextGap;
            }
            // The first column scanned serves only as a neighbour. Its own neighbour was not
            // looked at, so whether it is clear is unknown.
            if (clear && c >= firstColumn + 1) {
                m_shown.push_back(id);
            }
            // Remembered even when it was not shown. Each decision then rests on two neighbouring
            // columns alone; comparing with the last one shown would build a chain whose outcome
            // depends on where the scan began, and so on the pan.
            before = id;
            beforeColumn = c;
        }
    }
}

// Works outward from the anchor, upwards or, for belowBar, downwards. With a pixel ratio of 2 and
// a marker of 10 above a bar, the gap is 8 and the marker 20, so its centre is at 18 and the
// text's lower edge at 18 + 10 + 8 = 36. Below the bar the same numbers are negative, and -36 is
// the text's upper edge. barExtent is called only for positions other than atValue.
std::optional<AnnotationLayer::Placement> AnnotationLayer::placementOf(const FrameContext& frame, double pixelRatio,
                                                                       std::uint32_t id,
                                                                       const BarExtent& barExtent) const {
    const AnnotationEntry& entry = m_entries[id];
    const BackendAnnotationSettings& s = m_groups[m_groupOf[id]];
    const AnnotationPosition position = s.options.position;
    Placement p;
    p.value = entry.value;
    if (position != AnnotationPosition::atValue) {
        const auto [low, high] = barExtent(entry.index);
        p.value = position == AnnotationPosition::aboveBar ? high : low;
    }
    if (!std::isfinite(frame.axisY(p.value))) {
        return std::nullopt;
    }
    const auto r = static_cast<float>(pixelRatio);
    const bool below = position == AnnotationPosition::belowBar;
    const float sign = below ? -1.0f : 1.0f;
    const float marker = s.options.shape == AnnotationShape::none ? 0.0f : static_cast<float>(s.options.markerSize) * r;
    const float gap = position == AnnotationPosition::atValue ? 0.0f : static_cast<float>(kBarGap) * r;
    p.markerCentre = position == AnnotationPosition::atValue ? 0.0f : sign * (gap + 0.5f * marker);
    p.markerHalf = 0.5f * marker;
    // The text fields stay zero here; entryAt() takes a zero textWidth to mean that there is no
    // text box.
    if (entry.text.empty()) {
        return p;
    }
    // The text's near edge; above the marker the text stands on it.
    const float textEdge = p.markerCentre + sign * (0.5f * marker + static_cast<float>(kTextGap) * r);
    CharTextureAtlas& atlas = m_resources.glyphAtlas(s.options.font, static_cast<int>(std::lround(s.options.fontSize * pixelRatio)));
    p.textWidth = utils_textWidth(entry.text, atlas);
    p.textHeight = static_cast<float>(atlas.digitHeight());
    p.textLeft = -0.5f * p.textWidth;
    // textTop is the upper edge in both cases: below a bar the near edge already is the top, above
    // it the text's height has to be added.
    p.textTop = below ? textEdge : textEdge + p.textHeight;
    return p;
}

// Appends marker, background box and glyphs in that order, since later triangles are painted over
// earlier ones. An entry whose value has no finite place on the axis adds nothing.
void AnnotationLayer::appendAnnotation(std::vector<AnnotationVertex>& out, const FrameContext& frame, double pixelRatio,
                                       std::uint32_t id, const BarExtent& barExtent) const {
    const std::optional<Placement> p = placementOf(frame, pixelRatio, id, barExtent);
    if (!p) {
        return;
    }
    const AnnotationEntry& entry = m_entries[id];
    const BackendAnnotationSettings& s = m_groups[m_groupOf[id]];
    const float ax = frame.relativeX(entry.index);
    const float ay = frame.relativeY(frame.axisY(p->value));
    constexpr AnnotationVertexKind solid = AnnotationVertexKind::solid;
    const auto push = [&](float dx, float dy, const glm::vec4& c) {
        out.push_back({ax, ay, dx, dy, 0, 0, c.r, c.g, c.b, c.a, static_cast<float>(solid)});
    };
    const auto quad = [&](float x0, float y0, float x1, float y1, const glm::vec4& c, AnnotationVertexKind kind) {
        utils_appendAnchoredQuad(out, ax, ay, x0, y0, x1, y1, c, kind);
    };
    const float h = p->markerHalf;
    const float centre = p->markerCentre;
    switch (s.options.shape) {
        case AnnotationShape::arrowUp:
            push(-h, centre - h, s.color);
            push(h, centre - h, s.color);
            push(0, centre + h, s.color);
            break;
        case AnnotationShape::arrowDown:
            push(-h, centre + h, s.color);
            push(0, centre - h, s.color);
            push(h, centre + h, s.color);
            break;
        case AnnotationShape::circle:
            quad(-h, centre - h, h, centre + h, s.color, AnnotationVertexKind::disc);
            break;
        case AnnotationShape::square:
            quad(-h, centre - h, h, centre + h, s.color, solid);
            break;
        case AnnotationShape::none:
            break;
    }
    if (entry.text.empty()) {
        return;
    }
    if (s.backgroundColor) {
        const float pad = static_cast<float>(kBoxPad * pixelRatio);
        // With y up the box's lower edge is textTop minus the height, and the padding widens it on
        // all four sides.
        quad(p->textLeft - pad, p->textTop - p->textHeight - pad, p->textLeft + p->textWidth + pad, p->textTop + pad,
             *s.backgroundColor, solid);
    }
    CharTextureAtlas& atlas = m_resources.glyphAtlas(s.options.font, static_cast<int>(std::lround(s.options.fontSize * pixelRatio)));
    utils_appendAnchoredText(out, entry.text, atlas, ax, ay, p->textLeft, p->textTop, s.textColor);
}

// Recomputes the placements instead of storing them, so it needs the frame, pixel ratio and bar
// extents of the last draw() to match what is on screen. It walks m_shown from the end, and the
// first hit wins. The box padding serves as tolerance around marker and text.
std::optional<std::uint32_t> AnnotationLayer::entryAt(const FrameContext& frame, double pixelRatio, double x, double y,
                                                      const BarExtent& barExtent) const {
    const double xSpan = frame.xMax - frame.xMin;
    const double ySpan = frame.yMax - frame.yMin;
    if (!(xSpan > 0.0) || !(ySpan > 0.0)) {
        return std::nullopt;
    }
    const auto pad = static_cast<float>(kBoxPad * pixelRatio);
    for (auto it = m_shown.rbegin(); it != m_shown.rend(); ++it) {
        const std::optional<Placement> p = placementOf(frame, pixelRatio, *it, barExtent);
        if (!p) {
            continue;
        }
        // The point in device pixels from the anchor, y up.
        const auto dx = static_cast<float>((x - m_entries[*it].index) * frame.plotWidth / xSpan);
        const auto dy = static_cast<float>((y - frame.axisY(p->value)) * frame.bandHeight / ySpan);
        const bool onMarker =
            std::abs(dx) <= p->markerHalf + pad && std::abs(dy - p->markerCentre) <= p->markerHalf + pad;
        // Without the width test, an annotation with no text would be hit through its zero-sized
        // box at the anchor, widened by the padding.
        const bool onText = p->textWidth > 0.0f && dx >= p->textLeft - pad && dx <= p->textLeft + p->textWidth + pad &&
                            dy >= p->textTop - p->textHeight - pad && dy <= p->textTop + pad;
        if (onMarker || onText) {
            return *it;
        }
    }
    return std::nullopt;
}

std::vector<AnnotationGroup> AnnotationLayer::groups() const {
    std::vector<AnnotationGroup> groups(m_groups.size());
    for (std::size_t g = 0; g < m_groups.size(); ++g) {
        groups[g].settings = m_groups[g];
    }
    for (std::size_t id = 0; id < m_entries.size(); ++id) {
        groups[m_groupOf[id]].entries.push_back(m_entries[id]);
    }
    return groups;
}

// `entry` must be a valid id. Ids after it move down by one, and groups left without entries are
// dropped, so group numbers can shift too. m_shown stays empty until the next draw().
void AnnotationLayer::removeEntry(std::size_t entry) {
    // Rebuilt from the rest: every lane, width and group stays as add() makes them.
    std::vector<AnnotationGroup> rest = groups();
    std::vector<AnnotationEntry>& owner = rest[m_groupOf[entry]].entries;
    std::size_t first = entry;
    // The entries of one add() lie next to each other, so walking back finds where the group
    // starts. With groups 0, 0, 1, 1, 1 and entry 3, first becomes 2 and the group's element 1 is
    // erased.
    while (first > 0 && m_groupOf[first - 1] == m_groupOf[entry]) {
        --first;
    }
    owner.erase(owner.begin() + static_cast<long>(entry - first));
    // Set aside because clear() also empties the marks and segments, which have to outlive the
    // removal of an annotation.
    std::vector<VerticalMark> marks = std::move(m_marks);
    std::vector<AnnotationSegment> segments = std::move(m_segments);
    clear();
    m_marks = std::move(marks);
    m_segments = std::move(segments);
    for (AnnotationGroup& group : rest) {
        if (!group.entries.empty()) {
            add(std::move(group.entries), group.settings);
        }
    }
}

void AnnotationLayer::appendSegments(const FrameContext& frame, double pixelRatio) {
    const double xSpan = frame.xMax - frame.xMin;
    const double ySpan = frame.yMax - frame.yMin;
    if (!(xSpan > 0.0) || !(ySpan > 0.0)) {
        return;
    }
    const double perX = frame.plotWidth / xSpan;
    const double perY = frame.bandHeight / ySpan;
    const auto k = static_cast<float>(AnnotationVertexKind::solid);
    for (const AnnotationSegment& s : m_segments) {
        const double y0 = frame.axisY(s.fromValue);
        const double y1 = frame.axisY(s.toValue);
        // The segment is skipped only if both ends lie beyond the same side, so one that crosses
        // the whole view is kept. The spare datapoint leaves room for line width at the edges.
        if (std::max(s.from, s.to) < frame.xMin - 1 || std::min(s.from, s.to) > frame.xMax + 1 || !std::isfinite(y0) ||
            !std::isfinite(y1)) {
            continue;
        }
        // Its half width across the segment as the frame draws it, in device pixels.
        const double dx = (s.to - s.from) * perX;
        const double dy = (y1 - y0) * perY;
        const double length = std::hypot(dx, dy);
        const double half = 0.5 * s.width * pixelRatio;
        // The offset is the direction turned by 90 degrees, taken in pixels because the two axes
        // scale differently. For dx = 30, dy = 40 and a half width of 5, the length is 50 and the
        // offset (-4, 3). A zero length takes the fixed offset, which avoids dividing zero by
        // zero.
        const auto nx = static_cast<float>(length > 0.0 ? -dy / length * half : 0.0);
        const auto ny = static_cast<float>(length > 0.0 ? dx / length * half : half);
        const float ax = frame.relativeX(s.from);
        const float ay = frame.relativeY(y0);
        const float bx = frame.relativeX(s.to);
        const float by = frame.relativeY(y1);
        const glm::vec4& c = s.color;
        const AnnotationVertex corners[] = {{ax, ay, -nx, -ny, 0, 0, c.r, c.g, c.b, c.a, k},
                                            {ax, ay, nx, ny, 0, 0, c.r, c.g, c.b, c.a, k},
                                            {bx, by, nx, ny, 0, 0, c.r, c.g, c.b, c.a, k},
                                            {bx, by, -nx, -ny, 0, 0, c.r, c.g, c.b, c.a, k}};
        for (int i : {0, 1, 2, 0, 2, 3}) {
            m_vertices.push_back(corners[i]);
        }
    }
}

void AnnotationLayer::draw(const FrameContext& frame, double pixelRatio, const BarExtent& barExtent) {
    pickShown(frame, pixelRatio);
    m_vertices.clear();
    // Segments come first in the buffer and therefore lie under the markers and texts.
    appendSegments(frame, pixelRatio);
    std::vector<TextRun> runs;
    if (!m_vertices.empty()) {
        runs.push_back({0, Font::arial, kMarkFontSize});  // solid: the atlas is not read
    }
    // Drawn a group at a time, each with its own atlas.
    std::vector<std::uint32_t> byGroup = m_shown;
    // Grouping keeps the number of atlas switches to one per style; the stable sort preserves the
    // order of m_shown within a group.
    std::stable_sort(byGroup.begin(), byGroup.end(),
                     [this](std::uint32_t a, std::uint32_t b) { return m_groupOf[a] < m_groupOf[b]; });
    std::optional<std::uint32_t> group;
    for (std::uint32_t id : byGroup) {
        // An empty optional differs from every group number, so the first annotation opens a run
        // too. The run is pushed before its vertices are appended, because its start is the
        // buffer's size at that moment.
        if (group != m_groupOf[id]) {
            group = m_groupOf[id];
            const BackendAnnotationSettings& s = m_groups[*group];
            runs.push_back({m_vertices.size(), s.options.font, s.options.fontSize});
        }
        appendAnnotation(m_vertices, frame, pixelRatio, id, barExtent);
    }
    drawVertices(frame, pixelRatio, runs);
}

void AnnotationLayer::drawVertices(const FrameContext& frame, double pixelRatio, const std::vector<TextRun>& runs) {
    if (m_vertices.empty()) {
        return;
    }
    // The vertices are rebuilt for each call, hence the streaming usage hint.
    m_buffer.upload(m_vertices.data(), m_vertices.size() * sizeof(AnnotationVertex), GL_STREAM_DRAW);
    const ScopedEnable blend(GL_BLEND);
    m_program.bind();
    // Clip space is 2 units across, so these factors are the size of one device pixel in it, for
    // the offsets around the anchors.
    m_program.setView(frame.projection, static_cast<float>(2.0 / frame.plotWidth),
                      static_cast<float>(2.0 / frame.bandHeight));
    m_vao.bind();
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // The size has to be computed exactly as in placementOf(), appendAnnotation() and
        // drawBehind(): the glyphs' texture coordinates hold only for the atlas they were laid out
        // with.
        m_resources.glyphAtlas(runs[i].font, static_cast<int>(std::lround(runs[i].fontSize * pixelRatio)))
            .activateAndBind(AnnotationProgram::kTextureUnit);
        // A run ends where the next begins and the last at the end of the buffer, so runs must be
        // in ascending order of start.
        const std::size_t end = i + 1 < runs.size() ? runs[i + 1].start : m_vertices.size();
        glDrawArrays(GL_TRIANGLES, static_cast<int>(runs[i].start), static_cast<int>(end - runs[i].start));
    }
}

// The result is indexed like m_marks, not in sorted order. Marks out of view are counted as well,
// since a label off screen can still decide which of the following ones give way.
std::vector<bool> AnnotationLayer::labelsShown(const FrameContext& frame, double pixelRatio) const {
    CharTextureAtlas& atlas = m_resources.glyphAtlas(Font::arial, static_cast<int>(std::lround(kMarkFontSize * pixelRatio)));
    const double pad = kBoxPad * pixelRatio;
    // From the first mark of the series on, in pixels from datapoint 0: which show depends on
    // the zoom alone, so panning never makes them flicker.
    std::vector<std::size_t> order(m_marks.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    const auto left = [this](std::size_t m) { return m_marks[m].range ? m_marks[m].from - 0.5 : m_marks[m].from; };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return left(a) < left(b); });
    const double pixelsPerDatapoint = frame.plotWidth / (frame.xMax - frame.xMin);
    // One end for ranges and one for lines, as they write on separate rows. Minus infinity lets
    // the first label of each row through.
    double lineEnd[2] = {-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    std::vector<bool> shown(m_marks.size(), false);
    for (std::size_t m : order) {
        const VerticalMark& mark = m_marks[m];
        if (mark.label.empty()) {
            continue;
        }
        double& end = lineEnd[mark.range ? 0 : 1];
        const double start = left(m) * pixelsPerDatapoint + pad;
        // Only labels that are shown move the end. At 2 pixels per datapoint and a pad of 3, a
        // line at 10 with a label of 40 starts at 23 and ends at 69; a line at 30 starts at 63 and
        // gives way, one at 34 starts at 71 and is shown.
        if (start > end) {
            shown[m] = true;
            end = start + utils_textWidth(mark.label, atlas) + 2.0 * pad;
        }
    }
    return shown;
}

void AnnotationLayer::drawBehind(const FrameContext& frame, double pixelRatio) {
    if (m_marks.empty()) {
        return;
    }
    m_vertices.clear();
    const auto r = static_cast<float>(pixelRatio);
    CharTextureAtlas& atlas =
        m_resources.glyphAtlas(Font::arial, static_cast<int>(std::lround(kMarkFontSize * pixelRatio)));
    // Marks are anchored at the top of the band and reach down by negative offsets, so they fill
    // its height whatever the value range.
    const float top = frame.relativeY(frame.yMax);
    const auto height = static_cast<float>(frame.bandHeight);
    const float pad = static_cast<float>(kBoxPad) * r;
    const std::vector<bool> labelled = labelsShown(frame, pixelRatio);
    for (std::size_t m = 0; m < m_marks.size(); ++m) {
        const VerticalMark& mark = m_marks[m];
        // A range covers its datapoints' whole columns; a line stands on its datapoint.
        const double left = mark.range ? mark.from - 0.5 : mark.from;
        const double right = mark.range ? mark.to + 0.5 : mark.to;
        if (right < frame.xMin - 1 || left > frame.xMax + 1) {
            continue;
        }
        const float x0 = frame.relativeX(left);
        const float x1 = frame.relativeX(right);
        const auto k = static_cast<float>(AnnotationVertexKind::solid);
        const glm::vec4& c = mark.color;
        if (mark.range) {
            // Left and right corners have different anchors, so the range widens with the zoom,
            // which the single anchor of utils_appendAnchoredQuad() could not do.
            const AnnotationVertex corners[] = {{x0, top, 0, -height, 0, 0, c.r, c.g, c.b, c.a, k},
                                                {x1, top, 0, -height, 0, 0, c.r, c.g, c.b, c.a, k},
                                                {x1, top, 0, 0, 0, 0, c.r, c.g, c.b, c.a, k},
                                                {x0, top, 0, 0, 0, 0, c.r, c.g, c.b, c.a, k}};
            for (int i : {0, 1, 2, 0, 2, 3}) {
                m_vertices.push_back(corners[i]);
            }
        } else {
            // At least half a pixel to each side keeps thin lines one device pixel wide.
            const float half = std::max(0.5f, static_cast<float>(0.5 * mark.width) * r);
            const float dash = 5.0f * r;
            // Dashes and gaps are equally long. With a pixel ratio of 2 and a height of 50 they
            // cover 0 to 10, 20 to 30 and 40 to 50, the last being cut at the height if needed. A
            // solid line steps by the full height and so takes one pass; a height of zero takes
            // none.
            for (float y = 0.0f; y < height; y += mark.dashed ? 2.0f * dash : height) {
                utils_appendAnchoredQuad(m_vertices, x0, top, -half, -std::min(height, y + (mark.dashed ? dash : height)),
                                         half, -y, c, AnnotationVertexKind::solid);
            }
        }
        if (labelled[m]) {
            // Ranges name themselves on the first line, lines on the second: a line in a
            // range keeps both readable.
            const glm::vec4 text{c.r, c.g, c.b, 1.0f};
            const float line = mark.range ? 0.0f : static_cast<float>(atlas.digitHeight()) + 2.0f * pad;
            utils_appendAnchoredText(m_vertices, mark.label, atlas, x0, top, pad, -pad - line, text);
        }
    }
    drawVertices(frame, pixelRatio, {{0, Font::arial, kMarkFontSize}});
}

}  // namespace kestrel
