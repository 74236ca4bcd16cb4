// Indicators against the textbook, and their incremental computation against one over the
// whole series.
#include "scene/IndicatorComputer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

using namespace kestrel;

namespace {

// NaN marks a datapoint without a value, as in the computer's outputs. Sums and differences carry
// it on, so gaps spread through the formulas below by themselves.
const double kGap = std::numeric_limits<double>::quiet_NaN();

// A random walk as parallel arrays. inputs() hands out bare pointers into them, so it must be
// called again after add(), which may move the arrays, and the candles must outlive the
// computation.
struct Candles {
    std::vector<float> open, high, low, close, volume;
    std::size_t size() const { return close.size(); }
    IndicatorInputs inputs() const {
        IndicatorInputs in;
        in.open = open.data(), in.high = high.data(), in.low = low.data(), in.close = close.data();
        in.volume = volume.data();
        return in;
    }
    // The generator is the caller's, so repeated calls carry one walk on and one seed gives one
    // series.
    void add(std::mt19937& random) {
        std::normal_distribution<float> move(0.0f, 1.0f);
        const float o = close.empty() ? 100.0f : close.back();
        const float c = o + move(random);
        open.push_back(o);
        close.push_back(c);
        // The absolute value keeps the high at or above the body, as the next line keeps the low
        // at or below it.
        high.push_back(std::max(o, c) + std::abs(move(random)));
        low.push_back(std::min(o, c) - std::abs(move(random)));
        volume.push_back(1000.0f + 100.0f * std::abs(move(random)));
    }
};

Candles walk(std::size_t n, unsigned seed = 3) {
    std::mt19937 random(seed);
    Candles c;
    for (std::size_t i = 0; i < n; ++i) {
        c.add(random);
    }
    return c;
}

// The textbook definitions, written plainly in double.
std::vector<double> sma(const std::vector<double>& x, std::size_t n) {
    std::vector<double> out(x.size(), kGap);
    // The first full window ends at n - 1: for n = 3, index 2 averages 0 to 2. With fewer than n
    // values the loop never runs and all stays a gap. Each window is summed afresh, so a NaN
    // spoils only the windows that hold it.
    for (std::size_t i = n - 1; i < x.size(); ++i) {
        double sum = 0.0;
        for (std::size_t j = i + 1 - n; j <= i; ++j) {
            sum += x[j];
        }
        out[i] = sum / n;
    }
    return out;
}

// Values before from are not read, for a series that itself starts late, such as the MACD line.
// Past from there must be no NaN, since each result feeds the next and one would never leave.
std::vector<double> ema(const std::vector<double>& x, std::size_t n, std::size_t from = 0) {
    std::vector<double> out(x.size(), kGap);
    if (x.size() < from + n) {
        return out;
    }
    double sum = 0.0;
    for (std::size_t j = from; j < from + n; ++j) {
        sum += x[j];
    }
    out[from + n - 1] = sum / n;  // the first value: the SMA of the first n
    // For n = 9 this is 0.2: a fifth of the new value and four fifths of the last result.
    const double alpha = 2.0 / (n + 1.0);
    for (std::size_t i = from + n; i < x.size(); ++i) {
        out[i] = alpha * x[i] + (1.0 - alpha) * out[i - 1];
    }
    return out;
}

std::vector<double> wma(const std::vector<double>& x, std::size_t n) {
    std::vector<double> out(x.size(), kGap);
    for (std::size_t i = n - 1; i < x.size(); ++i) {
        double sum = 0.0, weights = 0.0;
        for (std::size_t j = 0; j < n; ++j) {
            // The newest value weighs n and the oldest 1. For n = 3 the weights are 3, 2 and 1,
            // and the sum is divided by 6.
            sum += (n - j) * x[i - j];
            weights += n - j;
        }
        out[i] = sum / weights;
    }
    return out;
}

// The sign of k picks the side: 2 gives the upper band and -2 the lower.
std::vector<double> band(const std::vector<double>& x, std::size_t n, double k) {
    std::vector<double> out(x.size(), kGap);
    const std::vector<double> mean = sma(x, n);
    for (std::size_t i = n - 1; i < x.size(); ++i) {
        double squares = 0.0;
        for (std::size_t j = i + 1 - n; j <= i; ++j) {
            squares += (x[j] - mean[i]) * (x[j] - mean[i]);
        }
        out[i] = mean[i] + k * std::sqrt(squares / n);  // population deviation
    }
    return out;
}

// Wilder's smoothing: the first value the mean of the first n, then (prev (n - 1) + x) / n.
std::vector<double> wilder(const std::vector<double>& x, std::size_t n, std::size_t from) {
    // At least from + n values are needed, as the first sum reads that many unchecked.
    std::vector<double> out(x.size(), kGap);
    double sum = 0.0;
    for (std::size_t j = from; j < from + n; ++j) {
        sum += x[j];
    }
    out[from + n - 1] = sum / n;
    for (std::size_t i = from + n; i < x.size(); ++i) {
        // For n = 14 the last result keeps 13 parts of 14 and the new value adds one, slower than
        // an EMA of that length.
        out[i] = (out[i - 1] * (n - 1) + x[i]) / n;
    }
    return out;
}

std::vector<double> rsi(const std::vector<double>& x, std::size_t n) {
    // Index 0 has no earlier close to compare with. Its zeros are placeholders, and the smoothing
    // starts from 1 to leave them out.
    std::vector<double> gains(x.size(), 0.0), losses(x.size(), 0.0);
    for (std::size_t i = 1; i < x.size(); ++i) {
        gains[i] = std::max(x[i] - x[i - 1], 0.0);
        losses[i] = std::max(x[i - 1] - x[i], 0.0);
    }
    // Fourteen changes from index 1 end at 14, so the first RSI for n = 14 is at 14, one later
    // than an SMA of 14 would start.
    const std::vector<double> g = wilder(gains, n, 1), l = wilder(losses, n, 1);
    std::vector<double> out(x.size(), kGap);
    for (std::size_t i = n; i < x.size(); ++i) {
        // Without losses the ratio would divide by zero, and the RSI is 100. Otherwise an average
        // gain of 2 against a loss of 1 gives 100 - 100 / 3, about 66.7.
        out[i] = l[i] == 0.0 ? 100.0 : 100.0 - 100.0 / (1.0 + g[i] / l[i]);
    }
    return out;
}

std::vector<double> doubles(const std::vector<float>& v) { return {v.begin(), v.end()}; }

// Equal to float precision, gaps where the textbook has gaps.
void expectClose(const std::vector<float>& got, const std::vector<double>& want, const char* what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) {
        // A gap needs its own check, since ASSERT_NEAR fails on NaN. That also catches the
        // reverse, a NaN where a number is wanted.
        if (std::isnan(want[i])) {
            ASSERT_TRUE(std::isnan(got[i])) << what << " warms up until " << i << ", not " << got[i];
            continue;
        }
        // The tolerance grows with the value, but not below that for 1: 0.002 at 100, and 0.00002
        // at 0.3, where a purely relative one would be too strict near zero.
        ASSERT_NEAR(got[i], want[i], 2e-5 * std::max(1.0, std::abs(want[i]))) << what << " at " << i;
    }
}

