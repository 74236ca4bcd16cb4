// Text in every script: shaped, ordered right to left where it is written so, drawn from a
// system font where the chart's own lacks a character, and drawn where its box is.
#include "GlTestSupport.h"

#include "charts/axes/Legend.h"
#include "charts/shaders/CharTextureAtlas.h"
#include "config/Messages.h"
#include "config/Utf8Text.h"
#include "scene/LinkedSubplot.h"
#include "scene/RenderManager.h"
#include "widgets/CentralOpenGlWidget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

using namespace kestrel;

namespace {

// The texts users write, with the clusters each is drawn as.
struct Sample {
    // Becomes part of a test's name through `caseName`, so it has to be unique and made of
    // letters, digits or underscores.
    const char* name;
    std::string text;
    // Clusters are neither bytes nor code points in general: "Prix" with a space and the euro sign
    // is 8 bytes but 6 clusters.
    std::size_t clusters;
};

// GoogleTest prints a parameter with this operator; without it a failing case would show the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& out, const Sample& s) { return out << s.name; }

// The list is built on the first call, so it is ready whenever the parameterised suite below asks
// for its values.
const std::vector<Sample>& samples() {
    static const std::vector<Sample> all{{"euro", "Prix \xe2\x82\xac", 6},
                                         {"umlaut", "Kurs \xc3\xbc", 6},
                                         {"japanese", "\xe6\xa0\xaa\xe4\xbe\xa1", 2},
                                         {"hebrew", "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d", 4},
                                         {"arabic", "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7", 5},
                                         {"rocket", "\xf0\x9f\x9a\x80", 1}};
    return all;
}

// Collects what the library reports while it lives.
struct Reports {
    // The handler keeps a pointer to this object, so the object must stay where it was made.
    Reports() {
        utils_setMessageHandler([this](MessageKind, const std::string& text) { texts.push_back(text); });
    }
    // Clears the handler before `texts` is destroyed. It does not bring back an earlier handler,
    // so two of these should not overlap.
    ~Reports() { utils_setMessageHandler({}); }
    std::vector<std::string> texts;
};

class Shaping : public ::testing::Test {
protected:
    // The atlases make and fill textures, which needs the chart's context to be current.
    void SetUp() override { glWidgetAt(plotter, 0, 0).makeGlCurrent(); }
    // Asking again with the same size gives the same atlas, so glyphs shaped earlier in a test are
    // still in it.
    CharTextureAtlas& atlas(int pixelSize = 16) {
        return implOf(plotter).activeRenderManager().resources().glyphAtlas(Font::arial, pixelSize);
    }
    Plotter plotter;
};

TEST_F(Shaping, EveryScriptIsDrawnAsItsClustersFromFontsThatHaveThem) {
    const Reports reports;
    for (const Sample& sample : samples()) {
        const ShapedText shaped = atlas().shape(sample.text);
        EXPECT_EQ(shaped.clusterStarts.size(), sample.clusters) << sample.name;
        EXPECT_GT(shaped.advance, 0) << sample.name;
        for (const PlacedGlyph& placed : shaped.glyphs) {
            // `cluster` is a byte offset into the text that was shaped, so it can index the sample
            // directly. A space is placed like any glyph but has no width to draw.
            const bool blank = sample.text[placed.cluster] == ' ';
            EXPECT_EQ(placed.glyph->size.x > 0, !blank) << sample.name << " at byte " << placed.cluster;
        }
    }
    // GoogleTest evaluates the streamed part only when the check fails, so `front()` is not called
    // on an empty list.
    EXPECT_TRUE(reports.texts.empty()) << "a character found no font: " << reports.texts.front();
}

// Where each cluster of `text` begins on the line, by its byte offset.
std::vector<std::pair<std::size_t, int>> clusterPlaces(const ShapedText& shaped) {
    std::vector<std::pair<std::size_t, int>> places;
    for (const PlacedGlyph& placed : shaped.glyphs) {
        places.emplace_back(placed.cluster, placed.x);
    }
    return places;
}

TEST_F(Shaping, RightToLeftRunsAreLaidRightToLeftAndLatinKeepsItsPlace) {
    const std::string shalom = "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d";
    for (const auto& [text, latinFirst] : {std::pair{"abc " + shalom, std::size_t{0}}, {shalom + " abc", std::size_t{9}}}) {
        const ShapedText shaped = atlas().shape(text);
        // The Hebrew word is four letters of two bytes. After "abc " it starts at byte 4; standing
        // first it fills bytes 0 to 7, with the space at 8 and the Latin at 9.
        const std::size_t hebrewFirst = latinFirst == 0 ? 4 : 0;
        int rightmostLatin = INT_MIN;
        int leftmostHebrew = INT_MAX;
        std::vector<std::pair<std::size_t, int>> hebrew;
        for (const auto& [cluster, x] : clusterPlaces(shaped)) {
            // Byte ranges sort the glyphs into the two words. The space between them, at byte 3 or
            // 8, falls in neither.
            if (cluster >= latinFirst && cluster < latinFirst + 3) {
                rightmostLatin = std::max(rightmostLatin, x);
            } else if (cluster >= hebrewFirst && cluster < hebrewFirst + 8) {
                leftmostHebrew = std::min(leftmostHebrew, x);
                hebrew.emplace_back(cluster, x);
            }
        }
        // Either way round the line reads "abc" on the left; the Hebrew word's first letter
        // stands rightmost of its letters.
        EXPECT_LT(rightmostLatin, leftmostHebrew) << text;
        ASSERT_EQ(hebrew.size(), 4u) << text;
        std::sort(hebrew.begin(), hebrew.end());  // in the order written
        for (std::size_t i = 1; i < hebrew.size(); ++i) {
            // Once sorted by byte offset the letters are in reading order, so each one has to
            // stand further left than the one before.
            EXPECT_LT(hebrew[i].second, hebrew[i - 1].second) << text << ": letter " << i;
        }
    }
}

TEST_F(Shaping, ArabicLettersJoinMarksSitOnTheirLetterAndLatinIsKerned) {
    const std::string word = "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7";
    const ShapedText joined = atlas().shape(word);
    ASSERT_EQ(joined.glyphs.size(), 5u);
    int joinedForms = 0;
    for (const PlacedGlyph& placed : joined.glyphs) {
        const std::size_t next = placed.cluster + 2;
        // Shapes the same two-byte letter without its neighbours, which gives its isolated form
        // from the same atlas. A different glyph pointer then means that the word used a joined
        // form.
        const ShapedText alone = atlas().shape(word.substr(placed.cluster, next - placed.cluster));
        joinedForms += alone.glyphs.front().glyph != placed.glyph ? 1 : 0;
    }
    EXPECT_GE(joinedForms, 3) << "initial, medial and final forms, not isolated letters";

    // x + combining acute (no precomposed form): one cluster, the accent over the x.
    const ShapedText accented = atlas(24).shape("x\xcc\x81");
    ASSERT_EQ(accented.glyphs.size(), 2u);
    EXPECT_EQ(accented.clusterStarts, (std::vector<std::size_t>{0}));
    const PlacedGlyph& e = accented.glyphs[0];
    const PlacedGlyph& acute = accented.glyphs[1];
    // The left side is the accent's lower edge, its top less its height. It may dip at most 2
    // pixels below the top of the letter it sits on.
    EXPECT_GE(acute.y + acute.glyph->bearing.y - acute.glyph->size.y, e.glyph->bearing.y - 2);
    // The accent must begin before the letter's advance ends, so it stands over the letter and not
    // after it.
    EXPECT_LT(acute.x + acute.glyph->bearing.x, e.x + atlas(24).shape("x").advance);

    EXPECT_LT(atlas(24).shape("AV").advance, atlas(24).shape("A").advance + atlas(24).shape("V").advance);
}

// Widths are measured for every annotation added, most of them ASCII: summed from glyph
// advances and pair kerning, they must come out as shaping the whole text does.
TEST_F(Shaping, AsciiTextMeasuresWhatItsShapingAdvances) {
    // A fixed seed makes a failing text come back on the next run with the same C library.
    std::srand(7);
    for (Font font : {Font::arial, Font::consola}) {
        CharTextureAtlas& a = implOf(plotter).activeRenderManager().resources().glyphAtlas(font, 15);
        std::vector<std::string> texts{"AVAWAY To Yo", "LT'Pa.F,", "Buy 101.25 -0.5%", "", " "};
        for (int n = 0; n < 300; ++n) {
            std::string text;
            // Lengths run from 1 to 12. The characters are 32 to 126, which is all of printable
            // ASCII, so letters, digits and punctuation meet in pairs.
            for (int i = 1 + std::rand() % 12; i > 0; --i) {
                text += static_cast<char>(' ' + std::rand() % 95);
            }
            texts.push_back(text);
        }
        for (const std::string& text : texts) {
            const int measured = a.advance(text);
            EXPECT_EQ(measured, a.shape(text).advance) << "\"" << text << "\"";
        }
    }
    CharTextureAtlas& sans = atlas(15);
    // The equality above would also hold if both ways of measuring ignored kerning, so this shows
    // that the pair really is drawn closer.
    EXPECT_LT(sans.advance("AV"), sans.advance("A") + sans.advance("V")) << "the pair is kerned";
}

TEST_F(Shaping, ACharacterNoFontHasIsABoxReportedOnce) {
    const Reports reports;
    const ShapedText once = atlas().shape("x\xf4\x8f\xbf\xbd");  // U+10FFFD, private use
    // Another size means another atlas, yet only one report may come: what has been reported is
    // remembered beyond a single atlas.
    const ShapedText again = atlas(20).shape("\xf4\x8f\xbf\xbdy");
    ASSERT_EQ(once.glyphs.size(), 2u);
    EXPECT_GT(once.glyphs[1].glyph->size.x, 0) << "drawn as the font's box";
    EXPECT_GT(again.glyphs[0].glyph->size.y, 0);
    ASSERT_EQ(reports.texts.size(), 1u);
    EXPECT_EQ(reports.texts.front(), "No installed font has the character U+10FFFD; it is drawn as a box.");
}

// The bytes of the atlas texture as GL holds them.
std::vector<unsigned char> textureBytes(CharTextureAtlas& atlas) {
    // Binding also uploads the glyphs shaped since the last upload, so without it the texture read
    // below could lack them.
    atlas.activateAndBind(0);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(atlas.size().x * atlas.size().y));
    // With GL's default alignment of 4, each row would be padded to a multiple of 4 bytes and
    // could overrun a buffer sized at one byte a texel. The default is put back afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_UNSIGNED_BYTE, bytes.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return bytes;
}

