/*
 * Builds the surroundings in which the maker's process can run from start to end inside a test. A
 * test creates quote files and portfolios with the helpers, stores the returned aliases in
 * mSettings, and then calls Apply, since the process does not see mSettings before that. Quote
 * files are written through the database processor with the reply queue that lives from SetUp to
 * TearDown. For a full automated session, PrepareDueDQSession also readies the shared task, but
 * leaves Apply and the start to the test.
 */
#pragma once
// A data tree with quote files, portfolios, a source and an output folder, the DQ
// settings pointing at them and a recording launcher, for the maker's tools.

#include "download/CDQAMappingTables.h"
#include "download/CDQAdminSettingsRec.h"
#include "download/CDQProcessHooks.h"
#include "foundation/AliasRecord.h"
#include "foundation/BFile.h"
#include "foundation/LauncherSeam.h"
#include "foundation/MPDuration.h"
#include "foundation/StOpenForRead.h"
#include "portfolio/CPortfolioDocRec.h"
#include "portfolio/CPortfolioWindowStateRec.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/CQuotesDBProcessor.h"
#include "quotes/QuotesDatabase.h"
#include "tests/download/DialDataFixture.h"
#include "tests/quotes/QuoteFileWriting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace vexil::test {

// One quote line: date, then open, high, low, close, volume and open interest.
struct Quote
{
    BDate date;
    // The zeros let a test give the prices alone, as for an index without volume.
    double open = 0, high = 0, low = 0, close = 0, volume = 0, interest = 0;
};

// Tests derive from this or use it directly; the clock, the test session and the data folders come
// from the base class.
class DQProcessTest : public DialDataTest
{
protected:
    void SetUp() override
    {
        DialDataTest::SetUp();
        CreateQuotesDatabase();
        // Hands out the address of a member, so TearDown has to set the seam back to null before
        // the fixture is destroyed.
        SetLauncherSeam(&mLauncher);
        mQueue = CQuotesDBProcessor::NewReplyQueue();
        mSource = GetDataFolders().root / "source";
        mOutput = GetDataFolders().root / "output";
        std::filesystem::create_directories(mSource);
        std::filesystem::create_directories(mOutput);
        // Must come before the three paths are set, because reading fills them with defaults under
        // the data root and would overwrite the test's own.
        ReadDQProcessSettings(mSettings);
        mSettings.sourcePath = BCFString::FromUTF8(mSource.string());
        mSettings.outputPath = BCFString::FromUTF8(mOutput.string());
        // Only the path is set. A test that launches the script has to create the file first.
        mSettings.scriptPath = BCFString::FromUTF8((mSource / "send mail").string());
    }
    void TearDown() override
    {
        CQuotesDBProcessor::DisposeReplyQueue(mQueue);
        SetLauncherSeam(nullptr);
        DialDataTest::TearDown();
    }

    // Writes one quote file and expects success. The assertion is fatal only to this helper: after
    // a failure the calling test goes on.
    void MakeQuotes(const CTickerID& ticker, const std::vector<Quote>& quotes, const char* name = "",
                    const std::vector<std::string>& fieldNames = {})
    {
        CQFileRec spec;
        spec.ticker = ticker;
        spec.SetName(BCFString(name));
        for (size_t i = 0; i < fieldNames.size(); ++i)
        {
            // Any name at all makes the count 6; unnamed fields keep their empty names. Each name
            // is stored with its length in byte 0 and its text from byte 1, so it must fit the
            // array with one byte to spare.
            spec.namedFieldCount = 6;
            spec.fieldNames[i][0] = uint8_t(fieldNames[i].size());
            std::copy(fieldNames[i].begin(), fieldNames[i].end(), spec.fieldNames[i].begin() + 1);
        }
        CQuoteLineVector lines;
        for (const Quote& q : quotes)
        {
            CQuoteLineRec line;
            line.date = q.date.GetSeconds();
            line.open = BPrice::FromDouble(q.open);
            line.high = BPrice::FromDouble(q.high);
            line.low = BPrice::FromDouble(q.low);
            line.close = BPrice::FromDouble(q.close);
            line.volume = BPrice::FromDouble(q.volume);
            line.openInterest = BPrice::FromDouble(q.interest);
            lines.Insert(line);
        }
        ASSERT_EQ(WriteQuoteFile(mQueue, spec, lines), 0);
    }

    // A portfolio with one column, a non-default header and window state.
    StHandleHolder MakePortfolio(const char* name, const std::vector<CTickerID>& tickers)
    {
        CPortfolioDocRec doc;
        doc.header.showAveragesRow = 1;
        doc.AddColumn(CPortfolioColRec(3, BCFString("Close")));
        doc.AddTickers(tickers);
        CPortfolioWindowStateRec state;
        state.Zoomed = 1;
        state.ScrollPosition = 7;
        const std::filesystem::path path = GetDataFolders().portfolios / name;
        std::filesystem::create_directories(path.parent_path());
        {
            BFile file(path.parent_path(), BCFString(name));
            StOpenOrCreate open(file);
            // The window state follows the document in the same file, and readers must take them
            // in this order.
            doc.StreamOut(file, kPortfolioFileType);
            state.StreamOut(file);
        }
        // The alias is made after the block has ended and the file is complete; the holder
        // returned owns the handle.
        return StHandleHolder(NewAliasRecordHandle(path));
    }

    void WriteSource(const char* name, const std::string& text)
    {
        // Binary mode keeps the line endings of the text as given, and an earlier file of that
        // name is replaced.
        std::ofstream(mSource / name, std::ios::binary) << text;
    }

    // Later changes to mSettings need another call to take effect.
    void Apply() { SetDQProcessSettings(mSettings); }

    // The maker's set-up for an automated session that is due now (5 January 2007,
    // 20:00, daily schedule): the conversion files, empty ALL and IF portfolios, no
    // document and no script; the task gets the DQ hooks and the test session.
    CDialData& PrepareDueDQSession()
    {
        std::ofstream(GetDataFolders().dialData / kIndexConversionFileName) << "SPX,*SPX,1\r";
        std::ofstream(GetDataFolders().dialData / kFuturesConversionFileName) << "SP,SP,1\r";
        mSettings.allPortfolio = MakePortfolio("ALL", {});
        mSettings.ifPortfolio = MakePortfolio("IF", {});
        mSettings.makeDQFile = false;
        mSettings.runScript = false;
        // ALL starts empty while this list names IBM, so a test can tell whether the portfolio
        // update ran. The second list, for IF, is left to the test.
        WriteSource("*DQ ALL", "IBM,S\n");
        SetNow(MakeDate(2007, 1, 5, 20, 0));
        CDialData& task = CDialData::GetDialData();
        CDQProcessHooks::Install(task);
        // Replaces the session body, so a started session reports to mSession rather than calling
        // the service.
        task.SetSessionBody(mSession.Body());
        CDialDataSchedulesRec schedules = task.GetSchedules();
        schedules.dailyOn = true;
        task.SetSchedules(schedules);
        return task;
    }

    RecordingLauncherSeam mLauncher;
    BMPQueue* mQueue = nullptr;
    std::filesystem::path mSource;
    std::filesystem::path mOutput;
    CDQAdminSettingsRec mSettings;
};

} // namespace vexil::test
