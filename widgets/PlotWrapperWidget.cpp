#include "widgets/PlotWrapperWidget.h"

#include "config/ColorUtils.h"
#include "scene/RenderManager.h"
#include "widgets/CentralOpenGlWidget.h"
#include "widgets/FontUtils.h"
#include "widgets/VerticalLabel.h"

#include <QGridLayout>

#include <stdexcept>

namespace kestrel {

PlotWrapperWidget::PlotWrapperWidget(QWidget* parent, Configs configs, bool headless)
    : QWidget(parent), m_configs(std::move(configs)), m_backgroundColor(m_configs.backgroundColor) {
    setStyleSheet(utils_glmBackgroundColorToQtStylesheet(m_backgroundColor));

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_glWidget = new CentralOpenGlWidget(this, m_configs, headless);
    m_glWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    m_titleLabel = new QLabel(this);
    m_xLabel = new QLabel(this);
    for (QLabel* label : {m_titleLabel, m_xLabel}) {
        // A hidden label takes no room in the layout, so its row stays closed until setLabel()
        // shows it.
        label->hide();
        label->setAlignment(Qt::AlignHCenter);
        label->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
        // A text wider than the cell is cut at its edges instead of widening the window.
        label->setMinimumWidth(1);
    }
    const bool axisRight = m_configs.plotOptions.axisRight;
    m_yLabel = new VerticalLabel(this, axisRight);
    m_yLabel->hide();
    m_yLabel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);

    m_topSpacer = new QWidget(this);
    m_bottomSpacer = new QWidget(this);

    // The plot is always in column 1. With axisRight the y label and both spacers go to column 2
    // and column 0 stays empty; otherwise it is the reverse.
    const int labelColumn = axisRight ? 2 : 0;
    layout->addWidget(m_titleLabel, 0, 1);
    layout->addWidget(m_topSpacer, 0, labelColumn);
    layout->addWidget(m_glWidget, 1, 1);
    layout->addWidget(m_yLabel, 1, labelColumn);
    layout->addWidget(m_xLabel, 2, 1);
    layout->addWidget(m_bottomSpacer, 2, labelColumn);
    // Only the middle row and column stretch, so spare space goes to the plot even after
    // setLabel() makes a label Expanding.
    layout->setRowStretch(1, 1);
    layout->setColumnStretch(1, 1);
    show();
}

// Deleted here while m_configs and the other members still exist; as a child it would otherwise go
// in ~QWidget, after them. Deleting it also takes it off the parent's child list, so it is not
// deleted twice.
PlotWrapperWidget::~PlotWrapperWidget() { delete m_glWidget; }

void PlotWrapperWidget::setTitle(std::string text, TitleLabelSettings settings) {
    // The title falls back on the x axis's font colour.
    setLabel(std::move(text), settings, m_titleLabel, m_configs.xAxisSettings.fontColor);
}

void PlotWrapperWidget::setXLabel(std::string text, AxisLabelSettings settings) {
    setLabel(std::move(text), settings, m_xLabel, m_configs.xAxisSettings.fontColor);
}

void PlotWrapperWidget::setYLabel(std::string text, AxisLabelSettings settings) {
    setLabel(std::move(text), settings, m_yLabel, m_configs.yAxisSettings.fontColor);
}

void PlotWrapperWidget::setLabel(std::string text, LabelSettingsBase settings, QLabel* label,
                                 std::optional<glm::vec4> defaultColor) {
    // Everything that can be refused is checked before the label changes.
    QFont font = utils_getQtFont(settings.font);
    font.setWeight(utils_stringToQtFontWeight(QString::fromStdString(settings.weight)));
    const std::string colorSheet = glmTextColorToStylesheet(settings.color, defaultColor);

    font.setPointSize(settings.fontSize);
    label->setFont(font);
    label->setVisible(true);
    // Read as UTF-8 up to the first NUL byte, since c_str() carries no length.
    label->setText(QString::fromUtf8(text.c_str()));
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    label->setStyleSheet(QString::fromStdString(colorSheet));
    setStyleSheet(utils_glmBackgroundColorToQtStylesheet(m_backgroundColor));
}

std::string PlotWrapperWidget::glmTextColorToStylesheet(std::optional<std::vector<float>> color,
                                                        std::optional<glm::vec4> defaultColor) {
    glm::vec4 rgba;
    float alphaScale = 255.0f;
    if (color) {
        rgba = utils_rgbaFromVector(*color);
    } else {
        // Throws std::bad_optional_access when neither colour is given. A default colour is drawn
        // fainter: opaque white (1, 1, 1, 1) gets alpha 175 instead of 255.
        rgba = defaultColor.value();
        alphaScale = 175.0f;
    }
    return "color: rgba(" + std::to_string(rgba.r * 255.0f) + ", " + std::to_string(rgba.g * 255.0f) + ", " +
           std::to_string(rgba.b * 255.0f) + ", " + std::to_string(rgba.a * alphaScale) + ")";
}

void PlotWrapperWidget::setBackgroundColor(glm::vec4 color) {
    m_backgroundColor = color;
    setStyleSheet(utils_glmBackgroundColorToQtStylesheet(m_backgroundColor));
}

}  // namespace kestrel
