// Live data: series that grow and change while the chart is open draw exactly what a chart
// built from scratch on the same data draws, the view follows the newest data unless panned
// away, and bad updates are refused before anything changes.
#include "GlTestSupport.h"
#include "ThrownMessage.h"

#include "scene/LinkedSubplot.h"
#include "scene/RenderManager.h"

#include "../benchmarks/ResidentMemory.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <string_view>

using namespace kestrel;

namespace {

// A market feed: consistent candles, their volumes and a moving average of the closes.
// Plain vectors without reserved room, so appending moves them now and then.
struct Market {
    // The market is built by append() alone from a fixed seed, so equal sequences of append() and
    // tick() give equal values: Market(300) after 50 appends holds what Market(350) holds. The
    // comparisons of grown and fresh charts rest on this.
    explicit Market(std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            append();
        }
    }
    // The new candle opens at the last close, or at 100 when there is none, and starts flat with
    // no volume. tick() then moves it, so an append also takes one trade's random draws.
    void append() {
        const float o = close.empty() ? 100.0f : close.back();
        open.push_back(o);
        close.push_back(o);
        high.push_back(o);
        low.push_back(o);
        volume.push_back(0.0f);
        average.push_back(o);
        tick();
    }
    // A trade in the newest candle.
    void tick() {
        // The price stays at 1 or above, however far the random steps fall. High and low are then
        // widened to take it in, which keeps the candle consistent.
        const float price = std::max(1.0f, close.back() + step(random));
        close.back() = price;
        high.back() = std::max(high.back(), price);
        low.back() = std::min(low.back(), price);
        volume.back() += std::abs(step(random)) * 10.0f;
        const std::size_t n = close.size();
        // The average covers the newest ten closes, or as many as there are: with 3 closes it sums
        // and divides by 3. A trade alters only the last average, so the newest datapoint is the
        // only one that changes in any array.
        const std::size_t first = n > 10 ? n - 10 : 0;
        float sum = 0.0f;
        for (std::size_t i = first; i < n; ++i) {
            sum += close[i];
        }
        average.back() = sum / static_cast<float>(n - first);
    }
    // The order of plots and arrays must match that in which chart() adds them: four candle arrays
    // for plot 0, one for plot 1. The pointers lead into the vectors, so they must be taken afresh
    // after an append.
    std::vector<std::vector<SeriesArray>> top() const {
        return {{open.data(), high.data(), low.data(), close.data()}, {average.data()}};
    }
    std::vector<std::vector<SeriesArray>> bottom() const { return {{volume.data()}}; }

    std::vector<float> open, high, low, close, volume, average;
    // Copying a Market copies the generator's state too, so the copy goes on with the same draws
    // as the original would.
    std::mt19937 random{5};
    std::normal_distribution<float> step{0.0f, 0.5f};
};

PlotterArgs window() {
    PlotterArgs args;
    args.width = 900;
    args.height = 600;
    return args;
}

// Candles and average share subplot 0, where top() feeds them; volumes go to subplot 1, fed by
// bottom(). Updates name their plots by position, so the order of these calls matters.
void chart(Plotter& plotter, const Market& m) {
    plotter.addLinkedSubplot(0.3);
    plotter.candlestick(m.open, m.high, m.low, m.close);
    plotter.line(m.average);
    plotter.bar(m.volume, {}, std::nullopt, 1);
}


// Ten trades a second, a new candle every three seconds.
void feed(Market& market, int step) {
    // Steps 1 to 1000 append at 30, 60 and so on to 990, 33 candles in all; the other steps change
    // the newest candle in place.
    if (step % 30 == 0) {
        market.append();
    } else {
        market.tick();
    }
}

struct View {
    double xMin;
    double xMax;
};

// Ticks depend on the views a chart went through; a view set in one step lays them out
// afresh, so two charts of the same data in it draw the same.
void setView(Plotter& plotter, View view) {
    for (std::size_t i = 0; i < 2; ++i) {
        subplot(plotter, i).setXView(view.xMin, view.xMax);
    }
}

