/*
 * Builds the day's DQ document in memory and saves it at the end. MakeDQFile walks the ALL
 * portfolio, and a ticker found in the database gets a ticker record, then quote lines that point
 * to it by its 1-based position, so the record has to come first. Missing quotes add to an error
 * count, and passing the threshold abandons the document before the save. Extra dates come after
 * that loop and do not touch the count.
 */
#include "download/DQProcess.h"

#include "download/CDQAdminSettingsRec.h"
#include "download/DQProcessConsole.h"
#include "download/HQDQFields.h"
#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/BStream.h"
#include "foundation/BTextParser.h"
#include "portfolio/PortfolioDocumentTickers.h"
#include "quotes/CHolidaysDB.h"
#include "quotes/CSecurityType.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QFileReadHandle.h"
#include "textimport/FBHQDQFiles.h"
#include "textimport/HQDQDocument.h"

#include <cstdio>
#include <limits>
#include <string>

namespace {

// A ticker of 12 to 17 characters cannot stand in the document's 11-character field.
bool FitsTickerField(const CTickerID& ticker)
{
    return ticker.GetTickerView().size() <= 11;
}

std::string Formatted(const char* format, int32_t a, int32_t b = 0, int32_t c = 0)
{
    char text[200];
    // Arguments the format does not use are ignored, so one helper serves one to three numbers;
    // longer text is cut at 199 characters.
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

// Appends the document's ticker record of ticker; answers its 1-based position.
int16_t AddTickerRecord(FB::DQFile& doc, const CTickerID& ticker)
{
    FB::dqTickersRec record;
    (void)vexil::StoreStrField(record.ticker, ticker.GetTickerView());
    record.secType = ticker.GetSecType();
    record.decimals = GetHQDQDecimals(record.secType);
    doc.tickers.Insert(record);
    // Positions are int16: record 32767 is the last that fits, and the next throws instead of
    // wrapping to a negative position.
    if (doc.tickers.items.size() > size_t(std::numeric_limits<int16_t>::max()))
        BException::Throw(-50);
    return int16_t(doc.tickers.items.size());
}

// Appends line; a value the document cannot hold is reported and answers false.
bool AppendOrReport(FB::DQFile& doc, const CQuoteLineRec& line, int16_t position, const CTickerID& ticker)
{
    try
    {
        AppendHQDQLine(line, doc.lines, position, GetHQDQDecimals(ticker.GetSecType()));
        return true;
    }
    catch (const BException& e)
    {
        // Only the size failure costs a single line; others go on to the caller's handler.
        if (e.GetCode() != vexil::kValueTooLarge)
            throw;
        vexil::DQConsoleLine("DQ Process:  Quote too large for the DQ File: " + ticker.GetTicker().ToUTF8());
        return false;
    }
}

// The line of day among the record's last two lines, appended; false when neither
// is of that day or it could not be written.
bool AppendLineOfDay(FB::DQFile& doc, const CVadovuRurozeRec& record, BDate day, int16_t position)
{
    // Dates must match to the second. Both lines are tried because the previous day's quote can be
    // the last line while today's is absent, and the one before it once today's has arrived.
    if (record.lastLine.date == day.GetSeconds())
        return AppendOrReport(doc, record.lastLine, position, record.tickerID);
    if (record.previousLine.date == day.GetSeconds())
        return AppendOrReport(doc, record.previousLine, position, record.tickerID);
    return false;
}

void AddExtraDates(FB::DQFile& doc, const CDQAdminSettingsRec& settings)
{
    // Its own handler keeps a bad list from ending the run: MakeDQFile still saves what the
    // document holds.
    try
    {
        CVadovuRurozeDB& db = CVadovuRurozeDB::GetVadovuRurozeDB();
        int32_t count = 0;
        ReadDQListFile(DQChildPath(settings.sourcePath, BCFString("Extra Dates")), [&](const BTextParser& parser) {
            const CTickerID ticker = DQListTicker(parser);
            BDate date;
            date.SetFromString(BCFString(parser.fields[3]));
            // Skipped before a record is added, so such a row leaves nothing in the document.
            if (!db.ContainsTicker(ticker) || !FitsTickerField(ticker))
                return;
            // An accepted row adds a ticker record of its own, even when the ticker already has
            // one from the main loop.
            const int16_t position = AddTickerRecord(doc, ticker);
            QFileReadHandle quotes(ticker);
            const int32_t index = quotes->lines.FindDate(date.GetSeconds());
            if (index >= 0 && AppendOrReport(doc, quotes->lines[index], position, ticker))
                ++count;
        });
        vexil::DQConsoleText(Formatted("DQ Process:  Added %d Extra Dates.\n", count));
    }
    catch (const BException&)
    {
        vexil::DQConsoleLine("DQ Process:  Problem processing Extra Dates.");
    }
}

// An empty or unknown list name counts as a list without holidays.
BDate PreviousTradingDay(const BCFString& holidayList, BDate today)
{
    CHolidaysDB& holidays = CHolidaysDB::GetHolidaysDB();
    if (holidayList.IsNotEmpty() && holidays.HasHolidayFile(holidayList))
        return holidays.GetLastTradingDayBefore(holidayList, today);
    // today is a by-value copy, so the caller's date stays as it was.
    today.PreviousWeekday();
    return today;
}

} // namespace

void AppendHQDQLine(const CQuoteLineRec& line, BVector<FB::HQDQqLineRec>& lines, int16_t fileIndex, int16_t decimals)
{
    lines.Insert(EncodeHQDQLine(line, fileIndex, decimals));
}

bool MakeDQFile()
{
    try
    {
        const CDQAdminSettingsRec settings = GetDQProcessSettings();
        vexil::DQConsoleLine("DQ Process:  Making DQ File.");
        BVectorSorted<CTickerID> all;
        BVectorSorted<CTickerID> ifTickers;
        vexil::ReadPortfolioDocumentTickers(settings.allPortfolio.Get(), all);
        vexil::ReadPortfolioDocumentTickers(settings.ifPortfolio.Get(), ifTickers);

        BDate today;
        today.SetToToday();
        FB::DQFile doc;
        doc.header.SetType(FB::kDQDocumentType);
        doc.header.version = 1020;
        // "Vexil" with the trade mark sign, then "for" today as M/D/YY.
        const BCFString message = BCFString::FromUTF8("Vexil\u2122 for ") +
                                  today.Format(false, false, false, false, '/') + BCFString("  (Group1)");
        vexil::StoreStrFieldCut(doc.header.message, message.ToMacRoman());
        const BDate previousDay = PreviousTradingDay(settings.holidayList, today);

        CVadovuRurozeDB& db = CVadovuRurozeDB::GetVadovuRurozeDB();
        int32_t errors = 0;
        const int64_t n = int64_t(all.items.size());
        for (int64_t i = 0; i < n; ++i)
        {
            const CTickerID& ticker = all.items[size_t(i)];
            // The IF list only marks tickers met in the ALL list; one that stands in IF alone is
            // not visited here.
            const bool inIF = ifTickers.FindItem(ticker) >= 0;
            if (!FitsTickerField(ticker))
                vexil::DQConsoleLine("DQ Process:  Ticker too long for the DQ File: " + ticker.GetTicker().ToUTF8());
            if (!FitsTickerField(ticker) || !db.ContainsTicker(ticker))
            {
                // An IF ticker owes two lines, today's and the previous trading day's, so its
                // absence counts as two errors.
                errors += inIF ? 2 : 1;
            }
            else
            {
                CVadovuRurozeRec record;
                db.GetRecord(ticker, record);
                const int16_t position = AddTickerRecord(doc, ticker);
                if (!AppendLineOfDay(doc, record, today, position))
                    ++errors;
                if (inIF && !AppendLineOfDay(doc, record, previousDay, position))
                    ++errors;
            }
            // The threshold itself still passes: with 5, a count of 5 goes on and 6 ends the run.
            // Testing after each ticker stops a run early once it can no longer pass.
            if (errors > settings.auditThreshold)
            {
                // i counts the tickers finished before this one: 50 of 200 prints 25. n cannot be
                // 0 inside the loop, and 64-bit arithmetic keeps 100 * i from overflowing.
                vexil::DQConsoleText(
                    Formatted("DQ Process:  MakeDQFile failed.  Audit Threshold: %d.  Percent processed: %d\n",
                              settings.auditThreshold, int32_t(100 * i / n)));
                // Leaves through the handler below, which answers false and drops the code.
                BException::Throw(errors);
            }
        }
        if (settings.extraDates)
            AddExtraDates(doc, settings);

        const std::filesystem::path path =
            DQChildPath(settings.outputPath, BCFString("DQ") + today.Format(true, false, false, false, 0));
        BFile target(path.parent_path(), BCFString::FromUTF8(path.filename().string()));
        SaveMakerDocument(target, [&](BStream& out) { doc.StreamOut(out); });
        vexil::DQConsoleText(Formatted("DQ Process:  MakeDQFile complete.  Num Tickers/Records/Errors: %d / %d / %d\n",
                                       int32_t(doc.tickers.items.size()), int32_t(doc.lines.items.size()), errors));
        return true;
    }
    catch (const BException&)
    {
        return false;
    }
}
