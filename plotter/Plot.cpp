/*
 * Forwards the operations of a plot handle to the chart's implementation, through the record that
 * copies of the handle share. Most methods give run() a lambda, which receives the implementation
 * and finds the plot by the record's id; what the lambda returns is the method's result. The
 * handle has no state besides the record, so what one copy changes, the others see.
 */
#include "plotter/Plot.h"

#include "plotter/PlotRecord.h"
#include "plotter/PlotterImpl.h"

namespace kestrel {

void Plot::update(const std::vector<SeriesArray>& arrays, std::size_t size, std::size_t changedFrom, DatesView dates) {
    // The lambda holds the arguments by reference, so it must have finished by the time run()
    // returns.
    m_record->run([&](Plotter::Impl& impl) { impl.updatePlot(m_record->id(), arrays, size, changedFrom, dates); });
}

void Plot::setSettings(const PlotSettings& settings) {
    m_record->run([&](Plotter::Impl& impl) { impl.restylePlot(*m_record, settings); });
}

PlotSettings Plot::settings() const {
    return m_record->run([&](Plotter::Impl& impl) { return impl.plotSettings(m_record->id()); });
}

void Plot::setVisible(bool visible) {
    m_record->run([&](Plotter::Impl& impl) { impl.setPlotVisible(m_record->id(), visible); });
}

bool Plot::visible() const {
    return m_record->run([&](Plotter::Impl& impl) { return impl.plotVisible(m_record->id()); });
}

bool Plot::computed() const {
    return m_record->run([&](Plotter::Impl& impl) { return impl.plotComputed(m_record->id()); });
}

void Plot::remove() {
    m_record->run([&](Plotter::Impl& impl) { impl.removePlot(*m_record); });
}

std::string Plot::name() const {
    // The name is in the record itself, yet it is read inside run() so that this throws like the
    // other calls once the plot is gone.
    return m_record->run([&](Plotter::Impl&) { return m_record->name(); });
}

// Read without run(), so it still answers for a plot that is gone.
PlotKind Plot::kind() const { return m_record->kind(); }

int Plot::linkedSubplot() const {
    return m_record->run([&](Plotter::Impl& impl) { return impl.plotLinkedSubplot(m_record->id()); });
}

std::pair<int, int> Plot::cell() const {
    return m_record->run([&](Plotter::Impl& impl) { return impl.plotCell(m_record->id()); });
}

std::vector<PlotValue> Plot::valuesAt(int index) const {
    return m_record->run([&](Plotter::Impl& impl) { return impl.plotValuesAt(m_record->id(), index); });
}

std::size_t Plot::size() const {
    return m_record->run([&](Plotter::Impl& impl) { return impl.plotSize(m_record->id()); });
}

std::vector<const float*> Plot::arrays() const {
    return m_record->run([&](Plotter::Impl& impl) { return impl.plotArrays(m_record->id()); });
}

bool Plot::hasColorIndex() const {
    return m_record->run([&](Plotter::Impl& impl) { return impl.plotHasColorIndex(m_record->id()); });
}

std::uint64_t Plot::id() const { return m_record->id(); }

bool Plot::alive() const { return m_record->alive(); }

}  // namespace kestrel
