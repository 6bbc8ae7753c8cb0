#include "scans/BatchExportFormatter.h"

#include "foundation/BCFString.h"
#include "foundation/BDatePrefs.h"
#include "foundation/BPricePrefs.h"
#include "foundation/ByteFormat.h"
#include "quotes/CQuoteFile.h"
#include "quotes/CSecurityType.h"
#include "quotes/CTickerID.h"
#include "scans/BatchExportText.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>

namespace vexil {

namespace {

// The most bytes one column of code can take.
size_t GetMaxColumnBytes(int32_t code)
{
    if (code == kQuoteFieldDate)
        return kMaxDateBytes;
    if (code == kExportTickerColumn)
        return size_t(kMaxTickerLength);
    if (code == kExportSecTypeColumn)
        return 1;
    if (code == kExportNameColumn)
        return 255;
    // The price fields are the single bits from open (2) to open interest (64).
    const bool price = code >= kQuoteFieldOpen && code <= kQuoteFieldOpenInterest && std::has_single_bit(uint32_t(code));
    return price ? kMaxPriceBytes : 0;
}

// The current price settings' markers, the rest left at their defaults.
std::unique_ptr<BPricePrefs> CopyPriceMarkers()
{
    auto copy = std::make_unique<BPricePrefs>();
    const BPricePrefs& prices = BPricePrefs::Get();
    copy->decimalMarker = prices.decimalMarker;
    copy->thousandsMarker = prices.thousandsMarker;
    return copy;
}

// The lines of a security written through a string grown as needed.
constexpr size_t kStringLinesAtOnce = 64;

// Every month has at least this many days.
constexpr uint32_t kShortestMonth = 28;

// The days of the month that begins on firstDay (days since 1904): up to the
// next month's first; the shortest month's when that is past the last date.
uint32_t GetMonthLength(uint32_t firstDay)
{
    const BDate first(firstDay * BDate::kSecondsPerDay);
    const int32_t month = first.GetMonth();
    BDate next;
    next.SetDate(first.GetYear() + (month == 12 ? 1 : 0), month % 12 + 1, 1);
    const uint32_t nextDay = next.GetSeconds() / BDate::kSecondsPerDay;
    return nextDay > firstDay + kShortestMonth && nextDay <= firstDay + 31 ? nextDay - firstDay : kShortestMonth;
}

// The room of a month's text before or after the day: copied whole, which is
// cheaper than a copy of the exact length; a date's column has room for it.
constexpr size_t kMonthPartBytes = 16;
static_assert(2 * kMonthPartBytes + 2 <= kMaxDateBytes);

} // namespace

// A short column is copied with a fixed length: cheaper than a copy of its exact
// length, and each line's room has this much to spare past its longest text.
constexpr size_t kFixedCopyBytes = 32;
static_assert(size_t(kMaxTickerLength) <= kFixedCopyBytes);

// The columns that are the same on every line of a security, made once.
struct BatchExportFormatter::SecurityText
{
    explicit SecurityText(const CQuoteFile& file)
    {
        const std::string_view view = file.spec.ticker.GetTickerView().substr(0, size_t(kMaxTickerLength));
        std::memcpy(ticker, view.data(), view.size());
        tickerSize = view.size();
        secType = CSecurityType::GetSecTypeLetter(file.spec.ticker.GetSecType());
        // The stored name is already Roman bytes behind a length byte.
        const auto& stored = file.spec.name;
        name = std::string_view(reinterpret_cast<const char*>(stored.data()) + 1,
                                std::min<size_t>(stored[0], stored.size() - 1));
    }

