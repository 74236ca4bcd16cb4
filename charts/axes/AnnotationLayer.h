// The annotations of a linked subplot: a marker and a text at a datapoint, at a value or
// clear of the bar's high or low there, in device pixels around that point so they keep
// their size at every zoom. Where texts would overlap at a zoom level, the later ones give
// way: the x axis is cut into columns as wide as the widest text, counted from datapoint 0,
// and each column shows its first annotation unless that overlaps the first of the column
// before. Which annotations show depends on the zoom alone, never on the pan, and a frame
// looks at two per column in view, whatever the number of annotations.
#pragma once

#include "charts/FrameContext.h"
#include "charts/axes/AnnotationMarks.h"
#include "charts/shaders/AnnotationProgram.h"
#include "charts/shaders/BufferObject.h"
#include "charts/shaders/ContextResources.h"
#include "charts/shaders/VertexArrayObject.h"
#include "config/BackendSettings.h"

#include <cstdint>
#include <optional>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kestrel {

// The two triangles of a box from (x0, y0) to (x1, y1) device pixels about an anchor.
void utils_appendAnchoredQuad(std::vector<AnnotationVertex>& out, float ax, float ay, float x0, float y0, float x1,
                              float y1, const glm::vec4& color, AnnotationVertexKind kind);
// The glyphs of `text` about an anchor, its top-left corner at (left, top) device pixels (y
// up); codes the atlas lacks are left out. Returns the text's width in device pixels.
float utils_appendAnchoredText(std::vector<AnnotationVertex>& out, const std::string& text,
                               GlyphSource& glyphs, float ax, float ay, float left, float top,
                               const glm::vec4& color);
// The width of `text` in the atlas' pixels.
float utils_textWidth(const std::string& text, GlyphSource& glyphs);

class AnnotationLayer {
public:
    explicit AnnotationLayer(ContextResources& resources);
    AnnotationLayer(const AnnotationLayer&) = delete;
    AnnotationLayer& operator=(const AnnotationLayer&) = delete;

    // Appends `entries`, all drawn with `settings`; the text's glyphs come from the atlas of
    // its font (codes it lacks are left out).
    void add(std::vector<AnnotationEntry> entries, const BackendAnnotationSettings& settings);
    void addVerticalMark(VerticalMark mark) { m_marks.push_back(std::move(mark)); }
    const std::vector<VerticalMark>& verticalMarks() const { return m_marks; }
    void addSegment(const AnnotationSegment& segment) { m_segments.push_back(segment); }
    const std::vector<AnnotationSegment>& segments() const { return m_segments; }
    void removeSegment(std::size_t segment) { m_segments.erase(m_segments.begin() + static_cast<long>(segment)); }
    // Removes the annotations, vertical lines, shaded ranges and segments.
    void clear();
    // Removes annotation `entry` (an index of entries()) or vertical mark `mark`.
    void removeEntry(std::size_t entry);
    void removeVerticalMark(std::size_t mark) { m_marks.erase(m_marks.begin() + static_cast<long>(mark)); }
    // Every annotation by the style it was added with; groups() fed back to add() in order
    // gives the same entries in the same order.
    std::vector<AnnotationGroup> groups() const;
    std::size_t size() const { return m_entries.size(); }
    const std::vector<AnnotationEntry>& entries() const { return m_entries; }
    const BackendAnnotationSettings& settingsOf(std::size_t entry) const { return m_groups[m_groupOf[entry]]; }
    // The styles the annotations were added with, one per add().
    const std::vector<BackendAnnotationSettings>& styles() const { return m_groups; }

    // The (low, high) values of the bars at a datapoint, for annotations above or below them.
    using BarExtent = std::function<std::pair<double, double>(int index)>;
    // `pixelRatio`: device pixels per logical pixel.
    void draw(const FrameContext& frame, double pixelRatio, const BarExtent& barExtent);
    // The vertical lines and shaded ranges, drawn before the plots.
    void drawBehind(const FrameContext& frame, double pixelRatio);

    // The annotations a frame shows, in the order drawn (for tests and readouts).
    const std::vector<std::uint32_t>& shown() const { return m_shown; }
    // Which vertical lines and ranges write their labels: on each of the two label lines, a
    // label that would run into the one before it (the earlier mark's) gives way.
    std::vector<bool> labelsShown(const FrameContext& frame, double pixelRatio) const;
    // The annotation of the last frame drawn whose marker or text covers the point (x: a
    // datapoint index, y in axis units), the one drawn last where several do.
    std::optional<std::uint32_t> entryAt(const FrameContext& frame, double pixelRatio, double x, double y,
                                         const BarExtent& barExtent) const;
    // Logical pixels between an annotation's marker and the bar's high or low.
    static constexpr double kBarGap = 4.0;
    // Logical pixels between texts that stand side by side, and between marker and text.
    static constexpr double kTextGap = 4.0;

private:
    // The annotations of one position, by datapoint (then as added).
    struct Lane {
        std::vector<std::uint32_t> order;
        bool sorted = true;
    };
    void sortLane(Lane& lane);
    // Vertices from `start` on (to the next run's) whose glyphs come from one atlas.
    struct TextRun {
        std::size_t start;
        Font font;
        int fontSize;
    };
    // Uploads `m_vertices` and draws them, a run at a time.
    void drawVertices(const FrameContext& frame, double pixelRatio, const std::vector<TextRun>& runs);
    // The labels of vertical lines and ranges: logical pixels.
    static constexpr int kMarkFontSize = 12;
    void pickShown(const FrameContext& frame, double pixelRatio);
    void appendSegments(const FrameContext& frame, double pixelRatio);
    // Where an annotation stands in a frame: its anchor's value and, in device pixels from
    // the anchor (y up), its marker's centre and half size and its text's box.
    struct Placement {
        double value = 0.0;
        float markerCentre = 0.0f;
        float markerHalf = 0.0f;
        float textLeft = 0.0f;
        float textTop = 0.0f;
        float textWidth = 0.0f;
        float textHeight = 0.0f;
    };
    // None where the value has no place on the axis.
    std::optional<Placement> placementOf(const FrameContext& frame, double pixelRatio, std::uint32_t entry,
                                         const BarExtent& barExtent) const;
    void appendAnnotation(std::vector<AnnotationVertex>& out, const FrameContext& frame, double pixelRatio, std::uint32_t entry,
                          const BarExtent& barExtent) const;

    ContextResources& m_resources;
    const AnnotationProgram& m_program;
    std::vector<AnnotationEntry> m_entries;
    std::vector<std::uint32_t> m_groupOf;
    std::vector<BackendAnnotationSettings> m_groups;
    std::vector<float> m_textWidth;  // logical pixels
    float m_widestText = 0.0f;
    Lane m_lanes[3];
    std::vector<std::uint32_t> m_shown;
    std::vector<VerticalMark> m_marks;
    std::vector<AnnotationSegment> m_segments;
    std::vector<AnnotationVertex> m_vertices;
    VertexArrayObject m_vao;
    BufferObject m_buffer;
};

}  // namespace kestrel
