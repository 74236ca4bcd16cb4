#include "plotter/PngExport.h"

#include "plotter/FileBytes.h"
#include "widgets/CentralOpenGlWidget.h"
#include "config/Messages.h"

#include <QPainter>
#include <QWidget>

#include <fmt/format.h>
#include <spng.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

namespace kestrel {

namespace {

// A frame as the screen shows it, drawn at `scale`. The framebuffer's alpha channel is what
// blending left there (below 1 at the edges of text), which the screen ignores but
// QWidget::render would composite with, leaving hollow glyphs.
QImage opaqueFrame(CentralOpenGlWidget& gl, int scale) {
    QImage frame = gl.grabScaled(scale);
    if (frame.format() == QImage::Format_ARGB32_Premultiplied || frame.format() == QImage::Format_ARGB32) {
        // Both formats are 32 bits a pixel, so this only relabels them: the colour values stay as
        // blended, where a conversion from the premultiplied format would divide them by alpha.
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
    // Painting coordinates from here on are widget units: a 400x300 widget at scale 2 fills
    // 800x600 pixels but is still addressed as 400x300. It must be set before anything is painted.
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (CentralOpenGlWidget* gl : widget.findChildren<CentralOpenGlWidget*>()) {
        if (gl->isVisible()) {
            // The search also finds nested children, so the position is mapped up to `widget`
            // rather than taken from the direct parent.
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
    // PNG keeps its pixels as RGBA rows. A chart's rows mostly repeat the row above: the up
    // filter and deflate's fastest level encode them in a fraction of zlib's default time.
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    const std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> encoder(spng_ctx_new(SPNG_CTX_ENCODER), &spng_ctx_free);
    if (!encoder) {
        throw std::runtime_error("The image could not be encoded as PNG: no memory for the encoder.");
    }
    spng_ihdr header{};
    header.width = static_cast<std::uint32_t>(rgba.width());
    header.height = static_cast<std::uint32_t>(rgba.height());
    header.bit_depth = 8;
    header.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    int error = spng_set_option(encoder.get(), SPNG_ENCODE_TO_BUFFER, 1);
    error = error != 0 ? error : spng_set_option(encoder.get(), SPNG_IMG_COMPRESSION_LEVEL, 1);
    error = error != 0 ? error : spng_set_option(encoder.get(), SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_UP);
    error = error != 0 ? error : spng_set_ihdr(encoder.get(), &header);
    // Rows of RGBA8888 are four bytes a pixel with no padding: the image is one buffer.
    error = error != 0 ? error
                       : spng_encode_image(encoder.get(), rgba.constBits(), static_cast<std::size_t>(rgba.sizeInBytes()),
                                           SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    std::size_t size = 0;
    void* const encoded = error != 0 ? nullptr : spng_get_png_buffer(encoder.get(), &size, &error);
    if (encoded == nullptr) {
        throw std::runtime_error(std::string("The image could not be encoded as PNG: ") + spng_strerror(error) + ".");
    }
    const std::unique_ptr<void, decltype(&std::free)> owned(encoded, &std::free);
    const auto* bytes = static_cast<const unsigned char*>(encoded);
    return {bytes, bytes + size};
}

}  // namespace kestrel
