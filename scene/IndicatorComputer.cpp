/*
 * Turns price, candle and volume arrays into indicator series, one datapoint at a time. compute
 * picks a saved state at or before the first change and hands step a working copy, which carries
 * sums, averages and counts from one datapoint to the next while step fills the outputs at that
 * index. The recursive kinds live in that state alone; the windowed ones also look back into the
 * inputs, and the stochastic one into its own earlier output. Settings pass through resolved
 * before the outputs are sized from them.
 */
#include "scene/IndicatorComputer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace kestrel {

namespace {

// NaN spreads through sums and compares unequal even to itself, so gaps are tested with
// std::isfinite, never with ==.
constexpr float kGap = std::numeric_limits<float>::quiet_NaN();

// Both ends are allowed. The lower bound keeps the divisions by a length and the unsigned casts in
// step valid.
void checkLength(const char* name, int length) {
    if (length < 1 || length > 100'000) {
        throw std::invalid_argument(fmt::format("An indicator's {} must be between 1 and 100000, not {}.", name, length));
    }
}

// 100 - 100 / (1 + gain / loss), with a series that never fell at 100 and one that never moved at 50.
double relativeStrength(double gain, double loss) {
    // Tested first because 0 / 0 would give NaN. Otherwise a gain of 3 against a loss of 1 gives
    // 100 - 100 / 4 = 75.
    if (loss == 0.0) {
        return gain == 0.0 ? 50.0 : 100.0;
    }
    return 100.0 - 100.0 / (1.0 + gain / loss);
}

}  // namespace

IndicatorSettings IndicatorComputer::resolved(IndicatorSettings settings) {
    const bool fourteen = settings.kind == IndicatorKind::rsi || settings.kind == IndicatorKind::stochastic ||
                          settings.kind == IndicatorKind::atr;
    if (settings.length == 0) {
        settings.length = fourteen ? 14 : 20;
    }
    if (settings.signalLength == 0) {
        settings.signalLength = settings.kind == IndicatorKind::stochastic ? 3 : 9;
    }
    // Checked whatever the kind, so a bad signal length is refused even for an indicator that
    // doesn't use it.
    checkLength("length", settings.length);
    checkLength("fastLength", settings.fastLength);
    checkLength("slowLength", settings.slowLength);
    checkLength("signalLength", settings.signalLength);
    if (!std::isfinite(settings.deviations) || settings.deviations <= 0.0) {
        throw std::invalid_argument(
            fmt::format("An indicator's deviations must be a finite number above 0, not {}.", settings.deviations));
    }
    // An enum can hold a number outside its enumerators. The bound relies on obv being the last
    // kind: one added after it would be rejected here until this line follows.
    if (static_cast<int>(settings.kind) < 0 || static_cast<int>(settings.kind) > static_cast<int>(IndicatorKind::obv)) {
        throw std::invalid_argument("Unknown indicator kind.");
    }
    if (static_cast<int>(settings.price) < 0 || static_cast<int>(settings.price) > static_cast<int>(PriceSource::typical)) {
        throw std::invalid_argument("Unknown price source.");
    }
    return settings;
}

// These kinds index high, low and close without a null check in step, so a line source must be
// ruled out before compute.
bool IndicatorComputer::needsCandles(IndicatorKind kind) {
    return kind == IndicatorKind::stochastic || kind == IndicatorKind::atr;
}

bool IndicatorComputer::needsVolume(IndicatorKind kind) { return kind == IndicatorKind::vwap || kind == IndicatorKind::obv; }

// step writes to m_outputs by fixed index, up to 2 for bollinger and macd, so a count too small
// here would write out of bounds.
std::size_t IndicatorComputer::outputCount(IndicatorKind kind) {
    switch (kind) {
        case IndicatorKind::bollinger:
        case IndicatorKind::macd:
            return 3;
        case IndicatorKind::stochastic:
            return 2;
        default:
            return 1;
    }
}

// m_outputs is sized from m_settings, which works because m_settings is declared first. Bad
// settings throw before any output exists.
IndicatorComputer::IndicatorComputer(const IndicatorSettings& settings)
    : m_settings(resolved(settings)), m_outputs(outputCount(m_settings.kind)) {}

