// The main of every test executable. Those built with KESTREL_TEST_HEADLESS only render, so
// they run with no display server: their plotters draw through the off-screen context.
// The others drive a window and keep the display they were started with.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
#ifdef KESTREL_TEST_HEADLESS
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
