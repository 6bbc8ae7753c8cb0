/*
 * Brings values from other tickers' quote files onto the lines of an indicator's input, matching
 * them by date, and keeps the prepared data so that unchanged files need not be read again. A
 * calculation takes the kept object out of the specification's result storage, stamps the tickers'
 * files and reuses the object if it fits the stamp and settings; otherwise it derives the data
 * anew. PlaceByDate then writes the output. The object goes back into storage just when the stamp
 * is complete, so a ticker that could not be stamped leads to a new derivation next time.
 */
#include "indicators/KeptTickerSeries.h"

#include "foundation/BException.h"
#include "indicators/KindPass.h"
#include "indicators/VolumeBreadthSupport.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/KernelSupport.h"
#include "indicators/engine/Periodicity.h"
#include "indicators/engine/ResultStorage.h"
#include "quotes/LineRecycler.h"
#include "quotes/CTickerID.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QFileReadCache.h"

#include <sys/stat.h>

namespace vexil {

namespace {

// A comparison ticker's compressed series as read. Its lines go back to the recycler
// when it ends unshared, so that the next indicator's read copies into mapped memory.
class KeptSeries : public KeptTickerData
{
public:
    KeptSeries() = default;
    KeptSeries(const KeptSeries&) = delete;
    KeptSeries& operator=(const KeptSeries&) = delete;
    ~KeptSeries() override
    {
        // A series handed out by KeptComparisonSeries may still share these lines. Moving them to
        // the recycler would then take them from its holder, hence the test.
        if (series.series.HoldsLinesAlone())
            LineRecycler::Shared().Give(std::move(series.series.GetLines().items));
    }

