#include "formula/CCustomIndicatorEvalDataArrayRec.h"

#include "foundation/BriefLock.h"
#include "indicators/engine/CIndicatorData.h"
#include "indicators/engine/KernelSupport.h"
#include "quotes/CQuoteLineRec.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace {
// Up to 64 pointers kept per thread for that thread's next takes, so a thread
// reuses what it frees without a lock. One given on another thread than took it
// is kept there. Once the thread is ending, Give refuses (the caller disposes of
// the pointer) and the kept ones go to Dispose.
template <class T, class Dispose>
class ThreadKeptList
{
public:
    // Null when the thread keeps none.
    static T* Take()
    {
        Kept& kept = Mine();
        return kept.count == 0 ? nullptr : kept.items[--kept.count];
    }
    // False when the thread keeps no more: the caller disposes of `item`.
    static bool Give(T* item)
    {
        Kept& kept = Mine();
        if (kept.closed || kept.count == kMaxKept)
            return false;
        if (kept.count == 0) {
            // Made on the thread's first kept pointer; disposes of the kept ones
            // when the thread ends, and any given after that go straight back.
            thread_local Drain drain;
            (void)drain;
        }
        kept.items[kept.count++] = item;
        return true;
    }

private:
    static constexpr size_t kMaxKept = 64;
    // Trivial, so it stays usable while the thread's other objects are destroyed
    // (series they hold give theirs back then too).
    struct Kept
    {
        T* items[kMaxKept];
        size_t count;
        bool closed;
    };
    struct Drain
    {
        ~Drain()
        {
            Kept& kept = Mine();
            kept.closed = true;
            while (kept.count > 0)
                Dispose()(kept.items[--kept.count]);
        }
    };
    static Kept& Mine()
    {
        thread_local Kept kept;
        return kept;
    }
};

// The shared owner of a pooled buffer needs a small block of its own, made and
// freed with every series: the blocks freed on a thread are kept for that
// thread's next ones, so a warm evaluation asks the allocator for none.
template <size_t kSize, size_t kAlign>
class ValueOwnerBlocks
{
public:
    static void* Take()
    {
        void* block = Kept::Take();
        return block != nullptr ? block : ::operator new(kSize, std::align_val_t(kAlign));
    }
    static void Give(void* block)
    {
        if (!Kept::Give(block))
            FreeBlock()(block);
    }

private:
    struct FreeBlock
    {
        void operator()(void* block) const { ::operator delete(block, std::align_val_t(kAlign)); }
    };
    using Kept = ThreadKeptList<void, FreeBlock>;
};

template <class T>
struct ValueOwnerAllocator
{
    using value_type = T;
    ValueOwnerAllocator() = default;
    template <class U>
    ValueOwnerAllocator(const ValueOwnerAllocator<U>&) noexcept
    {
    }
    T* allocate(size_t n)
    {
        if (n != 1)
            return std::allocator<T>().allocate(n);
        return static_cast<T*>(ValueOwnerBlocks<sizeof(T), alignof(T)>::Take());
    }
    void deallocate(T* p, size_t n) noexcept
    {
        if (n != 1) {
            std::allocator<T>().deallocate(p, n);
            return;
        }
        ValueOwnerBlocks<sizeof(T), alignof(T)>::Give(p);
    }
    template <class U>
    friend bool operator==(const ValueOwnerAllocator&, const ValueOwnerAllocator<U>&) noexcept
    {
        return true;
    }
};

// The few-value buffers of a formula's preparation (its recording runs over three
// lines) come and go by the dozen per formula: each thread keeps its own, taken
// and given without the pool's lock.
constexpr size_t kMostTinyValues = 64;
struct DeleteValueBuffer
{
    void operator()(BVector<BPrice>* buffer) const { delete buffer; }
};
using ThreadTinyBuffers = ThreadKeptList<BVector<BPrice>, DeleteValueBuffer>;

// Every operator and built-in of a formula makes a whole new series, and a scan
// runs the same formula once per ticker. Buffers of finished series are kept
// for the next ones: allocating them afresh each time made the C library hand
// the pages back and fault them in again, which cost more than the arithmetic.
class ValueBufferPool
{
public:
    static ValueBufferPool& Shared()
    {
        static ValueBufferPool* pool = new ValueBufferPool;   // outlives every series
        return *pool;
    }

