#include "app/StarterData.h"
#include "app/StarterDataGenerator.h"
#include "foundation/BException.h"
#include "tests/foundation/TestEnvironment.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace vexil {
namespace {

constexpr StarterTickerEntry kIBM[] = {{"IBM", 1}};
constexpr StarterTickerEntry kSPX[] = {{"SPX", 3}};

struct GeneratedCase
{
    const char* what;
    std::span<const StarterTickerEntry> tickers;
    StarterDate first;
    StarterDate last;
    const char* expected;
};

// Expected lines worked out apart from the code: splitmix64 from seed 1 xor the
// FNV-1a hash of the ticker, draws taken in the order start price, base volume, then
// per weekday gap, four moves, high and low spreads, volume factor.
TEST(StarterDataTest, HandCheckedLines)
{
    const GeneratedCase cases[] = {
        {"Friday then Monday: the weekend is skipped", kIBM, {2000, 1, 7}, {2000, 1, 10},
         "IBM,S,01/07/2000,36.83,37.64,36.66,37.29,1902664\n"
         "IBM,S,01/10/2000,37.33,37.81,37.03,37.17,1467769\n"},
        {"an index starts in the index price band", kSPX, {2000, 1, 7}, {2000, 1, 7},
         "SPX,I,01/07/2000,1347.70,1351.74,1318.22,1319.94,340761062\n"},
        {"a weekend alone gives no lines", kIBM, {2000, 1, 8}, {2000, 1, 9}, ""},
        {"last before first gives no lines", kIBM, {2000, 1, 10}, {2000, 1, 7}, ""},
    };
    for (const GeneratedCase& c : cases)
        EXPECT_EQ(GenerateStarterData(c.tickers, 1, c.first, c.last), kStarterDataTags + std::string(c.expected))
            << c.what;
}

TEST(StarterDataTest, SameSeedSameBytesOtherSeedOtherWalk)
{
    const StarterDate first = {2001, 2, 1};
    const StarterDate last = {2001, 3, 1};
    const std::string once = GenerateStarterData(kStarterTickerTable, 7, first, last);
    EXPECT_EQ(GenerateStarterData(kStarterTickerTable, 7, first, last), once);
    EXPECT_NE(GenerateStarterData(kStarterTickerTable, 8, first, last), once);
}

// Hundredths of a price field, or -1 when the field is not "digits.dd".
int64_t Cents(const std::string& field)
{
    const size_t dot = field.find('.');
    if (dot == std::string::npos || dot == 0 || field.size() != dot + 3)
        return -1;
    return std::stoll(field.substr(0, dot)) * 100 + std::stoll(field.substr(dot + 1));
}

// The shipped range: every starter ticker has one line per weekday of 2000-01-03 to
// 2025-12-31 (6783 of them) but the 234 exchange holidays among them (9 a year,
// Juneteenth from 2022, New Year's Day not moved off the Saturdays of 2000, 2005,
// 2011 and 2022), and every bar is sound.
TEST(StarterDataTest, ShippedDocumentHasSoundBarsForEveryStarterTicker)
{
    const std::string text =
        GenerateStarterData(kStarterTickerTable, kStarterDataSeed, kStarterDataFirstDay, kStarterDataLastDay);
    ASSERT_EQ(text.substr(0, std::strlen(kStarterDataTags)), kStarterDataTags);
    std::istringstream lines(text.substr(std::strlen(kStarterDataTags)));
    std::string line;
    std::map<std::string, int> counts;
    while (std::getline(lines, line))
    {
        std::vector<std::string> fields;
        std::istringstream parts(line);
        for (std::string field; std::getline(parts, field, ',');)
            fields.push_back(field);
        ASSERT_EQ(fields.size(), 8u) << line;
        ASSERT_EQ(fields[1], fields[0] == "SPX" ? "I" : "S") << line;
        ASSERT_EQ(fields[2].size(), 10u) << line;
        const int64_t open = Cents(fields[3]);
        const int64_t high = Cents(fields[4]);
        const int64_t low = Cents(fields[5]);
        const int64_t close = Cents(fields[6]);
        ASSERT_GE(low, 1) << line;
        ASSERT_LE(low, std::min(open, close)) << line;
        ASSERT_GE(high, std::max(open, close)) << line;
        ASSERT_GT(std::stoll(fields[7]), 0) << line;
        ++counts[fields[0]];
    }
    ASSERT_EQ(counts.size(), std::size(kStarterTickerTable));
    for (const StarterTickerEntry& entry : kStarterTickerTable)
        EXPECT_EQ(counts[entry.ticker], 6549) << entry.ticker;
    EXPECT_EQ(text.substr(std::strlen(kStarterDataTags), 16), "AA,S,01/03/2000,");
}

TEST(StarterDataTest, DocumentFoundAmongTheResourcesOrMissing)
{
    test::ScopedTestEnvironment environment;
    const std::filesystem::path resources = environment.Root() / "resources";
    std::filesystem::create_directories(resources);
    const char* old = std::getenv("VEXIL_RESOURCES");
    const std::string saved = old ? old : "";
    ::setenv("VEXIL_RESOURCES", resources.c_str(), 1);
    EXPECT_THROW(GetStarterDataRef(), BException);
    std::ofstream(resources / "Starter Data") << kStarterDataTags;
    EXPECT_EQ(GetStarterDataRef(), resources / "Starter Data");
    if (old)
        ::setenv("VEXIL_RESOURCES", saved.c_str(), 1);
    else
        ::unsetenv("VEXIL_RESOURCES");
}

} // namespace
} // namespace vexil