// One computation from index 0 in a fresh computer, the reference that live updates are held
// against.
IndicatorComputer computed(const Candles& c, IndicatorSettings settings) {
    IndicatorComputer computer(settings);
    computer.compute(c.inputs(), c.size(), 0);
    return computer;
}

TEST(Indicators, EachEqualsItsTextbookDefinition) {
    const Candles c = walk(600);
    const std::vector<double> close = doubles(c.close);
    const auto of = [&c](IndicatorKind kind, int length = 0) {
        IndicatorSettings s;
        s.kind = kind;
        s.length = length;
        return computed(c, s);
    };
    // The computer is a temporary that lasts until the call ends, so its output can be passed
    // straight on. Where several outputs are read, it is kept in a variable.
    expectClose(of(IndicatorKind::sma, 20).output(0), sma(close, 20), "sma");
    expectClose(of(IndicatorKind::ema, 20).output(0), ema(close, 20), "ema");
    expectClose(of(IndicatorKind::wma, 10).output(0), wma(close, 10), "wma");
    const IndicatorComputer bands = of(IndicatorKind::bollinger, 20);
    expectClose(bands.output(0), sma(close, 20), "bollinger middle");
    expectClose(bands.output(1), band(close, 20, 2.0), "bollinger upper");
    expectClose(bands.output(2), band(close, 20, -2.0), "bollinger lower");
    expectClose(of(IndicatorKind::rsi, 14).output(0), rsi(close, 14), "rsi");

    // MACD: EMA 12 - EMA 26; the signal an EMA 9 of the line from where the line starts.
    const IndicatorComputer macd = of(IndicatorKind::macd);
    const std::vector<double> fast = ema(close, 12), slow = ema(close, 26);
    std::vector<double> line(close.size(), kGap);
    // The slow EMA has its first value at 25, so the line starts there although the fast one is
    // ready at 11.
    for (std::size_t i = 25; i < close.size(); ++i) {
        line[i] = fast[i] - slow[i];
    }
    // Starting at 25 skips the line's gaps; the signal's first value is then at 25 + 9 - 1 = 33,
    // and the histogram's too.
    const std::vector<double> signal = ema(line, 9, 25);
    std::vector<double> histogram(close.size(), kGap);
    for (std::size_t i = 0; i < close.size(); ++i) {
        histogram[i] = line[i] - signal[i];
    }
    expectClose(macd.output(0), line, "macd line");
    expectClose(macd.output(1), signal, "macd signal");
    expectClose(macd.output(2), histogram, "macd histogram");

    // Stochastic %K over 14, %D its SMA of 3.
    std::vector<double> k(close.size(), kGap);
    for (std::size_t i = 13; i < close.size(); ++i) {
        // The fourteen candles from i - 13 to i; the end iterator is one past the last, hence i +
        // 1.
        const double hh = *std::max_element(c.high.begin() + i - 13, c.high.begin() + i + 1);
        const double ll = *std::min_element(c.low.begin() + i - 13, c.low.begin() + i + 1);
        // Where the close stands in the range: 107 between a low of 100 and a high of 110 gives
        // 70.
        k[i] = 100.0 * (close[i] - ll) / (hh - ll);
    }
    std::vector<double> d(close.size(), kGap);
    // Three values of %K are needed and the first is at 13, so %D starts at 15.
    for (std::size_t i = 15; i < close.size(); ++i) {
        d[i] = (k[i] + k[i - 1] + k[i - 2]) / 3.0;
    }
    const IndicatorComputer stochastic = of(IndicatorKind::stochastic);
    expectClose(stochastic.output(0), k, "stochastic %K");
    expectClose(stochastic.output(1), d, "stochastic %D");

    // ATR: Wilder's smoothing of the true range.
    std::vector<double> range(close.size());
    for (std::size_t i = 0; i < close.size(); ++i) {
        const double h = c.high[i], l = c.low[i];
        // The first candle has no close before it and uses its own range. After a close of 100, a
        // candle from 102 to 105 has a true range of 5, not 3, since the jump counts.
        range[i] = i == 0 ? h - l : std::max({h - l, std::abs(h - close[i - 1]), std::abs(l - close[i - 1])});
    }
    expectClose(of(IndicatorKind::atr).output(0), wilder(range, 14, 0), "atr");

    // OBV and a VWAP over one session.
    std::vector<double> obv(close.size(), 0.0), vwap(close.size());
    // The sums run over the whole series, because the inputs name no sessions.
    double pv = 0.0, v = 0.0;
    for (std::size_t i = 0; i < close.size(); ++i) {
        if (i > 0) {
            // The whole volume is added on a rise and taken away on a fall; an equal close leaves
            // the total as it was.
            obv[i] = obv[i - 1] + (close[i] > close[i - 1] ? c.volume[i] : close[i] < close[i - 1] ? -c.volume[i] : 0.0);
        }
        pv += (double(c.high[i]) + c.low[i] + close[i]) / 3.0 * c.volume[i];
        v += c.volume[i];
        vwap[i] = pv / v;
    }
    expectClose(of(IndicatorKind::obv).output(0), obv, "obv");
    expectClose(of(IndicatorKind::vwap).output(0), vwap, "vwap");
}

