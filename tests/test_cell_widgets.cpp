// A grid cell: its layout, title and axis labels, fonts and linked-subplot indices.
#include "ThrownMessage.h"
#include "GlTestSupport.h"

#include "scene/RenderManager.h"
#include "widgets/CentralOpenGlWidget.h"
#include "widgets/CursorOverlay.h"
#include "widgets/FontUtils.h"
#include "widgets/PlotWrapperWidget.h"
#include "widgets/VerticalLabel.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>

#include <stdexcept>

using namespace kestrel;

namespace {

// Checks how one grid cell of a Plotter arranges its widgets, styles its labels and places the
// cursor's boxes. The cell tests build a Plotter, take its cell at 0, 0, drive it through the
// setters and read the child widgets back; the parameterised one runs once for each axis side.
// Text direction is judged from pixels: a label is rendered onto white and the centre of its dark
// pixels measured. The overlay boxes come from static functions that need only sizes and points.
int gridColumnOf(PlotWrapperWidget& cell, QWidget* child) {
    auto* grid = static_cast<QGridLayout*>(cell.layout());
    int row, col, rowSpan, colSpan;
    // The child must be an item of this grid: for any other widget indexOf returns -1 and
    // getItemPosition leaves the four numbers unset.
    grid->getItemPosition(grid->indexOf(child), &row, &col, &rowSpan, &colSpan);
    return col;
}

// Vertical position of the ink's centre as a share of the image height (0 is the top).
double inkCentreY(const QImage& image) {
    double weighted = 0.0;
    double total = 0.0;
    for (int j = 0; j < image.height(); ++j) {
        for (int i = 0; i < image.width(); ++i) {
            // White counts as 0 and black as 255, so the background adds nothing and faint
            // antialiased edges weigh less than full strokes.
            const double ink = 255 - qGray(image.pixel(i, j));
            weighted += ink * j;
            total += ink;
        }
    }
    // With all ink in row 10 of a 100-pixel image this gives 0.1. A blank image gives 0.5, which
    // avoids dividing by zero and fails both the below 0.4 and the above 0.6 check, so a label
    // that drew nothing can't pass.
    return total > 0.0 ? weighted / total / image.height() : 0.5;
}

QImage renderLabel(VerticalLabel& label) {
    QImage image(label.size(), QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so without the fill random values would count as
    // ink.
    image.fill(Qt::white);
    label.render(&image);
    return image;
}

// axisRight goes into the plotter's arguments; the other two are the expected outcome: the grid
// column of the y label, and whether its text runs down from the top or up from the bottom.
struct SideCase {
    bool axisRight;
    int column;
    bool textStartsAtTop;
};

class CellLayout : public ::testing::TestWithParam<SideCase> {};

TEST_P(CellLayout, PlacesTheYLabelOnTheAxisSideReadingTowardThePlot) {
    PlotterArgs args;
    args.axisRight = GetParam().axisRight;
    Plotter plotter(args);
    PlotWrapperWidget& cell = cellAt(plotter, 0, 0);
    EXPECT_EQ(gridColumnOf(cell, cell.glWidget()), 1);
    EXPECT_EQ(gridColumnOf(cell, cell.titleLabel()), 1);
    EXPECT_EQ(gridColumnOf(cell, cell.xLabel()), 1);
    EXPECT_EQ(gridColumnOf(cell, cell.yLabel()), GetParam().column);
    EXPECT_FALSE(cell.yLabel()->isVisible());
    EXPECT_FALSE(cell.titleLabel()->isVisible());

    cell.setYLabel("Price (USD)", AxisLabelSettings{});
    VerticalLabel& label = *cell.yLabel();
    const QSize textSize = QFontMetrics(label.font()).size(Qt::TextSingleLine, label.text());
    // The text is turned by a quarter, so width and height swap: text 80 wide and 14 high asks for
    // a label 14 wide and 80 high.
    EXPECT_EQ(label.sizeHint(), QSize(textSize.height(), textSize.width()));
    // Its length may shrink (a long text is cut), its thickness not.
    EXPECT_EQ(label.minimumSizeHint(), QSize(label.sizeHint().width(), 1));

    // A heavy first letter followed by dots shows which end the text starts at.
    label.setText("WWW . . . . . . . .");
    label.setStyleSheet("color: black; background: white");
    // renderLabel draws at the label's current size, so the label first needs the room its new
    // text asks for; cut text would shift the ink centre.
    label.resize(label.sizeHint());
    const double centre = inkCentreY(renderLabel(label));
    if (GetParam().textStartsAtTop) {
        EXPECT_LT(centre, 0.4);
    } else {
        EXPECT_GT(centre, 0.6);
    }
}

INSTANTIATE_TEST_SUITE_P(Sides, CellLayout,
                         ::testing::Values(SideCase{true, 2, true}, SideCase{false, 0, false}));

TEST(CellLabels, SetLabelAppliesFontTextAndColour) {
    Plotter plotter;
    PlotWrapperWidget& cell = cellAt(plotter, 0, 0);
    TitleLabelSettings title;
    title.color = std::vector<float>{1.0f, 0.0f, 0.0f};
    title.fontSize = 17;
    cell.setTitle("Prices", title);
    QLabel* label = cell.titleLabel();
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), "Prices");
    EXPECT_EQ(label->font().weight(), QFont::ExtraBold);
    EXPECT_EQ(label->font().pointSize(), 17);
    EXPECT_EQ(label->font().family(), "arial");
    // Three components mean alpha 1, and each is scaled by 255, alpha included.
    EXPECT_EQ(label->styleSheet().toStdString(), "color: rgba(255.000000, 0.000000, 0.000000, 255.000000)");
    EXPECT_EQ(label->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);

