// Resident memory of this process, read from /proc.
#pragma once

#include <unistd.h>

#include <fstream>

namespace kestrel {

inline long residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

}  // namespace kestrel
