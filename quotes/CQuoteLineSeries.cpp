#include "quotes/CQuoteLineSeries.h"

#include "foundation/BCFString.h"
#include "foundation/BDate.h"
#include "foundation/BException.h"
#include "foundation/BStream.h"
#include "foundation/VectorStreamForms.h"

#include <algorithm>

namespace {

constexpr int32_t kNoLineOfThatDate = 31203040;
constexpr uint32_t kDay = BDate::kSecondsPerDay;

CQuoteLineRec KeyLine(uint32_t date)
{
    CQuoteLineRec key;
    key.date = date;
    return key;
}

uint32_t DayOf(int32_t year, int32_t month, int32_t day)
{
    BDate date;
    date.SetDate(year, month, day);
    return date.GetSeconds();
}

// The same day `months` months before date (months counted back across year ends).
uint32_t MonthsBefore(uint32_t date, int32_t months)
{
    const BDate from(date);
    int32_t year = from.GetYear();
    int32_t month = from.GetMonth() - months;
    while (month < 1)
    {
        month += 12;
        --year;
    }
    return DayOf(year, month, from.GetDay());
}

uint32_t DaysBefore(uint32_t date, uint32_t days)
{
    return date > days * kDay ? date - days * kDay : 0;
}

} // namespace

CQuoteLineSeries::CQuoteLineSeries() : mLines(std::make_shared<CQuoteLineVector>())
{
}

void CQuoteLineSeries::Reserve(int32_t count)
{
    if (count > 0)
        mLines->items.reserve(size_t(count));
}

void CQuoteLineSeries::Clear()
{
    mLines->items.clear();
}

CQuoteLineSeries CQuoteLineSeries::Clone() const
{
    CQuoteLineSeries copy;
    *copy.mLines = *mLines;
    return copy;
}

int32_t CQuoteLineSeries::FindDate(uint32_t date) const
{
    return mLines->FindItem(KeyLine(date));
}

CQuoteLineRec& CQuoteLineSeries::GetLineByDate(uint32_t date)
{
    const int32_t index = FindDate(date);
    if (index < 0)
        BException::Throw(kNoLineOfThatDate);
    return mLines->items[size_t(index)];
}

int32_t CQuoteLineSeries::GetGTOETRecNum(uint32_t date) const
{
    const auto& items = mLines->items;
    const auto p = std::lower_bound(items.begin(), items.end(), KeyLine(date));
    return p == items.end() ? vexil::kNoLaterRecord : int32_t(p - items.begin());
}

int32_t CQuoteLineSeries::GetLTOETRecNum(uint32_t date) const
{
    return mLines->GetLTOETRecNum(KeyLine(date), [](const CQuoteLineRec& line) { return line.date; });
}

CQuoteLineRec CQuoteLineSeries::GetFirstLine() const
{
    return mLines->items.empty() ? CQuoteLineRec() : mLines->items.front();
}

CQuoteLineRec CQuoteLineSeries::GetLastLine() const
{
    return mLines->items.empty() ? CQuoteLineRec() : mLines->items.back();
}

CQuoteLineRec CQuoteLineSeries::GetPreviousLine() const
{
    const auto& items = mLines->items;
    return items.size() < 2 ? CQuoteLineRec() : items[items.size() - 2];
}

int32_t CQuoteLineSeries::InsertLine(const CQuoteLineRec& line)
{
    CQuoteLineRec stored = line;
    const BDate date(line.date);
    if (!date.IsNull() && date.GetTimeOfDay() != 0)
        stored.date = DayOf(date.GetYear(), date.GetMonth(), date.GetDay());
    if (stored.date == 0)
        return -1;
    return mLines->Insert(stored);
}

void CQuoteLineSeries::RemoveLine(uint32_t date)
{
    if (date != 0)
        mLines->RemoveItem(KeyLine(date));
}

