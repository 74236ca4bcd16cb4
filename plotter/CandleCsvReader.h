// Reads open, high, low and close (and a date column when there is one) from a CSV file.
#pragma once

#include "plotter/CandleDataCSV.h"

#include <string>

namespace kestrel {

// Header names are "Open", "High", "Low", "Close" and optionally "Date", in any order, with
// other columns ignored; fields are separated by commas and trimmed of blanks and tabs.
// Throws std::runtime_error with the parser's message, which names the file, when the file
// cannot be read as such; nothing is returned then.
CandleDataCSV utils_readCandlesFromCsv(const std::string& path);

// The same for bytes already in memory; `name` stands for the file in messages.
CandleDataCSV utils_readCandlesFromCsvBytes(const std::string& name, const char* begin, const char* end);

}  // namespace kestrel
