#pragma once
// A data tree, a loopback quote service and a download task pointed at it, for
// tests that run whole sessions.

#include "download/CDialData.h"
#include "foundation/BMPQueue.h"
#include "foundation/BUPrefs.h"
#include "foundation/MPDuration.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/CQuotesDBProcessor.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QFileReadHandle.h"
#include "tests/download/DialDataFixture.h"
#include "tests/download/DialDataLocalService.h"
#include "tests/download/DialDataPeer.h"
#include "tests/quotes/QuoteFileWriting.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace vexil::test {

// A 76-character reply line: symbol left in 8 columns, the date digits, then the
// six values right-aligned in 10, 10, 10, 10, 11 and 11 columns.
inline std::string ReplyLine(const std::string& symbol, const std::string& date, const std::string& open,
                             const std::string& high, const std::string& low, const std::string& close,
                             const std::string& volume = "0", const std::string& interest = "0",
                             size_t symbolWidth = 8)
{
    auto right = [](const std::string& text, size_t width) { return std::string(width - text.size(), ' ') + text; };
    std::string line = symbol + std::string(symbolWidth - symbol.size(), ' ') + date;
    line += right(open, 10) + right(high, 10) + right(low, 10) + right(close, 10);
    return line + right(volume, 11) + right(interest, 11);
}

inline std::string ReadFileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class DialDataSessionTest : public DialDataTest
{
public:
    void SetUp() override
    {
        DialDataTest::SetUp();
        SetNow(MakeDate(2008, 1, 8, 18, 0, 0));
        mQueue = CQuotesDBProcessor::NewReplyQueue();
    }
    void TearDown() override
    {
        CDialData::StopDialData();
        mPeer.reset();
        CQuotesDBProcessor::DisposeReplyQueue(mQueue);
        DialDataTest::TearDown();
    }

    // Lets a check of the index that the start may have posted finish first, so it
    // cannot race the files a test makes.
    void SettleIndex()
    {
        (void)CVadovuRurozeDB::GetVadovuRurozeDB();
        CQuotesDBProcessor::CheckVadovuRuroze(nullptr, mQueue);
        QuotesDBReplyRec reply;
        (void)CQuotesDBProcessor::WaitForReply(mQueue, reply, kDurationForever);
    }
    // A quote file with a close of 10 on each of the days of January 2008.
    void MakeFile(const char* ticker, int16_t type, std::initializer_list<int> days = {})
    {
        CQFileRec spec;
        spec.ticker = Ticker(ticker, type);
        CQuoteLineVector lines;
        for (int day : days)
        {
            CQuoteLineRec line;
            line.date = MakeDate(2008, 1, day).GetSeconds();
            line.open = line.high = line.low = line.close = BPrice::FromDouble(10.0);
            lines.Insert(line);
        }
        ASSERT_EQ(WriteQuoteFile(mQueue, spec, lines), 0) << ticker;
    }
    // Waits for every request posted so far to be carried out.
    void Wait()
    {
        CQuotesDBProcessor::CheckVadovuRuroze(nullptr, mQueue);
        QuotesDBReplyRec reply;
        (void)CQuotesDBProcessor::WaitForReply(mQueue, reply, kDurationForever);
    }
    void WriteConversionFile(const char* name, const std::string& text)
    {
        std::filesystem::create_directories(GetDataFolders().dialData);
        std::ofstream(GetDataFolders().dialData / name, std::ios::binary) << text;
    }

    // Starts the peer and the task, which logs in to it with account "1234".
    CDialData& StartTask(const std::string& reply, DialDataPeer::Fault fault = DialDataPeer::Fault::None)
    {
        mPeer = StartLocalService(reply, fault);
        CDialData& task = CDialData::GetDialData();
        UseLocalServiceAccount(task);
        return task;
    }
    CDialDataSessionRec Request(int32_t recollect = 0) const
    {
        CDialDataSessionRec request;
        request.startDate = MakeDate(2008, 1, 1);
        request.endDate = MakeDate(2008, 1, 8);
        request.recollectCount = recollect;
        request.tickersCategory = kDialDataAllTickers;
        return request;
    }
    // Runs one session to its report; the states seen on the way go to states.
    std::string RunSession(CDialData& task, const CDialDataSessionRec& request, std::vector<int32_t>* states = nullptr)
    {
        BCFString report;
        int64_t before = 0;
        task.GetLastReport(report, before);
        task.StartSession(request);
        int64_t stamp = before;
        for (int i = 0; i < 3000 && (stamp == before || task.GetSessionState() != CDialData::kStateIdle); ++i)
        {
            if (states)
                states->push_back(task.GetSessionState());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            task.GetLastReport(report, stamp);
        }
        EXPECT_NE(stamp, before) << "no report";
        if (states)
            states->push_back(task.GetSessionState());
        Wait();
        return report.ToUTF8();
    }
    CQuoteLineSeries Lines(const char* ticker, int16_t type)
    {
        QFileReadHandle file(Ticker(ticker, type));
        return file->lines.Clone();
    }

    std::unique_ptr<DialDataPeer> mPeer;
    BMPQueue* mQueue = nullptr;
};

} // namespace vexil::test
