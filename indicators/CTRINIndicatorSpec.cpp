/*
 * Works out one market's ratio of advancing to declining issues against its ratio of up to down
 * volume, from two market-data series whose tickers are the market text plus a suffix. Calculate
 * normally hands the work to DeriveInOnePass, which walks both series by date and fills a column
 * of dates and values. With a smoothing below 1, or while a StepwiseKindsScope is active, it runs
 * the same steps over whole series instead, using spare quote fields as scratch space. Both routes
 * must agree on smoothing, date matching and the cases that give 0. The other methods set up the
 * parameters and describe them as text.
 */
#include "indicators/CTRINIndicatorSpec.h"

#include "foundation/CommonStrings.h"
#include "indicators/IndicatorKindSupport.h"
#include "indicators/KeptTickerSeries.h"
#include "indicators/VolumeBreadthSupport.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"
#include "indicators/engine/IndicatorLegends.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/KernelSupport.h"
#include "indicators/engine/MovingAverages.h"
#include "indicators/engine/RunningWindow.h"
#include "indicators/engine/SeriesKernels.h"
#include "quotes/CTickerID.h"

namespace {

// Text 0 and flag 0 are slots of two separate lists, so the equal numbers do not clash.
constexpr int32_t kTRINTextMarket = 0;
constexpr int32_t kFlagInverted = 0;
constexpr const char* kTRINDefaultMarket = "NYSE";
// The leading space belongs to the ticker: market "NYSE" gives "NYSE A/D" and "NYSE VOL".
constexpr const char* kTRINBreadthSuffix = " A/D";
constexpr const char* kTRINVolumeSuffix = " VOL";

} // namespace

// The layout comes before the defaults, because SetDefaults writes text 0 and flag 0 by index.
CTRINIndicatorSpec::CTRINIndicatorSpec()
{
    identity.typeCode = kTypeCode;
    InitCommonWithText();
    SetDefaults();
}

// Both values are stored as given, without a call to ValidateParams. A smoothing below 1 therefore
// stays in place until it is validated, and Calculate takes its stepwise route for it.
CTRINIndicatorSpec::CTRINIndicatorSpec(const BCFString& market, int32_t smoothing) : CTRINIndicatorSpec()
{
    calcParams.texts[kTRINTextMarket] = market;
    calcParams.longs[vexil::kCalcLongPeriod] = smoothing;
}

// The source can be of another kind with shorter lists. The padding makes the fixed slots exist
// that the other methods index without a check.
CTRINIndicatorSpec::CTRINIndicatorSpec(const CIndicatorSpec& source) : CIndicatorSpec(source)
{
    vexil::EnsureCommonLayout(*this, true);
}

std::shared_ptr<CIndicatorSpec> CTRINIndicatorSpec::Clone() const
{
    return std::make_shared<CTRINIndicatorSpec>(*this);
}

int32_t CTRINIndicatorSpec::GetScaleGroup() const
{
    return vexil::kScaleGroupRatio;
}

BCFString CTRINIndicatorSpec::GetName(bool shortName) const
{
    return LocalizedString(vexil::kIndicatorsTable, shortName ? "TRIN" : "TRIN (Arms Index)");
}

int32_t CTRINIndicatorSpec::GetPlottedFieldMask() const
{
    return GetFieldMaskForDisplayType(*this);
}

CIndicatorPlotLinesRec CTRINIndicatorSpec::GetDefaultHorzLines() const
{
    return GetDefaultHorzLinesFor(*this, true);
}

void CTRINIndicatorSpec::SetDefaults()
{
    vexil::CommonKindDefaults defaults;
    defaults.dark0 = {0.3f, 0.1f, 0.8f, 1.0f};
    defaults.light0 = {0.1f, 0.5f, 0.6f, 1.0f};
    defaults.dark1 = {0.8f, 0.2f, 0.1f, 1.0f};
    defaults.light1 = {0.8f, 0.1f, 0.6f, 1.0f};
    defaults.period = 10;
    vexil::SetCommonKindDefaults(*this, defaults);
    // Inverted is on from the start, so a new spec shows the volume ratio divided by the issue
    // ratio.
    calcParams.flags[kFlagInverted] = 1;
    calcParams.texts[kTRINTextMarket] = BCFString(kTRINDefaultMarket);
}

// One call corrects at most one of the three longs, so a caller that wants them all in range
// repeats it until it returns false.
bool CTRINIndicatorSpec::ValidateParams()
{
    return vexil::ClampFirstChangedLong(*this, {0, 1, 3});
}