    char ticker[kFixedCopyBytes] = {};
    size_t tickerSize = 0;
    char secType = 0;
    std::string_view name;
};

// The date texts of one month differ only in the day's digits, and a security's
// lines walk through a month day after day: the month's text around the day is
// made once and each date copies it.
struct BatchExportFormatter::MonthText
{
    bool known = false;
    uint32_t firstDay = 0;   // days since 1904 of the month's first day
    uint32_t length = 0;     // its days
    char before[kMonthPartBytes] = {};
    char after[kMonthPartBytes] = {};
    uint8_t beforeSize = 0;
    uint8_t afterSize = 0;
};

BatchExportFormatter::BatchExportFormatter(const CBatchProcessesExportRec& spec)
    : mLastField(GetLastField(spec.fields)), mMaxLineBytes(1 + kFixedCopyBytes), mDelim(char(spec.delim & 0xFF)),
      mBegDate(spec.begDate), mEndDate(spec.endDate), mPricePrefs(CopyPriceMarkers()),
      mPrices(BPrice::kFloat, true, false, *mPricePrefs)
{
    for (int32_t c = 0; c <= mLastField; ++c)
    {
        mColumns[size_t(c)] = GetColumn(spec.fields[size_t(c)]);
        mMaxLineBytes += GetMaxColumnBytes(spec.fields[size_t(c)]) + 1;
    }
    const BDatePrefs& dates = BDatePrefs::Get();
    mZeroPadding = dates.zeroPadding;
    mShowCentury = dates.showCentury;
    mYearFirst = dates.yearComesFirst;
    mInternational = dates.intlDateOrdering;
    mDateSeparator = dates.separator;
    LearnMonths();
}

void BatchExportFormatter::LearnMonths()
{
    // No date before 1904's second month has a month to learn.
    constexpr uint32_t kFirstLearntDay = 31;
    const uint32_t endDay = mEndDate.GetSeconds() / BDate::kSecondsPerDay;
    uint32_t day = std::max(mBegDate.GetSeconds() / BDate::kSecondsPerDay, kFirstLearntDay);
    MonthText month;
    // A month of the shortest length at the last date leads to itself again.
    while (day <= endDay && LearnMonth(day * BDate::kSecondsPerDay, month) &&
           (mMonths.empty() || month.firstDay > mMonths.back().firstDay))
    {
        mMonths.push_back(month);
        day = month.firstDay + month.length;
    }
}

BatchExportFormatter::~BatchExportFormatter() = default;

int32_t BatchExportFormatter::GetLastField(const std::array<int32_t, 10>& fields)
{
    for (int32_t i = int32_t(fields.size()) - 1; i >= 0; --i)
        if (fields[size_t(i)] != 0)
            return i;
    return -1;
}

void BatchExportFormatter::GetLineRange(const CQuoteFile& file, int32_t& first, int32_t& last) const
{
    first = file.lines.GetGTOETRecNum(mBegDate.GetSeconds());
    last = file.lines.GetLTOETRecNum(mEndDate.GetSeconds());
    if (first == kNoLaterRecord)
        last = first - 1;
}

void BatchExportFormatter::AppendSecurity(const CQuoteFile& file, std::string& out) const
{
    int32_t line = 0, last = 0;
    GetLineRange(file, line, last);
    const SecurityText security(file);
    MonthText month;
    while (line <= last)
    {
        const size_t start = out.size();
        out.resize(start + kStringLinesAtOnce * mMaxLineBytes);
        char* end = WriteLines(file, security, line, last, month, out.data() + start, out.data() + out.size());
        out.resize(size_t(end - out.data()));
    }
}

void BatchExportFormatter::AppendSecurity(const CQuoteFile& file, BatchExportText& text, int32_t worker,
                                          int32_t item) const
{
    int32_t line = 0, last = 0;
    GetLineRange(file, line, last);
    const SecurityText security(file);
    MonthText month;
    // Lines are formatted straight into the text's blocks: the line loop is bound
    // by its own instructions rather than by stores that miss the caches, so a
    // staging buffer copied on would only add a pass over every byte.
    while (line <= last)
    {
        char* limit = nullptr;
        char* room = text.GetRoom(worker, mMaxLineBytes, &limit);
        char* end = WriteLines(file, security, line, last, month, room, limit);
        text.Commit(worker, item, end);
    }
}

bool BatchExportFormatter::FindMonth(uint32_t seconds, MonthText& month) const
{
    const uint32_t day = seconds / BDate::kSecondsPerDay;
    auto next = std::upper_bound(mMonths.begin(), mMonths.end(), day,
                                 [](uint32_t d, const MonthText& m) { return d < m.firstDay; });
    if (next != mMonths.begin() && day - std::prev(next)->firstDay < std::prev(next)->length)
    {
        month = *std::prev(next);
        return true;
    }
    return LearnMonth(seconds, month);
}

bool BatchExportFormatter::LearnMonth(uint32_t seconds, MonthText& month) const
{
    month.known = false;
    const uint32_t day = seconds / BDate::kSecondsPerDay;
    const BDate date(seconds);
    const int32_t dayOfMonth = date.IsNull() ? 0 : date.GetDay();
    // Day 0 is no date at all, so the first month of 1904 has no 1st to learn from.
    if (dayOfMonth < 1 || day < uint32_t(dayOfMonth))
        return false;
    // The texts of the 1st and the 2nd differ only in the day's last digit:
    // what stands before the day and after it comes from the 1st's text.
    month.firstDay = day - uint32_t(dayOfMonth - 1);
    month.length = GetMonthLength(month.firstDay);
    if (uint32_t(dayOfMonth) > month.length)
        return false;
    char first[kMaxDateBytes];
    char second[kMaxDateBytes];
    const char* firstEnd = FormatDateBytes(first, BDate(month.firstDay * BDate::kSecondsPerDay), mZeroPadding,
                                           mShowCentury, mYearFirst, mInternational, mDateSeparator);
    FormatDateBytes(second, BDate((month.firstDay + 1) * BDate::kSecondsPerDay), mZeroPadding, mShowCentury,
                    mYearFirst, mInternational, mDateSeparator);
    size_t lastDigit = 0;
    while (first[lastDigit] == second[lastDigit])
        ++lastDigit;
    const size_t dayStart = lastDigit + 1 - (mZeroPadding ? 2 : 1);
    const size_t afterSize = size_t(firstEnd - first) - (lastDigit + 1);
    if (dayStart > kMonthPartBytes || afterSize > kMonthPartBytes)
        return false;
    month.beforeSize = uint8_t(dayStart);
    std::memcpy(month.before, first, dayStart);
    month.afterSize = uint8_t(afterSize);
    std::memcpy(month.after, first + lastDigit + 1, afterSize);
    month.known = true;
    return true;
}

inline char* BatchExportFormatter::WriteDate(uint32_t seconds, MonthText& month, char* out) const
{
    const uint32_t day = seconds / BDate::kSecondsPerDay;
    uint32_t offset = day - month.firstDay;   // wraps for a day before the month
    if (!month.known || offset >= month.length) [[unlikely]]
    {
        if (!FindMonth(seconds, month))
            return FormatDateBytes(out, BDate(seconds), mZeroPadding, mShowCentury, mYearFirst, mInternational,
                                   mDateSeparator);
        offset = day - month.firstDay;
    }
    std::memcpy(out, month.before, kMonthPartBytes);
    out += month.beforeSize;
    const uint32_t dayOfMonth = offset + 1;
    if (dayOfMonth >= 10 || mZeroPadding)
        *out++ = char('0' + dayOfMonth / 10);
    *out++ = char('0' + dayOfMonth % 10);
    std::memcpy(out, month.after, kMonthPartBytes);
    return out + month.afterSize;
}

BatchExportFormatter::Column BatchExportFormatter::GetColumn(int32_t code)
{
    switch (code)
    {
    case kQuoteFieldDate: return {ColumnKind::kDate, nullptr};
    case kQuoteFieldOpen: return {ColumnKind::kPrice, &CQuoteLineRec::open};
    case kQuoteFieldHigh: return {ColumnKind::kPrice, &CQuoteLineRec::high};
    case kQuoteFieldLow: return {ColumnKind::kPrice, &CQuoteLineRec::low};
    case kQuoteFieldClose: return {ColumnKind::kPrice, &CQuoteLineRec::close};
    case kQuoteFieldVolume: return {ColumnKind::kPrice, &CQuoteLineRec::volume};
    case kQuoteFieldOpenInterest: return {ColumnKind::kPrice, &CQuoteLineRec::openInterest};
    case kExportTickerColumn: return {ColumnKind::kTicker, nullptr};
    case kExportSecTypeColumn: return {ColumnKind::kSecType, nullptr};
    case kExportNameColumn: return {ColumnKind::kName, nullptr};
    default: return {};
    }
}

inline char* BatchExportFormatter::WriteColumn(const Column& column, const SecurityText& security,
                                               const CQuoteLineRec& line, const PriceByteWriter& prices,
                                               MonthText& month, char* out) const
{
    // Most columns are prices: tested first, they skip the jump through the table.
    if (column.kind == ColumnKind::kPrice)
        return prices.Write(out, line.*column.price);
    switch (column.kind)
    {
    case ColumnKind::kDate:
        return WriteDate(line.date, month, out);
    case ColumnKind::kPrice:
        return prices.Write(out, line.*column.price);
    case ColumnKind::kTicker:
        std::memcpy(out, security.ticker, kFixedCopyBytes);
        return out + security.tickerSize;
    case ColumnKind::kSecType:
        *out = security.secType;
        return out + 1;
    case ColumnKind::kName:
        std::memcpy(out, security.name.data(), security.name.size());
        return out + security.name.size();
    case ColumnKind::kNone:
        return out;
    }
    return out;
}

char* BatchExportFormatter::WriteLines(const CQuoteFile& file, const SecurityText& security, int32_t& line,
                                       int32_t last, MonthText& month, char* out, const char* limit) const
{
    // Held apart from the members, which every byte stored could alias and
    // would otherwise be read again after each column.
    const int32_t lastField = mLastField;
    const char delim = mDelim;
    const size_t maxLineBytes = mMaxLineBytes;
    const PriceByteWriter prices = mPrices;
    const int lastDelim = lastField >= 0 ? 1 : 0;
    for (; line <= last && size_t(limit - out) >= maxLineBytes; ++line)
    {
        const CQuoteLineRec& quote = file.lines[line];
        for (int32_t c = 0; c <= lastField; ++c)
        {
            out = WriteColumn(mColumns[size_t(c)], security, quote, prices, month, out);
            *out++ = delim;
        }
        // The last column's delimiter becomes the line's end: cheaper than a test
        // per column. A line without columns is its end alone.
        out -= lastDelim;
        *out++ = '\r';
    }
    return out;
}

} // namespace vexil
