// A series' aggregates at every level of detail, generic over what an aggregate is and how
// a run merges into one: candles (first open, highest high, lowest low, last close), bars
// (the one farthest from their base), line envelopes (first, lowest, highest and last point)
// and value ranges (lowest and highest) all use it.
//
// A `Source` gives `T datapoint(std::size_t i) const` and `T merge(const T* run,
// std::size_t count) const`, which makes one aggregate of a run of consecutive ones. It may
// also give `T run(std::size_t first, std::size_t count) const`, the aggregate of that many
// datapoints from `first` on made at once, equal to merging them level by level and cheaper:
// the levels below the stored ones are then never made one by one.
#pragma once

#include "charts/plots/DetailLevels.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace kestrel {

template <class T>
class AggregateLevels {
public:
    static constexpr std::size_t kFanOut = DetailLevels::kFanOut;

    // Levels below `firstStored` are not kept: they are merged from the series when read.
    explicit AggregateLevels(std::size_t firstStored = 0) : m_layout(0, 0, firstStored) {}

    const DetailLevels& layout() const { return m_layout; }

    // Lays the levels out for `count` datapoints with room for `capacity` and makes every
    // stored aggregate, kept here.
    template <class Source>
    void build(std::size_t count, std::size_t capacity, const Source& source) {
        m_layout = DetailLevels(count, capacity, m_layout.firstStored());
        m_values.assign(m_layout.total(), T{});
        m_storage = m_values.data();
        refresh(count, 0, source, [](std::size_t, std::size_t) {});
    }

    // Lays the levels out for `count` datapoints with room for `capacity` and makes every
    // stored aggregate in `storage` (layoutFor(...).total() entries, readable and writable; a
    // mapped GPU buffer, say), which the caller keeps: the levels hold nothing of it after.
    static DetailLevels layoutFor(std::size_t count, std::size_t capacity, std::size_t firstStored) {
        return DetailLevels(count, capacity, firstStored);
    }
    template <class Source>
    void buildInto(T* storage, std::size_t count, std::size_t capacity, const Source& source) {
        m_layout = layoutFor(count, capacity, m_layout.firstStored());
        std::vector<T>().swap(m_values);
        m_storage = storage;
        refresh(count, 0, source, [](std::size_t, std::size_t) {});
        m_storage = nullptr;
    }

    // As refresh, for stored levels the caller keeps (as buildInto made them): `read(first,
    // n, T* out)` gives n stored entries from `first` on, `write(first, const T* values, n)`
    // takes new ones. Only the unchanged neighbours the changed aggregates merge with are
    // read, fewer than kFanOut a level.
    template <class Source, class Read, class Write>
    void refreshThrough(std::size_t count, std::size_t from, const Source& source, const Read& read,
                        const Write& write) {
        m_layout.resize(count);
        std::vector<T> below;  // the new entries of the level under this one, from belowFrom on
        std::size_t belowFrom = from;
        std::vector<T> current;
        for (std::size_t level = 0; level < m_layout.levels() && from < m_layout.size(level);
             ++level, from /= kFanOut) {
            const std::size_t size = m_layout.size(level);
            current.resize(size - from);
            if (level == 0) {
                for (std::size_t j = from; j < size; ++j) {
                    current[j - from] = source.datapoint(j);
                }
            } else {
                const std::size_t belowSize = m_layout.size(level - 1);
                const std::size_t firstChild = from * kFanOut;
                std::array<T, kFanOut> unchanged{};
                const std::size_t numUnchanged = belowFrom - firstChild;
                if (m_layout.stored(level - 1)) {
                    read(m_layout.start(level - 1) + firstChild, numUnchanged, unchanged.data());
                } else {
                    for (std::size_t k = 0; k < numUnchanged; ++k) {
                        unchanged[k] = aggregate(level - 1, firstChild + k, source);
                    }
                }
                std::array<T, kFanOut> run{};
                for (std::size_t j = from; j < size; ++j) {
                    const std::size_t first = j * kFanOut;
                    const std::size_t n = std::min(kFanOut, belowSize - first);
                    for (std::size_t k = 0; k < n; ++k) {
                        const std::size_t child = first + k;
                        run[k] = child < belowFrom ? unchanged[child - firstChild] : below[child - belowFrom];
                    }
                    current[j - from] = source.merge(run.data(), n);
                }
            }
            if (m_layout.stored(level)) {
                write(m_layout.start(level) + from, current.data(), current.size());
            }
            below.swap(current);
            belowFrom = from;
        }
    }

