#include "scans/BatchExportFormatter.h"

#include "foundation/BCFString.h"
#include "foundation/BDatePrefs.h"
#include "foundation/BPricePrefs.h"
#include "foundation/ByteFormat.h"
#include "foundation/LineEnds.h"
#include "quotes/CQuoteFile.h"
#include "quotes/CSecurityType.h"
#include "quotes/CTickerID.h"
#include "scans/BatchExportText.h"

#include <algorithm>
#include <bit>
#include <cstring>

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

// The current price settings' markers, the rest left at their defaults. A
// marker that is the delimiter would split its column in two for any reader of
// the file: such a thousands marker is left out and such a decimal marker
// becomes '.', and a thousands marker that is then the decimal point goes too.
std::unique_ptr<BPricePrefs> CopyPriceMarkers(char delim)
{
    auto copy = std::make_unique<BPricePrefs>();
    const BPricePrefs& prices = BPricePrefs::Get();
    copy->decimalMarker = prices.decimalMarker == delim ? '.' : prices.decimalMarker;
    copy->thousandsMarker = prices.thousandsMarker;
    if (copy->thousandsMarker == delim || copy->thousandsMarker == copy->decimalMarker)
        copy->thousandsMarker = 0;
    return copy;
}

// The lines of a security written through a string grown as needed.
constexpr size_t kStringLinesAtOnce = 64;

// The last day a date can fall on (days since 1904).
constexpr uint32_t kLastDay = UINT32_MAX / BDate::kSecondsPerDay;

} // namespace

// A short column is copied with a fixed length: cheaper than a copy of its exact
// length, and each line's room has this much to spare past its longest text.
constexpr size_t kFixedCopyBytes = 32;
// The longest name a quote file holds.
constexpr size_t kMaxNameBytes = std::tuple_size_v<SecurityNameBytes> - 1;
static_assert(size_t(kMaxTickerLength) <= kMaxNameBytes);

// The columns that are the same on every line of a security, made once: its
// ticker, security type letter and name, then the empty text of a column code
// that writes nothing. Each run's text columns are joined with their delimiters
// into one piece, with kFixedCopyBytes of room after it.
struct BatchExportFormatter::SecurityText
{
    static constexpr uint8_t kTicker = 0, kSecType = 1, kName = 2, kEmpty = 3;

    SecurityText(const CQuoteFile& file, const BatchExportFormatter& formatter)
    {
        const std::string_view ticker = file.spec.ticker.GetTickerView().substr(0, size_t(kMaxTickerLength));
        // The stored name is already Roman bytes behind a length byte.
        const auto& stored = file.spec.name;
        const std::string_view name(reinterpret_cast<const char*>(stored.data()) + 1,
                                    std::min<size_t>(stored[0], stored.size() - 1));
        const char secType = CSecurityType::GetSecTypeLetter(file.spec.ticker.GetSecType());
        const std::string_view texts[] = {ticker, std::string_view(&secType, 1), name, {}};
        size_t size = 0;
        for (int32_t r = 0; r < formatter.mRunCount; ++r)
        {
            const Run& run = formatter.mRuns[size_t(r)];
            pieces[size_t(r)].offset = size;
            for (uint8_t t = run.firstText; t != run.endText; ++t)
            {
                const std::string_view text = texts[formatter.mTextColumns[t]];
                size = size_t(std::copy(text.begin(), text.end(), bytes + size) - bytes);
                bytes[size++] = formatter.mDelim;
            }
            pieces[size_t(r)].size = size - pieces[size_t(r)].offset;
        }
    }

    struct Piece
    {
        size_t offset = 0;
        size_t size = 0;
    };
    std::array<Piece, 10> pieces;
    char bytes[10 * (kMaxNameBytes + 1) + kFixedCopyBytes] = {};
};

