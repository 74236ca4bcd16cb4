// The CSV candle reader against small fixture files. No GL needed.
#include "ThrownMessage.h"
#include "plotter/CandleCsvReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <limits>
#include <utility>
#include <stdexcept>
#include <string>

using namespace kestrel;

namespace {

// Reads candles from CSV fixtures on disk and from text in memory, and compares the price series,
// the dates and the error messages. This helper turns a fixture's name into a path under
// KESTREL_TEST_CSV_DIR. The file reader takes such a path, while the bytes reader takes a begin
// and end pointer and a name that appears in its messages. The later tests build their input in
// code, because they need an exact size or unusual exponents.
std::string fixture(const std::string& name) { return std::string(KESTREL_TEST_CSV_DIR) + "/" + name; }

TEST(CsvReader, ReadsTheFourSeriesAndTheDatesInFileOrder) {
    const CandleDataCSV data = utils_readCandlesFromCsv(fixture("dates_and_volume.csv"));
    // Exact comparison works here because values such as 12.5 and 12.75 have an exact float form.
    EXPECT_EQ(data.open, (std::vector<float>{10, 11, 12.5f}));
    EXPECT_EQ(data.high, (std::vector<float>{12, 13, 12.75f}));
    EXPECT_EQ(data.low, (std::vector<float>{9, 10, 8}));
    EXPECT_EQ(data.close, (std::vector<float>{11, 12.5f, 9}));
    EXPECT_EQ(data.dates, (std::vector<std::string>{"2024-01-02", "2024-01-03", "2024-01-04"}));
}

TEST(CsvReader, WithoutADateColumnTheDatesStayEmpty) {
    const CandleDataCSV data = utils_readCandlesFromCsv(fixture("without_dates.csv"));
    EXPECT_EQ(data.open, (std::vector<float>{1, 1.5f}));
    EXPECT_EQ(data.close, (std::vector<float>{1.5f, 2.5f}));
    EXPECT_TRUE(data.dates.empty());
}

// Columns are found by their header name, so each series must come out right wherever its column
// stands.
TEST(CsvReader, ColumnsInAnyOrderWithBlanksAndTabsTrimmed) {
    const CandleDataCSV data = utils_readCandlesFromCsv(fixture("reordered_and_padded.csv"));
    EXPECT_EQ(data.open, (std::vector<float>{1.25f}));
    EXPECT_EQ(data.high, (std::vector<float>{2}));
    EXPECT_EQ(data.low, (std::vector<float>{1}));
    EXPECT_EQ(data.close, (std::vector<float>{1.5f}));
}

TEST(CsvReader, UnreadableFilesThrowTheParsersMessageNamingTheFile) {
    struct Case {
        const char* file;
        const char* fault;
    };
    // Header names are case-sensitive, so a lowercase one counts as missing. The last entry
    // resolves to the fixture folder itself.
    const Case cases[] = {
        {"lowercase_open.csv", "Missing column \"Open\""},
        {"too_few_fields.csv", "Too few columns in line 3"},
        {"not_a_number.csv", "\"abc\" contains an invalid digit in column \"Low\""},
        {"duplicate_column.csv", "Duplicated column \"Open\""},
        {"no_such_file.csv", "Can not open or read the CSV file"},
        {".", "it is a folder, not a file"},
    };
    for (const Case& c : cases) {
        const std::string path = fixture(c.file);
        const std::string message = messageOf<std::runtime_error>([&] { utils_readCandlesFromCsv(path); });
        EXPECT_NE(message.find(c.fault), std::string::npos) << c.file << ": " << message;
        // The full path must be in the message, so that a caller reading several files can tell
        // which one failed.
        EXPECT_NE(message.find(path), std::string::npos) << c.file << ": " << message;
    }
}

// A last line without a line break, in a file long enough (over three 16 MB parser blocks)
// that the byte after the data is stale, and made a '\n' there: the parser once read on past
// the data from there and never returned.
TEST(CsvReader, ALastLineWithoutLineBreakIsReadOnceAtAnySize) {
    constexpr std::size_t kBlock = std::size_t{1} << 24;
    const std::string header = "Open,High,Low,Close\n";
    const std::string row = "1,2,0.5,1.50000\n";  // 16 bytes: divides the block size
    // The data must end shortly after the third block. The header has 20 bytes, so this gives
    // 3,145,789 rows and, with the last one, a text that runs 1011 bytes into the fourth block.
    const std::size_t fullRows = (3 * kBlock + 1000 - header.size()) / row.size();
    std::string text = header;
    text.reserve(header.size() + (fullRows + 1) * row.size());
    for (std::size_t i = 0; i < fullRows; ++i) {
        text += row;
    }
    // Padded to 15 bytes, a full row less its line break, so that the byte after the data falls
    // where other rows have their '\n'.
    text += "7,8,6,7.5000000";  // a row without its line break
    // Looks one block back from the end of the data, at offset 1011 of the third block.
    ASSERT_EQ(text[2 * kBlock + (text.size() - 3 * kBlock)], '\n') << "the fixture must put a '\\n' where it is stale";

    const std::string path = ::testing::TempDir() + "last_line_without_break.csv";
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is read. Binary mode keeps the byte count exact.
    std::ofstream(path, std::ios::binary) << text;
    const std::string small = header + "7,8,6,7.5";
    for (const CandleDataCSV& data :
         {utils_readCandlesFromCsv(path), utils_readCandlesFromCsvBytes("large", text.data(), text.data() + text.size()),
          utils_readCandlesFromCsvBytes("small", small.data(), small.data() + small.size())}) {
        // Calling back() on an empty vector is undefined, so the loop must stop here if nothing
        // was read.
        ASSERT_FALSE(data.close.empty());
        EXPECT_TRUE(data.close.size() == fullRows + 1 || data.close.size() == 1) << data.close.size();
        EXPECT_EQ(data.open.back(), 7);
        EXPECT_EQ(data.close.back(), 7.5f);
        EXPECT_EQ(data.high.size(), data.close.size());
    }
    std::remove(path.c_str());
}

// Exponents beyond int range once wrapped inside the parser, and the lowest int looped for ever.
TEST(CsvReader, ExponentsOfAnySizeReadAsTheFloatTheyDenote) {
    // The results follow float limits: too small gives 0, too large gives infinity with its sign.
    // Leading zeros do not count as size, so 1.5e0000000000002 is 150.
    const std::pair<const char*, float> cases[] = {
        {"1e-99999999999", 0.0f},
        {"-1e99999999999", -std::numeric_limits<float>::infinity()},
        {"2e-2147483648", 0.0f},
        {"1.5e0000000000002", 150.0f},
    };
    for (const auto& [field, expected] : cases) {
        const std::string text = std::string("Open,High,Low,Close\n") + field + ",1,1,1\n";
        const CandleDataCSV data = utils_readCandlesFromCsvBytes("exponent", text.data(), text.data() + text.size());
        ASSERT_EQ(data.open.size(), 1u) << field;
        EXPECT_EQ(data.open[0], expected) << field;
    }
    // A huge exponent must not hide a stray letter, whether it stands before the exponent or after
    // it.
    for (const std::string field : {"1x2e-99999999999", "1e-99999999999e3x"}) {
        const std::string bad = "Open,High,Low,Close\n" + field + ",1,1,1\n";
        EXPECT_NE(messageOf<std::runtime_error>([&] {
                      utils_readCandlesFromCsvBytes("exponent.csv", bad.data(), bad.data() + bad.size());
                  }).find("\"" + field + "\" contains an invalid digit in column \"Open\" in file \"exponent.csv\" in line \"2\""),
                  std::string::npos)
            << field;
    }
}

}  // namespace
