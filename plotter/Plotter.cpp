#include "plotter/Plotter.h"

#include "plotter/PlotterImpl.h"

Plotter::Plotter(std::optional<PlotterArgs> args) : m_impl(std::make_unique<Impl>(args.value_or(PlotterArgs{}))) {}

Plotter::~Plotter() = default;

void Plotter::start() { m_impl->start(); }

void Plotter::addSubplot(int row, int col, int rowSpan, int colSpan) { m_impl->addSubplot(row, col, rowSpan, colSpan); }

void Plotter::setActiveSubplot(int row, int col) { m_impl->setActiveSubplot(row, col); }

void Plotter::addLinkedSubplot(double heightAsProportion) { m_impl->addLinkedSubplot(heightAsProportion); }

void Plotter::resizeLinkedSubplots(std::vector<double> heights) { m_impl->resizeLinkedSubplots(std::move(heights)); }

void Plotter::line(const std::vector<float>& y, Dates dates, std::optional<LineSettings> settings,
                   int linkedSubplotIdx) {
    m_impl->line(y.data(), y.size(), dates, std::move(settings), linkedSubplotIdx);
}

void Plotter::line(const float* y, unsigned long size, Dates dates, std::optional<LineSettings> settings,
                   int linkedSubplotIdx) {
    m_impl->line(y, size, dates, std::move(settings), linkedSubplotIdx);
}

void Plotter::line(const std::vector<float>& y, std::optional<LineSettings> settings, int linkedSubplotIdx) {
    m_impl->line(y.data(), y.size(), std::nullopt, std::move(settings), linkedSubplotIdx);
}

std::tuple<std::vector<unsigned char>, int, int> Plotter::_grabFrameBuffer(int row, int col) {
    return m_impl->grabFrameBuffer(row, col);
}