    // The series now holds `count` datapoints (at most the capacity), those from `from` on
    // new or changed: their aggregates at each level are made again, in O(changed + levels).
    // `changed(first, count)` is told each run of stored entries rewritten. A source is only
    // read, so a long level is made in chunks at once, one on each core.
    template <class Source, class Changed>
    void refresh(std::size_t count, std::size_t from, const Source& source, Changed changed) {
        m_layout.resize(count);
        for (std::size_t level = 0; level < m_layout.levels(); ++level, from /= kFanOut) {
            const std::size_t size = m_layout.size(level);
            if (!m_layout.stored(level) || from >= size) {
                continue;
            }
            T* out = m_storage + m_layout.start(level);
            // A long level in chunks made at once on the task pool's threads (one a core).
            tbb::parallel_for(tbb::blocked_range<std::size_t>(from, size, grainOf(level)),
                              [&](const tbb::blocked_range<std::size_t>& chunk) {
                                  for (std::size_t j = chunk.begin(); j < chunk.end(); ++j) {
                                      out[j] = level == 0 ? source.datapoint(j) : mergeChildren(level, j, source);
                                  }
                              });
            changed(m_layout.start(level) + from, size - from);
        }
    }

    // Aggregate j of a level, stored or merged from the levels below.
    template <class Source>
    T aggregate(std::size_t level, std::size_t j, const Source& source) const {
        if (level == 0) {
            return source.datapoint(j);
        }
        if (m_layout.stored(level)) {
            return m_storage[m_layout.start(level) + j];
        }
        return mergeChildren(level, j, source);
    }

    // One aggregate of datapoints [begin, end) in O(log N) reads, for merges in which order
    // does not matter; nothing for an empty run.
    template <class Source>
    std::optional<T> over(std::size_t begin, std::size_t end, const Source& source) const {
        end = std::min(end, m_layout.size(0));
        std::optional<T> result;
        const auto take = [&](const T& part) {
            if (result) {
                const std::array<T, 2> pair{*result, part};
                result = source.merge(pair.data(), 2);
            } else {
                result = part;
            }
        };
        // Whole runs are read one level up; only the ragged ends are read at each level.
        for (std::size_t level = 0; begin < end; ++level, begin /= kFanOut, end /= kFanOut) {
            const bool top = level + 1 == m_layout.levels();
            while (begin < end && (top || begin % kFanOut != 0)) {
                take(aggregate(level, begin++, source));
            }
            while (begin < end && end % kFanOut != 0) {
                take(aggregate(level, --end, source));
            }
        }
        return result;
    }

private:
    // Reads worth another thread: below this, handing work over costs more than it saves.
    static constexpr std::size_t kParallelReads = 1 << 16;

    // Entries of a level worth another thread: the first stored level merges every datapoint
    // under an entry, those above it their kFanOut children.
    std::size_t grainOf(std::size_t level) const {
        std::size_t readsPerEntry = kFanOut;
        if (level <= m_layout.firstStored()) {
            readsPerEntry = 1;
            for (std::size_t l = 0; l < level; ++l) {
                readsPerEntry *= kFanOut;
            }
        }
        return std::max<std::size_t>(1, kParallelReads / readsPerEntry);
    }

    template <class S, class = void>
    struct MakesRuns : std::false_type {};
    template <class S>
    struct MakesRuns<S, std::void_t<decltype(std::declval<const S&>().run(std::size_t{}, std::size_t{}))>>
        : std::true_type {};

    template <class Source>
    T mergeChildren(std::size_t level, std::size_t j, const Source& source) const {
        if constexpr (MakesRuns<Source>::value) {
            if (!m_layout.stored(level - 1)) {
                // Nothing is stored below: the run of datapoints the aggregate stands for.
                std::size_t span = 1;
                for (std::size_t l = 0; l < level; ++l) {
                    span *= kFanOut;
                }
                const std::size_t begin = j * span;
                return source.run(begin, std::min(span, m_layout.size(0) - begin));
            }
        }
        const std::size_t first = j * kFanOut;
        const std::size_t count = std::min(kFanOut, m_layout.size(level - 1) - first);
        std::array<T, kFanOut> run{};
        for (std::size_t k = 0; k < count; ++k) {
            run[k] = aggregate(level - 1, first + k, source);
        }
        return source.merge(run.data(), count);
    }

    DetailLevels m_layout;
    std::vector<T> m_values;
    T* m_storage = nullptr;  // where the stored levels are made and read
};

}  // namespace kestrel
