// Turning captured reply lines into quote lines and merging them ticker by ticker
// through the quote writer, with the back-adjustment of fund distributions.

#include "download/CDialData.h"

#include "download/CaptureLines.h"
#include "download/DownloadConstants.h"
#include "download/RequestPlanning.h"
#include "foundation/BDatePrefs.h"
#include "foundation/BException.h"
#include "foundation/BTextParser.h"
#include "foundation/MPDuration.h"
#include "quotes/CQuoteFile.h"
#include "quotes/CQuotesDBProcessor.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/CVadovuRurozeRec.h"
#include "quotes/QFileReadHandle.h"

namespace {

constexpr int16_t kSecTypeStock = 1;
constexpr int16_t kSecTypeFund = 2;
// Open, high, low, close and open interest.
constexpr int16_t kAdjustedFields = 2 + 4 + 8 + 16 + 64;
constexpr int16_t kMultiply = 1;

// Field 0 holds the whole reply line. The string's first byte is its length, hence the + 1, and
// the view is good only while the reader keeps its fields.
std::string_view LineOf(const BTextParser& reader)
{
    const LStr255& line = reader.fields[0];
    return {reinterpret_cast<const char*>(line.ConstTextPtr() + 1), line.Length()};
}

// The index is not checked here, so the caller must pass one the reader has.
std::string_view FieldOf(const BTextParser& reader, int32_t index)
{
    const LStr255& field = reader.fields[size_t(index)];
    return {reinterpret_cast<const char*>(field.ConstTextPtr() + 1), field.Length()};
}

// The market-data ticker a service symbol feeds, when the database holds it.
bool MapServiceMarketDataSymbol(const BCFString& symbol, CTickerID& ticker)
{
    const vexil::download::MarketDataSymbolPlace place = vexil::download::FindMarketDataSymbol(symbol);
    if (!place.ticker)
        return false;
    const CTickerID found = MakeTickerIDFromText(BCFString(place.ticker), vexil::download::kSecTypeMarketData);
    if (!CVadovuRurozeDB::GetVadovuRurozeDB().ContainsTicker(found))
        return false;
    // Set only once the database is known to hold the ticker, so a false result leaves the
    // caller's value untouched.
    ticker = found;
    return true;
}

} // namespace

// Finds the ticker a reply line belongs to: the market-data symbols come first, then the symbol
// mapping, then a guess from the text. The result is empty unless the line is market data, and
// ParseCaptureLine picks its conversion by that.
BCFString CDialData::ParseCaptureSymbol(const BTextParser& reader, CTickerID& ticker, BPrice& factor)
{
    const std::string_view line = LineOf(reader);
    BCFString symbol = BCFString::FromMacRoman(FieldOf(reader, 1));
    if (line.size() > vexil::download::kLongLineAbove)
    {
        // A long line is split by fixed widths, and its first column replaces the reader's field 1
        // as the symbol.
        vexil::download::CaptureFields fields;
        (void)vexil::download::SplitCaptureLine(line, vexil::download::kLongWidths, fields);
        symbol = ServiceOptionSymbolToTicker(BCFString::FromMacRoman(fields[0]));
    }
    const vexil::TickerBytes text = MakeTickerSymbol(symbol);
    if (text[0] == 0)
        throw BException(400);
    CVadovuRurozeDB& database = CVadovuRurozeDB::GetVadovuRurozeDB();
    BCFString result;
    if (MapServiceMarketDataSymbol(symbol, ticker))
    {
        result = symbol;
    }
    else
    {
        // Stock is the type tried first; when the mapping finds nothing, the type is set again
        // from the text.
        ticker.Set(text, kSecTypeStock);
        if (!MapDQASymbolToTicker(symbol, ticker, factor, mMappingTables))
        {
            const std::string_view chars(reinterpret_cast<const char*>(text.data() + 1), text[0]);
            // The guess gives way to the type the database reports for this text when it has no
            // ticker of the guessed type.
            ticker.Set(text, vexil::download::GuessCaptureSecType(chars));
            if (!database.ContainsTicker(ticker))
                ticker.SetSecType(database.FindSecTypeOfTicker(ticker));
        }
    }
    // Covers every path above, so a line without a database record never reaches a batch.
    if (!database.ContainsTicker(ticker))
        throw BException(400);
    return result;
}

