// Plotter::Impl, files and export: the drawn lines file, captures and rendered images.
#include "plotter/PlotterImpl.h"

#include "config/ColorUtils.h"
#include "config/Utf8Text.h"
#include "config/ArgumentChecks.h"
#include "plotter/SeriesChecks.h"
#include "plotter/SettingsChecks.h"
#include "plotter/DrawnLinesFile.h"
#include "plotter/PngExport.h"
#include "scene/LinkedSubplot.h"
#include "scene/RenderManager.h"
#include "widgets/CentralOpenGlWidget.h"
#include "widgets/EglContext.h"
#include "widgets/PlotWrapperWidget.h"
#include "config/FixedMessages.h"
#include "config/Messages.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QTimer>
#include <QWindow>
#include <QtGlobal>

#include <date/tz.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <stdexcept>

namespace kestrel {

// Turns cells or the whole window into pixels, and stores and restores the drawn lines and
// annotations of the active cell. The image calls deliver pending layout requests first, so that a
// capture has the sizes of the current grid. Saving writes one entry for each linked subplot, in
// order; loading matches entries to subplots by that same position. A load runs in two passes,
// first checking the whole content and then replacing what the subplots hold.
std::tuple<std::vector<unsigned char>, int, int> Plotter::Impl::grabFrameBuffer(int row, int col) {
    checkActiveSubplotExists(row, col);
    // Cells added or moved since the last event loop have not been laid out yet; the
    // capture shows each at the size the grid gives it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QImage image = m_cells.at({row, col})->glWidget()->grabFrame();
    const unsigned char* bits = image.constBits();
    // Copied out because the image owns its pixels and is destroyed when this method returns. The
    // length counts whole scan lines, including whatever padding the image format has.
    std::vector<unsigned char> bytes(bits, bits + image.sizeInBytes());
    return {std::move(bytes), image.size().width(), image.size().height()};
}

QImage Plotter::Impl::renderCell(int row, int col, int scale) {
    // The scale is checked first, so a value outside 1 to 4 throws before the cell is looked up or
    // any layout is done.
    utils_checkRange("scale", scale, 1, 4);
    checkActiveSubplotExists(row, col);
    checkNotEmptiedByStart(*m_cells.at({row, col}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return utils_renderWidget(*m_cells.at({row, col}), scale);
}

QImage Plotter::Impl::renderWindow(int scale) {
    utils_checkRange("scale", scale, 1, 4);
    // With several cells the check is skipped and the window is rendered whatever each cell holds;
    // with a single cell it applies as in renderCell.
    if (m_cells.size() == 1) {
        checkNotEmptiedByStart(*m_cells.begin()->second);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return utils_renderWidget(*m_mainWindow, scale);
}

// Compares each line with the widget's present style and writes down just the differences.
void Plotter::Impl::saveDrawnLines(const std::string& path) {
    const BackendDrawLineSettings defaults = activeCell().glWidget()->drawLineSettings();
    DrawnLinesFile::Contents contents;
    for (LinkedSubplot* subplot : targetSubplots(std::nullopt)) {
        // Added even for a subplot with nothing drawn, because the position in the file is what
        // ties an entry to its subplot.
        SavedSubplot& saved = contents.emplace_back();
        for (const std::unique_ptr<DrawLine>& line : subplot->drawnLineRenderers()) {
            StyledLine& styled = saved.lines.emplace_back(StyledLine{line->record(), std::nullopt, std::nullopt, false});
            // Only a style of its own: the others follow the colour mode they are loaded in.
            if (line->color() != defaults.color) {
                styled.color = line->color();
            }
            // A line of the default width is saved without one: drawn at 2 under a default of 2
            // and loaded under a default of 3, it comes back at 3.
            if (line->width() != defaults.options.linewidth) {
                styled.width = line->width();
            }
            styled.dashed = line->dashed();
        }
        // Set even when the subplot has no annotation layer, so that loading the file clears
        // annotations there; without the flag loadDrawnLines would leave them standing.
        saved.hasAnnotations = true;
        if (const AnnotationLayer* layer = subplot->annotations()) {
            saved.annotations = layer->groups();
            saved.marks = layer->verticalMarks();
            saved.segments = layer->segments();
        }
    }
    DrawnLinesFile::save(path, contents, activeRenderManager().xData().times());
}

// Replaces the drawn lines of the target subplots, and their annotations where the entry carries
// them. A file that fails to load or to pass the checks throws before anything is cleared.
void Plotter::Impl::loadDrawnLines(const std::string& path) {
    const std::vector<LinkedSubplot*> subplots = targetSubplots(std::nullopt);
    const SharedXData& xData = activeRenderManager().xData();
    DrawnLinesFile::Limits limits;
    limits.subplots = subplots.size();
    limits.maxLines = LinkedSubplot::kMaxDrawnLines;
    // Held at 0 or above before the conversion, as a negative count would turn into a huge
    // unsigned limit.
    limits.datapoints = static_cast<std::size_t>(std::max(0, subplots.front()->numDatapoints()));
    // Refers to the axis and does not copy it, so the limits must not be kept beyond this call.
    limits.indexOf = [&xData](TimePoint t) { return xData.indexOf(t); };
    DrawnLinesFile::Contents contents = DrawnLinesFile::load(path, limits);
    // Every style resolved and every text checked (as the calls that add them check theirs)
    // before anything changes.
    for (SavedSubplot& saved : contents) {
        // Wraps the whole check of one entry so that a failure in any part of it is reported with
        // the file's path in front.
        try {
            for (const StyledLine& styled : saved.lines) {
                utils_checkUtf8(styled.line.label);
            }
            for (AnnotationGroup& group : saved.annotations) {
                // The backend settings are built anew from the stored options, so the group
                // follows the present configuration.
                group.settings = m_configs.convertBackendAnnotationSettings(group.settings.options);
                for (const AnnotationEntry& entry : group.entries) {
                    utils_checkUtf8(entry.text);
                }
            }
            for (const VerticalMark& mark : saved.marks) {
                utils_checkUtf8(mark.label);
            }
        } catch (const std::exception& e) {
            throw std::runtime_error("Cannot read drawn lines from " + utils_quoted(path) + ": " + e.what());
        }
    }
    const BackendDrawLineSettings defaults = activeCell().glWidget()->drawLineSettings();
    for (std::size_t i = 0; i < contents.size(); ++i) {
        SavedSubplot& saved = contents[i];
        // From here on the subplots change, so a new check on the file's content belongs in the
        // loop above.
        subplots[i]->clearDrawnLines();
        for (const StyledLine& styled : saved.lines) {
            BackendDrawLineSettings style = defaults;
            style.color = styled.color.value_or(defaults.color);
            style.options.linewidth = static_cast<float>(styled.width.value_or(defaults.options.linewidth));
            subplots[i]->addDrawnLine(styled.line, style, styled.dashed);
        }
        // An entry without annotation data replaces the lines and leaves the subplot's annotations
        // as they are.
        if (!saved.hasAnnotations) {
            continue;
        }
        subplots[i]->clearAnnotations();
        for (AnnotationGroup& group : saved.annotations) {
            // Moves the entries out, so contents must not be read again after this loop.
            subplots[i]->addAnnotations(std::move(group.entries), group.settings);
        }
        for (VerticalMark& mark : saved.marks) {
            subplots[i]->addVerticalMark(std::move(mark));
        }
        for (const AnnotationSegment& segment : saved.segments) {
            subplots[i]->addSegment(segment);
        }
    }
}

}  // namespace kestrel
