/*
 * Lays out and draws a legend of colour swatches and names in a corner of a pane. Items stand one
 * per line unless that box would take too much of the pane; then they share one line, with names
 * cut to fit and the whole shrunk if it is still too large. Measuring and drawing both bring the
 * layout up to date first, and the text is rebuilt only when the room for names changes. The box
 * and label sizes are kept in logical pixels, while glyphs are shaped in device pixels.
 */
#include "charts/axes/Legend.h"

#include <algorithm>

#include "charts/shaders/ScopedEnable.h"
#include "charts/shaders/LegendTextProgram.h"
#include "charts/shaders/LegendBoxProgram.h"

#include <cmath>
#include <iostream>

namespace kestrel {

namespace {

constexpr int kFloatsPerVertex = 5;
// Each glyph is two triangles, so 6 vertices of 5 floats make 30.
constexpr int kFloatsPerChar = 6 * kFloatsPerVertex;
// Unit square as two triangles: x, y and a left (0) / right (1) flag per vertex.
const float kBox[] = {0, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 1, 1};

}  // namespace

// The font size is multiplied by the pixel ratio and truncated to whole device pixels: 11 at a
// ratio of 1.5 gives 16.
Legend::Legend(ContextResources& resources, double pixelRatio, std::vector<LegendItemGlm> items,
               BackendLegendSettings settings)
    : m_boxProgram(resources.programs().get<LegendBoxProgram>()),
      m_textProgram(resources.programs().get<LegendTextProgram>()),
      m_items(std::move(items)),
      m_settings(std::move(settings)),
      m_pixelRatio(pixelRatio),
      m_atlas(resources.glyphAtlas(m_settings.options.font, static_cast<int>(pixelRatio * m_settings.options.fontSize))),
      m_boxVBO(resources.constantVertices(kBox)) {
    m_boxVAO.bind();
    m_boxVBO.bind();
    m_boxVAO.setVertexAttribute(0, 2, 3 * sizeof(float), 0);
    m_boxVAO.setVertexAttribute(1, 1, 3 * sizeof(float), 2 * sizeof(float));
    writeLabels(std::nullopt);
    // Kept apart because a one-line layout overwrites m_box, while oneLine must go on judging the
    // stacked size.
    m_fullBox = m_box;
}

glm::vec2 Legend::boxSize(const LegendSettings& s, float labelWidth, float labelHeight, int numItems) {
    const float width = s.xLinePadLeft + labelWidth + s.lineWidth + s.xTextPadRight;
    // Three items with labels 10 high, 2 between items and an item pad of 4 give 2 * 2 + (8 + 30)
    // = 42.
    const float height = static_cast<float>(numItems - 1) * s.yInterItemPad +
                         (2.0f * s.yItemPad + labelHeight * static_cast<float>(numItems));
    return {width, height};
}

// Lays each label out from x = 0 with its digits' tops at y = 0, and stores its index as the line
// it belongs to. `extent` receives the widest advance and the tallest glyph, in the atlas' device
// pixels.
std::vector<float> Legend::layoutLabels(const std::vector<std::string>& labels, GlyphSource& glyphs, int& written,
                                        glm::vec2& extent) {
    std::vector<float> vertices;
    written = 0;
    extent = {0.0f, 0.0f};
    for (std::size_t j = 0; j < labels.size(); ++j) {
        const ShapedText shaped = glyphs.shape(labels[j]);
        for (const PlacedGlyph& placed : shaped.glyphs) {
            const Glyph& g = *placed.glyph;
            const auto left = static_cast<float>(placed.x + g.bearing.x);
            const auto bottom = static_cast<float>(placed.y + g.bearing.y - g.size.y - glyphs.digitHeight());
            utils_appendGlyphQuad(vertices, left, bottom, static_cast<float>(j), g);
            ++written;
            extent.y = std::max(extent.y, static_cast<float>(std::abs(g.size.y)));
        }
        extent.x = std::max(extent.x, static_cast<float>(shaped.advance));
    }
    return vertices;
}

namespace {

// Its length is taken off again in distinctCuts to count the bytes a cut has kept.
const std::string kEllipsis = "...";

// The end of the cluster that byte `at` of `text` falls in: a cut there splits no character.
std::size_t clusterEndAfter(const std::string& text, std::size_t at, GlyphSource& glyphs) {
    const std::vector<std::size_t> starts = glyphs.shape(text).clusterStarts;
    // Needs the starts in ascending order. With starts 0, 1, 3, 4, byte 2 gives 3; a byte past the
    // last start gives the end of the text.
    const auto next = std::lower_bound(starts.begin(), starts.end(), at);
    return next == starts.end() ? text.size() : *next;
}

}  // namespace

// Returns the label unchanged if it fits, and an empty string if not even the ellipsis does.
// `width` is in the atlas' device pixels.
std::string Legend::cutToWidth(const std::string& label, GlyphSource& glyphs, double width) {
    const ShapedText whole = glyphs.shape(label);
    if (whole.advance <= width) {
        return label;
    }
    const double room = width - glyphs.advance(kEllipsis);
    if (room < 0.0) {
        return std::string();
    }
    // The longest start ending on a cluster that fits; found by halving, as a start's width
    // grows with its length.
    const std::vector<std::size_t>& starts = whole.clusterStarts;
    // For "Alpha" at 8 pixels a letter with room for 24, the halving tries 2 letters (fits), 4
    // (too long) and 3 (fits), ending with fits = 4 and the cut at starts[3], "Alp".
    std::size_t fits = 0;  // cuts at starts[0, fits) fit
    std::size_t tooLong = starts.size();
    while (fits < tooLong) {
        const std::size_t middle = (fits + tooLong) / 2;
        if (glyphs.advance(label.substr(0, starts[middle])) <= room) {
            fits = middle + 1;
        } else {
            tooLong = middle;
        }
    }
    std::string kept = fits == 0 ? std::string() : label.substr(0, starts[fits - 1]);
    // Spaces before the dots are dropped, so "Close price" cut after its space reads "Close...".
    while (!kept.empty() && kept.back() == ' ') {
        kept.pop_back();
    }
    return kept + kEllipsis;
}

// Cuts each label to `width` but keeps enough of it to tell it from the others, so a result may be
// wider than asked; shrinkFor makes up for that. Equal labels are not compared, as no cut could
// tell them apart.
std::vector<std::string> Legend::distinctCuts(const std::vector<std::string>& labels, GlyphSource& glyphs,
                                              double width) {
    std::vector<std::string> cuts;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const std::string& label = labels[i];
        // One character past the longest start it shares with another label (the whole label
        // when it is the start of another).
        std::size_t needed = 1;
        for (std::size_t j = 0; j < labels.size(); ++j) {
            if (j != i && labels[j] != label) {
                const auto differ = std::mismatch(label.begin(), label.end(), labels[j].begin(), labels[j].end());
                // "Moving fast" and "Moving slow" share 7 bytes, so each needs 8: a cut to
                // "Mov..." becomes "Moving f...".
                needed = std::max(needed, static_cast<std::size_t>(differ.first - label.begin()) + 1);
            }
        }
        needed = clusterEndAfter(label, needed, glyphs);
        std::string cut = cutToWidth(label, glyphs, width);
        // An empty cut has no ellipsis to take off, and subtracting from its unsigned size would
        // wrap round.
        const std::size_t kept = cut.size() >= kEllipsis.size() && cut != label ? cut.size() - kEllipsis.size() : cut.size();
        if (cut != label && kept < std::min(needed, label.size())) {
            cut = needed >= label.size() ? label : label.substr(0, needed) + kEllipsis;
        }
        cuts.push_back(cut);
    }
    return cuts;
}