    AxisLabelSettings axis;
    axis.weight = "Bold";
    cell.setXLabel("Time", axis);
    EXPECT_EQ(cell.xLabel()->font().weight(), 700);
    // Without a colour the light-mode font colour is used with alpha 175.
    EXPECT_EQ(cell.xLabel()->styleSheet().toStdString(), "color: rgba(73.949997, 73.949997, 73.949997, 175.000000)");
}

TEST(CellLabels, BadWeightOrColourLeavesTheLabelUntouched) {
    Plotter plotter;
    PlotWrapperWidget& cell = cellAt(plotter, 0, 0);
    AxisLabelSettings heavy;
    heavy.weight = "heavy";
    EXPECT_EQ(messageOf<std::invalid_argument>([&] { cell.setXLabel("Time", heavy); }),
              "Invalid font weight: heavy (use thin, extralight, light, normal, regular, medium, demibold, bold, "
              "extrabold or black)");

    AxisLabelSettings badColor;
    badColor.color = std::vector<float>{0.5f, 2.0f};
    EXPECT_EQ(messageOf<std::invalid_argument>([&] { cell.setYLabel("Value", badColor); }),
              "CRITICAL_ERROR: RGBA color must be in the range [0, 1]");

    // Both setters must check the settings before changing the label, as a text set or a label
    // shown ahead of the throw would remain.
    EXPECT_FALSE(cell.xLabel()->isVisible());
    EXPECT_TRUE(cell.xLabel()->text().isEmpty());
    EXPECT_FALSE(cell.yLabel()->isVisible());
    EXPECT_TRUE(cell.yLabel()->text().isEmpty());
}

