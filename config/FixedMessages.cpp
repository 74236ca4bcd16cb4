/*
 * Builds the refusal texts that carry numbers or names, while the header holds the constant ones.
 * The functions only format: they check nothing and throw nothing of their own, so the caller
 * picks the exception type. Callers may match the words, so spacing and punctuation are part of
 * the contract.
 */
#include "config/FixedMessages.h"

namespace kestrel {

namespace fixed_messages {

// Index 3 with 2 plots reads "linkedSubplotIdx: 3is larger than the number of plots: 2".
std::string plottingSubplotIndexPastStack(int index, int count) {
    // No blank before "is": callers match it as it is.
    return "linkedSubplotIdx: " + std::to_string(index) + "is larger than the number of plots: " +
           std::to_string(count);
}

std::string subplotIndexPastStack(int index, int count) {
    return "The `linkedSubplotIdx`: " + std::to_string(index) + " is larger than the number of plots: " +
           std::to_string(count);
}

std::string datesSize(std::size_t dates, std::size_t datapoints) {
    return "Size of dates: " + std::to_string(dates) + " is different from the data size: " +
           std::to_string(datapoints);
}

// The size passed in comes first and the plotted one second; both are plain counts, so swapping
// them would go unnoticed.
std::string seriesSize(std::size_t given, std::size_t plotted) {
    return "ySize: " + std::to_string(given) + " does not match the number of datapoints on the plot " +
           std::to_string(plotted) + ". All plots must have the same number of data points.";
}

std::string xDataKind(const char* axisKind, const char* given) {
    // The explicit std::string is needed because two character pointers cannot be added. axisKind
    // brings its own article, as in "an index".
    return std::string("The x-axis data must always be string, index or chrono timepoint. Currently it is ") +
           axisKind + ", but " + given + " data was passed.";
}

std::string maxNumTicks(int most) { return "maxNumTicks cannot be bigger than " + std::to_string(most) + "."; }

// The text spans two lines, with a blank kept before the break.
std::string legendLabelCount(std::size_t labels, std::size_t plots) {
    return "The number of labels in the legend being set must equal the number of plots. \nThere are " +
           std::to_string(labels) + " labels, but " + std::to_string(plots) + " plots.";
}

std::string missingCell(int row, int col) {
    return "Cannot activate subplot at row: " + std::to_string(row) + ", col: " + std::to_string(col) +
           ", it does not exist.";
}

std::string invalidUtf8(std::size_t byteOffset) {
    return "Text is not valid UTF-8 at byte " + std::to_string(byteOffset);
}

}  // namespace fixed_messages

}  // namespace kestrel