namespace {

// The most each name may take so that the names fill `budget` in all: every name shorter
// than that keeps its width.
double fairShare(std::vector<double> widths, double budget) {
    // Going from the narrowest up lets each name that fits pass its unused room on. Widths 20, 50
    // and 90 in a budget of 120: the share starts at 40, rises to 50 once the 20 is placed, and
    // ends at 50 for the 90.
    std::sort(widths.begin(), widths.end());
    double left = budget;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        const double share = left / static_cast<double>(widths.size() - i);
        if (widths[i] > share) {
            return share;
        }
        left -= widths[i];
    }
    // All the names fit, so the whole budget serves as a limit that none of them reaches beyond.
    return budget;
}

}  // namespace

// Everything in the one-line box except the names, in logical pixels. It must add up the same
// paddings as the pen in writeLabels, or the names would get the wrong budget.
double Legend::oneLineFixedWidth() const {
    const LegendSettings& s = m_settings.options;
    const double n = static_cast<double>(m_items.size());
    return s.xLinePadLeft + n * (s.lineWidth + s.xLinePadRight) + (n - 1.0) * (s.xLinePadLeft + s.xLinePadRight) +
           s.xTextPadRight;
}

// Builds the text vertices and sets the box, label extent, swatch places and glyph count that draw
// reads. Without a budget the items are stacked; with one they form a row whose names share that
// many logical pixels.
void Legend::writeLabels(std::optional<double> textBudget) {
    const LegendSettings& s = m_settings.options;
    std::vector<std::string> labels;
    std::size_t totalChars = 0;
    for (const LegendItemGlm& item : m_items) {
        labels.push_back(item.label);
        totalChars += item.label.size();
    }
    // The glyphs are made in device pixels; the box is laid out in logical ones.
    const float toLogical = static_cast<float>(1.0 / m_pixelRatio);
    std::vector<float> vertices;
    // Left empty for the stacked form, which is how draw tells the two apart.
    m_swatchLefts.clear();
    if (!textBudget) {
        vertices = layoutLabels(labels, m_atlas, m_numChars, m_labelExtent);
        m_labelExtent *= toLogical;
        m_box = boxSize(s, m_labelExtent.x, m_labelExtent.y, static_cast<int>(m_items.size()));
    } else {
        // Swatch, name, gap, swatch, name...: the quads of each name moved to its place.
        std::vector<double> widths;
        for (const std::string& label : labels) {
            int written = 0;
            glm::vec2 extent;
            layoutLabels({label}, m_atlas, written, extent);
            widths.push_back(extent.x * toLogical);
        }
        // A negative budget counts as none: names then shrink to what distinctCuts must keep.
        const double share = fairShare(widths, std::max(*textBudget, 0.0));
        m_numChars = 0;
        m_labelExtent = {0.0f, 0.0f};
        float pen = s.xLinePadLeft;
        for (const std::string& cut : distinctCuts(labels, m_atlas, share * m_pixelRatio)) {
            m_swatchLefts.push_back(pen);
            pen += s.lineWidth + s.xLinePadRight;
            int written = 0;
            glm::vec2 extent;
            // Laid out alone, every name gets label index 0 and so stays on the first line.
            std::vector<float> name = layoutLabels({cut}, m_atlas, written, extent);
            for (std::size_t v = 0; v < name.size(); v += kFloatsPerVertex) {
                // The vertices are still in device pixels here: at a ratio of 2 a pen at 40 adds
                // 80, which the scaling below turns back into 40.
                name[v] += pen * static_cast<float>(m_pixelRatio);
            }
            vertices.insert(vertices.end(), name.begin(), name.end());
            m_numChars += written;
            m_labelExtent.y = std::max(m_labelExtent.y, extent.y * toLogical);
            pen += extent.x * toLogical + s.xLinePadLeft + s.xLinePadRight;
        }
        // Takes back the gap added after the last name, where no swatch follows.
        pen -= s.xLinePadLeft + s.xLinePadRight;
        m_box = {pen + s.xTextPadRight, 2.0f * s.yItemPad + m_labelExtent.y};
    }
    // Only x and y are scaled; the label index and texture coordinates have no pixel unit.
    for (std::size_t v = 0; v + 1 < vertices.size(); v += kFloatsPerVertex) {
        vertices[v] *= toLogical;
        vertices[v + 1] *= toLogical;
    }
    // Sized for the labels it holds (at least the customary 33 characters), cut or not.
    const std::size_t chars = std::max<std::size_t>(totalChars + 3 * m_items.size(), 33);
    // The string sizes count bytes, and each item has 3 more for its ellipsis. Taking the larger
    // of the two sizes keeps the copy within the store even if shaping yields more quads than
    // that.
    std::vector<float> store(std::max(chars * kFloatsPerChar, vertices.size()), 0.0f);
    std::copy(vertices.begin(), vertices.end(), store.begin());
    m_textVAO.bind();
    m_textVBO.upload(store.data(), store.size() * sizeof(float), GL_STATIC_DRAW);
    m_textVAO.setVertexAttribute(0, 3, kFloatsPerVertex * sizeof(float), 0);
    m_textVAO.setVertexAttribute(1, 2, kFloatsPerVertex * sizeof(float), 3 * sizeof(float));
}

