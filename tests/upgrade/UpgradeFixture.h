#pragma once
// A fresh current database beside a hand-made old tree: "Vexil™ Data" with quote
// files, "Vexil™ Holidays", a mapping file and "Vexil™ Preferences", and a helper
// that runs one upgrade to its end.

#include "download/CDialData.h"
#include "foundation/MPDuration.h"
#include "foundation/SecretStore.h"
#include "quotes/CQuotesDBProcessor.h"
#include "tests/quotes/QuoteDatabaseFixture.h"
#include "tests/upgrade/ClassicBytes.h"
#include "textimport/CUTISpecsDB.h"
#include "upgrade/CUpgradeThread.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

namespace vexil::test {

// Offsets of the old preferences file the steps read.
inline void Poke16(std::vector<uint8_t>& b, size_t at, int16_t v)
{
    b[at] = uint8_t(uint16_t(v) >> 8);
    b[at + 1] = uint8_t(v);
}

// Two formats, "Daily" (comma, mapped through "Broker", volumes divided by 100,
// columns Ticker Date Open High Low Close Volume) and "Weekly" (tab, a column of
// old code 6); international dates, decimal comma with style 2, currency "EUR"
// after the number, volume field 1.
inline std::vector<uint8_t> OldPreferences()
{
    std::vector<uint8_t> b(0x5E6A + 6, 0);
    const std::string head("\x04vXLp\0", 6);
    std::copy(head.begin(), head.end(), b.begin());
    Poke16(b, 0x0702, 3);   // create new symbols
    Poke16(b, 0x0704, 2);   // errors: alert
    Poke16(b, 0x0706, 1);   // replace existing dates
    Poke16(b, 0x070C, 1);   // filter holidays
    Poke16(b, 0x0C6A, 2);
    const auto format = [&](size_t base, const std::string& name, const std::string& mapping, int16_t volume,
                            int16_t delimiter, std::vector<int16_t> columns) {
        b[base] = uint8_t(name.size());
        std::copy(name.begin(), name.end(), b.begin() + long(base) + 1);
        b[base + 32] = uint8_t(mapping.size());
        std::copy(mapping.begin(), mapping.end(), b.begin() + long(base) + 33);
        Poke16(b, base + 48, volume);
        Poke16(b, base + 50, delimiter);
        for (size_t i = 0; i < columns.size(); ++i)
            Poke16(b, base + 52 + 2 * i, columns[i]);
    };
    format(0x0E7E, "Daily", "Broker", 3, 2, {3, 8, 9, 10, 11, 12, 13});
    format(0x0E7E + 130, "Weekly", "", 0, 1, {3, 6, 8, 14, 99});
    Poke16(b, 0x410E, 1);
    Poke16(b, 0x5E62, 1);
    Poke16(b, 0x5E64, 1);
    Poke16(b, 0x5E66, 2);
    Poke16(b, 0x5E68, 1);
    b[0x5E6A] = 3;
    b[0x5E6B] = 'E';
    b[0x5E6C] = 'U';
    b[0x5E6D] = 'R';
    return b;
}

// Holds the run on its task at the n-th file it begins (counting from 1), that file's
// upgrade begun, until released: what the test does meanwhile surely happens while the
// run is going.
class FileGate
{
public:
    std::function<void(const std::filesystem::path&)> HoldAt(int n)
    {
        return [this, n](const std::filesystem::path&) {
            if (++mBegun != n)
                return;
            mHeld = true;
            while (!mReleased)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
    }
    bool Held() const { return mHeld; }
    void Release() { mReleased = true; }

private:
    std::atomic<int> mBegun{0};
    std::atomic<bool> mHeld{false};
    std::atomic<bool> mReleased{false};
};

class UpgradeTest : public QuoteDatabaseTest
{
protected:
    void SetUp() override
    {
        QuoteDatabaseTest::SetUp();
        SetSecretStore(&mSecrets);
        CreateQuotesDatabase();
        mApp = Environment().Root() / "old" / "Vexil Classic";
        WriteBytes(mApp, {0});
    }