BColorString CTRINIndicatorSpec::GetParamsText(const BRGBAColorRec& background,
                                               const CChartDualRGBARec& textColors) const
{
    BCFString body = calcParams.texts[kTRINTextMarket];
    if (calcParams.flags[kFlagInverted])
        body = body + BCFString(" ") + LocalizedString(vexil::kIndicatorsTable, "Inverted");
    // A smoothing of 1 leaves the counts as they are, so no number is shown for it.
    if (calcParams.longs[vexil::kCalcLongPeriod] > 1)
        body = body + BCFString(" ") + BCFString::FromInteger(calcParams.longs[vexil::kCalcLongPeriod]);
    return vexil::MakeBreadthParamsText(*this, body, textColors, background);
}

BColorString CTRINIndicatorSpec::GetValueText(int32_t bar, const CIndicatorData& result,
                                              const BRGBAColorRec& background, const CChartDualRGBARec&,
                                              int16_t decimals) const
{
    return vexil::MakeBarValueText(*this, bar, result, background, decimals);
}

// These must be the same two tickers that Calculate builds, so a change to a suffix or to the
// market slot has to reach both places.
void CTRINIndicatorSpec::ForEachRequiredTicker(const std::function<void(const CTickerID&)>& callback) const
{
    callback(vexil::MakeMarketDataTicker(calcParams.texts[kTRINTextMarket] + BCFString(kTRINBreadthSuffix)));
    callback(vexil::MakeMarketDataTicker(calcParams.texts[kTRINTextMarket] + BCFString(kTRINVolumeSuffix)));
}