// Judged by the stacked box whatever is laid out now; using m_box would let the form flip back and
// forth between frames.
bool Legend::oneLine(const FrameContext& frame) const {
    const LegendSettings& s = m_settings.options;
    const double pixels = s.legendSizeScalar * m_pixelRatio;
    const double width = (m_fullBox.x + 2.0 * s.xBoxPad) * pixels;
    const double height = (m_fullBox.y + 2.0 * s.yBoxPad) * pixels;
    return width > kMostWidth * frame.plotWidth || height > kMostHeight * frame.bandHeight;
}

void Legend::layoutFor(const FrameContext& frame) {
    std::optional<long> budget;
    if (oneLine(frame)) {
        const LegendSettings& s = m_settings.options;
        const double across = frame.plotWidth / (s.legendSizeScalar * m_pixelRatio) - 2.0 * s.xBoxPad;
        // Rounding to whole logical pixels spares a new layout for tiny changes in width. A plot
        // 600 wide at scale 1 and ratio 2, with a box pad of 10, leaves 280; with 100 fixed, the
        // names get 180. The clamp gives all budgets below -1 one layout and keeps the number in
        // range for lround.
        budget = std::lround(std::clamp(across - oneLineFixedWidth(), -1.0, 1e6));
    }
    // No budget differs from any number, so a change of form also lays the text out again.
    if (budget != m_laidOutBudget) {
        writeLabels(budget ? std::optional<double>(static_cast<double>(*budget)) : std::nullopt);
        m_laidOutBudget = budget;
    }
}

