#include "quotes/CQuoteLineSeries.h"

#include "foundation/BCFString.h"
#include "foundation/BDate.h"
#include "foundation/BException.h"
#include "foundation/BStream.h"
#include "foundation/LineEnds.h"
#include "foundation/VectorStreamForms.h"
#include "quotes/LineRecycler.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kNoLineOfThatDate = 31203040;
constexpr uint32_t kSeriesDay = BDate::kSecondsPerDay;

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

// A line is seven 64-bit words: the date and the carried word (each 32 bits,
// swapped on its own), then six prices. Two lines are seven 16-byte vectors whose
// bytes are reordered by one shuffle each; the date words sit in lane 0 of the
// first vector and lane 1 of the fourth.
constexpr size_t kWordsPerLine = sizeof(CQuoteLineRec) / sizeof(uint64_t);
static_assert(kWordsPerLine == 7);

using ByteVector = uint8_t __attribute__((vector_size(16)));

#if defined(__clang__)
#define VX_BYTE_SHUFFLE(v, ...) __builtin_shufflevector(v, v, __VA_ARGS__)
#else
#define VX_BYTE_SHUFFLE(v, ...) __builtin_shuffle(v, ByteVector{__VA_ARGS__})
#endif

#if defined(__x86_64__) && !defined(__SSSE3__) && !defined(__clang__)
// Byte shuffles need SSSE3; older processors take the same code without it. clang
// 14 leaves target clones undefined at link time, so its builds take the baseline.
#define VX_SWAP_CLONES __attribute__((target_clones("ssse3", "default")))
#else
#define VX_SWAP_CLONES
#endif