// Fingerprints of the frames of a chart in its own view and zoomed out to every datapoint
// (which draws the aggregates): frames themselves would weigh on the memory measured.
std::vector<std::size_t> framesOf(Plotter& plotter, View view) {
    // Index 0 is the given view and index 1 the whole series. The two charts' lists are compared
    // index by index, so both must be made here in the same order.
    std::vector<std::size_t> frames;
    const double count = subplot(plotter, 0).numDatapoints();
    for (const View v : {view, View{0.0, count}}) {
        setView(plotter, v);
        const Frame frame = Frame::from(plotter._grabFrameBuffer(0, 0));
        frames.push_back(std::hash<std::string_view>{}(
            std::string_view(reinterpret_cast<const char*>(frame.bytes.data()), frame.bytes.size())));
    }
    // Puts the chart back in its own view; left zoomed out, a live chart would go on from a
    // different view in the steps that follow.
    setView(plotter, view);
    return frames;
}

constexpr std::size_t kCandles = 1'000'000;

TEST(LiveData, TenHertzForAThousandStepsDrawsWhatAFreshChartDrawsAndHoldsMemory) {
    struct Checkpoint {
        // The number of feed() calls made so far, which tells the replay how far to bring its own
        // market.
        int step;
        View view;
        std::vector<std::size_t> frames;
    };
    std::vector<Checkpoint> checkpoints;
    long grown = 0;
    {
        Market market(kCandles);
        Plotter live(window());
        chart(live, market);
        live._grabFrameBuffer(0, 0);
        long settled = 0;
        for (int step = 1; step <= 1000; ++step) {
            // Taken before the feed, this is the newest candle's index, and it serves both kinds
            // of step. A tick changes that candle; an append leaves it and adds one after it, as
            // from 999999 with the size going to 1000001.
            const std::size_t from = market.close.size() - 1;
            feed(market, step);
            const std::size_t size = market.close.size();
            live.updateSeries(market.top(), size, from);
            // The volumes need their own call with the same size and start, and the frame is
            // grabbed only once both subplots hold the same number of datapoints.
            live.updateSeries(market.bottom(), size, from, std::nullopt, 1);
            ASSERT_GT(Frame::from(live._grabFrameBuffer(0, 0)).width, 0);
            // Memory is first read after 100 steps, when three appends and the checkpoint at step
            // 50 are behind, so what they allocate once doesn't count as growth.
            if (step == 100) {
                settled = residentBytes();
            }
            if (step % 50 == 0) {
                const Camera& c = subplot(live, 0).camera();
                // The live view moves with the data, so it is stored with the frames: the fresh
                // chart has to be put in this very view to be comparable.
                const View view{c.xMin(), c.xMax()};
                checkpoints.push_back({step, view, framesOf(live, view)});
            }
        }
        EXPECT_EQ(subplot(live, 0).numDatapoints(), static_cast<int>(kCandles) + 33);
        // The host's arrays moved as they grew; the first update made room to grow in place.
        grown = residentBytes() - settled;
    }
#ifndef KESTREL_SANITIZED  // AddressSanitizer holds freed memory back on purpose
    // The limit is 24 MiB for the 900 steps after the first reading.
    EXPECT_LT(grown, 24L << 20);
#endif

    // Only one Plotter lives at a time: the same feed replayed for a chart built afresh at
    // each checkpoint.
    Market market(kCandles);
    int step = 0;
    for (const Checkpoint& checkpoint : checkpoints) {
        // The step count carries over from one checkpoint to the next, so the market is fed steps
        // 1 to 1000 once, with the same numbers and thus the same appends as the live run.
        while (step < checkpoint.step) {
            feed(market, ++step);
        }
        Plotter fresh(window());
        chart(fresh, market);
        const std::vector<std::size_t> frames = framesOf(fresh, checkpoint.view);
        for (std::size_t i = 0; i < frames.size(); ++i) {
            EXPECT_EQ(frames[i], checkpoint.frames[i]) << "step " << step << ", view " << i;
        }
    }
}

