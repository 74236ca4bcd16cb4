/*
 * Draws a stack of linked subplots to the window or to an image, and keeps their bands, sizes and
 * x range in step. The subplots are held from top to bottom, and the constructor adds the first,
 * which the other methods take to be there. A frame prepares every subplot before it draws one, as
 * they share a y-axis margin. Changes to the stack settle the heights first and then have the
 * bottoms computed from them.
 */
#include "scene/RenderManager.h"

#include "charts/shaders/FramebufferObject.h"
#include "config/Configs.h"

#include <algorithm>
#include <cmath>
#include <tuple>

// Qt's resource compiler defines this function at global scope. Declared inside the namespace it
// would name another function and fail to link.
int qInitResources_resources();

namespace kestrel {

RenderManager::RenderManager(const QWidget& widget, Configs& configs, std::shared_ptr<ContextResources> resources)
    : m_configs(configs), m_resources(std::move(resources)), m_viewport(configs, widget) {
    qInitResources_resources();
    m_linkedSubplots.push_back(std::make_unique<LinkedSubplot>(shared(), configs.cameraSettings, configs.xAxisSettings,
                                                               configs.yAxisSettings, BandProportions{0.0, 1.0}));
}

// The window's size is read first because setRenderScale overwrites it, and it is needed to put
// things back after painting. A window of 800 by 600 at scale 2 is painted at 1600 by 1200.
QImage RenderManager::paintScaled(int scale, int samples) {
    const int width = m_viewport.windowWidth();
    const int height = m_viewport.windowHeight();
    const FramebufferObject target(width * scale, height * scale, samples);
    setRenderScale(scale, width * scale, height * scale);
    paint();
    setRenderScale(1, width, height);
    return target.toImage();
}

// The subplots are told last, once the viewport holds the new scale and size.
void RenderManager::setRenderScale(int scale, int width, int height) {
    m_viewport.setRenderScale(scale);
    updateWindowSize(width, height);
    for (auto& subplot : m_linkedSubplots) {
        subplot->pixelRatioChanged();
    }
}

void RenderManager::paint() {
    // The overlays' QPainter shares the context: set what the frame relies on.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthFunc(GL_LESS);
    // glClear obeys the write masks and the scissor test, so a mask left off would keep old depth
    // or colour in the frame.
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const glm::vec4& background = m_configs.backgroundColor;
    glClearColor(background.r, background.g, background.b, background.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The first subplot decides: while it has no plots, only the background is shown, whatever the
    // others hold.
    if (!m_linkedSubplots.front()->hasPlots()) {
        return;
    }
    // The ticks move first: the y labels of this frame decide the width of the y-axis margin.
    double margin = 0.0;
    // The widest margin any subplot asks for goes to all of them. It is known only after the last
    // one is prepared, so drawing cannot join this loop.
    for (std::size_t i = 0; i < m_linkedSubplots.size(); ++i) {
        margin = std::max(margin, m_linkedSubplots[i]->prepareFrame(i == 0));
    }
    m_viewport.fitYAxisMargin(margin);
    // Text, legends and fills blend wherever they switch blending on; what they cover stays
    // opaque, so an image of the frame shows the colours drawn.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    m_linkedSubplots.front()->drawSharedXAxis();
    for (auto& subplot : m_linkedSubplots) {
        subplot->draw();
    }
    m_viewport.setForSharedXAxis();
}

// The new subplot goes to the bottom and takes its height from the top one: adding 0.3 to a single
// subplot leaves 0.7 and 0.3. It starts with the camera and axis settings of the subplot that was
// last.
void RenderManager::addLinkedSubplot(double heightAsProportion) {
    LinkedSubplot& top = *m_linkedSubplots.front();
    top.setBand({top.band().bottom, top.band().height - heightAsProportion});
    const LinkedSubplot& last = *m_linkedSubplots.back();
    m_linkedSubplots.push_back(std::make_unique<LinkedSubplot>(shared(), last.cameraSettings(), last.xAxisSettings(),
                                                               last.yAxisSettings(),
                                                               BandProportions{0.0, heightAsProportion}));
    recomputeBottoms();
}

void RenderManager::removeLinkedSubplot(std::size_t index) {
    LinkedSubplot& top = *m_linkedSubplots.front();
    // The height goes back to the top subplot before the erase, while the removed band can still
    // be read. An index past the end throws here, before anything has changed.
    top.setBand({top.band().bottom, top.band().height + m_linkedSubplots.at(index)->band().height});
    m_linkedSubplots.erase(m_linkedSubplots.begin() + static_cast<std::ptrdiff_t>(index));
    recomputeBottoms();
}

// `heights` needs an entry for each subplot, from top to bottom. The bottoms of 0.0 are
// placeholders until recomputeBottoms.
void RenderManager::resizeLinkedSubplots(const std::vector<double>& heights) {
    for (std::size_t i = 0; i < m_linkedSubplots.size(); ++i) {
        m_linkedSubplots[i]->setBand({0.0, heights[i]});
    }
    recomputeBottoms();
}

void RenderManager::recomputeBottoms() {
    double sum = 0.0;
    // Stacks from the last subplot up: heights of 0.5, 0.3 and 0.2 get bottoms of 0.5, 0.2 and 0.
    for (auto it = m_linkedSubplots.rbegin(); it != m_linkedSubplots.rend(); ++it) {
        LinkedSubplot& subplot = **it;
        subplot.setBand({sum, subplot.band().height});
        sum += subplot.band().height;
    }
}

void RenderManager::updateWindowSize(int width, int height) {
    m_viewport.setWindowWidth(width);
    m_viewport.setWindowHeight(height);
}

XView RenderManager::xView() const {
    const LinkedSubplot& first = *m_linkedSubplots.front();
    const Camera& camera = first.camera();
    XView view;
    view.from = camera.xMin();
    view.to = camera.xMax();
    const int n = first.numDatapoints();
    // With no datapoints only the range is filled in. Going on would give std::clamp an upper
    // bound of -1 below its lower bound of 0, which is undefined.
    if (n == 0) {
        return view;
    }
    std::tie(view.first, view.last) = wholeColumns(view.from, view.to, n);
    if (const std::vector<TimePoint>* times = first.xData().times()) {
        view.firstTime = (*times)[static_cast<std::size_t>(view.first)];
        view.lastTime = (*times)[static_cast<std::size_t>(view.last)];
    }
    return view;
}

std::pair<int, int> RenderManager::wholeColumns(double from, double to, int n) {
    const double last = n - 1.0;
    return {static_cast<int>(std::clamp(std::ceil(from + 0.5), 0.0, last)),
            static_cast<int>(std::clamp(std::floor(to - 0.5), 0.0, last))};
}

std::pair<double, double> RenderManager::setXView(double from, double to) {
    // A coarser cell following a short span shows no fewer datapoints than zooming allows.
    if (to - from < Camera::kMinViewDatapoints) {
        // Widens about the middle, so the centre of the view stays where it was asked for.
        const double middle = (from + to) / 2.0;
        from = middle - Camera::kMinViewDatapoints / 2.0;
        to = middle + Camera::kMinViewDatapoints / 2.0;
    }
    for (const auto& subplot : m_linkedSubplots) {
        subplot->setXView(from, to);
    }
    // Returns the range the first camera holds afterwards, not the one passed in.
    const Camera& camera = m_linkedSubplots.front()->camera();
    return {camera.xMin(), camera.xMax()};
}

}  // namespace kestrel
