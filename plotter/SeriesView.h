// A series as the plotting calls take it: the host's floats, viewed and never copied.
#pragma once

#include <cstddef>
#include <vector>

#if __cplusplus >= 202002L && __has_include(<span>)
#include <span>
#endif

namespace kestrel {

/// Built from a std::vector<float>, a std::span<const float> (C++20) or a pointer and a size.
/// The values must outlive the plot, as the plot draws from them.
class SeriesView {
public:
    /// `size` values from `data`.
    SeriesView(const float* data, std::size_t size) : m_data(data), m_size(size) {}
    /// The vector's values.
    SeriesView(const std::vector<float>& values) : m_data(values.data()), m_size(values.size()) {}
    /// A temporary vector would be gone before the first frame.
    SeriesView(std::vector<float>&&) = delete;
#if __cplusplus >= 202002L && __has_include(<span>)
    SeriesView(std::span<const float> values) : m_data(values.data()), m_size(values.size()) {}
#endif

    /// The first value.
    const float* data() const { return m_data; }
    /// How many values.
    std::size_t size() const { return m_size; }

private:
    const float* m_data;
    std::size_t m_size;
};

}  // namespace kestrel