TEST(Indicators, VwapStartsAgainEachSessionAndPricesAreChosen) {
    const Candles c = walk(300);
    IndicatorInputs in = c.inputs();
    // Sessions of a hundred candles: 0 to 99 are session 0, 100 to 199 session 1, the rest session
    // 2.
    in.sessionOf = [](std::size_t i) { return static_cast<std::int64_t>(i / 100); };
    IndicatorSettings s;
    s.kind = IndicatorKind::vwap;
    IndicatorComputer vwap(s);
    vwap.compute(in, c.size(), 0);
    // On a session's first candle its volume cancels out, leaving (high + low + close) / 3. Sums
    // carried over from the session before would show here.
    for (std::size_t first : {0, 100, 200}) {
        EXPECT_NEAR(vwap.output(0)[first], (double(c.high[first]) + c.low[first] + c.close[first]) / 3.0, 1e-3)
            << "a session's first VWAP is its first typical price";
    }
    s.kind = IndicatorKind::sma;
    // An average of one value is that value, so the output must be exactly the array of the price
    // chosen.
    s.length = 1;
    for (auto [price, series] : {std::pair{PriceSource::open, &c.open}, {PriceSource::high, &c.high},
                                 {PriceSource::low, &c.low}, {PriceSource::close, &c.close}}) {
        s.price = price;
        EXPECT_EQ(computed(c, s).output(0), *series);
    }
}

