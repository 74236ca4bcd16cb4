// Cells and windows saved as PNG files: what a user sees (Qt's labels and the GL frame), at
// a scale, and nothing left behind by a refused or failed write.
#include "GlTestSupport.h"
#include "PlotterTestAccess.h"
#include "ThrownMessage.h"

#include "widgets/CentralOpenGlWidget.h"
#include "widgets/PlotWrapperWidget.h"
#include "widgets/VerticalLabel.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>

#include <cmath>
#include <functional>
#include <string>

using namespace kestrel;

namespace {

struct Candles {
    Candles() {
        for (int i = 0; i < 200; ++i) {
            const float base = 100.0f + 10.0f * std::sin(i * 0.05f);
            open.push_back(base);
            close.push_back(base + (i % 3 ? 1.0f : -1.0f));
            high.push_back(base + 2.0f);
            low.push_back(base - 2.0f);
        }
    }
    std::vector<float> open, high, low, close;
};

// Share of the pixels of `region` (in the PNG's logical pixels) that match `expected`.
double sameShare(const QImage& png, const QRect& region, const std::function<QRgb(int, int)>& expected) {
    int same = 0;
    for (int y = 0; y < region.height(); ++y) {
        for (int x = 0; x < region.width(); ++x) {
            const QRgb a = png.pixel(region.x() + x, region.y() + y);
            const QRgb b = expected(x, y);
            same += std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2 &&
                    std::abs(qBlue(a) - qBlue(b)) <= 2;
        }
    }
    return static_cast<double>(same) / (region.width() * region.height());
}

QRgb frameRgb(const Frame& f, int x, int y) {
    const glm::ivec4 c = f.at(x, y);
    return qRgb(c.r, c.g, c.b);
}

int inkIn(const QImage& png, const QRect& region) {
    int ink = 0;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            ink += qGray(png.pixel(x, y)) < 200;
        }
    }
    return ink;
}

// Among the pixels of text (darker than the background), the share of edge pixels: neither
// background nor the text's own colour.
double blurredShare(const QImage& image) {
    int ink = 0;
    int edges = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int gray = qGray(image.pixel(x, y));
            ink += gray < 235;
            edges += gray < 235 && gray > 120;
        }
    }
    return ink == 0 ? 1.0 : static_cast<double>(edges) / ink;
}

class PngExport : public ::testing::Test {
protected:
    void SetUp() override {
        plotter.candlestick(data.open, data.high, data.low, data.close);
        plotter.setTitle("Quarterly prices");
        plotter.setXLabel("Day");
        plotter.setYLabel("Price (USD)");
    }
    std::string path(const char* name) { return folder.filePath(name).toStdString(); }
    QStringList filesLeft() { return folder.entryList(QDir::Files | QDir::Hidden | QDir::System); }

    Plotter plotter;
    const Candles data;
    const QDir folder{QString::fromStdString(::testing::TempDir() + "png_export_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name())};

private:
    const bool made = QDir().mkpath(folder.path()) && QDir(folder).removeRecursively() && QDir().mkpath(folder.path());
};

TEST_F(PngExport, ACellHoldsItsLabelsAndItsFrameAndScaleTwoDoublesIt) {
    ASSERT_TRUE(filesLeft().isEmpty());
    plotter.savePng(path("cell.png"));
    const QImage png(QString::fromStdString(path("cell.png")));
    PlotWrapperWidget& cell = cellAt(plotter, 0, 0);
    ASSERT_EQ(png.size(), cell.size());

    const Frame frame = Frame::from(plotter._grabFrameBuffer(0, 0));
    const QRect glRect = cell.glWidget()->geometry();
    ASSERT_EQ(glRect.size(), QSize(frame.width, frame.height));
    EXPECT_GT(sameShare(png, glRect, [&](int x, int y) { return frameRgb(frame, x, y); }), 0.99);

    for (QLabel* label : {cell.titleLabel(), cell.xLabel(), static_cast<QLabel*>(cell.yLabel())}) {
        const QImage alone = label->grab().toImage();
        EXPECT_GT(inkIn(png, label->geometry()), 50) << label->text().toStdString();
        EXPECT_GT(sameShare(png, label->geometry(), [&](int x, int y) { return alone.pixel(x, y); }), 0.98)
            << label->text().toStdString();
    }

    plotter.savePng(path("cell@2.png"), 0, 0, 2);
    const QImage twice(QString::fromStdString(path("cell@2.png")));
    EXPECT_EQ(twice.size(), cell.size() * 2);
    // The title's text is drawn at the larger size: as much ink, four times over.
    const QRect title = cell.titleLabel()->geometry();
    const double inkRatio = double(inkIn(twice, QRect(title.topLeft() * 2, title.size() * 2))) / inkIn(png, title);
    EXPECT_GT(inkRatio, 3.0);
    EXPECT_LT(inkRatio, 5.5);
    // So is the chart's own text (the y tick labels): its glyph edges stay as sharp as at
    // the screen's size, where a frame resampled to twice its size blurs them.
    const QRect labels(glRect.right() - 55, glRect.top() + 10, 55, glRect.height() - 40);
    const QImage screen(frame.bytes.data(), frame.width, frame.height, QImage::Format_ARGB32);
    const QImage resampled =
        screen.copy(labels.translated(-glRect.topLeft())).scaled(labels.size() * 2, Qt::IgnoreAspectRatio,
                                                                   Qt::SmoothTransformation);
    const QImage drawn = twice.copy(QRect(labels.topLeft() * 2, labels.size() * 2));
    EXPECT_LT(blurredShare(drawn), 0.85 * blurredShare(resampled));
    EXPECT_EQ(filesLeft(), (QStringList{"cell.png", "cell@2.png"}));
}

// The encoder keeps every pixel: the file decodes to the very image the cell rendered.
TEST_F(PngExport, TheFileDecodesToTheRenderedImagePixelForPixel) {
    const QImage rendered = implOf(plotter).renderCell(0, 0, 1).convertToFormat(QImage::Format_ARGB32);
    const std::vector<unsigned char> bytes = plotter.pngBytes();
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "PNG"));
    EXPECT_EQ(decoded.convertToFormat(QImage::Format_ARGB32), rendered);
}

