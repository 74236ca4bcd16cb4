// The refusals whose words callers may rely on, each with the exception it is thrown as.
// They keep their historical wording (spacing included); every other message of the
// library names its call and argument in one voice ("scale must be between 1 and 4, not 9.").
//
// | text                                                                      | thrown as        |
// |---------------------------------------------------------------------------|------------------|
// | "linkedSubplotIdx: " i "is larger than the number of plots: " n           | invalid_argument |
// | "The `linkedSubplotIdx`: " i " is larger than the number of plots: " n    | invalid_argument |
// | "Size of dates: " d " is different from the data size: " n                | invalid_argument |
// | "ySize: " n " does not match the number of datapoints on the plot " p ... | invalid_argument |
// | "Dates are already set with timepoint labels. Cannot now set a string ..."| invalid_argument |
// | "Dates are already set with string labels. Cannot now set a timepoint ..."| invalid_argument |
// | "Candlestick open, high, low, close vectors are not all the same size."   | invalid_argument |
// | "`scatter` cannot be the first plot. It must be overlaid onto another ..."| runtime_error    |
// | "The x-axis data must always be string, index or chrono timepoint. ..."   | runtime_error    |
// | "Color must be an array of length 1-4 (RGBA)"                             | invalid_argument |
// | "Color RGBA entries must be a value between 0 and 1."                     | invalid_argument |
// | "minNumTicks must be bigger than 0."                                      | invalid_argument |
// | "maxNumTicks cannot be bigger than 50."                                   | invalid_argument |
// | "The number of labels in the legend being set must equal the number ..." | invalid_argument |
// | "Cannot activate subplot at row: " r ", col: " c ", it does not exist."   | runtime_error    |
// | "Invalid font."                                                           | invalid_argument |
// | "Text is not valid UTF-8 at byte " offset                                 | invalid_argument |
#pragma once

#include <cstddef>
#include <string>

namespace kestrel {

namespace fixed_messages {

// A linked-subplot index past the stack: the plotting calls' wording, and every other call's.
std::string plottingSubplotIndexPastStack(int index, int count);
std::string subplotIndexPastStack(int index, int count);
std::string datesSize(std::size_t dates, std::size_t datapoints);
std::string seriesSize(std::size_t given, std::size_t plotted);
inline constexpr const char* kLabelsAfterTimePoints =
    "Dates are already set with timepoint labels. Cannot now set a string vector as dates.";
inline constexpr const char* kTimePointsAfterLabels =
    "Dates are already set with string labels. Cannot now set a timepoint vector as dates.";
inline constexpr const char* kCandleSizes = "Candlestick open, high, low, close vectors are not all the same size.";
inline constexpr const char* kScatterFirst =
    "`scatter` cannot be the first plot. It must be overlaid onto another plot.";
// `axisKind` is "an index", "string" or "timepoint"; `given` "string" or "timepoint".
std::string xDataKind(const char* axisKind, const char* given);
inline constexpr const char* kColorSize = "Color must be an array of length 1-4 (RGBA)";
inline constexpr const char* kColorRange = "Color RGBA entries must be a value between 0 and 1.";
inline constexpr const char* kMinNumTicks = "minNumTicks must be bigger than 0.";
std::string maxNumTicks(int most);
std::string legendLabelCount(std::size_t labels, std::size_t plots);
std::string missingCell(int row, int col);
inline constexpr const char* kInvalidFont = "Invalid font.";
std::string invalidUtf8(std::size_t byteOffset);

}  // namespace fixed_messages

}  // namespace kestrel
