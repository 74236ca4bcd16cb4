#include "plotter/PlotterImpl.h"

#include "config/ColorUtils.h"
#include "scene/RenderManager.h"
#include "widgets/CentralOpenGlWidget.h"
#include "widgets/PlotWrapperWidget.h"

#include <QCoreApplication>
#include <QImage>
#include <QSurfaceFormat>

#include <stdexcept>

namespace {

PlotOptions plotOptionsFrom(const PlotterArgs& a) {
    return {a.colorMode, a.axisTickLabelFont, a.axisTickLabelFontSize, a.axisRight,
            a.widthMarginSize, a.heightMarginSize, a.width, a.height};
}

char kEmptyArgument[] = "";

}  // namespace

int& Plotter::Impl::checkedArgc(int& argc) {
    // Each plotter owns its application object, and Qt allows one per process.
    if (QCoreApplication::instance() != nullptr) {
        throw std::runtime_error(
            "A Plotter already exists in this process (or another Qt application object does); "
            "only one Plotter may exist at a time.");
    }
    return argc;
}

Plotter::Impl::Impl(PlotterArgs args)
    : m_argc(0),
      m_argv{kEmptyArgument},
      m_app(checkedArgc(m_argc), m_argv.data()),
      m_configs(plotOptionsFrom(args)),
      m_args(args) {
    m_cells.max_load_factor(1.0f);
    setupWindow();
}

Plotter::Impl::~Impl() {
    if (m_mainWindow) {
        delete m_mainWindow.data();
    }
    QCoreApplication::quit();
}

PlotWrapperWidget* Plotter::Impl::createCell() { return new PlotWrapperWidget(m_mainWindow.data(), m_configs); }

void Plotter::Impl::setupWindow() {
    QSurfaceFormat format;
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setSwapInterval(1);
    format.setSamples(m_args.antiAliasingSamples);
    QSurfaceFormat::setDefaultFormat(format);

    m_mainWindow = new QWidget();
    m_mainWindow->setWindowTitle("My Plotter");
    m_mainWindow->resize(m_args.width, m_args.height);
    m_gridLayout = new QGridLayout(m_mainWindow.data());

    PlotWrapperWidget* cell = createCell();
    m_cells[{0, 0}] = cell;
    m_gridLayout->addWidget(cell);

    // Shown off-screen so every GL widget is initialised before the first plotting call.
    m_mainWindow->setAttribute(Qt::WA_DontShowOnScreen);
    m_mainWindow->show();
    m_mainWindow->setStyleSheet(utils_glmBackgroundColorToQtStylesheet(m_configs.backgroundColor));
}

void Plotter::Impl::start() {
    m_mainWindow->hide();
    m_mainWindow->setAttribute(Qt::WA_DontShowOnScreen, false);
    m_mainWindow->show();
    QApplication::exec();

    m_cells.clear();
    delete m_mainWindow.data();
    m_activeSubKey = {0, 0};
    setupWindow();
}

void Plotter::Impl::addSubplot(int row, int col, int rowSpan, int colSpan) {
    const auto it = m_cells.find({row, col});
    if (it != m_cells.end()) {
        m_gridLayout->removeWidget(it->second);
        m_gridLayout->addWidget(it->second, row, col, rowSpan, colSpan);
    } else {
        PlotWrapperWidget* cell = createCell();
        m_cells[{row, col}] = cell;
        m_gridLayout->addWidget(cell, row, col, rowSpan, colSpan, Qt::Alignment());
    }
    setActiveSubplot(row, col);
}

void Plotter::Impl::checkActiveSubplotExists(int row, int col) const {
    if (m_cells.find({row, col}) == m_cells.end()) {
        throw std::runtime_error("Cannot activate subplot at row: " + std::to_string(row) +
                                 ", col: " + std::to_string(col) + ", it does not exist.");
    }
}

void Plotter::Impl::setActiveSubplot(int row, int col) {
    checkActiveSubplotExists(row, col);
    m_activeSubKey = {row, col};
}

PlotWrapperWidget& Plotter::Impl::activeCell() {
    PlotWrapperWidget* cell = m_cells.at(m_activeSubKey);
    cell->glWidget()->makeCurrent();
    return *cell;
}

RenderManager& Plotter::Impl::activeRenderManager() { return *activeCell().glWidget()->renderManager(); }

void Plotter::Impl::addLinkedSubplot(double heightAsProportion) {
    activeRenderManager().addLinkedSubplot(heightAsProportion);
}

void Plotter::Impl::resizeLinkedSubplots(std::vector<double> heights) {
    RenderManager& renderManager = activeRenderManager();
    if (heights.size() != renderManager.linkedSubplots().size()) {
        throw std::runtime_error("Number of subplot heights must match the number of subplots");
    }
    renderManager.resizeLinkedSubplots(std::move(heights));
}

std::tuple<std::vector<unsigned char>, int, int> Plotter::Impl::grabFrameBuffer(int row, int col) {
    checkActiveSubplotExists(row, col);
    const QImage image = m_cells.at({row, col})->glWidget()->grabFramebuffer();
    const unsigned char* bits = image.constBits();
    std::vector<unsigned char> bytes(bits, bits + image.sizeInBytes());
    return {std::move(bytes), image.size().width(), image.size().height()};
}
