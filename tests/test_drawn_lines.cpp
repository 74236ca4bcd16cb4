// Drawn lines managed from code: listed, added, removed, cleared, saved to JSON and loaded
// back; malformed and hostile files refused without changing anything; price lines drawn
// across the view.
#include "GlTestSupport.h"
#include "ThrownMessage.h"

#include "scene/LinkedSubplot.h"
#include "scene/RenderManager.h"
#include "widgets/CentralOpenGlWidget.h"

#include <date/date.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>

using namespace kestrel;

namespace {

// The cell holds two linked subplots, 0 from the start and 1 added in SetUp, each with a series of
// 100 values at 10. gtest builds a new fixture for each test, so the drawn lines and the folder
// start out empty.
class DrawnLines : public ::testing::Test {
protected:
    void SetUp() override {
        // This has to come before the line on subplot 1, since that index exists only once the
        // second linked subplot has been added.
        plotter.addLinkedSubplot(0.3);
        plotter.line(y);
        plotter.line(y, {}, std::nullopt, 1);
    }
    std::string path(const char* name) const { return dir.filePath(name).toStdString(); }
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the caller goes on to load it.
    void write(const char* name, const std::string& text) const { std::ofstream(path(name)) << text; }

    Plotter plotter;
    std::vector<float> y = std::vector<float>(100, 10.0f);
    QTemporaryDir dir;
    // The coordinates run x0, y0, x1, y1. On an axis without dates x counts datapoints and may be
    // fractional: 10.5 lies halfway between datapoints 10 and 11.
    const DrawnLine trend{DrawnLineKind::trend, 10.5, 9.0, 60.0, 11.0};
    // A price line carries its value in y0 alone. The other coordinates stay zero, so that it
    // compares equal after a round trip through a file that stores only "y".
    const DrawnLine price{DrawnLineKind::price, 0.0, 10.05, 0.0, 0.0};  // in the view of 9.9 to 10.1
};

TEST_F(DrawnLines, AreListedAddedRemovedAndCleared) {
    plotter.addDrawnLine(trend);
    plotter.addDrawnLine(price);
    plotter.addDrawnLine(trend, 1);
    EXPECT_EQ(plotter.drawnLines(), (std::vector<DrawnLine>{trend, price}));
    // A negative index counts from the end: -1 is the last linked subplot, here 1, which got the
    // single trend line.
    EXPECT_EQ(plotter.drawnLines(-1), (std::vector<DrawnLine>{trend}));
    // Removal goes by position in the list, so the lines behind move up: the price line, at 1
    // before, is now at 0.
    plotter.removeDrawnLine(0);
    EXPECT_EQ(plotter.drawnLines(), (std::vector<DrawnLine>{price}));
    // With an index only that linked subplot is emptied, as the line left on 1 shows. The call
    // without an argument further down empties both.
    plotter.clearDrawnLines(0);
    EXPECT_TRUE(plotter.drawnLines().empty());
    EXPECT_EQ(plotter.drawnLines(1).size(), 1u);
    plotter.clearDrawnLines();
    EXPECT_TRUE(plotter.drawnLines(1).empty());

    DrawnLine nan = trend;
    nan.y1 = std::nan("");
    EXPECT_EQ(messageOf<std::invalid_argument>([&] { plotter.addDrawnLine(nan); }),
              "A drawn line's y1 must be a finite number, not nan.");
    DrawnLine odd = trend;
    // The cast makes a kind that no enumerator names, which the type system alone does not keep
    // out.
    odd.kind = static_cast<DrawnLineKind>(5);
    EXPECT_EQ(messageOf<std::invalid_argument>([&] { plotter.addDrawnLine(odd); }),
              "A drawn line's kind must be DrawnLineKind::trend or DrawnLineKind::price.");
    EXPECT_EQ(messageOf<std::invalid_argument>([&] { plotter.removeDrawnLine(3); }),
              "There is no drawn line 3: the linked subplot holds 0.");
    // The three refused calls left nothing behind. The limit check below also relies on this empty
    // list, because the loop fills it exactly to the maximum.
    EXPECT_TRUE(plotter.drawnLines().empty());

    // A chart open all day does not grow without bound.
    for (std::size_t i = 0; i < LinkedSubplot::kMaxDrawnLines; ++i) {
        plotter.addDrawnLine(price);
    }
    EXPECT_EQ(messageOf<std::invalid_argument>([&] { plotter.addDrawnLine(price); }),
              "A linked subplot holds at most 1000 drawn lines.");
    // Drawing by hand enters at the linked subplot and not through addDrawnLine, so the limit has
    // to hold on this path too. Here the count stays where it is and no exception is expected.
    subplot(plotter).startLineDraw(1.0, 1.0, BackendDrawLineSettings{});
    EXPECT_EQ(plotter.drawnLines().size(), LinkedSubplot::kMaxDrawnLines) << "nor by drawing";
}

TEST_F(DrawnLines, ThePriceLineCrossesTheWholeViewAndDeleteTakesTheLineUnderTheCursor) {
    DrawLineSettings settings;
    // Pure blue at a width of one pixel sets the drawn line apart from the other colours in the
    // pane.
    settings.color = std::vector<float>{0.0f, 0.0f, 1.0f};
    settings.linewidth = 1.0f;
    plotter.setDrawLineSettings(settings);
    plotter.addDrawnLine(price);
    const Frame f = Frame::from(plotter._grabFrameBuffer(0, 0));
    const PixelMap map(plotter, subplot(plotter));
    int covered = 0;
    for (int column = map.band.x; column < map.band.x + map.band.width; ++column) {
        bool blue = false;
        for (int dy = -2; dy <= 2; ++dy) {
            // Five rows around the expected one are searched, two to each side, so rounding of the
            // line's position and softened edges do not count as a gap.
            blue = blue || near(f.atGl(column, map.row(10.05) + dy), {0, 0, 255, 255}, 60);
        }
        // The bool adds 0 or 1, so this counts the columns in which blue was found.
        covered += blue;
    }
    // A few columns may miss, but not a real gap: in a band 800 pixels wide more than 760 columns
    // have to show the line.
    EXPECT_GT(covered, map.band.width * 95 / 100);

    // Under the cursor: that line; elsewhere: the newest.
    plotter.addDrawnLine(trend);
    LinkedSubplot& s = subplot(plotter);
    // At x 80 the trend line, whose second end is at 60, is out of reach, while y 10.05 is the
    // price line's own value. The older of the two lines goes, which shows that position comes
    // before age.
    EXPECT_TRUE(s.removeDrawnLineAt(80.0, 10.05));
    EXPECT_EQ(plotter.drawnLines(), (std::vector<DrawnLine>{trend}));
    plotter.addDrawnLine(price);
    // A y of 50 is far from both lines, so the fallback applies and the newest one goes: the price
    // line just added again.
    EXPECT_TRUE(s.removeDrawnLineAt(90.0, 50.0));
    EXPECT_EQ(plotter.drawnLines(), (std::vector<DrawnLine>{trend}));
    s.clearDrawnLines();
    EXPECT_FALSE(s.removeDrawnLineAt(90.0, 50.0));
}

TEST(DrawnLinesByTime, TrendLinesTakeTimePointsOfTheAxis) {
    Plotter plotter;
    std::vector<TimePoint> dates;
    for (int i = 0; i < 50; ++i) {
        // One point a day, so the index of a date is its distance in days from the first.
        dates.push_back(TimePoint(std::chrono::hours(24 * (19'000 + i))));
    }
    const std::vector<float> y(50, 3.0f);
    // The dates have to be on the axis first, because the lines below are placed by looking their
    // time points up there.
    plotter.line(y, dates);
    plotter.addDrawnLine(dates[10], 2.5, dates[30], 3.5);
    // The time points are turned into datapoint indices when the line is added: dates[10] is
    // listed as 10.0 and dates[30] as 30.0.
    EXPECT_EQ(plotter.drawnLines(), (std::vector<DrawnLine>{{DrawnLineKind::trend, 10.0, 2.5, 30.0, 3.5}}));
    // An hour past dates[30] falls between two daily datapoints. It is refused and not rounded to
    // the nearest, and the valid first end does not leave half a line behind.
    EXPECT_EQ(messageOf<std::invalid_argument>(
                  [&] { plotter.addDrawnLine(dates[10], 2.5, dates[30] + std::chrono::hours(1), 3.5); }),
              "The drawn line's second time point is not a datapoint of the x axis.");
    EXPECT_EQ(plotter.drawnLines().size(), 1u);
}

TEST_F(DrawnLines, AreSavedAndLoadedBack) {
    plotter.addDrawnLine(trend);
    plotter.addDrawnLine(price);
    plotter.addDrawnLine(price, 1);
    plotter.saveDrawnLines(path("lines.json"));
    plotter.clearDrawnLines();
    // This line is not in the file. Loading must replace what each linked subplot holds: had it
    // appended, subplot 1 would end with the trend line as well as the price line.
    plotter.addDrawnLine(trend, 1);
    plotter.loadDrawnLines(path("lines.json"));
    EXPECT_EQ(plotter.drawnLines(0), (std::vector<DrawnLine>{trend, price}));
    EXPECT_EQ(plotter.drawnLines(1), (std::vector<DrawnLine>{price}));
    EXPECT_NE(messageOf<std::runtime_error>([&] { plotter.saveDrawnLines(path("no/such/folder/lines.json")); })
                  .find("Cannot write the drawn lines file"),
              std::string::npos);
}

TEST_F(DrawnLines, MalformedOrHostileFilesAreRefusedAndChangeNothing) {
    // With one line in place, a load that clears first or applies the part it could read would
    // show in the comparison after each file.
    plotter.addDrawnLine(trend);
    // The text stops where the value of "subplots" belongs, so a case adds that value and the
    // closing brace.
    const std::string head = R"({"format": "kestrel drawn lines", "version": 1, "subplots": )";
    std::string many = head + "[[";
    // One line more than a linked subplot may hold, all in the list of the first one.
    for (int i = 0; i < 1001; ++i) {
        many += std::string(i ? "," : "") + R"({"kind": "price", "y": 1})";
    }
    many += "]]}";
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    };
    // Each text is meant to fail for the one reason beside it. The number 1e999 overflows a double
    // and must not become infinity, "NaN" is a string and must not be converted, and the 17 MiB of
    // spaces are legal JSON whitespace, so only the size speaks against that file.
    const std::vector<Case> cases{
        {"text.json", "not json at all", "it is not JSON"},
        {"array.json", "[1, 2]", "it is not a drawn lines file"},
        {"other.json", R"({"format": "something else", "version": 1, "subplots": []})", "it is not a drawn lines file"},
        {"version.json", R"({"format": "kestrel drawn lines", "version": 4, "subplots": []})",
         "its version is not 1, 2 or 3"},
        {"deep.json", head + std::string(100'000, '[') + std::string(100'000, ']') + "}", "it nests more than 64"},
        {"odd_time.json",
         head + R"([[{"kind": "trend", "t0": "2022-01-05T000:0:0#0.000000Z", "f0": 0, "y0": 1, "x1": 2, "y1": 3}]]})",
         "a line's time is not a time such as"},
        {"text_as_number.json", head + R"([[{"kind": "price", "y": "NaN"}]]})", "a line has no number \"y\""},
        {"nolist.json", head + "{}}", "it has no list of \"subplots\""},
        {"three.json", head + "[[], [], []]}", "it has lines for 3 linked subplots, the cell has 2"},
        {"kind.json", head + R"([[{"kind": "circle", "y": 1}]]})", "a line's kind is neither"},
        {"string.json", head + R"([[{"kind": "trend", "x0": "a", "y0": 1, "x1": 2, "y1": 3}]]})",
         "a line has no number \"x0\""},
        {"overflow.json", head + R"([[{"kind": "price", "y": 1e999}]]})", "it is not JSON"},
        {"many.json", many, "a linked subplot has more than 1000 lines"},
        {"big.json", head + "[[" + std::string(17 * 1024 * 1024, ' ') + "]]}", "the file is larger than 16 MiB"},
    };
    for (const Case& c : cases) {
        write(c.name, c.text);
        const std::string message = messageOf<std::runtime_error>([&] { plotter.loadDrawnLines(path(c.name)); });
        // Searching backwards from position 0 can match only at the start, so this tests that the
        // message begins with the path and the reason. Whatever detail follows is left open.
        EXPECT_EQ(message.rfind("Cannot read drawn lines from \"" + path(c.name) + "\": " + c.reason, 0), 0u)
            << c.name << ": " << message;
        EXPECT_EQ(plotter.drawnLines(), (std::vector<DrawnLine>{trend})) << c.name;
    }
    EXPECT_NE(messageOf<std::runtime_error>([&] { plotter.loadDrawnLines(path("missing.json")); })
                  .find("Cannot read drawn lines from"),
              std::string::npos);
}

}  // namespace

namespace {

// Daily time points from `first` days after 2021-01-01, `count` of them.
std::vector<TimePoint> days(int first, int count) {
    std::vector<TimePoint> t;
    for (int i = 0; i < count; ++i) {
        // Days are added to a calendar date, so first = 365 gives 2022-01-01, as 2021 has 365
        // days.
        t.push_back(TimePoint(date::sys_days{date::year{2021} / 1 / 1} + date::days{first + i}));
    }
    return t;
}

// Saved on a time axis, a line keeps its dates: loaded onto the same instrument with a year of
// history in front, it lands on the same days (it landed a year early). Label and index axes
// save indices as before, and a version 1 file still loads.
TEST(DrawnLinesByTime, ASavedLineLandsOnItsDatesWithHistoryPrepended) {
    QTemporaryDir dir;
    const std::string file = dir.filePath("lines.json").toStdString();
    const std::vector<TimePoint> recent = days(365, 300);
    const std::vector<float> y(300, 100.0f);
    {
        Plotter plotter;
        plotter.line(y, recent);
        // The first end lies between two days: index 120 is 2022-05-01, and the half day after it
        // has to survive the trip as well.
        plotter.addDrawnLine({DrawnLineKind::trend, 120.5, 95.0, 180.0, 105.0});
        plotter.addDrawnLine({DrawnLineKind::trend, -2.25, 90.0, 310.5, 110.0});  // ends beyond the data
        plotter.addDrawnLine({DrawnLineKind::price, 0.0, 99.0, 0.0, 0.0});
        plotter.saveDrawnLines(file);
    }
    {
        const std::vector<TimePoint> longer = days(0, 665);
        const std::vector<float> z(665, 100.0f);
        Plotter plotter;
        plotter.line(z, longer);
        plotter.loadDrawnLines(file);
        // The longer axis starts 365 days earlier, so each x moves by 365: 120.5 becomes 485.5 and
        // -2.25 becomes 362.75. The end at 310.5 becomes 675.5, still past the data, whose last
        // index is 664. The price line has no x to move.
        EXPECT_EQ(plotter.drawnLines(), (std::vector<DrawnLine>{{DrawnLineKind::trend, 485.5, 95.0, 545.0, 105.0},
                                                                {DrawnLineKind::trend, 362.75, 90.0, 675.5, 110.0},
                                                                {DrawnLineKind::price, 0.0, 99.0, 0.0, 0.0}}));
    }
    // A series without those days refuses the file and keeps its lines.
    Plotter other;
    const std::vector<TimePoint> elsewhere = days(2000, 300);
    other.line(y, elsewhere);
    other.addDrawnLine({DrawnLineKind::price, 0.0, 1.0, 0.0, 0.0});
    // The date named is that of datapoint 120 on the axis the file was saved from, the whole part
    // of the first line's 120.5.
    EXPECT_NE(messageOf<std::runtime_error>([&] { other.loadDrawnLines(file); })
                  .find("a line's time \"2022-05-01T00:00:00.000000Z\" is not a datapoint of the x axis"),
              std::string::npos);
    EXPECT_EQ(other.drawnLines().size(), 1u);

    // Version 1: indices, on any axis.
    std::ofstream(file) << R"({"format": "kestrel drawn lines", "version": 1, "subplots": [[)"
                        << R"({"kind": "trend", "x0": 3, "y0": 1, "x1": 7.5, "y1": 2}]]})";
    // The x values are taken as indices although this axis has dates, and the price line that
    // outlived the refused load is now replaced.
    other.loadDrawnLines(file);
    EXPECT_EQ(other.drawnLines(), (std::vector<DrawnLine>{{DrawnLineKind::trend, 3.0, 1.0, 7.5, 2.0}}));
}

}  // namespace
