// State of a Plotter: the application object, the window and its grid of cells.
#pragma once

#include "config/Configs.h"
#include "plotter/Plotter.h"
#include "plotter/SubKey.h"
#include "scene/LinkedSubplot.h"

#include <QApplication>
#include <QGridLayout>
#include <QPointer>
#include <QWidget>

#include <string>
#include <unordered_map>
#include <vector>

class PlotWrapperWidget;
class RenderManager;

class Plotter::Impl {
public:
    explicit Impl(PlotterArgs args);
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    void start();
    void addSubplot(int row, int col, int rowSpan, int colSpan);
    void setActiveSubplot(int row, int col);
    void addLinkedSubplot(double heightAsProportion);
    void resizeLinkedSubplots(std::vector<double> heights);
    std::tuple<std::vector<unsigned char>, int, int> grabFrameBuffer(int row, int col);

    void candlestick(const float* open, std::size_t openSize, const float* high, std::size_t highSize,
                     const float* low, std::size_t lowSize, const float* close, std::size_t closeSize, Dates dates,
                     std::optional<CandlestickSettings> settings, int linkedSubplotIdx);
    void line(const float* y, std::size_t size, Dates dates, std::optional<LineSettings> settings,
              int linkedSubplotIdx);
    void bar(const float* y, std::size_t size, Dates dates, std::optional<BarSettings> settings,
             int linkedSubplotIdx);
    void scatter(const ScatterX& x, const float* y, std::size_t ySize, std::optional<ScatterSettings> settings,
                 int linkedSubplotIdx);

    void setTitle(std::string text, std::optional<TitleLabelSettings> settings);
    void setXLabel(std::string text, std::optional<AxisLabelSettings> settings);
    void setYLabel(std::string text, std::optional<AxisLabelSettings> settings);
    void setLegend(LegendLabels labels, int linkedSubplotIdx, LegendSettings settings);

    // Checks shared by the plots that carry x data; throw std::invalid_argument before
    // anything changes.
    void throwExpectionForFailedPlotChecks(std::size_t size, const Dates& dates, int linkedSubplotIdx);
    static void throwExpectionOnInvalidColor(const std::vector<float>& color);
    static void throwExpectionOnInvalidColorOptional(const std::optional<std::vector<float>>& color);

    // Throws std::runtime_error when no cell exists at (row, col).
    void checkActiveSubplotExists(int row, int col) const;
    // The active cell with its GL context made current.
    PlotWrapperWidget& activeCell();
    RenderManager& activeRenderManager();
    LinkedSubplot& targetSubplot(int linkedSubplotIdx);

    QWidget* mainWindow() const { return m_mainWindow.data(); }
    QGridLayout* gridLayout() const { return m_gridLayout; }
    SubKey activeSubKey() const { return m_activeSubKey; }
    const std::unordered_map<SubKey, PlotWrapperWidget*, SubKeyHash>& cells() const { return m_cells; }
    const Configs& configs() const { return m_configs; }

private:
    static int& checkedArgc(int& argc);
    void setupWindow();
    PlotWrapperWidget* createCell();

    int m_argc = 0;
    std::vector<char*> m_argv;
    QApplication m_app;
    Configs m_configs;
    SubKey m_activeSubKey;
    std::unordered_map<SubKey, PlotWrapperWidget*, SubKeyHash> m_cells;
    QPointer<QWidget> m_mainWindow;
    QGridLayout* m_gridLayout = nullptr;
    PlotterArgs m_args;
};
