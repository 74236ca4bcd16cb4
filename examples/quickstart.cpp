#include <kestrel/Plotter>

#include <algorithm>
#include <cmath>
#include <vector>

int main() {
    std::vector<float> open, high, low, close, trend;  // viewed by the chart, not copied
    for (int i = 0; i < 500; ++i) {
        trend.push_back(100.0f + 10.0f * std::sin(i / 12.0f));
        open.push_back(trend[i] + 3.0f * std::sin(i * 1.3f));
        close.push_back(trend[i] + 3.0f * std::sin(i * 1.3f + 2.0f));
        high.push_back(std::max(open[i], close[i]) + 1.0f);
        low.push_back(std::min(open[i], close[i]) - 1.0f);
    }
    kestrel::Plotter plotter;
    plotter.candlestick(open, high, low, close);
    kestrel::LineSettings style;
    style.color = {1.0f, 0.6f, 0.0f, 1.0f};
    style.width = 2.0;
    kestrel::Plot line = plotter.line(trend, style);  // a handle: restyle, hide or remove it
    style.name = "Trend";
    line.setSettings(style);
    plotter.savePng("quickstart.png");
    plotter.start();  // the window, until it is closed
}