TEST(LiveData, AViewOnTheNewestDataFollowsItAndAPannedViewStays) {
    Market market(500);
    Plotter plotter(window());
    chart(plotter, market);
    plotter._grabFrameBuffer(0, 0);
    // A reference, so the checks below read the view as it is after each update.
    const Camera& camera = subplot(plotter, 0).camera();
    const double width = camera.xMax() - camera.xMin();
    // How far the right edge lies from the datapoint count. Following means that this distance and
    // the width stay the same while the count grows.
    const double fromEnd = camera.xMax() - static_cast<double>(market.close.size());

    for (int i = 0; i < 5; ++i) {
        // Here the start is the old size, not the last index: only the appended datapoint is new,
        // and the older ones are declared unchanged.
        const std::size_t from = market.close.size();
        market.append();
        plotter.updateSeries(market.top(), market.close.size(), from);
    }
    EXPECT_NEAR(camera.xMax() - static_cast<double>(market.close.size()), fromEnd, 1e-9);
    EXPECT_NEAR(camera.xMax() - camera.xMin(), width, 1e-9);

    // The right edge at 200 is far from the newest of 505 datapoints, so the next append must
    // leave both edges exactly where they are.
    subplot(plotter, 0).setXView(100.0, 200.0);
    const std::size_t from = market.close.size();
    market.append();
    plotter.updateSeries(market.top(), market.close.size(), from);
    EXPECT_DOUBLE_EQ(camera.xMin(), 100.0);
    EXPECT_DOUBLE_EQ(camera.xMax(), 200.0);
}

struct BadUpdate {
    const char* name;
    // Receives the chart of 300 datapoints and a market already grown to 301, so a correct update
    // would be size 301 from 300.
    std::function<void(Plotter&, const Market&)> call;
    // Null when the wording isn't checked; the call must still throw.
    const char* message;
};

std::ostream& operator<<(std::ostream& out, const BadUpdate& b) { return out << b.name; }

class RefusedUpdates : public ::testing::TestWithParam<BadUpdate> {};

TEST_P(RefusedUpdates, ThrowAndLeaveTheChartAsItWas) {
    Market market(300);
    Plotter plotter(window());
    chart(plotter, market);
    const Frame before = Frame::from(plotter._grabFrameBuffer(0, 0));
    // The append happens in a copy, so the arrays the chart was made from keep their 300
    // datapoints and their place in memory.
    Market grown = market;
    grown.append();
    const std::string message = messageOf<std::invalid_argument>([&] { GetParam().call(plotter, grown); });
    // Without an expected message the text is compared with itself, which passes; the next check
    // then makes sure that something was thrown.
    EXPECT_EQ(message, GetParam().message ? GetParam().message : message);
    EXPECT_NE(message, "<nothing thrown>");
    EXPECT_EQ(Frame::from(plotter._grabFrameBuffer(0, 0)).bytes, before.bytes);
    EXPECT_EQ(subplot(plotter, 0).numDatapoints(), 300);
}

