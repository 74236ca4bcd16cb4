// Draws the four scatter marker images: a white filled shape on a fully transparent
// 512 x 512 RGBA background. Usage: make_marker_textures OUTPUT_DIR
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 512;

using Inside = std::function<bool(double x, double y)>;  // pixel centre, y downward

// Samples the shape once at each pixel centre, so a pixel is either fully white or fully
// transparent, with no blended edge. Returns false if the PNG could not be written.
bool writeShape(const std::string& path, const Inside& inside) {
    std::vector<unsigned char> pixels(kSize * kSize * 4, 0);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            if (inside(x + 0.5, y + 0.5)) {
                // Rows follow one another with four bytes per pixel: x = 1, y = 2 starts at byte
                // (2 * 512 + 1) * 4 = 4100.
                unsigned char* p = &pixels[(y * kSize + x) * 4];
                p[0] = p[1] = p[2] = p[3] = 255;
            }
        }
    }
    return stbi_write_png(path.c_str(), kSize, kSize, 4, pixels.data(), kSize * 4) != 0;
}

// Point-in-triangle by the signs of the three edge functions.
bool inTriangle(double px, double py, double ax, double ay, double bx, double by, double cx, double cy) {
    // The cross product of the edge and the vector to the point: zero on the line, with a sign
    // that tells the side.
    const auto edge = [](double x0, double y0, double x1, double y1, double x, double y) {
        return (x1 - x0) * (y - y0) - (y1 - y0) * (x - x0);
    };
    const double e0 = edge(ax, ay, bx, by, px, py);
    const double e1 = edge(bx, by, cx, cy, px, py);
    const double e2 = edge(cx, cy, ax, ay, px, py);
    // Both sign patterns are accepted, so the corners may be given in either turning direction.
    // Zero counts as inside, which keeps points on an edge.
    return (e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const double centre = kSize / 2.0;
    // The triangles and the cross stay between 50 and 462, which leaves a transparent border of 50
    // pixels.
    const double lo = 50.0;
    const double hi = kSize - 50.0;
    const double halfBar = 40.0;  // half thickness of each cross bar

    // The && chain stops at the first image that cannot be written. The output directory must
    // exist already, since opening a file does not create it. Because y runs downward, the
    // triangle pointing up has its tip at lo.
    const bool ok =
        writeShape(dir + "/circle.png",
                   [&](double x, double y) { return std::hypot(x - centre, y - centre) <= centre - 10.0; }) &&
        writeShape(dir + "/triangle_up.png",
                   [&](double x, double y) { return inTriangle(x, y, centre, lo, lo, hi, hi, hi); }) &&
        writeShape(dir + "/triangle_down.png",
                   [&](double x, double y) { return inTriangle(x, y, lo, lo, hi, lo, centre, hi); }) &&
        writeShape(dir + "/cross.png", [&](double x, double y) {
            // Cuts the bars off at the border; without this the diagonals would run on into the
            // corners of the image.
            if (x < lo || x > hi || y < lo || y > hi) {
                return false;
            }
            // Distance from the two diagonals through the centre.
            const double d1 = std::abs((x - centre) - (y - centre)) / std::sqrt(2.0);
            const double d2 = std::abs((x - centre) + (y - centre)) / std::sqrt(2.0);
            // A point 44 to the right of the centre is 44 / 1.414 = 31.1 from both diagonals and
            // is filled; at 100 to the right the distance is 70.7 and it stays transparent.
            return d1 <= halfBar || d2 <= halfBar;
        });
    if (!ok) {
        std::fprintf(stderr, "could not write the marker images to %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
