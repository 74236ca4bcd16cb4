// A plot the host holds: the handle every plotting call of a Plotter returns.
#pragma once

#include "../config/Settings.h"
#include "DatesView.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#ifndef KESTREL_EXPORT
#define KESTREL_EXPORT __attribute__((visibility("default")))
#endif

namespace kestrel {

class PlotRecord;

/// Names one plot of a Plotter. A small value: copies name the same plot and compare equal.
/// Every operation runs on the chart's thread as the Plotter's do. Once the plot was removed,
/// or its Plotter closed, or start() reset the chart, each but kind(), id() and alive() throws
/// std::runtime_error naming the plot (alive() says which handles still name a plot).
class KESTREL_EXPORT Plot {
public:
    /// Live data of this plot alone: its arrays as Plotter::updateSeries takes a plot's (values,
    /// then its colour index when it was made with one), `size` datapoints of which those from
    /// `changedFrom` on are new or changed, and the labels of all `size` when the x axis has
    /// labels. Where other series plots share its linked subplot, `size` stays theirs
    /// (updateSeries grows them together). Throws std::invalid_argument as updateSeries does,
    /// changing nothing.
    void update(const std::vector<SeriesArray>& arrays, std::size_t size, std::size_t changedFrom,
                DatesView dates = {});
    /// Draws it with another record of its kind (colours, widths, modes, name) from the next
    /// frame on. Throws std::invalid_argument, changing nothing, for a record of another kind
    /// or a value its kind refuses.
    void setSettings(const PlotSettings& settings);
    /// The record it draws with now.
    PlotSettings settings() const;
    /// A hidden plot is not drawn, fitted, read out or listed in the legend.
    ///@{
    void setVisible(bool visible);
    bool visible() const;
    ///@}
    /// Takes it out of its linked subplot: the frame, legend, popup and fit follow; the x axis
    /// stays.
    void remove();
    /// The name its settings give (empty: none), its kind, its linked subplot (0 is the top one).
    ///@{
    std::string name() const;
    PlotKind kind() const;
    int linkedSubplot() const;
    ///@}
    /// The cell (row, col) it is in.
    std::pair<int, int> cell() const;
    /// What the value popup reads of it at datapoint `index`: a value per line ("Open",
    /// "High", ... for candles, one unlabelled value for a line). Empty in a gap; throws
    /// std::invalid_argument for an index outside its series.
    std::vector<PlotValue> valuesAt(int index) const;
    /// The datapoints it holds, and the arrays it draws them from now (the host's, as the plot
    /// call or the latest update gave them; none for markers), its colour index apart.
    ///@{
    std::size_t size() const;
    std::vector<const float*> arrays() const;
    bool hasColorIndex() const;
    ///@}
    /// An indicator's plot (Plotter::indicator): the library computes it from its source, and
    /// updateSeries takes the arrays of the other plots only.
    bool computed() const;
    /// A number naming the plot among every plot of the process (for hashing handles).
    std::uint64_t id() const;
    /// The plot is still there to be named.
    bool alive() const;

    /// Handles of the same plot are equal.
    ///@{
    bool operator==(const Plot& other) const { return m_record == other.m_record; }
    bool operator!=(const Plot& other) const { return m_record != other.m_record; }
    ///@}

private:
    friend class PlotRecord;
    explicit Plot(std::shared_ptr<PlotRecord> record) : m_record(std::move(record)) {}

    std::shared_ptr<PlotRecord> m_record;
};

}  // namespace kestrel
