#pragma once
// What the kinds that read other tickers keep between calculations, so that a
// recalculation which finds those tickers' quote files unchanged reads nothing from
// disk and derives nothing again: the kept object lives in the indicator's result
// storage (released with the indicator) and carries the stamp of the files it came
// from and the settings it was made with.
//
// A file counts as unchanged while the ticker is still listed, the file at its path
// has the same device, inode, size and modification and status-change times, and no
// quote file was written through the read cache since. A file replaced outside the
// application twice within one tick of the file system's clock, at the same size and
// with its old inode number, goes unnoticed; so does a change that another reader of
// the shared cached file keeps from being re-read (as for every reader of the cache).

#include "indicators/KindPass.h"
#include "indicators/engine/CIndicatorData.h"
#include "quotes/QFileReadHandle.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class BCFString;
class BMPTask;
class CIndicatorSpec;
class CTickerID;

namespace vexil {

// The state of the quote files of some tickers, taken before they are read.
struct TickerFilesStamp
{
    struct File
    {
        std::string path;
        uint64_t device = 0, inode = 0;
        int64_t size = 0, modifiedNs = 0, changedNs = 0;
        bool operator==(const File&) const = default;
    };
    uint64_t cacheChanges = 0;   // the read cache's change count
    std::vector<File> files;
    bool complete = false;       // every ticker listed and its file present
    // The quotes folder the paths lie in, and the tickers (bytes and type as held)
    // they are the files of, in order.
    std::string quotesFolder;
    std::vector<TickerBytes> tickers;
    std::vector<int16_t> secTypes;
    bool operator==(const TickerFilesStamp&) const = default;
};
// The stamp of the tickers' files now; incomplete when a ticker is not listed or its
// file cannot be examined (nothing read from it may be kept then). A path the earlier
// stamp holds for the same ticker in the same quotes folder is taken from it (a
// file's path depends on nothing else); the files are examined again all the same.
TickerFilesStamp StampTickerFiles(const std::vector<CTickerID>& tickers, const TickerFilesStamp* earlier = nullptr);

// The base of every kept object: the stamp and settings it was made with.
class KeptTickerData
{
public:
    virtual ~KeptTickerData() = default;
    // Whether it was made from files in this state with these settings.
    bool Fits(const TickerFilesStamp& now, const std::vector<int64_t>& settingsNow) const
    {
        return now.complete && stamp == now && settings == settingsNow;
    }

    TickerFilesStamp stamp;
    std::vector<int64_t> settings;
};

// Takes the object that spec's result storage keeps for the kind (null when there is
// none or the spec has no storage).
std::shared_ptr<KeptTickerData> TakeKeptDataOf(const CIndicatorSpec& spec);
// The same as a T; null when the object kept is of another type.
template <class T>
std::shared_ptr<T> TakeKeptOf(const CIndicatorSpec& spec)
{
    return std::dynamic_pointer_cast<T>(TakeKeptDataOf(spec));
}
// Gives it back to spec's storage (dropped when the spec has none).
void PutKeptOf(const CIndicatorSpec& spec, std::shared_ptr<KeptTickerData> kept);

// A series a breadth kind derives from other tickers' files, as its last step lays
// it over the chart: the dates and values (scaled) of one field over its valid range.
class KeptColumn : public KeptTickerData
{
public:
    std::vector<uint32_t> dates;
    std::vector<double> values;
};

// The output of a kind whose result is one field of a series derived from the files
// of tickers, laid over the chart's dates: Close holds the derived value on every
// date both have (zeros kept as values) and the range runs from the first to the
// last of those dates; the zero-is-missing flag is cleared when clearZeroIsMissing;
// then the display type. derive (which reads the files) runs only when the files or
// settings changed since the kept column was made; it fills the series and names its
// field. When derive fails (a missing file, say) the output keeps the input's range
// with zeros, and only task signals pass.
CIndicatorData PlaceDerivedColumn(const CIndicatorSpec& spec, const CIndicatorData& input, BMPTask* task,
                                  const std::vector<CTickerID>& tickers, const std::vector<int64_t>& settings,
                                  bool clearZeroIsMissing,
                                  const std::function<void(CIndicatorData& derived, int16_t& field)>& derive);

// Fills column from derive's series and field as PlaceDerivedColumn does.
void DeriveColumnInSteps(const std::function<void(CIndicatorData& derived, int16_t& field)>& derive,
                         KeptColumn& column);

// The same when derive writes the column itself: the dates and scaled values of the
// derived field over its valid range. A kind that works its series out in one pass
// over the lines it reads writes each value once, where the steps above make a copy of
// the file's lines and pass over all of them again for every step.
CIndicatorData PlaceDerivedValues(const CIndicatorSpec& spec, const CIndicatorData& input, BMPTask* task,
                                  const std::vector<CTickerID>& tickers, const std::vector<int64_t>& settings,
                                  bool clearZeroIsMissing, const std::function<void(KeptColumn& column)>& derive);

// The lines of a ticker's quote file as ReadComparisonSeries gives them, for a
// derivation that only reads them: a daily series is the cached file's own lines,
// held (and unchanged) while this lives, where ReadComparisonSeries copies them;
// other periodicities are compressed as there. Throws what reading throws.
class TickerLines
{
public:
    TickerLines(const CTickerID& ticker, int16_t secType, int16_t periodicity);
    TickerLines(const TickerLines&) = delete;
    TickerLines& operator=(const TickerLines&) = delete;

