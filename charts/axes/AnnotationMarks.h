// What a linked subplot's annotation layer holds, as plain records: annotations by style,
// vertical lines and shaded ranges, and segments (also what the drawn lines file saves).
#pragma once

#include "config/BackendSettings.h"

#include <glm/vec4.hpp>

#include <string>
#include <vector>

namespace kestrel {

// One annotation as it was given, its datapoint found.
struct AnnotationEntry {
    int index = 0;
    double value = 0.0;  // at atValue; unused above and below the bar
    std::string text;
};

// A vertical line at a datapoint (`from` == `to`, `width` pixels) or a shaded range of
// datapoints, behind the plots, its label at the top of the pane.
struct VerticalMark {
    int from = 0;
    int to = 0;
    bool range = false;
    std::string label{};
    glm::vec4 color{};
    double width = 1.0;
    bool dashed = false;
};

// The annotations added with one style, in the order they were added.
struct AnnotationGroup {
    BackendAnnotationSettings settings;
    std::vector<AnnotationEntry> entries;
};

// A straight line from one datapoint and value to another over the plots, `width`
// logical pixels wide at every zoom: a trade's entry joined to its exit.
struct AnnotationSegment {
    int from = 0;
    double fromValue = 0.0;
    int to = 0;
    double toValue = 0.0;
    glm::vec4 color{};
    double width = 1.5;
};

}  // namespace kestrel