// The WMA gets a window of 7; a length of 0 gives the other kinds their defaults.
IndicatorSettings settingsOf(IndicatorKind kind) {
    IndicatorSettings s;
    s.kind = kind;
    s.length = kind == IndicatorKind::wma ? 7 : 0;
    return s;
}

// Live data, as a host sends it: new candles (some with a gap), the newest changed, sometimes
// a few back, and now and then a datapoint far back corrected. After each update every output equals one
// computation over the whole series, bit for bit.
TEST(Indicators, AnySequenceOfUpdatesEqualsOneComputationOverTheWhole) {
    // The loop covers the kinds from 0 to obv by number, so a kind placed after obv in the enum
    // would not be tested until this bound moves.
    for (int kind = 0; kind <= static_cast<int>(IndicatorKind::obv); ++kind) {
        std::mt19937 random(11 + kind);
        Candles c = walk(1500, 5);
        IndicatorComputer live(settingsOf(static_cast<IndicatorKind>(kind)));
        live.compute(c.inputs(), c.size(), 0);
        for (int update = 0; update < 60; ++update) {
            // The old size, so when candles are only added the computation starts at the first new
            // one.
            std::size_t changedFrom = c.size();
            const int what = static_cast<int>(random() % 10);
            // Half the updates add 1 to 40 candles, four in ten change the newest 1 to 5, and one
            // in ten reaches back anywhere.
            if (what < 5) {
                for (int n = 1 + static_cast<int>(random() % 40); n > 0; --n) {
                    c.add(random);
                }
                if (what == 4) {
                    c.close[c.size() - 2] = std::numeric_limits<float>::quiet_NaN();  // a gap among them
                }
            } else {
                // A back of 5 with 1500 candles changes from 1495 on. The far case can also draw
                // 0, which makes an update in which nothing changed.
                const std::size_t back = what < 9 ? 1 + random() % 5 : random() % c.size();
                changedFrom = c.size() - std::min(back, c.size());
                for (std::size_t i = changedFrom; i < c.size(); ++i) {
                    c.close[i] += 0.25f;
                    // The close only rises, so only the high may need to follow. If the close is a
                    // gap, std::max compares false and keeps the old high.
                    c.high[i] = std::max(c.high[i], c.close[i]);
                    c.volume[i] += 3.0f;
                }
            }
            // The same computer goes through all 60 updates, so an error left in its state by one
            // would show in a later comparison.
            live.compute(c.inputs(), c.size(), changedFrom);
            const IndicatorComputer whole = computed(c, settingsOf(static_cast<IndicatorKind>(kind)));
            for (std::size_t o = 0; o < IndicatorComputer::outputCount(static_cast<IndicatorKind>(kind)); ++o) {
                const std::vector<float>& a = live.output(o);
                const std::vector<float>& b = whole.output(o);
                ASSERT_EQ(a.size(), b.size());
                for (std::size_t i = 0; i < a.size(); ++i) {
                    // No tolerance: a running sum that picked up different rounding on the way
                    // would fail even when close.
                    ASSERT_TRUE(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i])))
                        << "kind " << kind << ", output " << o << ", update " << update << ", datapoint " << i << ": "
                        << a[i] << " against " << b[i];
                }
            }
        }
    }
}

