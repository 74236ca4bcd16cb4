#include "plotter/CandleCsvReader.h"

#include "plotter/ReadableFile.h"
#include "config/Messages.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>  // the parser uses it, and includes it only with its reading thread
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// The parser copies file names with strncpy into a buffer of its own size; GCC's inliner
// flags the possible truncation inside the parser's header, not in this file.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wstringop-truncation"
#endif
// Read in the calling thread: a signal that ends the wait for a pipe's writer (Ctrl-C) then
// reaches the read, not a helper thread.
#define CSV_IO_NO_THREAD
#include <libfccp/csv.h>

namespace kestrel {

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

// A regular file or a pipe, read as it comes.
// A failure to read `path`, naming it.
std::runtime_error unreadable(const std::string& path, const std::runtime_error& reason) {
    return std::runtime_error("Can not open or read the CSV file " + utils_quoted(path) + ": " + reason.what() + ".");
}

class FileSource : public io::ByteSourceBase {
public:
    explicit FileSource(const std::string& path) try : path_(path), file_(path, ReadableFile::Pipes::read) {
    } catch (const std::runtime_error& e) {
        throw unreadable(path, e);
    }
    int read(char* buffer, int size) override {
        try {
            return static_cast<int>(file_.read(buffer, static_cast<std::size_t>(size)));
        } catch (const std::runtime_error& e) {
            throw unreadable(path_, e);
        }
    }

private:
    std::string path_;
    ReadableFile file_;
};

std::unique_ptr<io::ByteSourceBase> fileSource(const std::string& path) {
    return std::make_unique<NewlineTerminatedSource>(std::make_unique<FileSource>(path));
}

std::unique_ptr<io::ByteSourceBase> bytesSource(const char* begin, const char* end) {
    return std::make_unique<NewlineTerminatedSource>(
        std::make_unique<io::detail::NonOwningStringByteSource>(begin, end - begin));
}

// The text the parser's float reader is given for `field`. That reader negates the exponent
// as an int: an exponent beyond int range wrapped (undefined behaviour) and, at the lowest
// int, looped forever (it stops reading at the overflow). An exponent of more than nine
// significant digits gives the float that nine nines give (infinity or zero), so such
// fields are read with nine nines instead.
const char* withBoundedExponent(const char* field, std::string& bounded) {
    const char* e = std::strpbrk(field, "eE");
    if (e == nullptr) {
        return field;
    }
    const char* digits = e + 1 + (e[1] == '-' || e[1] == '+');
    const char* significant = digits + std::strspn(digits, "0");
    const std::size_t count = std::strspn(significant, "0123456789");
    if (count <= 9) {
        return field;
    }
    // What follows the digits stays, so a field that is no number is still refused.
    bounded.assign(field, digits);
    bounded += "999999999";
    bounded += significant + count;
    return bounded.c_str();
}

// One pass over the bytes `source` gives (`name` stands for them in messages): the header
// says whether there are dates.
CandleDataCSV readCandles(const std::string& name, std::unique_ptr<io::ByteSourceBase> source) {
    io::CSVReader<5, io::trim_chars<' ', '\t'>, io::no_quote_escape<','>, io::throw_on_overflow, io::no_comment>
        reader(name, std::move(source));
    static constexpr const char* kColumns[] = {"Open", "Close", "Low", "High", "Date"};
    // Any column may be missing for the parser; only "Date" may be for us.
    reader.read_header(io::ignore_extra_column | io::ignore_missing_column, kColumns[0], kColumns[1], kColumns[2],
                       kColumns[3], kColumns[4]);
    for (const char* column : {kColumns[0], kColumns[1], kColumns[2], kColumns[3]}) {
        if (!reader.has_column(column)) {
            io::error::missing_column_in_header missing;
            missing.set_column_name(column);
            missing.set_file_name(name.c_str());
            throw missing;
        }
    }
    const bool withDates = reader.has_column(kColumns[4]);
    CandleDataCSV data;
    std::vector<float>* const series[] = {&data.open, &data.close, &data.low, &data.high};
    char* fields[4] = {};
    std::string date;
    std::string bounded;
    // The parser's own conversion and messages, which name the column, the text, the file
    // and the line.
    const auto parse = [&](int column) {
        float value = 0;
        try {
            io::detail::parse<io::throw_on_overflow>(const_cast<char*>(withBoundedExponent(fields[column], bounded)),
                                                     value);
        } catch (io::error::base& e) {
            if (auto* content = dynamic_cast<io::error::with_column_content*>(&e)) {
                content->set_column_content(fields[column]);
            }
            if (auto* named = dynamic_cast<io::error::with_column_name*>(&e)) {
                named->set_column_name(kColumns[column]);
            }
            if (auto* file = dynamic_cast<io::error::with_file_name*>(&e)) {
                file->set_file_name(reader.get_truncated_file_name());
            }
            if (auto* line = dynamic_cast<io::error::with_file_line*>(&e)) {
                line->set_file_line(reader.get_file_line());
            }
            throw;
        }
        return value;
    };
    while (reader.read_row(fields[0], fields[1], fields[2], fields[3], date)) {
        for (int column = 0; column < 4; ++column) {
            series[column]->push_back(parse(column));
        }
        if (withDates) {
            data.dates.push_back(date);
        }
    }
    return data;
}

// The parser's errors (opening the file included) become std::runtime_error with its message.
template <typename MakeSource>
CandleDataCSV readCandlesOrThrow(const std::string& name, const MakeSource& makeSource) {
    try {
        return readCandles(name, makeSource());
    } catch (const io::error::base& e) {
        throw std::runtime_error(e.what());
    }
}

}  // namespace

CandleDataCSV utils_readCandlesFromCsv(const std::string& path) {
    return readCandlesOrThrow(path, [&] { return fileSource(path); });
}

CandleDataCSV utils_readCandlesFromCsvBytes(const std::string& name, const char* begin, const char* end) {
    return readCandlesOrThrow(name, [&] { return bytesSource(begin, end); });
}

}  // namespace kestrel