// A line source wins over the price setting. For candles the chosen array must not be null.
double IndicatorComputer::price(const IndicatorInputs& in, std::size_t i) const {
    if (in.line != nullptr) {
        return in.line[i];
    }
    switch (m_settings.price) {
        case PriceSource::open:
            return in.open[i];
        case PriceSource::high:
            return in.high[i];
        case PriceSource::low:
            return in.low[i];
        case PriceSource::typical:
            // The cast makes the whole sum run in double, as the additions go from left to right.
            return (static_cast<double>(in.high[i]) + in.low[i] + in.close[i]) / 3.0;
        case PriceSource::close:
            break;
    }
    return in.close[i];
}

// The caller must pass the lowest changed index: anything changed before the restart point stays
// unread or stale in the outputs.
void IndicatorComputer::compute(const IndicatorInputs& inputs, std::size_t size, std::size_t changedFrom,
                                std::size_t available) {
    // Datapoints past m_computed were never stepped through, so a later changedFrom is pulled back
    // to cover them.
    changedFrom = std::min(changedFrom, m_computed);
    std::size_t checkpoint = changedFrom / kCheckpointSpacing;
    if (m_checkpoints.empty()) {
        m_checkpoints.push_back(State{});
    }
    // A checkpoint is stored only when its datapoint is stepped, so the wanted one may not exist
    // yet. With 1024 datapoints computed and changedFrom 1024, index 2 is wanted but only 0 and 1
    // are stored, and the work restarts at 512.
    checkpoint = std::min(checkpoint, m_checkpoints.size() - 1);
    // Later checkpoints were built from datapoints that have now changed, so they are dropped and
    // stored again by the loop.
    m_checkpoints.resize(checkpoint + 1);
    // A copy, as step alters it while the stored checkpoint must stay as it was.
    State state = m_checkpoints.back();
    for (std::vector<float>& output : m_outputs) {
        // Keeps the values before the restart point, which are not computed again and which the
        // stochastic smoothing reads back.
        output.resize(size, kGap);
    }
    const std::size_t end = std::min(size, available);
    for (std::size_t i = checkpoint * kCheckpointSpacing; i < end; ++i) {
        // The second test skips the restart point itself, whose checkpoint is already stored.
        if (i % kCheckpointSpacing == 0 && i / kCheckpointSpacing == m_checkpoints.size()) {
            m_checkpoints.push_back(state);
        }
        step(inputs, i, state);
    }
    for (std::vector<float>& output : m_outputs) {
        // Clears values left from an earlier call that reached further than this one.
        std::fill(output.begin() + static_cast<std::ptrdiff_t>(std::min(end, size)), output.end(), kGap);
    }
    m_computed = end;
}

bool IndicatorComputer::missing(const IndicatorInputs& in, std::size_t i) const {
    switch (m_settings.kind) {
        case IndicatorKind::ema:
        case IndicatorKind::rsi:
        case IndicatorKind::macd:
            return !std::isfinite(price(in, i));
        case IndicatorKind::atr:
            return !std::isfinite(in.high[i]) || !std::isfinite(in.low[i]) || !std::isfinite(in.close[i]);
        case IndicatorKind::vwap:
        case IndicatorKind::obv: {
            // One sum tests three values at once, since a NaN or infinity in any of them makes it
            // non-finite. On candles obv therefore also skips a datapoint whose high or low is a
            // gap.
            const double value = in.line != nullptr ? in.line[i] : in.close[i] + in.high[i] + in.low[i];
            return !std::isfinite(value) || !std::isfinite(in.volume[i]);
        }
        default:
            return false;  // the windowed kinds read their gaps themselves
    }
}