INSTANTIATE_TEST_SUITE_P(
    Live, RefusedUpdates,
    ::testing::Values(
        BadUpdate{"shrink", [](Plotter& p, const Market& m) { p.updateSeries(m.top(), 299, 0); },
                  "A series cannot shrink: the linked subplot holds 300 datapoints, not 299."},
        BadUpdate{"changed_from_past_the_end", [](Plotter& p, const Market& m) { p.updateSeries(m.top(), 301, 301); },
                  "changedFrom 301 lies past the 300 datapoints the linked subplot held."},
        BadUpdate{"missing_plot", [](Plotter& p, const Market& m) { p.updateSeries({m.top()[0]}, 301, 300); },
                  "updateSeries was given the arrays of 1 plots, but the linked subplot has 2."},
        BadUpdate{"arrays_of_another_kind",
                  [](Plotter& p, const Market& m) { p.updateSeries({m.top()[1], m.top()[0]}, 301, 300); },
                  "Plot 0 takes 4 arrays, not 1."},
        BadUpdate{"null_array",
                  [](Plotter& p, const Market& m) {
                      auto arrays = m.top();
                      // Only the average's pointer is cleared. The candles before it are valid, so
                      // the refusal has to come from checking the second plot as well.
                      arrays[1][0] = nullptr;
                      p.updateSeries(arrays, 301, 300);
                  },
                  "Array 0 of plot 1 is a null pointer, but 301 datapoints were given."},
        BadUpdate{"inconsistent_candle",
                  [](Plotter& p, const Market& m) {
                      // Static, so the changed arrays outlive this call and the pointers handed to
                      // the chart don't dangle when the lambda returns.
                      static std::vector<float> high;
                      static std::vector<float> low;
                      high = m.high;
                      low = m.low;
                      // Only the last candle, index 300, is spoiled, and it lies in the range
                      // declared as changed.
                      high.back() = 4.0f;
                      low.back() = 5.0f;
                      auto arrays = m.top();
                      arrays[0][1] = high.data();
                      arrays[0][2] = low.data();
                      p.updateSeries(arrays, 301, 300);
                  },
                  "Candle 300 has its high 4 below its low 5."},
        BadUpdate{"bad_subplot", [](Plotter& p, const Market& m) { p.updateSeries(m.bottom(), 301, 300, std::nullopt, 5); },
                  nullptr}),
    [](const ::testing::TestParamInfo<BadUpdate>& info) { return std::string(info.param.name); });

TEST(LiveData, MarkersStayOnTheirDatapointsAsTheSeriesGrows) {
    const std::vector<int> at{10, 250};
    const std::vector<float> y{105.0f, 95.0f};
    const auto withMarkers = [&](Plotter& plotter, const Market& m) {
        plotter.candlestick(m.open, m.high, m.low, m.close);
        plotter.scatter(at, y);
    };
    const View view{0.0, 0.8};
    std::vector<Frame> grown;
    {
        Market market(300);
        Plotter live(window());
        withMarkers(live, market);
        for (int i = 0; i < 50; ++i) {
            const std::size_t from = market.close.size();
            market.append();
            // The markers have their own positions and values, so their plot takes an empty list.
            // It still needs its place, since the update expects an entry for each plot.
            live.updateSeries({market.top()[0], {}}, market.close.size(), from);
        }
        subplot(live, 0).setXView(view.xMin, view.xMax);
        grown.push_back(Frame::from(live._grabFrameBuffer(0, 0)));
    }
    // Another 350 candles from the same seed, equal to the 300 and 50 appended above. The live
    // chart went out of scope before this one is made.
    Market market(350);
    Plotter fresh(window());
    withMarkers(fresh, market);
    subplot(fresh, 0).setXView(view.xMin, view.xMax);
    EXPECT_TRUE(Frame::from(fresh._grabFrameBuffer(0, 0)).bytes == grown[0].bytes);
}

TEST(LiveData, LabelsGrowWithTheSeries) {
    Market market(50);
    std::vector<std::string> labels;
    for (int i = 0; i < 50; ++i) {
        labels.push_back("day " + std::to_string(i));
    }
    Plotter plotter(window());
    plotter.candlestick(market.open, market.high, market.low, market.close, labels);
    market.append();
    // Taken after the append, since that may have moved the vectors.
    const std::vector<std::vector<SeriesArray>> arrays{market.top()[0]};
    EXPECT_EQ(messageOf<std::invalid_argument>([&] { plotter.updateSeries(arrays, 51, 50); }),
              "The x axis has labels: updateSeries must be given the labels of all 51 datapoints.");
    EXPECT_EQ(messageOf<std::invalid_argument>([&] { plotter.updateSeries(arrays, 51, 50, labels); }),
              "Size of dates: 50 is different from the data size: 51");
    labels.push_back("day 50");
    // The same update as the two refused ones, now with 51 labels. The new label must then be
    // found in both directions, by text and by index.
    plotter.updateSeries(arrays, 51, 50, labels);
    EXPECT_EQ(subplot(plotter, 0).xData().indexOf(std::string("day 50")), 50);
    EXPECT_EQ(subplot(plotter, 0).xData().getSingleFormattedLabel(50), "day 50");
}

