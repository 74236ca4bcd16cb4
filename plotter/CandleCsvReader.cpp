#include "plotter/CandleCsvReader.h"

#include <libfccp/csv.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

// Passes a source's bytes on and adds a '\n' when they do not end in one. The parser's
// handling of a last line without a line break looks at the byte after the data; past its
// first buffer shift (files over 32 MB) that is a stale byte of an earlier block, and a
// stale '\n' there sent it reading on past the data without end.
class NewlineTerminatedSource : public io::ByteSourceBase {
public:
    explicit NewlineTerminatedSource(std::unique_ptr<io::ByteSourceBase> source) : source_(std::move(source)) {}

    int read(char* buffer, int size) override {
        int filled = 0;
        while (filled < size && !exhausted_) {
            const int n = source_->read(buffer + filled, size - filled);
            if (n <= 0) {
                exhausted_ = true;
                break;
            }
            filled += n;
            lastByte_ = buffer[filled - 1];
        }
        if (exhausted_ && filled < size && lastByte_ != '\n') {
            buffer[filled++] = '\n';
            lastByte_ = '\n';
        }
        return filled;
    }

private:
    std::unique_ptr<io::ByteSourceBase> source_;
    bool exhausted_ = false;
    char lastByte_ = '\n';  // an empty source stays empty
};

// Opens `path` as the parser would, with its error (naming the file) when that fails.
std::unique_ptr<io::ByteSourceBase> fileSource(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        const int error = errno;
        io::error::can_not_open_file failure;
        failure.set_errno(error);
        failure.set_file_name(path.c_str());
        throw failure;
    }
    return std::make_unique<NewlineTerminatedSource>(std::make_unique<io::detail::OwningStdIOByteSourceBase>(file));
}

std::unique_ptr<io::ByteSourceBase> bytesSource(const char* begin, const char* end) {
    return std::make_unique<NewlineTerminatedSource>(
        std::make_unique<io::detail::NonOwningStringByteSource>(begin, end - begin));
}

// One pass over the file: with the "Date" column required, or without reading it.
// `makeSource` gives a fresh source of the bytes for each pass; `name` stands for them in messages.
template <bool WithDates, typename MakeSource>
CandleDataCSV readCandles(const std::string& name, const MakeSource& makeSource) {
    io::CSVReader<WithDates ? 5 : 4, io::trim_chars<' ', '\t'>, io::no_quote_escape<','>, io::throw_on_overflow,
                  io::no_comment>
        reader(name, makeSource());
    CandleDataCSV data;
    float open = 0;
    float close = 0;
    float low = 0;
    float high = 0;
    std::string date;
    const auto next = [&] {
        if constexpr (WithDates) {
            return reader.read_row(open, close, low, high, date);
        } else {
            return reader.read_row(open, close, low, high);
        }
    };
    if constexpr (WithDates) {
        reader.read_header(io::ignore_extra_column, "Open", "Close", "Low", "High", "Date");
    } else {
        reader.read_header(io::ignore_extra_column, "Open", "Close", "Low", "High");
    }
    while (next()) {
        data.open.push_back(open);
        data.close.push_back(close);
        data.low.push_back(low);
        data.high.push_back(high);
        if constexpr (WithDates) {
            data.dates.push_back(date);
        }
    }
    return data;
}

// Reads with dates first and falls back to a read without them.
template <typename MakeSource>
CandleDataCSV readCandlesEitherWay(const std::string& name, const MakeSource& makeSource) {
    try {
        return readCandles<true>(name, makeSource);
    } catch (const std::exception&) {
        // Most often a file without a "Date" column; any other fault fails again below.
    }
    try {
        return readCandles<false>(name, makeSource);
    } catch (const std::exception& e) {
        throw std::runtime_error(e.what());
    }
}

}  // namespace

CandleDataCSV utils_readCandlesFromCsv(const std::string& path) {
    return readCandlesEitherWay(path, [&] { return fileSource(path); });
}

CandleDataCSV utils_readCandlesFromCsvBytes(const std::string& name, const char* begin, const char* end) {
    return readCandlesEitherWay(name, [&] { return bytesSource(begin, end); });
}