TEST(CellLabels, BackgroundColourSetsTheCellStylesheet) {
    Plotter plotter;
    PlotWrapperWidget& cell = cellAt(plotter, 0, 0);
    cell.setBackgroundColor({0.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(cell.styleSheet().toStdString(), "background-color: rgba(0.000000, 0.000000, 0.000000, 255.000000);");
}

TEST(Fonts, CompiledInFamiliesAreRegisteredOnFirstUse) {
    Plotter plotter;
    const QFont consola = utils_getQtFont(Font::consola);
    EXPECT_EQ(consola.family(), "consola");
    EXPECT_TRUE(QFontDatabase::families().contains("consola"));
    // The font that is matched is the compiled-in one, not a system fallback.
    EXPECT_EQ(QFontInfo(consola).family(), "consola");
    EXPECT_TRUE(QFontInfo(consola).fixedPitch());
    EXPECT_EQ(QFontInfo(utils_getQtFont(Font::arial)).family(), "arial");

    EXPECT_EQ(messageOf<std::invalid_argument>([] { utils_getQtFont(static_cast<Font>(5)); }), "Invalid font.");
}

}  // namespace

namespace {

// The crosshair's labels stay whole inside the widget and the popup inside its pane, at
// every edge and corner, without covering the cursor when there is room beside it.
TEST(OverlayBoxes, LabelsStayInTheWidgetAndThePopupInItsPane) {
    const QSize widget(400, 300);
    const QRect pane(0, 0, 350, 180);  // the top subplot's plot area
    const QSize label(90, 14);         // "14th Mar 2013, 09:30"-wide
    const QSize content(120, 80);
    const QRect inside(QPoint(0, 0), widget);
    for (const QPoint mouse : {QPoint(0, 0), QPoint(399, 0), QPoint(0, 299), QPoint(399, 299), QPoint(5, 175),
                               QPoint(345, 5), QPoint(200, 100), QPoint(349, 179)}) {
        EXPECT_TRUE(inside.contains(CursorOverlay::xLabelBox(mouse.x(), label, widget, 25))) << mouse.x();
        const QRect y = CursorOverlay::yLabelBox(mouse.y(), QSize(70, 14), widget, 50);
        EXPECT_TRUE(inside.contains(y)) << mouse.y();
        // The text is 70 wide and the margin 50, so the box must outgrow the margin and leave at
        // least 6 pixels beyond the text.
        EXPECT_GE(y.width(), 76) << "wider than the margin when the value is";
        const QRect popup = CursorOverlay::popupBox(content, mouse, pane);
        EXPECT_TRUE(pane.contains(popup)) << mouse.x() << "," << mouse.y();
        // Points such as (399, 0) lie outside the pane, whose last column is x = 349; for them
        // only the containment above is required.
        if (pane.contains(mouse)) {
            EXPECT_FALSE(popup.contains(mouse)) << mouse.x() << "," << mouse.y();
        }
    }
    // A pane smaller than the popup: its top left corner stays in view.
    const QRect small(0, 200, 100, 40);
    EXPECT_EQ(CursorOverlay::popupBox(content, QPoint(50, 220), small).topLeft(), small.topLeft());
}

// The "auto" mark stands at the foot of the y axis' margin unless a tick label is there: then
// just above the labels it would cover; where none leaves room it is not drawn.
TEST(OverlayBoxes, TheScaleMarkNeverCoversATickLabel) {
    const QRect pane(0, 0, 350, 200);
    const QSize text(26, 12);
    const auto box = [&](const std::vector<std::pair<int, int>>& taken) {
        return CursorOverlay::yScaleMarkBox(pane, 50, true, text, taken);
    };
    ASSERT_TRUE(box({}).has_value());
    EXPECT_EQ(box({})->bottom(), pane.bottom());
    EXPECT_EQ(box({{20, 30}, {100, 110}})->bottom(), pane.bottom()) << "labels elsewhere: at the foot";
    const std::vector<std::pair<int, int>> labels{{185, 197}, {172, 184}, {100, 110}};
    const std::optional<QRect> moved = box(labels);
    ASSERT_TRUE(moved.has_value());
    for (const auto& [from, to] : labels) {
        EXPECT_TRUE(moved->bottom() < from || moved->top() > to) << from << " to " << to;
    }
    EXPECT_GT(moved->top(), 110) << "the nearest room above the foot";
    EXPECT_FALSE(box({{0, 200}}).has_value()) << "no room";
}

}  // namespace