    const CQuoteLineRec* lines = nullptr;
    int64_t count = 0;

private:
    QFileReadHandle mHandle;
    CIndicatorData mCompressed;
};
// The lines of the market-data ticker text (security type 7).
struct MarketDataLines : TickerLines
{
    MarketDataLines(const BCFString& text, int16_t periodicity);
};

// The exponential moving average of one field pushed line by line from the first line
// of a whole series, valued as the engine's average writes it (n >= 1): a period of 1
// is the field itself, as the engine copies it.
class FieldSmoothing
{
public:
    FieldSmoothing(int32_t n, bool zeroIsMissing) : mCopy(n <= 1), mAverage(std::max(n, 2), false, zeroIsMissing) {}
    [[gnu::always_inline]] double Push(double value) { return mCopy ? value : mAverage.Push(value); }
    // Whether it now takes the average's running step (seeded, and n >= 2).
    bool Running() const { return !mCopy && mAverage.Seeded(); }
    kinds::ExponentialAverage::Running Run() const { return mAverage.Run(); }

private:
    bool mCopy;
    kinds::ExponentialAverage mAverage;
};

// Two running averages (FieldSmoothing's, both Running) stepped together in the two
// lanes of one register: each product divided by 100000 for both in one packed
// division, where the scalar steps take one division each. The divider is what
// bounds the kinds that smooth several fields (a division issues every few cycles,
// while a packed one does two lanes in the same time). Each lane's multiply, divide
// and add is the IEEE operation the scalar step takes, rounded to nearest (the build
// fuses no multiply-add), in the same order: (average x keep) / 100000 + (value x
// factor) / 100000; and a lane keeps its average where its value rounds to zero
// with zeros missing, the value + 0.5 in [0, 1) as RoundsToZero tests it (NaN
// compares false in both). So both lanes hold the scalar averages' doubles, bit for bit
// (a NaN's sign aside, which no comparison sees). Written in intrinsics: with the one-series
// kinds' vector Pair, g++ made TRIN's first calculation a quarter slower.
struct PairedRunning
{
    __m128d average, keep, factor, missingMask;

    static PairedRunning Of(const FieldSmoothing& first, const FieldSmoothing& second)
    {
        const kinds::ExponentialAverage::Running a = first.Run(), b = second.Run();
        const auto mask = [](bool on) { return on ? -1 : 0; };
        return {_mm_set_pd(b.average, a.average), _mm_set_pd(b.keep, a.keep), _mm_set_pd(b.factor, a.factor),
                _mm_castsi128_pd(_mm_set_epi64x(mask(b.zeroIsMissing), mask(a.zeroIsMissing)))};
    }