    CIndicatorData series;
};

int64_t NanosecondsOf(const struct timespec& time)
{
    // Widened before multiplying: 2 s and 5 ns give 2'000'000'005, which no longer fits 32 bits.
    return int64_t(time.tv_sec) * 1'000'000'000 + int64_t(time.tv_nsec);
}

// The dates and scaled values of field over derived's valid range.
void CopyColumn(const CIndicatorData& derived, int16_t field, KeptColumn& column)
{
    const kernel::FieldMember member = kernel::MemberOfField(field);
    const CQuoteLineRec* lines = kernel::LinesOf(derived);
    const kernel::Walk walk = kernel::WalkOf(derived);
    // A range 3..5 gives 3 entries. An empty range (hi below lo) has to give 0, since a negative
    // difference cast to size_t would ask for an enormous array.
    const size_t count = walk.hi >= walk.lo ? size_t(walk.hi - walk.lo + 1) : 0;
    column.dates.resize(count);
    column.values.resize(count);
    for (size_t k = 0; k < count; ++k) {
        const CQuoteLineRec& line = lines[size_t(walk.lo) + k];
        column.dates[k] = line.date;
        // Kept in scaled form, which is what PutLine takes when PlaceColumn writes the value back.
        column.values[k] = kernel::Read(line, member).GetScaled();
    }
}

// A series with input's dates, range, flag and periodicity, each line written once:
// on every date of the input's range that the source (count lines, dateAt(d) the
// date of its d-th, ascending) also has, put(line, date, d) writes the whole line
// with the source's fields; every other line is written blank. The range then runs
// from the first to the last of those dates. The same as a new output series followed
// by merges of the source's fields by date.
template <class DateAt, class Put>
CIndicatorData PlaceByDate(const CIndicatorSpec& spec, const CIndicatorData& input, size_t sourceCount,
                           const DateAt& dateAt, const Put& put)
{
    const int64_t count = input.GetCount();
    // The content of these lines is not relied on, so the code below writes each of them exactly
    // once: head, range and tail.
    CIndicatorData output = TakeOutputLines(spec, input);
    const kernel::Walk walk = kernel::WalkOf(output);
    const CQuoteLineRec* in = input.series.GetLines().items.data();
    CQuoteLineRec* out = output.series.GetLines().items.data();
    const int64_t lo = std::clamp<int64_t>(walk.lo, 0, count);
    const int64_t hi = std::clamp<int64_t>(walk.hi, lo - 1, count - 1);
    kinds::WriteDatedLines(in, out, 0, lo);
    int64_t firstMatch = -1;
    int64_t lastMatch = -1;
    PairByDate(
        in, lo, hi, 0, int64_t(sourceCount), dateAt,
        [&](int64_t i, int64_t d) {
            // The date comes from the input line; the source's line d supplies just the fields.
            put(out[i], in[i].date, d);
            firstMatch = firstMatch < 0 ? i : firstMatch;
            lastMatch = i;
        },
        [&](int64_t i) { kinds::WriteDatedLines(in, out, i, i + 1); });
    kinds::WriteDatedLines(in, out, hi + 1, count);
    output.first = int32_t(firstMatch);
    output.last = int32_t(lastMatch);
    // Has to follow the assignments, which may have left the range at -1..-1.
    output.ClampRange();
    return output;
}

CIndicatorData PlaceColumn(const CIndicatorSpec& spec, const CIndicatorData& input, const KeptColumn& column)
{
    const uint32_t* dates = column.dates.data();
    const double* values = column.values.data();
    return PlaceByDate(
        spec, input, column.dates.size(), [dates](int64_t d) { return dates[d]; },
        [values](CQuoteLineRec& line, uint32_t date, int64_t d) {
            // The value goes into Close, the field the display step and readers then find it in;
            // the other fields are zero.
            kinds::PutLine(line, date, 0.0, 0.0, 0.0, values[d], 0.0, 0.0);
        });
}

} // namespace

// Copies range, flag and periodicity but no dates, so the caller must write the lines itself.
// Storage, where the specification has it, supplies the lines; otherwise they are sized here.
CIndicatorData TakeOutputLines(const CIndicatorSpec& spec, const CIndicatorData& input)
{
    CIndicatorData output;
    if (spec.resultStorage)
        output.series = spec.resultStorage->Take(input.GetCount());
    else
        vexil::SizeLines(output.series.GetLines().items, size_t(input.GetCount()));
    output.first = input.first;
    output.last = input.last;
    output.zeroIsMissing = input.zeroIsMissing;
    output.periodicity = input.periodicity;
    output.ClampRange();
    return output;
}

// Returns with complete still false as soon as a ticker is unknown, its file cannot be examined or
// a BException is thrown; the lists then hold just the tickers before it. Callers may compare such
// a stamp but must not keep data under it.
TickerFilesStamp StampTickerFiles(const std::vector<CTickerID>& tickers, const TickerFilesStamp* earlier)
{
    TickerFilesStamp stamp;
    QFileReadCache& cache = QFileReadCache::GetQFileReadCache();
    // Taken first: a write that lands while the files are examined then shows as a
    // change at the next calculation.
    stamp.cacheChanges = cache.GetChangeCount();
    stamp.quotesFolder = cache.GetQuotesFolder().native();
    stamp.files.reserve(tickers.size());
    stamp.tickers.reserve(tickers.size());
    stamp.secTypes.reserve(tickers.size());
    // Paths from the earlier stamp hold just while the quotes folder is the same.
    const bool sameFolder = earlier && earlier->quotesFolder == stamp.quotesFolder;
    try {
        for (const CTickerID& ticker : tickers) {
            if (!CVadovuRurozeDB::GetVadovuRurozeDB().ContainsTicker(ticker))
                return stamp;
            const size_t k = stamp.files.size();
            TickerFilesStamp::File file;
            // The index test on files also covers tickers and secTypes, because the three lists
            // are filled together. If ticker and security type at place k are unchanged, the path
            // lookup can be skipped; the file itself is still examined.
            if (sameFolder && k < earlier->files.size() && earlier->tickers[k] == ticker.GetTickerBytes() &&
                earlier->secTypes[k] == ticker.GetSecType())
                file.path = earlier->files[k].path;
            else
                file.path = cache.GetQuoteFilePath(ticker, false).string();
            struct stat info {};
            if (::stat(file.path.c_str(), &info) != 0)
                return stamp;
            // Size and modification time alone can match after a replacement; device, inode and
            // status-change time help tell the new file from the old one.
            file.device = uint64_t(info.st_dev);
            file.inode = uint64_t(info.st_ino);
            file.size = int64_t(info.st_size);
            file.modifiedNs = NanosecondsOf(info.st_mtim);
            file.changedNs = NanosecondsOf(info.st_ctim);
            // These three appends belong together: position k must mean the same ticker in each
            // list, or the path reuse above would pair a ticker with another's file.
            stamp.files.push_back(std::move(file));
            stamp.tickers.push_back(ticker.GetTickerBytes());
            stamp.secTypes.push_back(ticker.GetSecType());
        }
    } catch (const BException&) {
        return stamp;
    }
    // Reached after the whole list has been stamped; an empty list counts as complete too.
    stamp.complete = true;
    return stamp;
}

std::shared_ptr<KeptTickerData> TakeKeptDataOf(const CIndicatorSpec& spec)
{
    if (!spec.resultStorage)
        return nullptr;
    // The cast checks nothing at run time, so whatever is stored under this type code must derive
    // from KeptTickerData. The slot is found by type code alone.
    return std::static_pointer_cast<KeptTickerData>(spec.resultStorage->TakeKept(spec.GetTypeCode()));
}

void PutKeptOf(const CIndicatorSpec& spec, std::shared_ptr<KeptTickerData> kept)
{
    // Without storage the object is released on return, and the next calculation derives its data
    // again.
    if (spec.resultStorage)
        spec.resultStorage->PutKept(spec.GetTypeCode(), std::move(kept));
}

CIndicatorData PlaceDerivedValues(const CIndicatorSpec& spec, const CIndicatorData& input, BMPTask* task,
                                  const std::vector<CTickerID>& tickers, const std::vector<int64_t>& settings,
                                  bool clearZeroIsMissing, const std::function<void(KeptColumn& column)>& derive)
{
    PollTask(task);
    std::shared_ptr<KeptColumn> kept = TakeKeptOf<KeptColumn>(spec);
    // Stamped before derive reads the files. A write during the derivation then leaves the older
    // stamp on the data, so the next calculation sees a difference and derives again.
    const TickerFilesStamp stamp = StampTickerFiles(tickers, kept ? &kept->stamp : nullptr);
    if (!kept || !kept->Fits(stamp, settings)) {
        // Drops the outdated data first; kept stays null unless derive finishes, which the test
        // below uses to recognise a failure.
        kept.reset();
        auto made = std::make_shared<KeptColumn>();
        RunDroppingErrors(task, [&] {
            derive(*made);
            kept = made;
        });
        // After a dropped error the specification's plain output series is returned and nothing is
        // put into storage.
        if (!kept)
            return spec.MakeOutputSeries(input);
        kept->stamp = stamp;
        kept->settings = settings;
    }
    CIndicatorData output = PlaceColumn(spec, input, *kept);
    if (clearZeroIsMissing)
        output.zeroIsMissing = 0;
    // Runs after the flag is settled and on the output alone, so the kept column stays independent
    // of the display type. An error dropped here still returns the output.
    RunDroppingErrors(task, [&] { ApplyCommonDisplayType(spec, output, task); });
    if (stamp.complete)
        PutKeptOf(spec, std::move(kept));
    return output;
}

CIndicatorData PlaceDerivedColumn(const CIndicatorSpec& spec, const CIndicatorData& input, BMPTask* task,
                                  const std::vector<CTickerID>& tickers, const std::vector<int64_t>& settings,
                                  bool clearZeroIsMissing,
                                  const std::function<void(CIndicatorData& derived, int16_t& field)>& derive)
{
    // Wraps a derivation that produces a whole series, so the keeping and placing is done in one
    // place.
    return PlaceDerivedValues(spec, input, task, tickers, settings, clearZeroIsMissing,
                              [&](KeptColumn& column) { DeriveColumnInSteps(derive, column); });
}

void DeriveColumnInSteps(const std::function<void(CIndicatorData& derived, int16_t& field)>& derive,
                         KeptColumn& column)
{
    CIndicatorData derived;
    // Close unless derive names another field through its reference parameter.
    int16_t field = kQuoteFieldClose;
    derive(derived, field);
    // The column receives its own dates and values, which is why the lines may be given away
    // below.
    CopyColumn(derived, field, column);
    // The next indicator's read then copies into memory already mapped.
    if (derived.series.HoldsLinesAlone())
        LineRecycler::Shared().Give(std::move(derived.series.GetLines().items));
}

TickerLines::TickerLines(const CTickerID& ticker, int16_t secType, int16_t periodicity) : mHandle(ticker)
{
    const CQuoteLineSeries& file = mHandle->lines;
    // Daily lines are used in place, without a copy, so the handle must stay held as long as lines
    // is in use. An empty file goes the other way, through compression.
    if (periodicity == kPeriodicityDaily && file.GetCount() > 0) {
        lines = file.GetLines().items.data();
        count = file.GetCount();
        return;
    }
    mCompressed.series = CompressToPeriodicity(file, periodicity, secType, 0, false, nullptr);
    // Allowed just here, once compression has read the file; the reference above must not be used
    // afterwards. From now on lines points into mCompressed.
    mHandle.Release();
    lines = mCompressed.series.GetLines().items.data();
    count = mCompressed.GetCount();
}

MarketDataLines::MarketDataLines(const BCFString& text, int16_t periodicity)
    : TickerLines(MakeMarketDataTicker(text), kSecTypeMarketData, periodicity)
{
}

// Keeps the compressed series itself instead of a derived column. Errors from reading are not
// caught here, unlike in PlaceDerivedValues.
CIndicatorData KeptComparisonSeries(const CIndicatorSpec& spec, const CTickerID& ticker, int16_t secType,
                                    int16_t periodicity)
{
    std::shared_ptr<KeptSeries> kept = TakeKeptOf<KeptSeries>(spec);
    const TickerFilesStamp stamp = StampTickerFiles({ticker}, kept ? &kept->stamp : nullptr);
    const std::vector<int64_t> settings{secType, periodicity};
    if (!kept || !kept->Fits(stamp, settings)) {
        kept = std::make_shared<KeptSeries>();
        kept->series = ReadComparisonSeries(ticker, secType, periodicity);
        kept->stamp = stamp;
        kept->settings = settings;
    }
    // Copied before kept is moved away, so the caller gets the series whether or not it is kept.
    const CIndicatorData series = kept->series;
    if (stamp.complete)
        PutKeptOf(spec, std::move(kept));
    return series;
}

CIndicatorData PlaceComparisonPrices(const CIndicatorSpec& spec, const CIndicatorData& input,
                                     const CIndicatorData& comparison)
{
    const kernel::Walk walk = kernel::WalkOf(comparison);
    const CQuoteLineRec* lines = kernel::LinesOf(comparison) + std::max<int64_t>(walk.lo, 0);
    const size_t count = walk.hi >= walk.lo ? size_t(walk.hi - walk.lo + 1) : 0;
    return PlaceByDate(
        spec, input, count, [lines](int64_t d) { return lines[d].date; },
        [lines](CQuoteLineRec& line, uint32_t date, int64_t d) {
            // The four prices are carried over, while volume and open interest are written as
            // zero.
            const CQuoteLineRec& from = lines[d];
            kinds::PutLine(line, date, from.open.GetScaled(), from.high.GetScaled(), from.low.GetScaled(),
                           from.close.GetScaled(), 0.0, 0.0);
        });
}

} // namespace vexil