    void TearDown() override
    {
        // A run held by a failed test goes on, so that its task can end.
        mGate.Release();
        mThread.reset();
        CDialData::StopDialData();
        CUTISpecsDB::DeleteDB();
        CQuotesDBProcessor::DisposeQuotesDBProcessor();
        SetSecretStore(nullptr);
        QuoteDatabaseTest::TearDown();
    }

    std::filesystem::path Data() const { return mApp.parent_path() / "Vexil™ Data"; }
    std::filesystem::path Prefs() const { return Data() / "Vexil™ Prefs"; }
    std::filesystem::path QuoteFolder() const { return Data() / "Vexil™ Quote Files"; }

    // Two quote files (ACME with two lines and a note, BETA with a note and no
    // lines), two holidays, one mapping file and the preferences.
    void MakeOldTree()
    {
        ClassicBytes acme = OldQuoteFile("ACME", 1, {{kDay1, 1234}, {kDay2, 1250}});
        acme.I16(9).Raw("Acme note");
        WriteBytes(QuoteFolder() / "A" / "ACME", acme.b);
        ClassicBytes beta = OldQuoteFile("BETA", 1, {});
        beta.I16(4).Raw("Beta");
        WriteBytes(QuoteFolder() / "B" / "BETA", beta.b);
        ClassicBytes holidays;
        holidays.Start('d').I16(2).I32(kDay1).Str("Spring Day", 34).I32(kDay2).Str("Second Day", 34);
        WriteBytes(Prefs() / "Vexil™ Holidays", holidays.b);
        ClassicBytes mapping;
        mapping.I16(1).Str("ACME.X", 12).Str("ACME", 12).I16(1).Zeros(12);
        WriteBytes(Prefs() / "Symbol Mappings" / "Broker", mapping.b);
        WriteBytes(Prefs() / "Vexil™ Preferences", OldPreferences());
    }

    // A current quote file of the ticker through the writer, with one line when given.
    static void CreateCurrentQuoteFile(const char* ticker, const CQuoteLineRec* line = nullptr)
    {
        CQFileRec spec;
        spec.ticker = Ticker(ticker, 1);
        BMPQueue* replies = CQuotesDBProcessor::NewReplyQueue();
        QuotesDBReplyRec reply;
        CQuotesDBProcessor::CreateQuoteFile(spec, replies);
        EXPECT_EQ(CQuotesDBProcessor::WaitForReply(replies, reply, kDurationForever), 0);
        if (line != nullptr)
        {
            CQuotesDBProcessor::AddQuoteLine(spec.ticker, *line, replies, 0);
            EXPECT_EQ(CQuotesDBProcessor::WaitForReply(replies, reply, kDurationForever), 0);
        }
        CQuotesDBProcessor::DisposeReplyQueue(replies);
    }

    CUpgradeThread& Thread()
    {
        if (!mThread)
            mThread = std::make_unique<CUpgradeThread>();
        return *mThread;
    }

    static bool WaitFor(const std::function<bool()>& condition)
    {
        for (int i = 0; i < 20000; ++i)
        {
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return false;
    }

    // Runs one upgrade to its end and returns the report.
    std::string Run(uint8_t overwrite, uint32_t excluded = 0)
    {
        CUpgradeRequestRec request;
        request.overwrite = overwrite;
        request.excludedCategories = excluded;
        request.classicApplication = mApp;
        Thread().StartUpgrade(request);
        EXPECT_TRUE(WaitFor([&] { return Thread().GetState() == kUpgradeStateFinished; }));
        const std::string report = Thread().GetReport().ToUTF8();
        // As the window does once the run is over.
        Thread().ApplyPreferenceChanges();
        mCounts = {Thread().GetUpgradedCount(), Thread().GetSkippedCount(), Thread().GetErrorCount()};
        // A later run must see its own end, not this one's.
        mThread.reset();
        return report;
    }

    std::array<int32_t, 3> mCounts{};   // upgraded, skipped, errors of the last run
    MemorySecretStore mSecrets;
    std::filesystem::path mApp;
    std::unique_ptr<CUpgradeThread> mThread;
    FileGate mGate;
};

} // namespace vexil::test