// Adds up the coverage inside the glyph's rectangle of the atlas, where 0 means nothing was drawn
// there. With a width of 100 and the corner at (3, 2), the first byte read is 2 * 100 + 3 = 203.
int inkOf(const std::vector<unsigned char>& texture, int width, const Glyph& g) {
    int ink = 0;
    for (int row = 0; row < g.size.y; ++row) {
        for (int col = 0; col < g.size.x; ++col) {
            ink += texture[static_cast<std::size_t>((g.atlasCorner.y + row) * width + g.atlasCorner.x + col)];
        }
    }
    return ink;
}

TEST_F(Shaping, TheAtlasUploadsOnlyGlyphsItHasNotGotAndKeepsThemAsItGrows) {
    // Atlases can outlive the chart that made them. No other test here uses size 17, so the upload
    // count starts from nothing.
    CharTextureAtlas& a = atlas(17);
    a.activateAndBind(0);
    ASSERT_EQ(a.uploads(), 1) << "the printable ASCII glyphs in one upload";
    a.shape("Close 101.25 (USD)");
    a.activateAndBind(0);
    EXPECT_EQ(a.uploads(), 1) << "text of known glyphs uploads nothing";
    a.shape("Kurs \xc3\xbc");
    a.activateAndBind(0);
    // The second bind in a row finds nothing new, so the count stands at 2: one upload for ASCII
    // and one for the umlaut.
    a.activateAndBind(0);
    EXPECT_EQ(a.uploads(), 2);

    const glm::ivec2 before = a.size();
    // This reference is used again after 1500 more glyphs have been added, so a glyph's address
    // must stay valid while the atlas grows.
    const Glyph& w = *a.shape("W").glyphs.front().glyph;
    std::string ideographs;
    // Writes U+4E00 to U+53DB as three-byte UTF-8. The first, for example, becomes E4 B8 80.
    for (char32_t c = 0x4E00; c < 0x4E00 + 1500; ++c) {
        ideographs += static_cast<char>(0xE0 | (c >> 12));
        ideographs += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        ideographs += static_cast<char>(0x80 | (c & 0x3F));
    }
    const ShapedText many = a.shape(ideographs);
    EXPECT_GT(a.size().y, before.y);
    const std::vector<unsigned char> texture = textureBytes(a);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The size is read anew because the width is the row stride of the texture as it is now.
    EXPECT_GT(inkOf(texture, a.size().x, w), 0) << "an earlier glyph survives the atlas growing";
    EXPECT_GT(inkOf(texture, a.size().x, *many.glyphs.back().glyph), 0);
    std::set<std::pair<int, int>> corners;
    for (const PlacedGlyph& placed : many.glyphs) {
        corners.insert({placed.glyph->atlasCorner.x, placed.glyph->atlasCorner.y});
    }
    // Two glyphs put in the same place, or characters sharing one fallback box, would make this
    // count smaller.
    EXPECT_EQ(corners.size(), 1500u) << "every glyph has a place of its own";
}

