/*
 * Reports on standard error, then exits with status 1 without unwinding the stack.
 */
#include "config/FatalError.h"

#include <cstdlib>
#include <iostream>

void utils_exitWithMessage(const std::string& message) {
    std::cerr << message << std::endl;
    std::exit(1);
}