TEST_F(PngExport, AWindowHoldsEveryCell) {
    plotter.addSubplot(0, 1, 1, 1);
    plotter.line(data.close);
    // A new cell's first frame widens its y-axis margin to its labels; the next ones keep it.
    plotter._grabFrameBuffer(0, 1);
    plotter.saveWindowPng(path("window.png"));
    const QImage png(QString::fromStdString(path("window.png")));
    for (const auto& [row, col] : {std::pair{0, 0}, std::pair{0, 1}}) {
        PlotWrapperWidget& cell = cellAt(plotter, row, col);
        const Frame frame = Frame::from(plotter._grabFrameBuffer(row, col));
        const QRect glRect(cell.glWidget()->mapTo(cell.window(), QPoint(0, 0)), cell.glWidget()->size());
        // Candle edges of two frames of a narrow cell differ here and there; a frame one pixel
        // off would match less than 95%.
        EXPECT_GT(sameShare(png, glRect, [&](int x, int y) { return frameRgb(frame, x, y); }), 0.97) << col;
    }
    EXPECT_EQ(png.size(), cellAt(plotter, 0, 0).window()->size());

    // The bytes a host asks for are the image the file holds.
    for (const auto& [bytes, file] : {std::pair{plotter.windowPngBytes(), png},
                                      std::pair{plotter.pngBytes(0, 1, 2), QImage()}}) {
        QImage decoded;
        ASSERT_TRUE(decoded.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "PNG"));
        if (!file.isNull()) {
            EXPECT_EQ(decoded.convertToFormat(QImage::Format_RGB32), file.convertToFormat(QImage::Format_RGB32));
        } else {
            EXPECT_EQ(decoded.size(), cellAt(plotter, 0, 1).size() * 2);
        }
    }
}

TEST_F(PngExport, RefusedAndFailedWritesThrowAndLeaveNothing) {
    ASSERT_TRUE(QDir(folder).mkdir("taken.png"));
    const std::string taken = path("taken.png");
    const std::string inMissingFolder = path("missing/cell.png");
    EXPECT_EQ(messageOf<std::invalid_argument>([&] { plotter.savePng(path("a.png"), 0, 0, 0); }),
              "scale must be between 1 and 4, not 0.");
    EXPECT_EQ(messageOf<std::invalid_argument>([&] { plotter.saveWindowPng(path("a.png"), 5); }),
              "scale must be between 1 and 4, not 5.");
    EXPECT_EQ(messageOf<std::runtime_error>([&] { plotter.savePng(path("a.png"), 3, 3); }),
              "Cannot activate subplot at row: 3, col: 3, it does not exist.");
    // The bytes are a PNG image's: a name that says otherwise is refused (any case of .png is one).
    for (const char* name : {"chart.svg", "chart.jpg", "chart", "png"}) {
        EXPECT_EQ(messageOf<std::invalid_argument>([&] { plotter.savePng(path(name)); }),
                  "The file name \"" + path(name) + "\" does not end in \".png\": only PNG images are written.");
        EXPECT_THROW(plotter.saveWindowPng(path(name)), std::invalid_argument);
    }
    plotter.savePng(path("upper.PNG"));
    ASSERT_TRUE(QFile::remove(QString::fromStdString(path("upper.PNG"))));
    for (const std::string& target : {taken, inMissingFolder}) {
        const std::string message = messageOf<std::runtime_error>([&] { plotter.savePng(target); });
        EXPECT_EQ(message.rfind("Cannot write the PNG file \"" + target + "\": ", 0), 0u) << message;
    }
    EXPECT_TRUE(filesLeft().isEmpty()) << filesLeft().join(", ").toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"taken.png"});
}

}  // namespace