TEST_F(Shaping, CutsNeverSplitACharacterOrACluster) {
    CharTextureAtlas& a = atlas();
    for (const std::string& name : {std::string("\xe6\xa0\xaa\xe4\xbe\xa1\xe6\x8c\x87\xe6\x95\xb0 Nikkei"),
                                    std::string("e\xcc\x81" "e\xcc\x81" "e\xcc\x81" "e\xcc\x81 caf\xc3\xa9"),
                                    std::string("\xf0\x9f\x9a\x80\xf0\x9f\x9a\x80\xf0\x9f\x9a\x80 moon")}) {
        const ShapedText whole = a.shape(name);
        // Tries each pixel width from nothing to the whole name, so the cut passes through every
        // position it can take.
        for (int width = 0; width <= whole.advance; ++width) {
            const std::string cut = Legend::cutToWidth(name, a, width);
            EXPECT_FALSE(utils_invalidUtf8At(cut).has_value()) << name << " at " << width;
            // Nothing fitted or nothing was cut: either way there is no mark to check.
            if (cut.empty() || cut == name) {
                continue;
            }
            // The mark is three bytes, so this is the number of bytes kept from the name.
            const std::size_t kept = cut.size() - 3;
            EXPECT_EQ(cut.substr(kept), "...");
            // The kept part has to end where a cluster begins or just before a space. The binary
            // search relies on `clusterStarts` being in ascending order.
            EXPECT_TRUE(std::binary_search(whole.clusterStarts.begin(), whole.clusterStarts.end(), kept) ||
                        name.substr(kept, 1) == " ")
                << name << " cut inside a cluster at byte " << kept;
            EXPECT_LE(a.shape(cut).advance, width + 2) << name;
        }
    }
    // The names differ only in their last letter and the width allowed is a single pixel, yet the
    // two cuts must still be told apart.
    const std::vector<std::string> cuts =
        Legend::distinctCuts({"\xe6\xa0\xaa\xe4\xbe\xa1 A", "\xe6\xa0\xaa\xe4\xbe\xa1 B"}, a, 1.0);
    EXPECT_NE(cuts[0], cuts[1]);
    for (const std::string& cut : cuts) {
        EXPECT_FALSE(utils_invalidUtf8At(cut).has_value()) << cut;
    }
}