// A line with gaps: a window holding one is a gap; the recursive kinds step over it, as if
// the series went on without it.
TEST(Indicators, GapsInTheSourceAreGapsWhereTheyFallAndNoFurther) {
    std::vector<float> line = walk(300).close;
    // Two gaps side by side and one alone, all after the averages have warmed up.
    for (std::size_t gap : {50, 51, 120}) {
        line[gap] = std::numeric_limits<float>::quiet_NaN();
    }
    std::vector<double> kept;  // the values without their gaps
    // at[j] is where kept[j] stood in the line: with 50 and 51 gone, kept[50] came from 52.
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (!std::isnan(line[i])) {
            kept.push_back(line[i]);
            at.push_back(i);
        }
    }
    IndicatorInputs in;
    in.line = line.data();
    const auto of = [&](IndicatorKind kind, int length) {
        IndicatorSettings s;
        s.kind = kind;
        s.length = length;
        IndicatorComputer computer(s);
        computer.compute(in, line.size(), 0);
        // The lambda returns a copy, as the computer holding the output ends with it.
        return computer.output(0);
    };
    const std::vector<float> averages = of(IndicatorKind::sma, 10);
    const std::vector<double> textbook = sma(doubles(line), 10);  // NaN wherever a window holds a gap
    expectClose(averages, textbook, "sma with gaps");
    // The window of 10 ending at 61 covers 52 to 61, the first free of both gaps; the one ending
    // at 60 still holds 51.
    EXPECT_FALSE(std::isnan(averages[61])) << "the window past the gaps is whole again";
    // These kinds carry their state across a gap, so the textbook runs over the kept values alone.
    for (auto [kind, want] : {std::pair{IndicatorKind::ema, ema(kept, 10)}, {IndicatorKind::rsi, rsi(kept, 14)}}) {
        const std::vector<float> got = of(kind, kind == IndicatorKind::ema ? 10 : 14);
        std::vector<double> placed(line.size(), kGap);
        for (std::size_t j = 0; j < kept.size(); ++j) {
            // Each result goes back to the place of its value, and the places of the gaps stay
            // NaN: a gap costs its own datapoint only.
            placed[at[j]] = want[j];
        }
        expectClose(got, placed, kind == IndicatorKind::ema ? "ema over gaps" : "rsi over gaps");
    }
}

TEST(Indicators, BadSettingsAreRefusedNamingThem) {
    IndicatorSettings s;
    // A negative length is refused, while 0 is accepted and means the default.
    s.length = -2;
    EXPECT_THROW(IndicatorComputer{s}, std::invalid_argument);
    // The length is made valid again so that the deviations alone are at fault, and likewise
    // before the kind below.
    s.length = 5;
    // NaN compares false with everything, so a check such as deviations <= 0 alone would let it
    // through.
    s.deviations = std::nan("");
    EXPECT_THROW(IndicatorComputer{s}, std::invalid_argument);
    s.deviations = 2.0;
    s.kind = static_cast<IndicatorKind>(42);
    EXPECT_THROW(IndicatorComputer{s}, std::invalid_argument);
    // resolved() shows the numbers that stand in for a 0: an RSI of 14, a %D of 3 and a MACD
    // signal of 9, the lengths the textbook comparison above counts on.
    EXPECT_EQ(IndicatorComputer::resolved(settingsOf(IndicatorKind::rsi)).length, 14);
    EXPECT_EQ(IndicatorComputer::resolved(settingsOf(IndicatorKind::stochastic)).signalLength, 3);
    EXPECT_EQ(IndicatorComputer::resolved(settingsOf(IndicatorKind::macd)).signalLength, 9);
}

}  // namespace
