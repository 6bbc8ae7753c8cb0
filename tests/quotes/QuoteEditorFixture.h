/*
 * Sets up what an editor action needs and gives the tests short ways to build files, open a host,
 * run actions and read results back. Files are made by requests to the writer, and each request is
 * waited for before the next step. The seams and the host are objects of the fixture that others
 * know by address only, so tearing down runs in a fixed order.
 */
#pragma once
// The fixture of the quote editor's action tests: a real writer on a fresh data
// home, a recording alert seam, a memory clipboard, and quote files made through
// the writer.

#include "foundation/AlertSeam.h"
#include "foundation/BActionUndoer.h"
#include "foundation/BMPQueue.h"
#include "foundation/ClipboardSeam.h"
#include "foundation/MPDuration.h"
#include "quotes/CQuotesDBProcessor.h"
#include "quotes/CTickerNotesDB.h"
#include "tests/quotes/FakeQuoteEditorHost.h"
#include "tests/quotes/QuoteDatabaseFixture.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

namespace vexil::test {

// 2024-03-04, a Monday; Day(k) is k calendar days later (Day(11) is the fixture's today).
inline constexpr uint32_t kMonday = kFixtureToday - 11 * 86400;
// A negative k works too: the unsigned product wraps around and the sum lands on the earlier day.
inline uint32_t Day(int32_t k)
{
    return kMonday + uint32_t(k) * 86400;
}

// All four prices are the close, so a test can tell from any of them what was done to the line.
inline CQuoteLineRec QuoteLine(int32_t day, double close, double volume = 1000, double interest = 0)
{
    CQuoteLineRec line;
    line.date = Day(day);
    line.open = line.high = line.low = line.close = BPrice::FromDouble(close);
    line.volume = BPrice::FromDouble(volume);
    line.openInterest = BPrice::FromDouble(interest);
    return line;
}

inline CTickerID Stock(const char* text)
{
    return Ticker(text, 1);
}

// One host is open at a time, and the actions in the undo list refer to it by pointer.
class QuoteEditorTest : public QuoteDatabaseTest
{
protected:
    void SetUp() override
    {
        QuoteDatabaseTest::SetUp();
        CreateQuotesDatabase();
        SetAlertSeam(&mAlerts);
        SetClipboard(&mClipboard);
        mQueue = CQuotesDBProcessor::NewReplyQueue();
    }
    void TearDown() override
    {
        // Actions go before the host they point to, and the reply queue before the processor that
        // made it. The base class shuts the database down last.
        mUndoer.DeleteActionsFrom(0);
        mHost.reset();
        CQuotesDBProcessor::DisposeReplyQueue(mQueue);
        CQuotesDBProcessor::DisposeQuotesDBProcessor();
        SetClipboard(nullptr);
        SetAlertSeam(nullptr);
        QuoteDatabaseTest::TearDown();
    }

    // A failed assertion leaves this helper only. The calling test runs on, so later failures may
    // follow from the first one shown here.
    void Wait()
    {
        QuotesDBReplyRec reply;
        ASSERT_EQ(0, CQuotesDBProcessor::WaitForReply(mQueue, reply, 20000));
        ASSERT_EQ(0, reply.errorCode);
    }
    // The file must exist before lines can be merged into it, hence the wait in between. An empty
    // list leaves a file without lines.
    void MakeFile(const CTickerID& ticker, std::initializer_list<CQuoteLineRec> lines, const char* name = "Acme")
    {
        CQFileRec spec;
        spec.ticker = ticker;
        spec.SetName(BCFString(name));
        CQuotesDBProcessor::CreateQuoteFile(spec, mQueue);
        Wait();
        if (lines.size() == 0)
            return;
        CQuoteLineVector all;
        for (const CQuoteLineRec& line : lines)
            all.Insert(line);
        CQuotesDBProcessor::MergeQuoteLines(ticker, all, mQueue, 0);
        Wait();
    }
    // Destroys the previous host, so references to it are dead and the undo list must be emptied
    // before a second call.
    FakeQuoteEditorHost& Open(const CTickerID& ticker)
    {
        mHost = std::make_unique<FakeQuoteEditorHost>(ticker);
        return *mHost;
    }
    // The window's way: a failing action is dropped, nothing passes on.
    void Add(BAction* action) { mUndoer.AddAction(action, false, false); }
    int32_t Steps() { return mUndoer.GetActions().GetCount(); }
    static std::vector<uint32_t> Dates(const BVector<CQuoteLineRec>& lines)
    {
        std::vector<uint32_t> dates;
        for (const CQuoteLineRec& line : lines)
            dates.push_back(line.date);
        return dates;
    }
    // Returned by value, because the read handle ends with this function.
    static CQuoteLineVector FileLines(const CTickerID& ticker)
    {
        const QFileReadHandle file(ticker);
        return file->lines.GetLines();
    }

    RecordingAlertSeam mAlerts;
    MemoryClipboard mClipboard;
    BActionUndoer mUndoer;
    BMPQueue* mQueue = nullptr;
    std::unique_ptr<FakeQuoteEditorHost> mHost;
};

} // namespace vexil::test
