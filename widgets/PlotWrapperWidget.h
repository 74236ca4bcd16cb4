// One cell of the plotter's grid: the GL surface with its title and axis labels.
#pragma once

#include "config/Configs.h"

#include <QLabel>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrel {

class CentralOpenGlWidget;
class LinkedSubplot;
class VerticalLabel;

class PlotWrapperWidget : public QWidget {
    Q_OBJECT

public:
    // `headless`: the chart draws off-screen, with no window system (see CentralOpenGlWidget).
    PlotWrapperWidget(QWidget* parent, Configs configs, bool headless);
    ~PlotWrapperWidget() override;

    void setTitle(std::string text, TitleLabelSettings settings);
    void setXLabel(std::string text, AxisLabelSettings settings);
    void setYLabel(std::string text, AxisLabelSettings settings);
    // Shared by the three setters. An unknown font or weight, or having no colour at all, throws
    // before the label is touched.
    void setLabel(std::string text, LabelSettingsBase settings, QLabel* label, std::optional<glm::vec4> defaultColor);
    static std::string glmTextColorToStylesheet(std::optional<std::vector<float>> color,
                                                std::optional<glm::vec4> defaultColor);
    void setBackgroundColor(glm::vec4 color);

    CentralOpenGlWidget* glWidget() const { return m_glWidget; }
    QLabel* titleLabel() const { return m_titleLabel; }
    QLabel* xLabel() const { return m_xLabel; }
    VerticalLabel* yLabel() const { return m_yLabel; }
    // A background colour changed through this reference does not reach m_backgroundColor, while
    // axis font colours are read afresh by each setter call.
    Configs& configs() { return m_configs; }

private:
    CentralOpenGlWidget* m_glWidget;
    QLabel* m_titleLabel;
    QLabel* m_xLabel;
    VerticalLabel* m_yLabel;
    QWidget* m_topSpacer;
    QWidget* m_bottomSpacer;
    // Must stay declared before m_backgroundColor, whose initialiser reads it; the constructor's
    // parameter has been moved from by then.
    Configs m_configs;
    // Starts as the configs' background; setBackgroundColor() replaces it without writing back to
    // m_configs.
    glm::vec4 m_backgroundColor;
};

}  // namespace kestrel
