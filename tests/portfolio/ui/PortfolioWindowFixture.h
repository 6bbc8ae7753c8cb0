#pragma once
// Set-up shared by the portfolio window tests: the offscreen application,
// recording alerts, a manual main loop, a fresh quote database in a temporary
// data tree, and securities with quote files the VadovuRuroze knows.

#include "app/ui/TickerCommands.h"
#include "foundation/AlertSeam.h"
#include "foundation/MainLoop.h"
#include "foundation/StSemaphoreLock.h"
#include "portfolio/CPortfolioDocRec.h"
#include "portfolio/ui/CPortfolioWindow.h"
#include "quotes/CQFileRec.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QFileReadCache.h"
#include "quotes/QFileWriteHandle.h"
#include "quotes/QuotesDatabase.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BCarbonEvent.h"
#include "ui/BNibRegistry.h"
#include "ui/QtEventTarget.h"

#include <string>
#include <utility>
#include <vector>

namespace vexil::test {

inline CTickerID PortfolioTicker(const char* text)
{
    CTickerID id;
    id.Set(MakeTickerSymbol(BCFString::FromUTF8(text)), 1);
    return id;
}

// A security with two days of quotes, the last closing at close, that the quote
// database and the VadovuRuroze know.
inline CTickerID KnownPortfolioTicker(const char* text, double close = 10)
{
    const CTickerID ticker = PortfolioTicker(text);
    CQFileRec spec;
    spec.ticker = ticker;
    QFileReadCache::GetQFileReadCache().CreateQuoteFile(spec);
    CVadovuRurozeRec record;
    record.InitFromTickerID(ticker);
    CVadovuRurozeDB::GetVadovuRurozeDB().AddOrReplaceRecord(record);
    QFileWriteHandle writer(ticker);
    for (int day = 1; day <= 2; ++day) {
        CQuoteLineRec line;
        line.date = 3793305600u + uint32_t(day) * 86400u;
        line.open = line.high = line.low = line.close = BPrice::FromDouble(day == 2 ? close : close - 1);
        writer.GetFile().lines.InsertLine(line);
    }
    return ticker;
}

// The ticker commands that reach the application: command and security.
struct TickerCommandRecorder : EventHandler
{
    std::vector<std::pair<OSType, CTickerID>> seen;
    OSStatus HandleEvent(Event& event) override
    {
        BCarbonEvent wrapped(&event);
        if (wrapped.GetClass() != kEventClassCommand)
            return kEventNotHandledErr;
        seen.emplace_back(wrapped.GetHICommandParam(kEventParamDirectObject).commandID,
                          GetTickerCommandParams(wrapped));
        return 0;
    }
};

class PortfolioWindowFixture : public TestEnvironment
{
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        EnsureApplication();
        SetAlertSeam(&mAlerts);
        SetMainLoop(&mLoop);
        RegisterFrameworkNibs();
        CreateQuotesDatabase();
        CPortfolioWindow::Register();
    }
    void TearDown() override
    {
        BWindowController::CloseAllWindows();
        FlushDeferredDeletes();
        DisposeQuotesDatabase();
        SetMainLoop(nullptr);
        SetAlertSeam(nullptr);
        TestEnvironment::TearDown();
    }
    // A security with two days of quotes, the last closing at close.
    static CTickerID Known(const char* text, double close = 10) { return KnownPortfolioTicker(text, close); }
    static std::vector<CTickerID> KnownTickers(std::vector<const char*> texts)
    {
        std::vector<CTickerID> tickers;
        double close = 10;
        for (const char* text : texts)
            tickers.push_back(Known(text, close += 5));
        return tickers;
    }

    // The column titles in the list's order.
    static std::vector<std::string> ColumnTitles(CPortfolioWindow* window)
    {
        std::vector<std::string> titles;
        TVectorBrowser<CPortfolioWindowRowRec>& list = window->GetBrowser();
        for (int32_t i = 0; i < list.GetColumnCount(); ++i)
            titles.push_back(window->GetDocument()
                                 .GetColumn(int32_t(list.GetColumnProperty(i) - FourCharCode("COLA")))
                                 .name.ToUTF8());
        return titles;
    }

    // The cell engine reads rows and columns on its own thread, so a test that
    // changes the document behind the window's back holds its lock as the
    // window's actions do.
    static void SetTradeData(CPortfolioWindow* window, int32_t row, const CPortfolioTradeDataRec& trade)
    {
        StSemaphoreLock lock(window->GetDocument().lock);
        window->GetDocument().SetTradeData(row, &trade, nullptr);
    }

    RecordingAlertSeam mAlerts;
    ManualMainLoop mLoop;
};

} // namespace vexil::test