// Fills the line, then applies at most one conversion, chosen by security type. The factor is
// reached only by types other than stock, fund and index, and only without a market-data symbol.
void CDialData::ParseCaptureLine(const CTickerID& ticker, const BTextParser& reader, BPrice factor,
                                 CQuoteLineRec& line, BVectorSorted<BDate>& distributionDates,
                                 const BCFString& marketDataSymbol)
{
    // A line of a known ticker that does not read is an error the report shows; the
    // service's own "no date" is dropped silently like a line of no known ticker.
    if (vexil::download::ParseCaptureValues(LineOf(reader), line) == vexil::download::CaptureReading::Unreadable)
        throw BException(vexil::download::kUnreadableReplyLine);
    if (line.date == 0)
        throw BException(400);
    const int16_t type = ticker.GetSecType();
    if (type == kSecTypeStock)
    {
        // With the option on, a volume of 12,300 is stored as 123.
        if (mDivideStockVolumes)
            line.volume = line.volume / 100.0;
    }
    else if (type == kSecTypeFund)
    {
        PrepareFundLine(ticker, line, distributionDates);
    }
    else if (type == vexil::download::kSecTypeIndex)
    {
        // Index prices come at three decimals; a conversion factor never applies.
        vexil::download::RoundIndexPrices(line);
    }
    else if (marketDataSymbol.IsNotEmpty())
    {
        vexil::download::ConvertMarketDataLine(line, marketDataSymbol);
    }
    else if (!(factor == 1.0))
    {
        // Only the four prices are scaled: at a factor of 0.01 a close of 4525 becomes 45.25,
        // while volume and open interest stay as received.
        for (BPrice* value : {&line.open, &line.high, &line.low, &line.close})
            *value = *value * factor;
    }
}

// Merges the finished batch of one ticker, then starts the next batch with the given line. A null
// line only flushes; an empty batch only takes the line.
void CDialData::ImportTickerLines(const CTickerID& ticker, CQuoteLineVector& batch, const CQuoteLineRec* next,
                                  CDialDataImportTotals& totals)
{
    if (!batch.items.empty())
    {
        // Taken now because the batch is emptied before the reply is known.
        const int32_t count = batch.GetCount();
        try
        {
            const bool marketData = ticker.GetSecType() == vexil::download::kSecTypeMarketData &&
                                    vexil::download::IsMarketDataTicker(ticker.GetTicker());
            // The planned range goes only now, so a session that ended earlier lost nothing.
            if (marketData)
                (void)ClearPlannedRange(ticker);
            CQuotesDBProcessor::MergeQuoteLines(ticker, batch, ReplyQueue(),
                                                marketData ? vexil::kQuotesDBFillZeros : 0);
            batch.items.clear();
            QuotesDBReplyRec reply;
            (void)CQuotesDBProcessor::WaitForReply(ReplyQueue(), reply, vexil::kDurationForever);
            if (reply.errorCode == 0 || reply.errorCode == vexil::kQuoteNothingChanged)
            {
                ++tickersUpdated;
            }
            else
            {
                ++totals.failedQuoteFiles;
                // A positive extra value is the number of failed lines; otherwise the whole batch
                // counts. For 20 lines, an extra of 3 adds 3 and an extra of 0 adds 20.
                totals.failedLines += reply.exception.GetExtra() > 0 ? reply.exception.GetExtra() : count;
            }
        }
        catch (const BException&)
        {
            // A merge that could not even be asked for fails like a refused one; the
            // next ticker's line must still start its batch.
            batch.items.clear();
            ++totals.failedQuoteFiles;
            totals.failedLines += count;
        }
        // Has to wait for the merge reply, because the amounts and closes are read back from the
        // quote file.
        if (ticker.GetSecType() == kSecTypeFund)
            AdjustForDistributions(ticker, totals);
    }
    if (next)
        batch.Insert(*next);
}