inline ByteVector Load(const char* at)
{
    ByteVector v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

inline void Store(char* at, ByteVector v)
{
    std::memcpy(at, &v, sizeof v);
}

uint32_t SwapLine(char* line)
{
    uint64_t words[kWordsPerLine];
    std::memcpy(words, line, sizeof words);
    words[0] = std::rotl(__builtin_bswap64(words[0]), 32);
    for (size_t k = 1; k < kWordsPerLine; ++k)
        words[k] = __builtin_bswap64(words[k]);
    std::memcpy(line, words, sizeof words);
    return uint32_t(words[0]);
}

// Swaps pairs of lines and tells whether their dates ascend strictly from above
// `previous`. The dates are taken from the swapped vectors in the same pass: a
// second pass over the lines only to compare dates cost two thirds of the swap.
VX_SWAP_CLONES bool SwapLinePairs(char* bytes, size_t pairs, uint32_t& previous)
{
    constexpr size_t kPair = 2 * sizeof(CQuoteLineRec);
    uint32_t last = previous;
    bool ordered = true;
    for (size_t p = 0; p < pairs; ++p) {
        char* at = bytes + p * kPair;
        const ByteVector first = VX_BYTE_SHUFFLE(Load(at), 3, 2, 1, 0, 7, 6, 5, 4, 15, 14, 13, 12, 11, 10, 9, 8);
        Store(at, first);
        for (size_t k : {1, 2, 4, 5, 6})
            Store(at + 16 * k, VX_BYTE_SHUFFLE(Load(at + 16 * k), 7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8));
        const ByteVector fourth = VX_BYTE_SHUFFLE(Load(at + 48), 7, 6, 5, 4, 3, 2, 1, 0, 11, 10, 9, 8, 15, 14, 13, 12);
        Store(at + 48, fourth);
        // The second line begins 8 bytes into the fourth vector.
        uint32_t date0 = 0;
        uint32_t date1 = 0;
        std::memcpy(&date0, &first, sizeof date0);
        std::memcpy(&date1, reinterpret_cast<const char*>(&fourth) + 8, sizeof date1);
        ordered &= (date0 > last) & (date1 > date0);
        last = date1;
    }
    previous = last;
    return ordered;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VX_WIDE_SWAP 1
using WideByteVector = uint8_t __attribute__((vector_size(32)));
using WideWords = uint32_t __attribute__((vector_size(32)));

// Byte orders of one 32-byte vector, 8 bytes at a time: W one 64-bit word
// swapped whole, D a line's first word, its date and carried word each
// swapped on its own.
#define VX_HALF_W(o) o + 7, o + 6, o + 5, o + 4, o + 3, o + 2, o + 1, o + 0
#define VX_HALF_D(o) o + 3, o + 2, o + 1, o + 0, o + 7, o + 6, o + 5, o + 4
#define VX_ORDER(a, b, c, d) VX_HALF_##a(0), VX_HALF_##b(8), VX_HALF_##c(16), VX_HALF_##d(24)

// One 32-byte vector at `at` reordered in place; its 32-bit words as they are then.
template <int... Order>
__attribute__((target("avx2"), always_inline)) inline WideWords SwapWideAt(char* at)
{
    WideByteVector v;
    std::memcpy(&v, at, sizeof v);
#if defined(__clang__)
    v = __builtin_shufflevector(v, v, Order...);
#else
    v = __builtin_shuffle(v, WideByteVector{Order...});
#endif
    std::memcpy(at, &v, sizeof v);
    return (WideWords)v;
}

// SwapLinePairs four lines at a time in 32-byte vectors, for processors with
// AVX2: the swap then takes about two thirds of the time, and it is the read's
// largest part after the kernel's copy. Four lines are seven vectors; their
// dates sit at bytes 0 of the first, 24 of the second, 16 of the fourth and 8
// of the sixth.
__attribute__((target("avx2"))) bool SwapLineQuads(char* bytes, size_t quads, uint32_t& previous)
{
    constexpr size_t kQuad = 4 * sizeof(CQuoteLineRec);
    uint32_t last = previous;
    bool ordered = true;
    for (size_t q = 0; q < quads; ++q) {
        char* at = bytes + q * kQuad;
        const uint32_t date0 = SwapWideAt<VX_ORDER(D, W, W, W)>(at)[0];
        const uint32_t date1 = SwapWideAt<VX_ORDER(W, W, W, D)>(at + 32)[6];
        SwapWideAt<VX_ORDER(W, W, W, W)>(at + 64);
        const uint32_t date2 = SwapWideAt<VX_ORDER(W, W, D, W)>(at + 96)[4];
        SwapWideAt<VX_ORDER(W, W, W, W)>(at + 128);
        const uint32_t date3 = SwapWideAt<VX_ORDER(W, D, W, W)>(at + 160)[2];
        SwapWideAt<VX_ORDER(W, W, W, W)>(at + 192);
        ordered &= (date0 > last) & (date1 > date0) & (date2 > date1) & (date3 > date2);
        last = date3;
    }
    previous = last;
    return ordered;
}

#undef VX_ORDER
#undef VX_HALF_D
#undef VX_HALF_W

bool HasWideSwap()
{
    static const bool wide = __builtin_cpu_supports("avx2");
    return wide;
}
#endif

// Turns count lines between file and memory order in place (its own inverse).
// True when the dates then ascend strictly from above 0.
bool SwapLines(CQuoteLineRec* lines, size_t count)
{
    char* bytes = reinterpret_cast<char*>(lines);
    uint32_t previous = 0;
    bool ordered = true;
#if defined(VX_WIDE_SWAP)
    if (HasWideSwap()) {
        ordered = SwapLineQuads(bytes, count / 4, previous);
        bytes += count / 4 * 4 * sizeof(CQuoteLineRec);
        count %= 4;
    }
#endif
    ordered &= SwapLinePairs(bytes, count / 2, previous);
    if (count % 2 != 0)
        ordered &= SwapLine(bytes + (count - 1) * sizeof(CQuoteLineRec)) > previous;
    return ordered;
}

// Sorts lines by date, lines of one date staying in file order, as a stable
// sort would, but without its copy of the lines (56 MB for a million lines):
// 8 bytes a line of dates and places are sorted instead. When most lines are
// repeats that RepairOrder drops (a long history whose dates wrapped around),
// only the kept lines are gathered, into room for them alone; otherwise every
// line is swapped into its place in place.
void SortLinesKeepingFileOrder(std::vector<CQuoteLineRec>& items)
{
    const size_t count = items.size();
    std::vector<uint64_t> from(count);
    for (size_t i = 0; i < count; ++i)
        from[i] = uint64_t(items[i].date) << 32 | uint64_t(i);
    std::sort(from.begin(), from.end());
    const auto firstOfItsDate = [&from](size_t k) {
        const uint32_t date = uint32_t(from[k] >> 32);
        return date != 0 && (k == 0 || uint32_t(from[k - 1] >> 32) != date);
    };
    size_t kept = 0;
    for (size_t k = 0; k < count; ++k)
        kept += firstOfItsDate(k) ? 1 : 0;
    if (kept <= count / 4) {
        std::vector<CQuoteLineRec> gathered;
        gathered.reserve(kept);
        for (size_t k = 0; k < count; ++k)
            if (firstOfItsDate(k))
                gathered.push_back(items[size_t(from[k] & 0xFFFFFFFFu)]);
        std::copy(gathered.begin(), gathered.end(), items.begin());
        items.resize(kept);
        return;
    }
    // Place j takes line from[j] (its place in the file, low half), swapped in
    // from wherever it lies by then; the high half tracks which line of the
    // file now lies at j. Swapping place by place keeps the loads of one place
    // independent of the last, where following a cycle waits for each in turn.
    std::vector<uint32_t> at(count);
    for (size_t i = 0; i < count; ++i) {
        at[i] = uint32_t(i);
        from[i] = (from[i] & 0xFFFFFFFFu) | uint64_t(i) << 32;
    }
    for (size_t place = 0; place < count; ++place) {
        const uint32_t line = uint32_t(from[place]);
        const size_t now = at[line];
        if (now == place)
            continue;
        std::swap(items[place], items[now]);
        const uint32_t moved = uint32_t(from[place] >> 32);
        from[now] = (from[now] & 0xFFFFFFFFu) | uint64_t(moved) << 32;
        at[moved] = uint32_t(now);
    }
}

uint32_t DaysBefore(uint32_t date, uint32_t days)
{
    return date > days * kSeriesDay ? date - days * kSeriesDay : 0;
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
    // Fresh room first-touched as it is written: a long series' is advised for huge
    // pages, as every result's lines are.
    vexil::LineRecycler::Reserve(copy.mLines->items, mLines->items.size());
    copy.mLines->items.assign(mLines->items.begin(), mLines->items.end());
    return copy;
}

bool CQuoteLineSeries::HoldsLinesAlone() const
{
    if (mLines.use_count() != 1)
        return false;
    // The count is read without ordering; the last holder let go with a release.
    std::atomic_thread_fence(std::memory_order_acquire);
    return true;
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
    const UniChar lineEnd = vexil::kLineEndUnit;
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
        text = text + BCFString(&lineEnd, 1);
    }
    return text;
}

void CQuoteLineSeries::StreamOut(BStream& stream) const
{
    const uint8_t allowDuplicates = 0;
    stream.WriteBytes(&allowDuplicates, 1);
    std::vector<CQuoteLineRec> swapped = mLines->items;
    SwapLines(swapped.data(), swapped.size());
    StreamOutBulk(swapped, stream);
}

void CQuoteLineSeries::StreamIn(BStream& stream)
{
    // The stored duplicates flag is read and not kept: a series never holds two lines
    // of one date.
    uint8_t allowDuplicates = 0;
    stream.ReadBytes(&allowDuplicates, 1);
    const int32_t count = stream.ReadLong();
    const int32_t bytes = stream.ReadLong();
    if (count > 0 && int64_t(bytes) != int64_t(count) * int64_t(sizeof(CQuoteLineRec)))
        BException::Throw(stream.ShortReadStatus());
    ReadFileLines(stream, count);
}

void CQuoteLineSeries::ReadFileLines(BStream& stream, int32_t count)
{
    if (count <= 0) {
        mLines->allowDuplicates = 0;
        mLines->items.clear();
        return;
    }
    stream.CheckCount(count, int32_t(sizeof(CQuoteLineRec)));
    CQuoteLineRec* const place = PlaceFileLines(count);
    try {
        stream.ReadBytes(place, count * int32_t(sizeof(CQuoteLineRec)));
    } catch (...) {
        mLines->items.clear();
        throw;
    }
    DecodeFileLines();
}

CQuoteLineRec* CQuoteLineSeries::PlaceFileLines(int32_t count, int32_t keep)
{
    const size_t wanted = size_t(std::max(count, int32_t(0)));
    const size_t kept = std::min(size_t(std::max(keep, int32_t(0))), std::min(wanted, mLines->items.size()));
    const bool alone = HoldsLinesAlone();
    // A long history that the held lines cannot take is read over lines that some
    // other long series let go of: a fresh block of that size is mapped anew and
    // first-touched page by page, which costs more than decoding the file.
    if ((!alone || mLines->items.capacity() < wanted) &&
        wanted * sizeof(CQuoteLineRec) >= vexil::LineRecycler::Limits().minBytes) {
        vexil::LineRecycler& recycler = vexil::LineRecycler::Shared();
        vexil::LineRecycler::Lines recycled = recycler.Take(wanted);
        if (recycled.capacity() > 0) {
            if (recycled.size() < kept)
                recycled.resize(kept);
            std::copy_n(mLines->items.data(), kept, recycled.data());
            if (alone)
                recycler.Give(std::move(mLines->items));
            else
                mLines = std::make_shared<CQuoteLineVector>();
            mLines->items = std::move(recycled);
        }
    }
    if (!HoldsLinesAlone()) {
        auto own = std::make_shared<CQuoteLineVector>();
        own->items.assign(mLines->items.begin(), mLines->items.begin() + std::ptrdiff_t(kept));
        mLines = std::move(own);
    }
    mLines->allowDuplicates = 0;
    // Lines already there are overwritten as they stand: clearing first would
    // zero the whole block once more before the read fills it.
    vexil::LineRecycler::Reserve(mLines->items, wanted);
    mLines->items.resize(wanted);
    return mLines->items.data();
}

void CQuoteLineSeries::DecodeFileLines()
{
    auto& items = mLines->items;
    if (!SwapLines(items.data(), items.size()))
        RepairOrder();
}

void CQuoteLineSeries::RepairOrder()
{
    // A damaged file: keep what can be shown, in order, one line per date; the file
    // itself is left alone.
    auto& items = mLines->items;
    // Most damage leaves the dates in order (a repeated day, a blank first line).
    if (!std::is_sorted(items.begin(), items.end()))
        SortLinesKeepingFileOrder(items);
    items.erase(std::unique(items.begin(), items.end()), items.end());
    if (!items.empty() && items.front().date == 0)
        items.erase(items.begin());
}

#undef VX_BYTE_SHUFFLE
#undef VX_SWAP_CLONES
#undef VX_WIDE_SWAP