TEST(LiveData, TimePointsThatGoBackwardsAreRefused) {
    Market market(5);
    // Two datapoints may share a time; none may come before the one it follows.
    std::vector<TimePoint> times;
    // The equal hours at 1 and 2 pass; datapoint 3 falls back from hour 1 to hour 0 and is the one
    // named in the message.
    for (const int hour : {0, 1, 1, 0, 2}) {
        times.push_back(TimePoint(std::chrono::hours(hour)));
    }
    Plotter plotter(window());
    EXPECT_EQ(messageOf<std::invalid_argument>(
                  [&] { plotter.candlestick(market.open, market.high, market.low, market.close, times); }),
              "Time points must not go backwards: datapoint 3 (1970-01-01 00:00:00.000000) comes before datapoint 2 "
              "(1970-01-01 01:00:00.000000).");
    EXPECT_FALSE(subplot(plotter, 0).hasPlots());
    // The hours become 0, 1, 1, 2, 2, which never go back, so the same candles are now accepted.
    times[3] = times[4] = TimePoint(std::chrono::hours(2));
    plotter.candlestick(market.open, market.high, market.low, market.close, times);

    market.append();
    // Hour 1 comes after a last time of hour 2, so the check must also compare the first new
    // datapoint with the last one held.
    times.push_back(TimePoint(std::chrono::hours(1)));
    const std::vector<std::vector<SeriesArray>> arrays{market.top()[0]};
    EXPECT_EQ(messageOf<std::invalid_argument>([&] { plotter.updateSeries(arrays, 6, 5, times); }),
              "Time points must not go backwards: datapoint 5 (1970-01-01 01:00:00.000000) comes before datapoint 4 "
              "(1970-01-01 02:00:00.000000).");
    EXPECT_EQ(subplot(plotter, 0).numDatapoints(), 5);
    times.back() = TimePoint(std::chrono::hours(3));
    plotter.updateSeries(arrays, 6, 5, times);
    EXPECT_EQ(subplot(plotter, 0).numDatapoints(), 6);
}

// Qt's timers run whenever events are processed: start() does so until the window closes.
void processEventsFor(std::chrono::milliseconds duration) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < duration.count()) {
        // Returns once no events are pending, or after about 5 ms, so the loop keeps polling until
        // the duration is over.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

TEST(LiveData, TimersFeedAnOpenChartAndAThrowingCallbackStopsOnlyItsTimer) {
    Market market(100);
    Plotter plotter(window());
    plotter.candlestick(market.open, market.high, market.low, market.close);
    int feeds = 0;
    plotter.addTimer(10, [&] {
        const std::size_t from = market.close.size();
        market.append();
        plotter.updateSeries({market.top()[0]}, market.close.size(), from);
        // Counted only after the update has gone through, so the datapoint count can be checked as
        // 100 plus the feeds.
        ++feeds;
    });
    int throws = 0;
    plotter.addTimer(10, [&] {
        ++throws;
        throw std::runtime_error("feed lost");
    });
    // Capture must begin before the events run, since the callbacks, and the report of the one
    // that throws, happen while they are processed.
    testing::internal::CaptureStderr();
    processEventsFor(std::chrono::milliseconds(200));
    const std::string errors = testing::internal::GetCapturedStderr();
    // At 10 ms an interval, 200 ms leave room for about 20 feeds; asking for 3 lets a slow machine
    // pass.
    EXPECT_GE(feeds, 3);
    EXPECT_EQ(subplot(plotter, 0).numDatapoints(), 100 + feeds);
    EXPECT_EQ(throws, 1);
    EXPECT_NE(errors.find("A timer callback threw, and its timer stopped: feed lost"), std::string::npos) << errors;
    EXPECT_EQ(messageOf<std::invalid_argument>([&] { plotter.addTimer(0, [] {}); }),
              "intervalMs must be between 1 and 3600000, not 0.");
}

}  // namespace
