#include "plotter/PngExport.h"

#include "plotter/FileBytes.h"
#include "widgets/CentralOpenGlWidget.h"
#include "config/Messages.h"

#include <QBuffer>
#include <QPainter>
#include <QWidget>

#include <fmt/format.h>

#include <stdexcept>

namespace kestrel {

namespace {

// A frame as the screen shows it, drawn at `scale`. The framebuffer's alpha channel is what
// blending left there (below 1 at the edges of text), which the screen ignores but
// QWidget::render would composite with, leaving hollow glyphs.
QImage opaqueFrame(CentralOpenGlWidget& gl, int scale) {
    QImage frame = gl.grabScaled(scale);
    if (frame.format() == QImage::Format_ARGB32_Premultiplied || frame.format() == QImage::Format_ARGB32) {
        frame.reinterpretAsFormat(QImage::Format_RGB32);
        return frame;
    }
    return frame.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

QImage utils_renderWidget(QWidget& widget, int scale) {
    QImage image(widget.size() * scale, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        throw std::runtime_error(fmt::format("An image of {}x{} pixels cannot be held in memory: use a smaller "
                                             "scale or a smaller window.",
                                             widget.width() * scale, widget.height() * scale));
    }
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (CentralOpenGlWidget* gl : widget.findChildren<CentralOpenGlWidget*>()) {
        if (gl->isVisible()) {
            painter.drawImage(QRect(gl->mapTo(&widget, QPoint(0, 0)), gl->size()), opaqueFrame(*gl, scale));
        }
    }
    return image;
}

void utils_checkPngPath(const std::string& path) {
    const std::string ending = path.size() >= 4 ? path.substr(path.size() - 4) : path;
    std::string lower;
    for (char c : ending) {
        lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    if (lower != ".png") {
        throw std::invalid_argument("The file name " + utils_quoted(path) +
                                    " does not end in \".png\": only PNG images are written.");
    }
}

void utils_writePng(const QImage& image, const std::string& path) {
    const std::vector<unsigned char> bytes = utils_encodePng(image);
    try {
        utils_writeFileAtomically(path, bytes.data(), bytes.size());
    } catch (const std::runtime_error& e) {
        throw std::runtime_error("Cannot write the PNG file " + utils_quoted(path) + ": " + e.what());
    }
}

std::vector<unsigned char> utils_encodePng(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        throw std::runtime_error("The image could not be encoded as PNG.");
    }
    return {bytes.begin(), bytes.end()};
}

}  // namespace kestrel