// Reads m_box, so layoutFor must have run for the same frame.
float Legend::shrinkFor(const FrameContext& frame) const {
    if (!oneLine(frame)) {
        return 1.0f;
    }
    // One line wider or taller than the pane allows: smaller, names and all.
    const LegendSettings& s = m_settings.options;
    const double pixels = s.legendSizeScalar * m_pixelRatio;
    const double width = (m_box.x + 2.0 * s.xBoxPad) * pixels;
    const double height = (m_box.y + 2.0 * s.yBoxPad) * pixels;
    // The row may span the full plot width, though the stacked form had to stay within kMostWidth
    // of it. A row 500 wide in a plot of 400 gives 0.8; the 1.0 means it is never enlarged.
    const double shrink = std::min({1.0, frame.plotWidth / width, kMostHeight * frame.bandHeight / height});
    return static_cast<float>(std::max(shrink, 0.0));
}

// The device pixels draw will cover, outer padding included, since both use the same layout and
// shrink. It may upload new text, so the GL context must be current.
glm::dvec2 Legend::footprint(const FrameContext& frame) {
    layoutFor(frame);
    const LegendSettings& s = m_settings.options;
    const double pixels = s.legendSizeScalar * m_pixelRatio * shrinkFor(frame);
    return {(m_box.x + 2.0 * s.xBoxPad) * pixels, (m_box.y + 2.0 * s.yBoxPad) * pixels};
}

