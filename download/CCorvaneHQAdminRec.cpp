/*
 * Keeps an order row's dates and price in step with the quote database. Refresh settles the
 * ticker's type, copies the name and the first and last dates, then has CalcDateRange turn the
 * range code into the dates delivered, from which CalcPrice derives the price. The order matters,
 * since each step reads fields set by the one before.
 */
#include "download/CCorvaneHQAdminRec.h"

#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QFileReadHandle.h"

BCFString CCorvaneHQAdminRec::GetRangeText() const
{
    // Quarter counts without a text of their own, such as 13, give "" here, though CalcDateRange
    // still counts them back.
    switch (rangeCode)
    {
    case 1:
        return BCFString("1 QTR");
    case 4:
        return BCFString("1 YEAR");
    case 8:
        return BCFString("2 YEARS");
    case 12:
        return BCFString("3 YEARS");
    case 16:
        return BCFString("4 YEARS");
    case 20:
        return BCFString("5 YEARS");
    case 2:
    case 3:
    case 5:
    case 6:
    case 7:
    case 9:
    case 10:
    case 11:
        return BCFString::FromInteger(rangeCode) + BCFString(" QTRS");
    case kCustomRange:
        return BDate::FormatRange(customStart, customEnd);
    case kAllDates:
        return BCFString("ALL");
    default:
        return BCFString("");
    }
}

void CCorvaneHQAdminRec::CalcDateRange()
{
    // Cleared before the file is opened, so a throw from opening leaves an empty range and not the
    // previous one.
    rangeStart = BDate();
    rangeEnd = BDate();
    if (firstDate.IsNull() || lastDate.IsNull() || firstDate > lastDate)
        return;
    QFileReadHandle file(ticker);
    CalcDateRange(file->lines);
}

void CCorvaneHQAdminRec::CalcDateRange(const CQuoteLineSeries& lines)
{
    rangeStart = BDate();
    rangeEnd = BDate();
    if (firstDate.IsNull() || lastDate.IsNull() || firstDate > lastDate)
        return;
    BDate start;
    BDate end;
    if (rangeCode == kCustomRange)
    {
        start = customStart;
        end = customEnd;
    }
    else if (rangeCode == kAllDates)
    {
        start = firstDate;
        end = lastDate;
    }
    else
    {
        end.SetToToday();
        // Whole years come off first, then the leftover quarters at three months each, which needs
        // at most one borrow: code 5 in February 2024 gives 2023 and month -1, hence 1 November
        // 2022.
        int32_t year = end.GetYear() - rangeCode / 4;
        int32_t month = end.GetMonth() - 3 * (rangeCode % 4);
        if (month < 1)
        {
            month += 12;
            --year;
        }
        start.SetDate(year, month, 1);
    }
    const int32_t first = lines.GetGTOETRecNum(start.GetSeconds());
    const int32_t last = lines.GetLTOETRecNum(end.GetSeconds());
    if (first < 0 || first >= lines.GetCount() || last < 0 || last >= lines.GetCount())
        return;
    rangeStart = BDate(lines[first].date);
    rangeEnd = BDate(lines[last].date);
}

void CCorvaneHQAdminRec::CalcPrice()
{
    uint32_t periods = 0;
    // Equal or reversed dates cost nothing; they come out reversed when the whole range falls
    // between two quote lines.
    if (rangeStart < rangeEnd)
        periods = (rangeEnd.GetSeconds() - rangeStart.GetSeconds()) / kPricePeriod;
    // Part periods are dropped: 365 days hold 4 periods and cost 1.00, 89 days cost 0.
    price = BPrice::FromDouble(periods * 25 / 100.0);
    constexpr int16_t kFutures = 4;
    if (ticker.GetSecType() == kFutures && price > BPrice::FromDouble(1.0))
        price = BPrice::FromDouble(1.0);
}

void CCorvaneHQAdminRec::Refresh()
{
    CVadovuRurozeDB& db = CVadovuRurozeDB::GetVadovuRurozeDB();
    if (!db.ContainsTicker(ticker))
        ticker.SetSecType(db.FindSecTypeOfTicker(ticker));
    if (!ticker.IsEmpty() && db.ContainsTicker(ticker))
    {
        CVadovuRurozeRec record;
        db.GetRecord(ticker, record);
        name = record.GetName();
        firstDate = BDate(record.firstLine.date);
        lastDate = BDate(record.lastLine.date);
        CalcDateRange();
        CalcPrice();
        return;
    }
    name = BCFString("");
    firstDate = lastDate = rangeStart = rangeEnd = BDate();
    price = BPrice();
}