int32_t CQuoteLineSeries::GetRecNumForPosition(int32_t code, bool nearest, uint32_t date) const
{
    const int32_t count = GetCount();
    if (count == 0)
        return -1;
    const uint32_t last = mLines->items.back().date;
    const auto onOrBefore = [&](uint32_t day) {
        const int32_t found = GetLTOETRecNum(day);
        return found == vexil::kNoRecordNumber ? (nearest ? 0 : -1) : found;
    };
    BDate today;
    today.SetToToday();
    const uint32_t monthStart = DayOf(today.GetYear(), today.GetMonth(), 1);
    const uint32_t yearStart = DayOf(today.GetYear(), 1, 1);

    int32_t result = -1;
    switch (code)
    {
    case 1: result = count - 1; break;
    case 2: result = 0; break;
    case 10: result = count - 2; break;
    case 11: result = onOrBefore(DaysBefore(last, 7)); break;
    case 12: result = onOrBefore(MonthsBefore(last, 1)); break;
    case 13: result = onOrBefore(MonthsBefore(last, 3)); break;
    case 14: result = onOrBefore(MonthsBefore(last, 6)); break;
    case 15: result = onOrBefore(MonthsBefore(last, 12)); break;
    case 100:
    {
        // The Friday of the previous Monday-to-Sunday week; Sunday closes its week.
        const int32_t dayOfWeek = today.GetDayOfWeek();
        const uint32_t friday = DaysBefore(today.GetSeconds(), uint32_t(dayOfWeek == 1 ? 9 : dayOfWeek + 1));
        result = friday > last ? -1 : onOrBefore(friday);
        break;
    }
    case 101: result = onOrBefore(DaysBefore(monthStart, 1)); break;
    case 102: result = GetGTOETRecNum(monthStart); break;
    case 103: result = onOrBefore(DaysBefore(yearStart, 1)); break;
    case 104: result = GetGTOETRecNum(yearStart); break;
    case 200:
        result = FindDate(date);
        if (result < 0 && nearest)
            result = GetGTOETRecNum(date);
        break;
    default: break;
    }
    return result >= 0 && result < count ? result : -1;
}

BCFString CQuoteLineSeries::GetLinesAsText(int16_t mask, int32_t first, int32_t last) const
{
    BCFString text;
    const UniChar tab = 9;
    const UniChar cr = 13;
    for (int32_t index = std::max(first, 0); index <= last && index < GetCount(); ++index)
    {
        const CQuoteLineRec& line = mLines->items[size_t(index)];
        text = text + BDate(line.date).Format();
        if (mask != 0)
            text = text + BCFString(&tab, 1);
        bool firstField = true;
        for (int32_t field = 1; field <= 6; ++field)
        {
            const int16_t bit = GetQuoteFieldBitByIndex(field);
            if ((mask & bit) == 0)
                continue;
            if (!firstField)
                text = text + BCFString(&tab, 1);
            firstField = false;
            text = text + line.GetField(bit).Format(BPrice::kFloat, false, true);
        }
        text = text + BCFString(&cr, 1);
    }
    return text;
}

void CQuoteLineSeries::StreamOut(BStream& stream) const
{
    const uint8_t allowDuplicates = 0;
    stream.WriteBytes(&allowDuplicates, 1);
    std::vector<CQuoteLineRec> swapped = mLines->items;
    for (CQuoteLineRec& line : swapped)
        line.SwapBytes();
    StreamOutBulk(swapped, stream);
}

void CQuoteLineSeries::StreamIn(BStream& stream)
{
    // The stored duplicates flag is read and not kept: a series never holds two lines
    // of one date.
    uint8_t allowDuplicates = 0;
    stream.ReadBytes(&allowDuplicates, 1);
    auto& items = mLines->items;
    mLines->allowDuplicates = 0;
    StreamInBulk(items, stream);
    bool ordered = true;
    uint32_t previous = 0;
    for (CQuoteLineRec& line : items)
    {
        line.SwapBytes();
        ordered = ordered && line.date > previous;
        previous = line.date;
    }
    if (ordered)
        return;
    // A damaged file: keep what can be shown, in order, one line per date; the file
    // itself is left alone.
    std::stable_sort(items.begin(), items.end());
    items.erase(std::unique(items.begin(), items.end()), items.end());
    if (!items.empty() && items.front().date == 0)
        items.erase(items.begin());
}
