// The scene of one grid cell: a stack of linked subplots sharing one x axis, and the
// shader programs of the cell's GL context that all their renderers share.
#pragma once

#include "charts/shaders/ContextResources.h"
#include "scene/LinkedSubplot.h"
#include "scene/SharedXData.h"
#include "scene/WindowViewportObject.h"

#include <epoxy/gl.h>
#include <QImage>
#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

namespace kestrel {

class Configs;

class RenderManager {
public:
    // `widget` is the cell's GL surface; its context, of the share group `resources` serve,
    // is current.
    RenderManager(const QWidget& widget, Configs& configs, std::shared_ptr<ContextResources> resources);
    RenderManager(const RenderManager&) = delete;
    RenderManager& operator=(const RenderManager&) = delete;

    void paint();
    // One frame drawn off-screen at `scale` times the window's size in device pixels (text
    // made at that size too, `samples` per pixel); the window's size is restored after. The
    // caller binds its own frame target again.
    QImage paintScaled(int scale, int samples);
    void addLinkedSubplot(double heightAsProportion);
    void resizeLinkedSubplots(const std::vector<double>& heights);
    // Takes out linked subplot `index` (not the top one), its height given back to the top one.
    void removeLinkedSubplot(std::size_t index);
    void updateWindowSize(int width, int height);
    // The cell's x view (of its first linked subplot, which every one shares).
    XView xView() const;
    // The first and last of `n` datapoints whose columns lie whole in a view from..to.
    static std::pair<int, int> wholeColumns(double from, double to, int n);
    // Moves every linked subplot's view to [from, to], no shorter than zooming allows; the
    // edges it took.
    std::pair<double, double> setXView(double from, double to);

    std::size_t numLinkedSubplots() const { return m_linkedSubplots.size(); }
    LinkedSubplot& linkedSubplot(std::size_t index) { return *m_linkedSubplots.at(index); }
    const LinkedSubplot& linkedSubplot(std::size_t index) const { return *m_linkedSubplots.at(index); }
    const std::vector<std::unique_ptr<LinkedSubplot>>& linkedSubplots() const { return m_linkedSubplots; }
    const WindowViewportObject& viewport() const { return m_viewport; }
    ContextResources& resources() { return *m_resources; }
    SharedXData& xData() { return m_sharedXData; }
    const SharedXData& xData() const { return m_sharedXData; }
    CellView& view() { return m_view; }
    const CellView& view() const { return m_view; }

private:
    LinkedSubplot::Shared shared() { return {m_configs, *m_resources, m_view, m_viewport, m_sharedXData}; }
    void recomputeBottoms();
    void setRenderScale(int scale, int width, int height);

    Configs& m_configs;
    // Before the subplots: their renderers refer to these and go first.
    std::shared_ptr<ContextResources> m_resources;
    CellView m_view;
    WindowViewportObject m_viewport;
    SharedXData m_sharedXData;
    std::vector<std::unique_ptr<LinkedSubplot>> m_linkedSubplots;
};

}  // namespace kestrel