// Walks the issues' lines once and lets the volumes' index d follow up to each date, so it relies
// on both series being in ascending date order. Nothing is stepped back: a volumes line is pushed
// into its averages once, whether or not its date is matched.
void CTRINIndicatorSpec::DeriveInOnePass(const BCFString& issuesTicker, const BCFString& volumesTicker,
                                         int16_t periodicity, vexil::KeptColumn& column) const
{
    using namespace vexil::kernel;
    const int32_t n = calcParams.longs[vexil::kCalcLongPeriod];
    const bool inverted = calcParams.flags[kFlagInverted] != 0;
    // Advancing (Open) and declining (High) issues, up (Open) and down (High) volume,
    // each smoothed with zeros missing; the volumes' averages are worked out as far as
    // the issues' lines reach for their dates. The index runs from the first to the
    // last date both have from the n-th line of each on; the issues' dates between
    // that the volumes lack hold 0 (which still counts as a value on the chart).
    const vexil::MarketDataLines issues(issuesTicker, periodicity);
    const vexil::MarketDataLines volumes(volumesTicker, periodicity);
    const CQuoteLineRec* lines = issues.lines;
    const CQuoteLineRec* other = volumes.lines;
    vexil::FieldSmoothing advancing(n, true), declining(n, true), up(n, true), down(n, true);
    // Index of the first line with n lines behind its average: a smoothing of 10 gives 9. With
    // fewer than n issues lines nothing is written and the column ends empty.
    const int64_t from = int64_t(n) - 1;
    int64_t d = 0;   // the volumes' next line to smooth
    // These keep the averages of the last volumes line pushed. They are used only when that line
    // has the date of the current issues line.
    double upVolume = 0.0, downVolume = 0.0;
    // Written in place (no call out of the loop, which would keep the averages in
    // memory), then cut to its last date the volumes have.
    vexil::SizeColumn(column, issues.count - from);
    // The raw pointers hold only as long as the columns are not resized, so the final cut waits
    // until both loops are done.
    uint32_t* const dates = column.dates.data();
    double* const values = column.values.data();
    // Slots filled so far; kept is the part of them up to the last matched date. With n = 1,
    // issues on days 1 to 5 and volumes on days 2 and 4, day 1 is skipped, days 2 to 5 are written
    // and kept ends at 3, which leaves days 2, 3 and 4.
    size_t written = 0;
    size_t kept = 0;
    // The issues' line i, its averages pushed by pushIssues and the volumes' lines up
    // to its date by pushVolumes (each pushing an Open and a High into a pair).
    const auto onLine = [&](int64_t i, auto& pushIssues, auto& pushVolumes) {
        double advances = 0.0, declines = 0.0;
        // Pushed before the early return below, because the first n - 1 lines give no index value
        // but still feed the averages.
        pushIssues(lines[i].open.GetScaled(), lines[i].high.GetScaled(), advances, declines);
        if (i < from)
            return;
        const uint32_t date = lines[i].date;
        bool matched = false;
        // The first n - 1 volumes lines are pushed whatever their date, since they cannot be
        // matched. From there on a line is taken only once the issues have reached its date, and
        // the loop stops on an equal date, so a later volumes line never enters the averages too
        // early.
        while (!matched && d < volumes.count && (d < from || other[d].date <= date))
        {
            pushVolumes(other[d].open.GetScaled(), other[d].high.GetScaled(), upVolume, downVolume);
            matched = d >= from && other[d].date == date;
            ++d;
        }
        // Until the first common date nothing is written, so the column starts on a match.
        if (!matched && written == 0)
            return;
        double value = 0.0;
        // One zero among the four averages leaves the value at 0, which also keeps zero divisors
        // out of the two quotients below.
        if (matched && !vexil::kinds::RoundsToZero(upVolume) && !vexil::kinds::RoundsToZero(downVolume) &&
            !vexil::kinds::RoundsToZero(advances) && !vexil::kinds::RoundsToZero(declines))
        {
            // Both divisors are non-zero here, so each Divide is a / b x 100000; the
            // two in the lanes of one division round as each alone.
            const vexil::kernel::QuotientPair ratios = vexil::kernel::DividePair(advances, upVolume, declines, downVolume);
            // The scale of the averages cancels out in the quotient, so it is multiplied back in
            // to give a scaled ratio like the other operands of Divide.
            const double issueRatio = ratios.first * BPrice::kScale;
            const double volumeRatio = ratios.second * BPrice::kScale;
            // With 2000 advancing, 1000 declining, 600 up and 200 down, the issue ratio is 2 and
            // the volume ratio 3. Inverted gives 3 / 2 = 1.5, otherwise the result is 2 / 3, about
            // 0.667.
            const double divisor = inverted ? issueRatio : volumeRatio;
            // A ratio can round to 0 even though its own operands do not, so the divisor needs its
            // own test.
            if (!vexil::kinds::RoundsToZero(divisor))
                value = vexil::kinds::Divide(inverted ? volumeRatio : issueRatio, divisor);
        }
        dates[written] = date;
        values[written] = value;
        ++written;
        if (matched)
            kept = written;
    };
    // The returned function holds references to the two averages, so the loop condition below sees
    // the state its pushes leave behind.
    const auto pushInto = [](vexil::FieldSmoothing& a, vexil::FieldSmoothing& b) {
        return [&a, &b](double x, double y, double& first, double& second) {
            first = a.Push(x);
            second = b.Push(y);
        };
    };
    auto pushIssues = pushInto(advancing, declining);
    auto pushVolumes = pushInto(up, down);
    // Shared by both loops: the second goes on at the line where the first stopped. The position
    // in the volumes and the write counts carry over in the same way through onLine's captures.
    int64_t i = 0;
    // One average at a time until all four have seeded (never with n = 1, which
    // copies; leading zeros seed an average later), then two by two.
    for (; i < issues.count && !(advancing.Running() && declining.Running() && up.Running() && down.Running()); ++i)
        onLine(i, pushIssues, pushVolumes);
    if (i < issues.count)
    {
        // Made only after all four averages report Running, which is what ended the first loop
        // with lines left over.
        vexil::PairedRunning issuesPair = vexil::PairedRunning::Of(advancing, declining);
        vexil::PairedRunning volumesPair = vexil::PairedRunning::Of(up, down);
        const auto pushIssuePair = [&](double x, double y, double& first, double& second) {
            issuesPair.Push(x, y, first, second);
        };
        const auto pushVolumePair = [&](double x, double y, double& first, double& second) {
            volumesPair.Push(x, y, first, second);
        };
        for (; i < issues.count; ++i)
            onLine(i, pushIssuePair, pushVolumePair);
    }
    // Drops the zero entries after the last common date. If no date matched, kept is still 0 and
    // both columns become empty.
    column.dates.resize(kept);
    column.values.resize(kept);
}