void Legend::draw(const FrameContext& frame, LegendPosition corner) {
    layoutFor(frame);
    const LegendSettings& s = m_settings.options;
    // NDC per logical pixel.
    const float scale = s.legendSizeScalar * static_cast<float>(m_pixelRatio) * shrinkFor(frame);
    // In a plot 800 wide at scale 2 a logical pixel is 0.005, so 10 of them span 0.05.
    const float xs = 2.0f / static_cast<float>(frame.plotWidth) * scale;
    const float ys = 2.0f / static_cast<float>(frame.plotHeight) / static_cast<float>(frame.heightProportion) * scale;
    const ScopedEnable blend(GL_BLEND);
    // Every part is placed from the band's top-right corner: `toLeft` reaches the box's left
    // edge, `down` moves the whole legend to a bottom corner.
    const bool onLeft = corner == LegendPosition::topLeft || corner == LegendPosition::bottomLeft;
    const bool onBottom = corner == LegendPosition::bottomLeft || corner == LegendPosition::bottomRight;
    // The viewport is 2 wide. With xs = 0.005, a pad of 10 and a box of 100, this is 0.55 on the
    // right and 1.95 on the left.
    const float toLeft = onLeft ? 2.0f - s.xBoxPad * xs : (m_box.x + s.xBoxPad) * xs;
    // The full height of 2 less the box and both its pads, which leaves one pad below the box.
    const float down = onBottom ? 2.0f - (m_box.y + 2.0f * s.yBoxPad) * ys : 0.0f;

    m_boxVAO.bind();
    m_boxProgram.bind();
    // The last argument is the distance from the band's top to the box's bottom edge.
    m_boxProgram.setBox(m_box.x * xs, m_box.y * ys, toLeft, (m_box.y + s.yBoxPad) * ys + down);
    m_boxProgram.setColors(m_settings.boxColor, m_settings.boxColor);
    glDrawArrays(GL_TRIANGLES, 0, 6);

    const float h = m_labelExtent.y;
    const bool row = !m_swatchLefts.empty();
    m_textProgram.bind();
    m_textVAO.bind();
    m_atlas.activateAndBind(LegendTextProgram::kTextureUnit);
    // In a row the vertices already hold each name's place from the pen; stacked names all start
    // at 0 and are moved past the swatch here.
    const float textLeft = row ? 0.0f : s.xLinePadLeft + s.lineWidth + s.xLinePadRight - s.xTextPadRight;
    m_textProgram.setText({xs, ys, toLeft - textLeft * xs, down, s.yBoxPad, s.yItemPad, h, s.yInterItemPad},
                          m_settings.fontColor);
    glDrawArrays(GL_TRIANGLES, 0, 6 * m_numChars);

    // The text took over both the program and the vertex array, so the box's are bound again.
    m_boxProgram.bind();
    m_boxVAO.bind();
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const float line = row ? 0.0f : static_cast<float>(i);
        const float swatchTop = h * 0.5f + (line * s.yInterItemPad + (h * line + (s.yBoxPad + s.yItemPad) + s.lineHeight)) -
                                s.lineHeight * 0.5f;
        // Stacked swatches move left by xTextPadRight just as textLeft does, so the space between
        // swatch and name stays xLinePadRight.
        const float swatchLeft = row ? m_swatchLefts[i] : s.xLinePadLeft - s.xTextPadRight;
        m_boxProgram.setBox(s.lineWidth * xs, s.lineHeight * ys, toLeft - swatchLeft * xs, swatchTop * ys + down);
        m_boxProgram.setColors(m_items[i].leftColor, m_items[i].rightColor);
        glDrawArrays(GL_TRIANGLES, 0, 6);
    }
}

}  // namespace kestrel