    // count values, all 0 when zeroed, else as the buffer held them (the caller
    // writes every one it will read).
    std::shared_ptr<BVector<BPrice>> Take(int32_t count, bool zeroed = true)
    {
        const size_t wanted = size_t(std::max(count, int32_t(0)));
        BVector<BPrice>* buffer =
            wanted <= kMostTinyValues ? ThreadTinyBuffers::Take() : TakeBestFit(wanted);
        if (buffer == nullptr)
            buffer = new BVector<BPrice>(uint8_t(1));
        if (zeroed)
            buffer->items.assign(wanted, BPrice());
        else
            buffer->items.resize(wanted);
        return std::shared_ptr<BVector<BPrice>>(buffer, [](BVector<BPrice>* b) { Shared().Give(b); },
                                                ValueOwnerAllocator<BVector<BPrice>>());
    }

private:
    // Short and long buffers are kept apart: growing a buffer zeroes every value
    // it adds, so a long buffer cut short by a short series (a formula's
    // preparation runs over three lines) would cost a whole clearing pass at the
    // next long one.
    std::vector<BVector<BPrice>*>& FreeFor(size_t capacity)
    {
        return capacity >= kFewestLongValues ? mFreeLong : mFreeShort;
    }

    // The newest short buffer for a short series; for a long one, of the kept long
    // buffers the one already sized to at least `wanted` values with the fewest,
    // else the one sized largest. Null when none is kept.
    BVector<BPrice>* TakeBestFit(size_t wanted)
    {
        // Every worker of a scan comes here for each series of its formula.
        const std::unique_lock lock = vexil::LockBriefly(mMutex);
        std::vector<BVector<BPrice>*>& kept = FreeFor(wanted);
        if (kept.empty())
            return nullptr;
        // Newest first among equals: its values are the likeliest still in cache.
        size_t best = kept.size() - 1;
        if (&kept == &mFreeLong) {
            for (size_t i = best; i-- > 0;) {
                const size_t size = kept[i]->items.size();
                const size_t bestSize = kept[best]->items.size();
                if (bestSize >= wanted ? (size >= wanted && size < bestSize) : size > bestSize)
                    best = i;
            }
        }
        BVector<BPrice>* buffer = kept[best];
        kept[best] = kept.back();
        kept.pop_back();
        return buffer;
    }

    void Give(BVector<BPrice>* buffer)
    {
        if (buffer->items.capacity() <= kMostTinyValues && ThreadTinyBuffers::Give(buffer))
            return;
        {
            const std::unique_lock lock = vexil::LockBriefly(mMutex);
            const size_t capacity = buffer->items.capacity();
            std::vector<BVector<BPrice>*>& kept = FreeFor(capacity);
            if (kept.size() < kMaxKept && capacity <= kMaxKeptValues) {
                kept.push_back(buffer);
                return;
            }
        }
        delete buffer;
    }

    static constexpr size_t kFewestLongValues = 4096;
    static constexpr size_t kMaxKept = 64;   // of each kind
    static constexpr size_t kMaxKeptValues = size_t(1) << 20;   // 8 MB a buffer at most
    std::mutex mMutex;
    std::vector<BVector<BPrice>*> mFreeShort;
    std::vector<BVector<BPrice>*> mFreeLong;
};

void Fresh(CCustomIndicatorEvalDataArrayRec& rec, int32_t count)
{
    rec.values = ValueBufferPool::Shared().Take(count);
    rec.uniform = false;
}

// Values the caller overwrites entirely: clearing them first would only double
// the memory traffic of long series.
void FreshToOverwrite(CCustomIndicatorEvalDataArrayRec& rec, int32_t count)
{
    rec.values = ValueBufferPool::Shared().Take(count, false);
    rec.uniform = false;
}
} // namespace

CCustomIndicatorEvalDataArrayRec RecordToFill()
{
    static const CCustomIndicatorEvalDataArrayRec withoutValues = [] {
        CCustomIndicatorEvalDataArrayRec made;
        made.values = nullptr;
        return made;
    }();
    return withoutValues;
}

void InitSeriesRecFromData(CCustomIndicatorEvalDataArrayRec& rec, const CIndicatorData& data)
{
    Fresh(rec, data.GetCount());
    rec.first = data.first;
    rec.last = data.last;
}

void InitSeriesRecLike(CCustomIndicatorEvalDataArrayRec& rec, const CCustomIndicatorEvalDataArrayRec& like)
{
    Fresh(rec, like.GetCount());
    rec.first = like.first;
    rec.last = like.last;
}

void InitSeriesRecForPair(CCustomIndicatorEvalDataArrayRec& rec, const CCustomIndicatorEvalDataArrayRec& a,
                          const CCustomIndicatorEvalDataArrayRec& b)
{
    InitSeriesRecLike(rec, a);
    rec.first = std::max(a.first, b.first);
    rec.last = std::min(a.last, b.last);
}

