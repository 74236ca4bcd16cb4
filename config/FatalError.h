// Ends the process after a message: only for failures a caller cannot cause
// (a broken build, an internal inconsistency).
#pragma once

#include <string>

[[noreturn]] void utils_exitWithMessage(const std::string& message);