BatchExportFormatter::BatchExportFormatter(const CBatchProcessesExportRec& spec)
    : mLastField(GetLastField(spec.fields)), mMaxLineBytes(1 + kFixedCopyBytes), mDelim(char(spec.delim & 0xFF)),
      mBegDate(spec.begDate), mEndDate(spec.endDate), mPricePrefs(CopyPriceMarkers(mDelim)),
      mPrices(BPrice::kFloat, true, false, *mPricePrefs)
{
    for (int32_t c = 0; c <= mLastField; ++c)
        mMaxLineBytes += GetMaxColumnBytes(spec.fields[size_t(c)]) + 1;
    LearnRuns(spec.fields);
    const BDatePrefs& dates = BDatePrefs::Get();
    mZeroPadding = dates.zeroPadding;
    mShowCentury = dates.showCentury;
    mYearFirst = dates.yearComesFirst;
    mInternational = dates.intlDateOrdering;
    mDateSeparator = dates.separator;
    LearnDays();
}

void BatchExportFormatter::LearnDays()
{
    // The date 0 has no text, so day 0 (and any later day the table leaves out)
    // is formatted where it occurs.
    const uint32_t first = std::max<uint32_t>(mBegDate.GetSeconds() / BDate::kSecondsPerDay, 1);
    const uint32_t last = mEndDate.GetSeconds() / BDate::kSecondsPerDay;
    if (mEndDate < mBegDate || last < first)
        return;
    mFirstDay = first;
    mDays.resize(last - first + 1);
    const auto format = [this](uint32_t day, char* out) {
        return FormatDateBytes(out, BDate(day * BDate::kSecondsPerDay), mZeroPadding, mShowCentury, mYearFirst,
                               mInternational, mDateSeparator);
    };
    const auto keep = [this](uint32_t day, const char* text, size_t size) {
        DayText& entry = mDays[day - mFirstDay];
        if (size > sizeof(entry.bytes))
            return false;
        std::memcpy(entry.bytes, text, sizeof(entry.bytes));
        entry.size = uint8_t(size);
        return true;
    };
    for (uint32_t day = first; day <= last;)
    {
        // A month at a time: its days' texts differ only in the day's digits,
        // which stand where the 10th's and the 11th's texts first differ.
        const BDate date(day * BDate::kSecondsPerDay);
        const uint32_t monthFirst = day - uint32_t(date.GetDay() - 1);
        BDate next;
        next.SetDate(date.GetYear() + (date.GetMonth() == 12 ? 1 : 0), date.GetMonth() % 12 + 1, 1);
        const uint32_t nextFirst = next.IsNull() ? kLastDay + 1 : next.GetSeconds() / BDate::kSecondsPerDay;
        const uint32_t end = std::min(nextFirst, last + 1);
        char tenth[kMaxDateBytes] = {};
        char eleventh[kMaxDateBytes] = {};
        size_t dayStart = 0, afterStart = 0, afterSize = 0;
        // A month whose 11th is past the last day is formatted day by day.
        bool patched = monthFirst + 10 <= kLastDay;
        if (patched)
        {
            const auto tenthSize = size_t(format(monthFirst + 9, tenth) - tenth);
            format(monthFirst + 10, eleventh);
            while (afterStart < tenthSize && tenth[afterStart] == eleventh[afterStart])
                ++afterStart;
            patched = afterStart > 0 && afterStart < tenthSize && tenthSize <= sizeof(DayText);
            dayStart = afterStart - 1;
            ++afterStart;
            afterSize = tenthSize - afterStart;
        }
        for (; day < end; ++day)
        {
            // Both parts are copied with a fixed length, which the 10th's room and
            // the text's hold, the whole text being shorter.
            static_assert(kMaxDateBytes >= 2 * sizeof(DayText));
            char text[3 * sizeof(DayText)] = {};
            static_assert(sizeof(text) >= kMaxDateBytes);
            char* p = text;
            if (patched)
            {
                const uint32_t dayOfMonth = day - monthFirst + 1;
                std::memcpy(p, tenth, sizeof(DayText));
                p += dayStart;
                if (dayOfMonth >= 10 || mZeroPadding)
                    *p++ = char('0' + dayOfMonth / 10);
                *p++ = char('0' + dayOfMonth % 10);
                std::memcpy(p, tenth + afterStart, sizeof(DayText));
                p += afterSize;
            }
            else
                p = format(day, text);
            if (!keep(day, text, size_t(p - text)))
            {
                mDays.clear();
                return;
            }
        }
    }
}