CCustomIndicatorEvalDataArrayRec MakeConstantSeriesRec(int32_t n, BPrice value)
{
    CCustomIndicatorEvalDataArrayRec rec = RecordToFill();
    FreshToOverwrite(rec, std::max(n, int32_t(0)));
    // Filled as plain doubles, which the compiler turns into wide stores.
    std::fill_n(reinterpret_cast<double*>(rec.values->items.data()), rec.values->items.size(), value.GetScaled());
    rec.uniform = true;
    rec.first = 0;
    rec.last = n - 1;
    return rec;
}

void FillPriceFieldSeries(CCustomIndicatorEvalDataArrayRec& rec, int16_t bit, const CIndicatorData& input)
{
    const int32_t n = input.GetCount();
    FreshToOverwrite(rec, n);
    BPrice* values = rec.values->items.data();
    const CQuoteLineRec* lines = input.series.GetLines().items.data();
    // The field is chosen once, not per line, and known to the compiler in each
    // loop, so the copy is a plain strided loop without an offset to add per line.
    const auto copy = [&](auto field) {
        for (int32_t i = 0; i < n; ++i)
            values[i] = field(lines[i]);
    };
    switch (bit) {
    case vexil::kQuoteFieldOpen: copy([](const CQuoteLineRec& line) { return line.open; }); break;
    case vexil::kQuoteFieldHigh: copy([](const CQuoteLineRec& line) { return line.high; }); break;
    case vexil::kQuoteFieldLow: copy([](const CQuoteLineRec& line) { return line.low; }); break;
    case vexil::kQuoteFieldClose: copy([](const CQuoteLineRec& line) { return line.close; }); break;
    case vexil::kQuoteFieldVolume: copy([](const CQuoteLineRec& line) { return line.volume; }); break;
    default:
        for (int32_t i = 0; i < n; ++i)
            values[i] = lines[i].GetField(bit);
        break;
    }
    rec.first = 0;
    rec.last = n - 1;
}

namespace {
// The field count fixed at compile time, so the fields of a line are copied
// without a loop of their own.
template <int32_t kFields>
void CopyPriceFields(BPrice* const* to, BPrice CQuoteLineRec::* const* members, const CQuoteLineRec* lines, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        for (int32_t f = 0; f < kFields; ++f)
            to[f][i] = lines[i].*members[f];
}
} // namespace

void FillPriceFieldSeriesTogether(CCustomIndicatorEvalDataArrayRec* recs, const int16_t* bits, int32_t count,
                                  const CIndicatorData& input)
{
    constexpr int32_t kMostFields = 6;
    BPrice CQuoteLineRec::*members[kMostFields] = {};
    bool together = count >= 2 && count <= kMostFields;
    for (int32_t f = 0; together && f < count; ++f) {
        members[f] = vexil::kernel::MemberOfField(bits[f]);
        together = members[f] != nullptr;
    }
    if (!together) {
        for (int32_t f = 0; f < count; ++f)
            FillPriceFieldSeries(recs[f], bits[f], input);
        return;
    }
    const int32_t n = input.GetCount();
    BPrice* to[kMostFields] = {};
    for (int32_t f = 0; f < count; ++f) {
        FreshToOverwrite(recs[f], n);
        to[f] = recs[f].values->items.data();
        recs[f].first = 0;
        recs[f].last = n - 1;
    }
    const CQuoteLineRec* lines = input.series.GetLines().items.data();
    switch (count) {
    case 2: CopyPriceFields<2>(to, members, lines, n); break;
    case 3: CopyPriceFields<3>(to, members, lines, n); break;
    case 4: CopyPriceFields<4>(to, members, lines, n); break;
    case 5: CopyPriceFields<5>(to, members, lines, n); break;
    default: CopyPriceFields<6>(to, members, lines, n); break;
    }
}

void InitSeriesRecToFill(CCustomIndicatorEvalDataArrayRec& rec, int32_t count, int32_t from, int32_t to)
{
    FreshToOverwrite(rec, count);
    BPrice* values = rec.values->items.data();
    const int32_t n = std::max(count, int32_t(0));
    const int32_t begin = std::clamp(from, int32_t(0), n);
    const int32_t end = std::clamp(to, begin - 1, n - 1);
    std::fill(values, values + begin, BPrice());
    std::fill(values + end + 1, values + n, BPrice());
}
