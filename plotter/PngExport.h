// Widgets saved as PNG files: Qt's text and the OpenGL frames inside them, as shown.
#pragma once

#include <QImage>

#include <string>
#include <vector>

class QWidget;

namespace kestrel {

// `widget` drawn at `scale` times its size: Qt's own text and shapes, and the charts' frames
// (drawn afresh at that size, their text too).
QImage utils_renderWidget(QWidget& widget, int scale);
// Writes `image` through a temporary file in the same folder that replaces `path` only when
// complete: a failed write leaves nothing behind. Throws std::runtime_error naming the path.
void utils_writePng(const QImage& image, const std::string& path);
// Refuses (std::invalid_argument) a file name that does not end in ".png" (in any case): the
// bytes written are a PNG image's, whatever the name says.
void utils_checkPngPath(const std::string& path);
// `image` encoded as a PNG file's bytes. Throws std::runtime_error when it cannot be encoded.
std::vector<unsigned char> utils_encodePng(const QImage& image);

}  // namespace kestrel