// Where two frames differ, in GL pixels (y from the bottom).
struct InkBox {
    // The limits start inside out, so the first differing pixel sets all four. While `pixels` is 0
    // they mean nothing, and callers check the count first.
    int left = INT_MAX, right = INT_MIN, bottom = INT_MAX, top = INT_MIN, pixels = 0;
};

// Reads both frames at the same coordinates, so they must be the same size. A pixel counts once
// its three channels together differ by more than 60, which passes over faint differences.
InkBox differences(const Frame& with, const Frame& without) {
    InkBox box;
    for (int y = 0; y < with.height; ++y) {
        for (int x = 0; x < with.width; ++x) {
            const glm::ivec4 a = with.atGl(x, y);
            const glm::ivec4 b = without.atGl(x, y);
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60) {
                box = {std::min(box.left, x), std::max(box.right, x), std::min(box.bottom, y), std::max(box.top, y),
                       box.pixels + 1};
            }
        }
    }
    return box;
}

// The values index the array of names in `caseName`, so both lists must keep the same order.
enum class Place { legend, annotation, priceLine };

// A flat line along the bottom, and `text` where `place` writes it.
Frame chartWith(Plotter& plotter, Place place, const std::string& text) {
    // One peak at index 1 and zeros elsewhere keep the line clear of the places where the texts
    // are drawn.
    static const std::vector<float> y = [] {
        std::vector<float> v(100, 0.0f);
        v[1] = 10.0f;
        return v;
    }();
    plotter.line(y);
    plotter.setXView(0, 99);
    // A fixed range, like the fixed x view, puts the same data on the same pixels in both charts,
    // so their difference is what the text adds.
    plotter.setYLimits(0.0, 10.0);
    utils_withoutValueLine(plotter);
    switch (place) {
        case Place::legend:
            plotter.setLegend(std::vector<std::string>{text});
            break;
        case Place::annotation: {
            AnnotationSettings settings;
            // With no shape around it, the annotation draws its text alone, and the ink can be
            // measured against the text's width.
            settings.shape = AnnotationShape::none;
            settings.position = AnnotationPosition::atValue;
            plotter.annotations(std::vector<int>{50}, {text}, std::vector<float>{6.0f}, settings);
            break;
        }
        case Place::priceLine:
            plotter.addPriceLine(5.0, PriceLineSettings{text});
            break;
    }
    return frame(plotter);
}