void IndicatorComputer::step(const IndicatorInputs& in, std::size_t i, State& s) {
    // Returns before seen advances, so gaps don't count towards a warm-up: an ema of length 3 with
    // a gap at index 1 has its first value at index 3.
    if (missing(in, i)) {
        for (std::vector<float>& output : m_outputs) {
            output[i] = kGap;
        }
        return;
    }
    const auto length = static_cast<std::size_t>(m_settings.length);
    const double n = static_cast<double>(length);
    // Counts by position in the series, gaps included, unlike k below.
    const bool full = i + 1 >= length;
    // The recursive kinds count the datapoints they have read, gaps left out.
    const std::size_t k = s.seen++;
    std::vector<float>& out = m_outputs[0];
    switch (m_settings.kind) {
        case IndicatorKind::sma:
        case IndicatorKind::bollinger: {
            // A window with a gap is a gap.
            const double x = price(in, i);
            // Gaps are counted rather than added, because one NaN in the running sum would never
            // leave it.
            if (std::isfinite(x)) {
                s.sum += x;
                s.sumOfSquares += x * x;
            } else {
                ++s.gaps;
            }
            // With length 3, datapoint 3 enters and datapoint 0 leaves, so the cost doesn't grow
            // with the length.
            if (i >= length) {
                const double leaving = price(in, i - length);
                if (std::isfinite(leaving)) {
                    s.sum -= leaving;
                    s.sumOfSquares -= leaving * leaving;
                } else {
                    --s.gaps;
                }
            }
            const bool whole = full && s.gaps == 0;
            const double mean = s.sum / n;
            out[i] = whole ? static_cast<float>(mean) : kGap;
            if (m_settings.kind == IndicatorKind::bollinger) {
                // Rounding in the running sums can bring the variance of a flat window just below
                // 0, where the root would be NaN. For prices 1 and 3 with length 2 it is 10 / 2 -
                // 4 = 1, so the bands lie one times the deviations setting around 2.
                const double deviation = std::sqrt(std::max(0.0, s.sumOfSquares / n - mean * mean));
                m_outputs[1][i] = whole ? static_cast<float>(mean + m_settings.deviations * deviation) : kGap;
                m_outputs[2][i] = whole ? static_cast<float>(mean - m_settings.deviations * deviation) : kGap;
            }
            break;
        }
        case IndicatorKind::ema: {
            const double x = price(in, i);
            // The mean of the first values seeds the average. With length 3, prices 1, 2, 3 give
            // 2; then alpha is 0.5 and a price of 6 gives 4. Before the seed is complete the
            // average is a partial sum over n and stays hidden.
            if (k < length) {
                s.sum += x;
                s.average = s.sum / n;
            } else {
                const double alpha = 2.0 / (n + 1.0);
                s.average = alpha * x + (1.0 - alpha) * s.average;
            }
            out[i] = k + 1 >= length ? static_cast<float>(s.average) : kGap;
            break;
        }
        case IndicatorKind::wma: {
            if (!full) {
                out[i] = kGap;
                break;
            }
            double weighted = 0.0;
            for (std::size_t j = 0; j < length; ++j) {
                // The newest price weighs length and the oldest 1: prices 1, 2, 3 give (9 + 4 + 1)
                // / 6. As no weight is 0, a NaN in the window makes the result a gap.
                weighted += static_cast<double>(length - j) * price(in, i - j);
            }
            out[i] = static_cast<float>(weighted / (n * (n + 1.0) / 2.0));
            break;
        }
        case IndicatorKind::rsi: {
            const double x = price(in, i);
            const double change = k == 0 ? 0.0 : x - s.previous;
            s.previous = x;
            const double gain = std::max(change, 0.0);
            const double loss = std::max(-change, 0.0);
            if (k == 0) {
                out[i] = kGap;
            } else if (k <= length) {
                s.gain += gain;
                s.loss += loss;
                if (k == length) {
                    s.gain /= n;
                    s.loss /= n;
                }
                out[i] = k == length ? static_cast<float>(relativeStrength(s.gain, s.loss)) : kGap;
            } else {
                s.gain = (s.gain * (n - 1.0) + gain) / n;
                s.loss = (s.loss * (n - 1.0) + loss) / n;
                out[i] = static_cast<float>(relativeStrength(s.gain, s.loss));
            }
            break;
        }
        case IndicatorKind::macd: {
            const double x = price(in, i);
            const auto ema = [k, x](double& average, double& warmUp, int period) {
                const auto p = static_cast<std::size_t>(period);
                if (k < p) {
                    warmUp += x;
                    average = warmUp / static_cast<double>(p);
                } else {
                    const double alpha = 2.0 / (static_cast<double>(p) + 1.0);
                    average = alpha * x + (1.0 - alpha) * average;
                }
                return k + 1 >= p;
            };
            // Both averages must advance on each datapoint read. Joining the two calls with &&
            // would skip the slow one while the fast one warms up.
            const bool fast = ema(s.average, s.sum, m_settings.fastLength);
            const bool slow = ema(s.slow, s.slowSum, m_settings.slowLength);
            if (!fast || !slow) {
                m_outputs[0][i] = m_outputs[1][i] = m_outputs[2][i] = kGap;
                break;
            }
            const double line = s.average - s.slow;
            // The signal starts where the line does: its first value the mean of the first ones.
            const std::size_t first = static_cast<std::size_t>(std::max(m_settings.fastLength, m_settings.slowLength)) - 1;
            // Can't wrap, as both averages being ready means k is at least first. With lengths 12,
            // 26 and 9 the line starts at k = 25 and the signal at k = 33.
            const std::size_t lined = k - first;
            const auto signalLength = static_cast<std::size_t>(m_settings.signalLength);
            if (lined < signalLength) {
                s.signalSum += line;
                s.signal = s.signalSum / static_cast<double>(signalLength);
            } else {
                const double alpha = 2.0 / (static_cast<double>(signalLength) + 1.0);
                s.signal = alpha * line + (1.0 - alpha) * s.signal;
            }
            const bool signal = lined + 1 >= signalLength;
            m_outputs[0][i] = static_cast<float>(line);
            m_outputs[1][i] = signal ? static_cast<float>(s.signal) : kGap;
            m_outputs[2][i] = signal ? static_cast<float>(line - s.signal) : kGap;
            break;
        }
        case IndicatorKind::stochastic: {
            std::vector<float>& percentK = m_outputs[0];
            if (!full) {
                percentK[i] = m_outputs[1][i] = kGap;
                break;
            }
            double highest = in.high[i];
            double lowest = in.low[i];
            // Gaps need their own flag, because std::max and std::min can pass over a NaN without
            // a trace.
            bool gap = !std::isfinite(in.close[i]);
            for (std::size_t j = 0; j < length; ++j) {
                gap = gap || !std::isfinite(in.high[i - j]) || !std::isfinite(in.low[i - j]);
                highest = std::max<double>(highest, in.high[i - j]);
                lowest = std::min<double>(lowest, in.low[i - j]);
            }
            // A flat window has no range to divide by and reads as the middle, 50.
            percentK[i] = gap                ? kGap
                          : highest > lowest ? static_cast<float>(100.0 * (in.close[i] - lowest) / (highest - lowest))
                                             : 50.0f;
            const auto smoothing = static_cast<std::size_t>(m_settings.signalLength);
            // %K starts at length - 1, and smoothing values of it are ready at length + smoothing
            // - 2: index 15 for 14 and 3. Adding 2 on the left avoids an unsigned subtraction.
            if (i + 2 < length + smoothing) {
                m_outputs[1][i] = kGap;
                break;
            }
            double sum = 0.0;
            for (std::size_t j = 0; j < smoothing; ++j) {
                sum += percentK[i - j];  // a gap among them makes a gap
            }
            m_outputs[1][i] = static_cast<float>(sum / static_cast<double>(smoothing));
            break;
        }
        case IndicatorKind::atr: {
            const double high = in.high[i];
            const double low = in.low[i];
            // Measuring from the previous close counts a jump between candles: high 12 and low 11
            // after a close of 8 give 4, not 1. After a gap, the previous close is the last one
            // read.
            const double range = k == 0 ? high - low
                                        : std::max({high - low, std::abs(high - s.previous), std::abs(low - s.previous)});
            s.previous = in.close[i];
            if (k < length) {
                s.sum += range;
                s.average = s.sum / n;
            } else {
                s.average = (s.average * (n - 1.0) + range) / n;
            }
            out[i] = k + 1 >= length ? static_cast<float>(s.average) : kGap;
            break;
        }
        case IndicatorKind::vwap: {
            const std::int64_t session = in.sessionOf ? in.sessionOf(i) : 0;
            // Compared with the last session read, so a session whose first datapoint is a gap
            // still starts afresh at its next one.
            if (k == 0 || session != s.session) {
                s.sum = 0.0;
                s.sumOfSquares = 0.0;
                s.session = session;
            }
            const double typical = in.line != nullptr
                                       ? static_cast<double>(in.line[i])
                                       : (static_cast<double>(in.high[i]) + in.low[i] + in.close[i]) / 3.0;
            s.sum += typical * in.volume[i];
            s.sumOfSquares += in.volume[i];
            // Prices 10 and 20 with volumes 1 and 3 give 70 / 4 = 17.5. Until the session has
            // volume there is nothing to divide by, hence a gap.
            out[i] = s.sumOfSquares > 0.0 ? static_cast<float>(s.sum / s.sumOfSquares) : kGap;
            break;
        }
        case IndicatorKind::obv: {
            const double close = in.line != nullptr ? in.line[i] : in.close[i];
            if (k > 0) {
                // The first datapoint only sets the close to compare with, so the series starts at
                // 0. Closes 10, 12, 11 with volumes 5, 7, 4 give 0, 7, 3; an equal close adds
                // nothing.
                s.average += close > s.previous ? in.volume[i] : close < s.previous ? -in.volume[i] : 0.0;
            }
            s.previous = close;
            out[i] = static_cast<float>(s.average);
            break;
        }
    }
}

}  // namespace kestrel