void BatchExportFormatter::LearnRuns(const std::array<int32_t, 10>& fields)
{
    uint8_t texts = 0, prices = 0;
    Run* run = nullptr;
    for (int32_t c = 0; c <= mLastField; ++c)
    {
        const Column column = GetColumn(fields[size_t(c)]);
        // A run is text, date, prices in that order: a column that would come
        // back to an earlier part starts the next run.
        const bool pastTexts = run != nullptr && (run->date || run->endPrice != run->firstPrice);
        const bool pastDate = run != nullptr && run->endPrice != run->firstPrice;
        const bool startsRun = run == nullptr || (column.kind == ColumnKind::kText && pastTexts) ||
                               (column.kind == ColumnKind::kDate && (run->date || pastDate));
        if (startsRun)
        {
            run = &mRuns[size_t(mRunCount++)];
            run->firstText = run->endText = texts;
            run->firstPrice = run->endPrice = prices;
        }
        switch (column.kind)
        {
        case ColumnKind::kText:
            mTextColumns[texts++] = column.text;
            run->endText = texts;
            break;
        case ColumnKind::kDate:
            run->date = true;
            break;
        case ColumnKind::kPrice:
            mPriceFields[prices++] = column.price;
            run->endPrice = prices;
            break;
        }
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
    const SecurityText security(file, *this);
    while (line <= last)
    {
        const size_t start = out.size();
        out.resize(start + kStringLinesAtOnce * mMaxLineBytes);
        char* end = WriteLines(file, security, line, last, out.data() + start, out.data() + out.size());
        out.resize(size_t(end - out.data()));
    }
}

void BatchExportFormatter::AppendSecurity(const CQuoteFile& file, BatchExportText& text, int32_t worker,
                                          int32_t item) const
{
    int32_t line = 0, last = 0;
    GetLineRange(file, line, last);
    const SecurityText security(file, *this);
    // Lines are formatted straight into the text's blocks: the line loop is bound
    // by its own instructions rather than by stores that miss the caches, so a
    // staging buffer copied on would only add a pass over every byte.
    while (line <= last)
    {
        char* limit = nullptr;
        char* room = text.GetRoom(worker, mMaxLineBytes, &limit);
        char* end = WriteLines(file, security, line, last, room, limit);
        text.Commit(worker, item, end);
    }
}

BatchExportFormatter::Column BatchExportFormatter::GetColumn(int32_t code)
{
    switch (code)
    {
    case kQuoteFieldDate: return {ColumnKind::kDate, 0, nullptr};
    case kQuoteFieldOpen: return {ColumnKind::kPrice, 0, &CQuoteLineRec::open};
    case kQuoteFieldHigh: return {ColumnKind::kPrice, 0, &CQuoteLineRec::high};
    case kQuoteFieldLow: return {ColumnKind::kPrice, 0, &CQuoteLineRec::low};
    case kQuoteFieldClose: return {ColumnKind::kPrice, 0, &CQuoteLineRec::close};
    case kQuoteFieldVolume: return {ColumnKind::kPrice, 0, &CQuoteLineRec::volume};
    case kQuoteFieldOpenInterest: return {ColumnKind::kPrice, 0, &CQuoteLineRec::openInterest};
    case kExportTickerColumn: return {ColumnKind::kText, SecurityText::kTicker, nullptr};
    case kExportSecTypeColumn: return {ColumnKind::kText, SecurityText::kSecType, nullptr};
    case kExportNameColumn: return {ColumnKind::kText, SecurityText::kName, nullptr};
    default: return {ColumnKind::kText, SecurityText::kEmpty, nullptr};
    }
}

namespace {

// A text longer than a fixed copy, out of the line loop.
[[gnu::noinline]] char* CopyLongText(char* out, const char* text, size_t size)
{
    std::memcpy(out, text, size);
    return out + size;
}

} // namespace

template <bool kSixPlaces, int kPrices>
char* BatchExportFormatter::WriteLines(const CQuoteFile& file, const SecurityText& security, int32_t& line,
                                       int32_t last, char* out, const char* limit) const
{
    // Held apart from the members, which every byte stored could alias and
    // would otherwise be read again after each column.
    const char delim = mDelim;
    const size_t maxLineBytes = mMaxLineBytes;
    const PriceByteWriter prices = mPrices;
    const DayText* const days = mDays.data();
    const uint32_t firstDay = mFirstDay;
    const auto dayCount = uint32_t(mDays.size());
    const std::array<Run, 10> runs = mRuns;
    constexpr bool kOneRun = kPrices != kAnyRuns;
    const int32_t runCount = kOneRun ? 1 : mRunCount;
    const std::array<BPrice CQuoteLineRec::*, 10> fields = mPriceFields;
    const std::array<SecurityText::Piece, 10> pieces = security.pieces;
    // One run always has columns, so its line drops a delimiter known at compile time.
    const int lastDelim = kOneRun || mRunCount > 0 ? 1 : 0;
    const CQuoteLineRec* const quotes = file.lines.GetLines().items.data();
    const auto writeRun = [&](const Run& run, const SecurityText::Piece piece, const CQuoteLineRec& quote,
                              char* p) {
        // A fixed length copies faster than the exact one.
        if (piece.size <= kFixedCopyBytes) [[likely]]
        {
            std::memcpy(p, security.bytes + piece.offset, kFixedCopyBytes);
            p += piece.size;
        }
        else
            p = CopyLongText(p, security.bytes + piece.offset, piece.size);
        if (run.date)
        {
            const uint32_t index = quote.date / BDate::kSecondsPerDay - firstDay;   // wraps below the table
            if (index < dayCount) [[likely]]
            {
                std::memcpy(p, &days[index], sizeof(DayText));
                p += days[index].size;
            }
            else
                p = FormatDateBytes(p, BDate(quote.date), mZeroPadding, mShowCentury, mYearFirst, mInternational,
                                    mDateSeparator);
            *p++ = delim;
        }
        const uint32_t priceCount = kPrices >= 0 ? uint32_t(kPrices) : uint32_t(run.endPrice - run.firstPrice);
#pragma GCC unroll 10
        for (uint32_t f = 0; f < priceCount; ++f)
        {
            // One run's prices are all the columns' prices, from the first.
            const BPrice price = quote.*fields[kOneRun ? f : run.firstPrice + f];
            p = kSixPlaces ? prices.WriteSixPlaces(p, price) : prices.Write(p, price);
            *p++ = delim;
        }
        return p;
    };
    int32_t next = line;
    // The room is checked once for as many lines as surely fit.
    while (next <= last)
    {
        const auto fit = int32_t(std::min<size_t>(size_t(last - next) + 1, size_t(limit - out) / maxLineBytes));
        if (fit == 0)
            break;
        for (const int32_t stop = next + fit; next < stop; ++next)
        {
            const CQuoteLineRec& quote = quotes[next];
            if constexpr (kOneRun)
                out = writeRun(runs[0], pieces[0], quote, out);
            else
                for (int32_t r = 0; r < runCount; ++r)
                    out = writeRun(runs[size_t(r)], pieces[size_t(r)], quote, out);
            // The last column's delimiter becomes the line's end: cheaper than a test
            // per column. A line without columns is its end alone.
            out -= lastDelim;
            *out++ = vexil::kLineEnd;
        }
    }
    line = next;
    return out;
}

char* BatchExportFormatter::WriteLines(const CQuoteFile& file, const SecurityText& security, int32_t& line,
                                       int32_t last, char* out, const char* limit) const
{
    if (!mPrices.HasSixPlaces())
        return WriteLines<false, kAnyRuns>(file, security, line, last, out, limit);
    if (mRunCount != 1)
        return WriteLines<true, kAnyRuns>(file, security, line, last, out, limit);
    // The usual columns: four prices, or with volume and open interest.
    switch (mRuns[0].endPrice - mRuns[0].firstPrice)
    {
    case 4: return WriteLines<true, 4>(file, security, line, last, out, limit);
    case 5: return WriteLines<true, 5>(file, security, line, last, out, limit);
    case 6: return WriteLines<true, 6>(file, security, line, last, out, limit);
    default: return WriteLines<true, kAnyPrices>(file, security, line, last, out, limit);
    }
}

} // namespace vexil