class TextInItsBox : public ::testing::TestWithParam<std::tuple<Sample, Place>> {};

TEST_P(TextInItsBox, DrawsInkWhereTheShapedTextStands) {
    const auto& [sample, place] = GetParam();
    Plotter with;
    Plotter without;
    const Frame drawn = chartWith(with, place, sample.text);
    const Frame blank = chartWith(without, place, "");
    const InkBox ink = differences(drawn, blank);
    LinkedSubplot& s = subplot(with);
    const PixelMap map(with, s);
    // The expected width comes from shaping the sample at size 12 in the same chart's resources.
    const int advance = implOf(with).activeRenderManager().resources().glyphAtlas(Font::arial, 12).shape(sample.text).advance;
    // Has to stop the test: without ink the box still holds its starting limits, and the widths
    // worked out below would be meaningless.
    ASSERT_GT(ink.pixels, 3 * static_cast<int>(sample.clusters)) << "no ink for " << sample.name;
    const int width = ink.right - ink.left + 1;
    switch (place) {
        case Place::legend: {
            // Within the legend in the band's top-right corner.
            EXPECT_GE(ink.left, map.band.x + map.band.width - static_cast<int>(s.legend()->boxPixels().x) - 12);
            EXPECT_GE(ink.bottom, map.band.y + map.band.height - static_cast<int>(s.legend()->boxPixels().y) - 12);
            break;
        }
        case Place::annotation: {
            // Centred over its datapoint, about its value.
            EXPECT_NEAR(0.5 * (ink.left + ink.right), map.column(50), 3.0);
            EXPECT_NEAR(0.5 * (ink.bottom + ink.top), map.row(6.0), 12.0);
            // Ink is usually narrower than the advance because of the space around glyphs and
            // blanks, so only half of it is required, and at most 4 pixels more are allowed.
            EXPECT_GE(width, advance / 2);
            EXPECT_LE(width, advance + 4);
            break;
        }
        case Place::priceLine: {
            // From the pane's left edge, just above the line.
            EXPECT_LE(ink.left, map.band.x + 8);
            EXPECT_GE(ink.bottom, map.row(5.0));
            EXPECT_LE(ink.bottom, map.row(5.0) + 8);
            EXPECT_GE(width, advance / 2);
            EXPECT_LE(width, advance + 4);
            break;
        }
    }
}

// Builds names such as "euro_price_line". GoogleTest takes only letters, digits and underscores
// here, and each name once.
std::string caseName(const ::testing::TestParamInfo<std::tuple<Sample, Place>>& info) {
    static const char* places[] = {"legend", "annotation", "price_line"};
    return std::string(std::get<0>(info.param).name) + "_" + places[static_cast<int>(std::get<1>(info.param))];
}

// Six samples in three places make 18 cases, each with its own pair of charts.
INSTANTIATE_TEST_SUITE_P(Scripts, TextInItsBox,
                         ::testing::Combine(::testing::ValuesIn(samples()),
                                            ::testing::Values(Place::legend, Place::annotation, Place::priceLine)),
                         caseName);

TEST(TextInItsBoxOrder, TheLatinRunOfAHebrewLineLandsOnTheLeft) {
    // A price line's label starts at the pane's left edge: "abc" stands there alone and in
    // a line that begins (logically) in Hebrew alike.
    Plotter latin;
    Plotter mixed;
    Plotter none;
    const Frame a = chartWith(latin, Place::priceLine, "abc");
    const Frame b = chartWith(mixed, Place::priceLine, "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d abc");
    const Frame blank = chartWith(none, Place::priceLine, "");
    // Both lines are compared with the same chart without text, so the price line itself cancels
    // out and only the letters are left.
    const InkBox abc = differences(a, blank);
    const InkBox line = differences(b, blank);
    ASSERT_GT(abc.pixels, 10);
    EXPECT_EQ(line.left, abc.left);
    EXPECT_GT(line.right, abc.right + 10) << "the Hebrew word after it";
    // Equal left edges could still hide other letters, so the whole box of "abc" must match pixel
    // for pixel. The assertion stops at the first difference instead of reporting hundreds.
    for (int y = abc.bottom; y <= abc.top; ++y) {
        for (int x = abc.left; x <= abc.right; ++x) {
            ASSERT_EQ(a.atGl(x, y), b.atGl(x, y)) << "at " << x << ", " << y;
        }
    }
}

}  // namespace
