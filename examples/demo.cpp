// The living reference of what libkestrel can do. Run without arguments to open the
// window; with --capture PATH it renders off-screen and writes the frame to a PNG.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <kestrel/Plotter>

#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

// The captured frame is B, G, R, A per pixel; PNG wants R, G, B, A.
bool writePng(const std::string& path, std::vector<unsigned char> pixels, int width, int height) {
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
        std::swap(pixels[i], pixels[i + 2]);
    }
    return stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string capturePath;
    PlotterArgs args;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--capture") == 0 && i + 1 < argc) {
            capturePath = argv[++i];
        } else if (std::strcmp(argv[i], "--dark") == 0) {
            args.colorMode = ColorMode::dark;
        } else {
            std::cerr << "usage: " << argv[0] << " [--dark] [--capture PATH.png]\n";
            return 2;
        }
    }

    Plotter plotter(args);

    if (capturePath.empty()) {
        plotter.start();
        return 0;
    }
    auto [pixels, width, height] = plotter._grabFrameBuffer(0, 0);
    if (!writePng(capturePath, std::move(pixels), width, height)) {
        std::cerr << "could not write " << capturePath << "\n";
        return 1;
    }
    std::cout << "wrote " << capturePath << " (" << width << " x " << height << ")\n";
    return 0;
}
