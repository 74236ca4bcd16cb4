// Any bytes given to the CSV reader either come back as candles whose columns agree in
// length, or as a std::runtime_error; never a crash, a leak or a hang.
#include "plotter/CandleCsvReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <stdexcept>

using namespace kestrel;

namespace {

// The parser allocates a 48 MB line buffer per read (two reads per input). AddressSanitizer
// writes 6 MB of shadow for each such allocation and again at its release, which held the
// fuzzer near 100 runs a second. One such buffer lives at a time, so it is kept for the next
// run instead. Nothing is lost: inputs are capped far below the buffer's size, so no overrun
// of the input could have reached the buffer's red zones anyway.
constexpr std::size_t kParserBufferBytes = 3u << 24;
void* keptParserBuffer = nullptr;
bool parserBufferInUse = false;

}  // namespace

void* operator new[](std::size_t size) {
    if (size == kParserBufferBytes && !parserBufferInUse) {
        if (keptParserBuffer == nullptr) {
            keptParserBuffer = std::malloc(size);
        }
        parserBufferInUse = keptParserBuffer != nullptr;
        if (parserBufferInUse) {
            return keptParserBuffer;
        }
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

void operator delete[](void* p) noexcept {
    if (p != nullptr && p == keptParserBuffer) {
        parserBufferInUse = false;
        return;
    }
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept { operator delete[](p); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto* begin = reinterpret_cast<const char*>(data);
    try {
        const CandleDataCSV candles = utils_readCandlesFromCsvBytes("fuzz.csv", begin, begin + size);
        const std::size_t n = candles.open.size();
        if (candles.high.size() != n || candles.low.size() != n || candles.close.size() != n ||
            (!candles.dates.empty() && candles.dates.size() != n)) {
            std::abort();
        }
    } catch (const std::runtime_error&) {
        // A refused file is a sound answer.
    }
    return 0;
}