// Readies one fund line and notes its date if it brings a distribution the file lacks.
// ImportTickerLines has those dates applied after the merge.
void CDialData::PrepareFundLine(const CTickerID& ticker, CQuoteLineRec& line, BVectorSorted<BDate>& distributionDates)
{
    // The distribution as received; open interest is adjusted with the prices later.
    line.volume = line.openInterest;
    const CVadovuRurozeRec record = CVadovuRurozeDB::GetVadovuRurozeDB().GetRecordCopy(ticker);
    try
    {
        const uint32_t last = record.lastLine.date;
        if (mAdjustFunds && record.count >= 1 && line.date < last && line.openInterest == 0.0)
        {
            // A line older than a recorded distribution is already adjusted in the file.
            QFileReadHandle file(ticker);
            const CQuoteLineSeries& lines = file->lines;
            // If the file holds the 3rd and a distribution on the 10th, a line received for the
            // 3rd is replaced by the stored one, so unadjusted prices do not overwrite adjusted
            // ones.
            const int32_t at = lines.FindDate(line.date);
            if (at >= 0)
                for (int32_t i = at; i < lines.GetCount(); ++i)
                    if (!(lines[i].openInterest == 0.0))
                    {
                        line = lines[at];
                        break;
                    }
        }
        if (!(line.openInterest == 0.0))
        {
            // Stays false for an empty record or a date after the last stored line, where the file
            // need not be opened.
            bool recorded = false;
            if (record.count >= 1 && line.date <= last)
            {
                QFileReadHandle file(ticker);
                const int32_t at = file->lines.FindDate(line.date);
                // A distribution already in the file is not noted again; otherwise collecting the
                // same days twice would scale the older prices twice.
                recorded = at >= 0 && !(file->lines[at].openInterest == 0.0);
            }
            if (!recorded)
                distributionDates.Insert(BDate(line.date));
        }
    }
    catch (...)
    {
        // An unreadable file only costs the adjustment check; the line still imports.
    }
}

// Scales the prices before each noted distribution and logs it. With adjustment off, the
// distribution is still logged, but without the closing asterisk.
void CDialData::AdjustForDistributions(const CTickerID& ticker, CDialDataImportTotals& totals)
{
    const BDatePrefs& user = BDatePrefs::Get();
    BDatePrefs datePrefs;
    datePrefs.zeroPadding = true;
    datePrefs.showCentury = user.showCentury;
    datePrefs.yearComesFirst = user.yearComesFirst;
    datePrefs.intlDateOrdering = user.intlDateOrdering;
    datePrefs.separator = user.separator;
    BDate today;
    today.SetToToday();
    for (const BDate& date : totals.distributionDates)
    {
        BPrice amount;
        BPrice factor;
        try
        {
            QFileReadHandle file(ticker);
            const int32_t at = file->lines.FindDate(date.GetSeconds());
            // Position 0 is left out as well as a missing date: the first line has no earlier
            // prices to adjust.
            if (at > 0)
            {
                const CQuoteLineRec& line = file->lines[at];
                amount = line.openInterest / 1000.0;
                // Open interest counts thousandths, so 250 is 0.25. With a close of 9.75 the
                // factor is 9.75 / 10.00 = 0.975, and an earlier 10.00 becomes 9.75. An amount
                // above the close leaves the factor unset, and the date is skipped.
                if (!(amount > line.close))
                    factor = line.close / (line.close + amount);
            }
        }
        catch (...)
        {
            factor = BPrice();
        }
        if (factor == 0.0)
            continue;
        if (mAdjustFunds)
        {
            // The range ends the day before the distribution, whose own line already shows the
            // lower price.
            CQuotesDBProcessor::AdjustQuotes(ticker, BDate(1), BDate(date.GetSeconds() - BDate::kSecondsPerDay),
                                             kAdjustedFields, kMultiply, factor, nullptr);
            ++totals.distributionsApplied;
        }
        const BCFString session = today.Format(&datePrefs);
        const BCFString tickerText = ticker.GetTicker();
        const BCFString day = date.Format(&datePrefs);
        const BCFString amountText = amount.Format(5, true, false);
        totals.distributionsText.AppendTabSeparated(&session, &tickerText, &day, &amountText);
        if (mAdjustFunds)
            totals.distributionsText.Append(BCFString("\t*"));
        totals.distributionsText.AppendChar('\r');
    }
    // Emptied so that the next fund does not inherit these dates.
    totals.distributionDates.items.clear();
}