    // Pushes firstValue into the first average and secondValue into the second.
    [[gnu::always_inline]] void Push(double firstValue, double secondValue, double& first, double& second)
    {
        const __m128d scale = _mm_set1_pd(BPrice::kScale);
        const __m128d values = _mm_set_pd(secondValue, firstValue);
        const __m128d kept = _mm_div_pd(_mm_mul_pd(average, keep), scale);
        const __m128d next = _mm_add_pd(kept, _mm_div_pd(_mm_mul_pd(values, factor), scale));
        const __m128d half = _mm_add_pd(values, _mm_set1_pd(0.5));
        const __m128d missing = _mm_and_pd(
            _mm_and_pd(_mm_cmpge_pd(half, _mm_setzero_pd()), _mm_cmplt_pd(half, _mm_set1_pd(1.0))), missingMask);
        average = _mm_or_pd(_mm_and_pd(missing, average), _mm_andnot_pd(missing, next));
        first = _mm_cvtsd_f64(average);
        second = _mm_cvtsd_f64(_mm_unpackhi_pd(average, average));
    }
};

// A column of count values written in place.
inline void SizeColumn(KeptColumn& column, int64_t count)
{
    column.dates.resize(size_t(std::max<int64_t>(count, 0)));
    column.values.resize(size_t(std::max<int64_t>(count, 0)));
}

// The column of a kind built on ReadSmoothedMarketData, in one pass: the market-data
// file's Open, High and Low each smoothed with zeros missing, valueOf(open, high, low)
// of the smoothed fields from the n-th line on (n >= 1), summed when sum.
template <class ValueOf>
void DeriveSmoothedMarketColumn(const BCFString& text, int16_t periodicity, int32_t n, bool sum, KeptColumn& column,
                                const ValueOf& valueOf)
{
    const MarketDataLines market(text, periodicity);
    const CQuoteLineRec* lines = market.lines;
    const int64_t from = int64_t(n) - 1;
    SizeColumn(column, market.count - from);
    FieldSmoothing opens(n, true), highs(n, true), lows(n, true);
    double total = 0.0;
    for (int64_t i = 0; i < market.count; ++i)
    {
        const double open = opens.Push(lines[i].open.GetScaled());
        const double high = highs.Push(lines[i].high.GetScaled());
        const double low = lows.Push(lines[i].low.GetScaled());
        if (i < from)
            continue;
        double value = valueOf(open, high, low);
        if (sum)
            value = total += value;
        column.dates[size_t(i - from)] = lines[i].date;
        column.values[size_t(i - from)] = value;
    }
}

// The modes of the breadth lines that net a first field (advancing issues, up volume)
// against a second (declining issues, down volume), with a third beside them
// (unchanged issues, total volume).
enum : int32_t
{
    kBreadthDifference = 1,     // first - second
    kBreadthRatioToThird = 2,   // (first - second) / third
    kBreadthRatioToActive = 3,  // (first - second) / (first + second)
};
// The breadth value of one line's smoothed fields in mode; each ratio a price
// division, 0 where its divisor rounds to 0 (and in any other mode).
inline double BreadthValue(int32_t mode, double first, double second, double third)
{
    const double net = first - second;
    if (mode == kBreadthDifference)
        return net;
    if (mode == kBreadthRatioToThird)
        return !kinds::RoundsToZero(third) ? kinds::Divide(net, third) : 0.0;
    const double active = first + second;
    if (mode == kBreadthRatioToActive && !kinds::RoundsToZero(active))
        return kinds::Divide(net, active);
    return 0.0;
}

// Walks the chart lines lo..hi (in, dates ascending) beside a source whose lines
// d..sourceEnd - 1 have ascending dates dateAt(d): matched(i, d) for each chart line
// whose date the source has (d its line of that date), unmatched(i) for every other.
// Another ticker's file usually has the chart's dates line for line (both trade on
// the same days), so the source's next line is tried first, and only a date that
// differs searches on: the walk is the search's on any dates.
template <class DateAt, class Matched, class Unmatched>
void PairByDate(const CQuoteLineRec* in, int64_t lo, int64_t hi, int64_t d, int64_t sourceEnd, const DateAt& dateAt,
                const Matched& matched, const Unmatched& unmatched)
{
    for (int64_t i = lo; i <= hi; ++i) {
        const uint32_t date = in[i].date;
        if (d < sourceEnd && dateAt(d) != date) {
            while (d < sourceEnd && dateAt(d) < date)
                ++d;
            if (d < sourceEnd && dateAt(d) != date) {
                unmatched(i);
                continue;
            }
        }
        if (d >= sourceEnd) {
            unmatched(i);
            continue;
        }
        matched(i, d);
        ++d;
    }
}

// The compressed series of a comparison ticker (ReadComparisonSeries), kept in
// spec's storage while its file and the security type and periodicity are unchanged.
// Read only: it is shared with later calculations. Throws what reading throws.
CIndicatorData KeptComparisonSeries(const CIndicatorSpec& spec, const CTickerID& ticker, int16_t secType,
                                    int16_t periodicity);

// A series of input's count lines from spec's result storage (fresh ones without),
// with input's range (clamped), flag and periodicity, its lines not yet written: the
// caller writes every line, dates included.
CIndicatorData TakeOutputLines(const CIndicatorSpec& spec, const CIndicatorData& input);

// A series with input's dates, range, flag and periodicity whose Open to Close are
// the comparison's on every date of the input's range that it has too, each line
// written once; the range then runs from the first to the last of those dates.
CIndicatorData PlaceComparisonPrices(const CIndicatorSpec& spec, const CIndicatorData& input,
                                     const CIndicatorData& comparison);

} // namespace vexil
