// The scene of one grid cell: a stack of linked subplots sharing one x axis, and the
// shader programs of the cell's GL context that all their renderers share.
#pragma once

#include "charts/shaders/ContextResources.h"
#include "scene/LinkedSubplot.h"
#include "scene/SharedXData.h"
#include "scene/WindowViewportObject.h"

#include <epoxy/gl.h>
#include <QWidget>

#include <memory>
#include <vector>

namespace kestrel {

class Configs;

class RenderManager {
public:
    // `widget` is the cell's GL surface; its context is current.
    RenderManager(const QWidget& widget, Configs& configs);
    RenderManager(const RenderManager&) = delete;
    RenderManager& operator=(const RenderManager&) = delete;

    void paint();
    // Draws one frame into the bound framebuffer at `scale` times the window's size in
    // device pixels (text made at that size too), then returns to the window's size.
    void paintScaled(int scale);
    void addLinkedSubplot(double heightAsProportion);
    void resizeLinkedSubplots(const std::vector<double>& heights);
    void updateWindowSize(int width, int height);

    std::size_t numLinkedSubplots() const { return m_linkedSubplots.size(); }
    LinkedSubplot& linkedSubplot(std::size_t index) { return *m_linkedSubplots.at(index); }
    const std::vector<std::unique_ptr<LinkedSubplot>>& linkedSubplots() const { return m_linkedSubplots; }
    const WindowViewportObject& viewport() const { return m_viewport; }
    ContextResources& resources() { return m_resources; }
    SharedXData& xData() { return m_sharedXData; }
    const SharedXData& xData() const { return m_sharedXData; }
    CellView& view() { return m_view; }
    const CellView& view() const { return m_view; }

private:
    LinkedSubplot::Shared shared() { return {m_configs, m_resources, m_view, m_viewport, m_sharedXData}; }
    void recomputeBottoms();
    void setRenderScale(int scale, int width, int height);

    Configs& m_configs;
    // Before the subplots: their renderers refer to these and go first.
    ContextResources m_resources;
    CellView m_view;
    WindowViewportObject m_viewport;
    SharedXData m_sharedXData;
    std::vector<std::unique_ptr<LinkedSubplot>> m_linkedSubplots;
};

}  // namespace kestrel