CIndicatorData CTRINIndicatorSpec::Calculate(const CIndicatorData& input, BMPTask* task)
{
    using namespace vexil::kernel;
    const BCFString& market = calcParams.texts[kTRINTextMarket];
    const BCFString issuesTicker = market + BCFString(kTRINBreadthSuffix);
    const BCFString volumesTicker = market + BCFString(kTRINVolumeSuffix);
    const int32_t n = calcParams.longs[vexil::kCalcLongPeriod];
    const bool inverted = calcParams.flags[kFlagInverted] != 0;
    // The one-pass form begins at line n - 1, so it needs a smoothing of at least 1.
    if (n >= 1 && !vexil::kinds::StepwiseKindsScope::IsActive())
        return vexil::PlaceDerivedValues(
            *this, input, task,
            {vexil::MakeMarketDataTicker(issuesTicker), vexil::MakeMarketDataTicker(volumesTicker)},
            {input.periodicity, n, inverted}, false,
            [&](vexil::KeptColumn& column) { DeriveInOnePass(issuesTicker, volumesTicker, input.periodicity, column); });
    return vexil::PlaceDerivedColumn(
        *this, input, task, {vexil::MakeMarketDataTicker(issuesTicker), vexil::MakeMarketDataTicker(volumesTicker)},
        {input.periodicity, n, inverted}, false, [&](CIndicatorData& issues, int16_t& field) {
            // Advancing (Open) and declining (High) issues, smoothed into Volume and Open Interest.
            issues = vexil::ReadMarketDataSeries(issuesTicker, input.periodicity);
            // Both fields are cleared before they take the averages, so that lines without an
            // average hold 0 and not numbers from the file.
            FillField(0.0, false, issues, vexil::kQuoteFieldVolume);
            FillField(0.0, false, issues, vexil::kQuoteFieldOpenInterest);
            // Only the second average of the pair passes true, so the start of the range moves on
            // by n - 1 once for both and not twice.
            MovingAverageByType(vexil::kMATypeExponential, n, issues, issues, vexil::kQuoteFieldOpen,
                                vexil::kQuoteFieldVolume, task, false);
            MovingAverageByType(vexil::kMATypeExponential, n, issues, issues, vexil::kQuoteFieldHigh,
                                vexil::kQuoteFieldOpenInterest, task, true);
            // Up (Open) and down (High) volume, smoothed into Low and Close.
            CIndicatorData volumes = vexil::ReadMarketDataSeries(volumesTicker, input.periodicity);
            // Low and Close serve as scratch fields here, since Open and High are still needed as
            // the inputs of the averages.
            FillField(0.0, false, volumes, vexil::kQuoteFieldLow);
            FillField(0.0, false, volumes, vexil::kQuoteFieldClose);
            MovingAverageByType(vexil::kMATypeExponential, n, volumes, volumes, vexil::kQuoteFieldOpen,
                                vexil::kQuoteFieldLow, task, false);
            MovingAverageByType(vexil::kMATypeExponential, n, volumes, volumes, vexil::kQuoteFieldHigh,
                                vexil::kQuoteFieldClose, task, true);
            // Cleared before the merge, so that a date the volumes lack keeps 0 and is passed over
            // by the zero test in the loop below.
            FillField(0.0, false, issues, vexil::kQuoteFieldLow);
            FillField(0.0, false, issues, vexil::kQuoteFieldClose);
            MergeSeriesByDate(volumes, issues, vexil::kQuoteFieldLow, vexil::kQuoteFieldLow, task, true);
            MergeSeriesByDate(volumes, issues, vexil::kQuoteFieldClose, vexil::kQuoteFieldClose, task, true);
            // Open can be reused for the index only now, after its counts have been smoothed into
            // Volume.
            FillField(0.0, false, issues, vexil::kQuoteFieldOpen);
            CQuoteLineRec* lines = MutableLinesOf(issues);
            const Walk walk = WalkOf(issues);
            for (int64_t i = walk.lo; i <= walk.hi; ++i)
            {
                CQuoteLineRec& line = lines[i];
                // A skipped line keeps the 0 just filled into Open, the same result as the
                // one-pass route gives.
                if (IsZero(line.low) || IsZero(line.close) || IsZero(line.volume) || IsZero(line.openInterest))
                    continue;
                const BPrice issueRatio = line.volume / line.openInterest;
                const BPrice volumeRatio = line.low / line.close;
                const BPrice divisor = inverted ? issueRatio : volumeRatio;
                if (!IsZero(divisor))
                    line.open = (inverted ? volumeRatio : issueRatio) / divisor;
            }
            // Tells PlaceDerivedColumn which field of the issues series holds the finished index.
            field = vexil::kQuoteFieldOpen;
        });
}
