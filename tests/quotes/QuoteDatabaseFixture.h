#pragma once
// A fresh data home, process context, manual main loop and manual clock for each
// test of the quote database; the database is shut down before the context ends.

#include "foundation/Clock.h"
#include "foundation/MainLoop.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/CTickerID.h"
#include "quotes/QuotesDatabase.h"
#include "tests/foundation/TestEnvironment.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vexil::test {

// 2024-03-15 00:00:00 (a Friday), seconds since 1904.
inline constexpr uint32_t kFixtureToday = 3793305600u;

class QuoteDatabaseTest : public TestEnvironment
{
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        SetMainLoop(&mLoop);
        SetClock(&mClock);
    }

    void TearDown() override
    {
        DisposeQuotesDatabase();
        TestEnvironment::TearDown();
        SetClock(nullptr);
        SetMainLoop(nullptr);
    }

    std::filesystem::path Quotes() { return GetDataFolders().quotes; }

    static std::vector<uint8_t> ReadBytes(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    static void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
    {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    ManualMainLoop mLoop;
    ManualClock mClock{kFixtureToday + 3600, 1000};
};

inline CTickerID Ticker(const char* text, int16_t secType)
{
    return MakeTickerIDFromText(BCFString(text), secType);
}

// Appends a big-endian number of n bytes.
inline void PutBE(std::vector<uint8_t>& bytes, uint64_t value, int n)
{
    for (int i = n - 1; i >= 0; --i)
        bytes.push_back(uint8_t(value >> (8 * i)));
}

// Appends a length-prefixed text in a field of size bytes (zeros after the text).
inline void PutPString(std::vector<uint8_t>& bytes, const std::string& text, size_t size)
{
    bytes.push_back(uint8_t(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.insert(bytes.end(), size - 1 - text.size(), 0);
}

} // namespace vexil::test
