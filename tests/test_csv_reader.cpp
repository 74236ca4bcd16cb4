// The CSV candle reader against small fixture files. No GL needed.
#include "ThrownMessage.h"
#include "plotter/CandleCsvReader.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

std::string fixture(const std::string& name) { return std::string(KESTREL_TEST_CSV_DIR) + "/" + name; }

TEST(CsvReader, ReadsTheFourSeriesAndTheDatesInFileOrder) {
    const CandleDataCSV data = utils_readCandlesFromCsv(fixture("dates_and_volume.csv"));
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
    const Case cases[] = {
        {"lowercase_open.csv", "Missing column \"Open\""},
        {"too_few_fields.csv", "Too few columns in line 3"},
        {"not_a_number.csv", "\"abc\" contains an invalid digit in column \"Low\""},
        {"duplicate_column.csv", "Duplicated column \"Open\""},
        {"no_such_file.csv", "Can not open file"},
    };
    for (const Case& c : cases) {
        const std::string path = fixture(c.file);
        const std::string message = messageOf<std::runtime_error>([&] { utils_readCandlesFromCsv(path); });
        EXPECT_NE(message.find(c.fault), std::string::npos) << c.file << ": " << message;
        EXPECT_NE(message.find(path), std::string::npos) << c.file << ": " << message;
    }
}

}  // namespace
