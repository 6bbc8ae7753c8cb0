/*
 * Turns a formula function's id and argument list into an indicator specification, calculates it
 * and copies one field of the result into the formula's output series. BuildKind chooses the
 * specification, the field to read and, for some ids, the argument that supplies the series to
 * compute over; RunIndicatorBuiltin then puts that series in place of the input, calculates and
 * hands the result to FillBuiltinOutput. Candlestick ids take a shorter path: GetCandlePatternId
 * maps them to a pattern number and a candle price plot finds the pattern. Nothing is kept from
 * one call to the next.
 */
#include "indicators/FormulaIndicatorBuiltins.h"

#include "formula/SeriesFunctionSupport.h"
#include "foundation/BDate.h"
#include "indicators/CATRIndicatorSpec.h"
#include "indicators/CAccumulationDistributionIndicatorSpec.h"
#include "indicators/CAdvanceDeclineLineIndicatorSpec.h"
#include "indicators/CBearPowerIndicatorSpec.h"
#include "indicators/CBollingerBandsIndicatorSpec.h"
#include "indicators/CBollingerPutVolumeIndicatorSpec.h"
#include "indicators/CBullPowerIndicatorSpec.h"
#include "indicators/CCCIIndicatorSpec.h"
#include "indicators/CChaikenOscillatorIndicatorSpec.h"
#include "indicators/CDataLineIndicatorSpec.h"
#include "indicators/CDirectionalMovementIndicatorSpec.h"
#include "indicators/CEaseOfMovementIndicatorSpec.h"
#include "indicators/CForceIndexIndicatorSpec.h"
#include "indicators/CLRFIndicatorSpec.h"
#include "indicators/CMACDIndicatorSpec.h"
#include "indicators/CMFIIndicatorSpec.h"
#include "indicators/CMcClellanOscillatorIndicatorSpec.h"
#include "indicators/CMovingAverageIndicatorSpec.h"
#include "indicators/CNegativeVolumeIndexIndicatorSpec.h"
#include "indicators/CNewHighsLowsIndicatorSpec.h"
#include "indicators/COBVIndicatorSpec.h"
#include "indicators/COEXPutCallRatioIndicatorSpec.h"
#include "indicators/CParabolicsIndicatorSpec.h"
#include "indicators/CPerformanceIndicatorSpec.h"
#include "indicators/CPositiveVolumeIndexIndicatorSpec.h"
#include "indicators/CPricePlotIndicatorSpec.h"
#include "indicators/CPriceOverlayIndicatorSpec.h"
#include "indicators/CPriceVolumeTrendIndicatorSpec.h"
#include "indicators/CROCIndicatorSpec.h"
#include "indicators/CRSIIndicatorSpec.h"
#include "indicators/CRelativePerformanceIndicatorSpec.h"
#include "indicators/CSpreadIndicatorSpec.h"
#include "indicators/CStdDevIndicatorSpec.h"
#include "indicators/CStochasticsIndicatorSpec.h"
#include "indicators/CTRINIndicatorSpec.h"
#include "indicators/CTRIXIndicatorSpec.h"
#include "indicators/CUpDownVolumeIndicatorSpec.h"
#include "indicators/CVolatilityChaikensIndicatorSpec.h"
#include "indicators/CWMFIIndicatorSpec.h"
#include "indicators/CWilliamsADIndicatorSpec.h"
#include "indicators/CWilliamsRIndicatorSpec.h"
#include "indicators/CZigZagIndicatorSpec.h"

#include <cstdlib>
#include <memory>

namespace vexil {
namespace {

// The price fields of the data-line kind the three price functions use.
constexpr int32_t kMedianPrice = 8;
constexpr int32_t kTypicalPriceHLC = 9;
constexpr int32_t kWeightedClose = 11;
// Given to the kinds of ids 26 and 28 as their price field, because Close is where
// SeriesArgumentInput puts a series argument.
constexpr int32_t kPriceFieldClose = 4;

// The parsed arguments of one call.
class Arguments
{
public:
    Arguments(const ParamList& params, const KonstStore& konst) : mParams(params), mKonst(konst) {}

    // Goes through WholeBars before the cast, whereas Number hands on the constant as it is, for
    // settings that may have a fraction.
    int32_t Whole(int32_t i) const { return int32_t(WholeBars(ConstantArgument(mParams, i, mKonst))); }
    BPrice Number(int32_t i) const { return ConstantArgument(mParams, i, mKonst); }
    // There is no range check here, so a caller that turns the choice into a shift has to bound it
    // first, as ids 7 and 18 do.
    int32_t Choice(int32_t i, int32_t fallback) const { return ChoiceArgument(mParams, i, fallback); }
    // A text argument that was not given becomes an empty string instead of a read past the list.
    // The lower end is not tested, so i must not be negative.
    BCFString Text(int32_t i) const { return i < mParams.GetCount() ? mParams[i].text : BCFString(); }
    BDate Date(int32_t i) const { return StringToDate(Text(i)); }

private:
    // Held by reference, so the object must not outlive the parameter list and the constant store.
    // RunIndicatorBuiltin makes it as a temporary that ends with the BuildKind expression.
    const ParamList& mParams;
    const KonstStore& mKonst;
};

// What one call builds: the kind, the field its result is read from and, for the
// kinds that run over a series argument, that argument's position.
struct KindCall
{
    // Null when BuildKind has no case for the id; test it before use.
    std::shared_ptr<CIndicatorSpec> spec;
    int16_t field = kQuoteFieldClose;
    // -1 means that the kind computes over the formula's input as it stands.
    int32_t seriesArgument = -1;
};

template <class Kind, class... Args>
KindCall Make(Args&&... args)
{
    // The braces give just spec, so field and seriesArgument take their member defaults, Close and
    // -1. Callers change them afterwards where a kind differs.
    return KindCall{std::make_shared<Kind>(std::forward<Args>(args)...)};
}

// seriesArgument is the 0-based position in the formula call, not among the constructor arguments.
// For id 25 it is 3, behind the arguments at 0, 1 and 2, of which the last is the band choice.
template <class Kind, class... Args>
KindCall MakeOverSeries(int32_t seriesArgument, Args&&... args)
{
    KindCall call = Make<Kind>(std::forward<Args>(args)...);
    call.seriesArgument = seriesArgument;
    return call;
}

// The market-breadth kinds return their values before any running total.
template <class Kind, class... Args>
KindCall MakeWithoutTotal(Args&&... args)
{
    KindCall call = Make<Kind>(std::forward<Args>(args)...);
    call.spec->calcParams.flags[0] = 0;
    return call;
}

// The pattern's mark is read from the open-interest field, the same field that
// RunCandlePatternBuiltin reads for candlesticks.
KindCall BarPattern(int32_t pattern)
{
    KindCall call = Make<CPricePlotIndicatorSpec>(CPricePlotIndicatorSpec::kBars, pattern);
    call.field = kQuoteFieldOpenInterest;
    return call;
}

// Keywords 34..36: ticker, security type, price field, normalization, date.
template <class Kind>
KindCall OtherTicker(const Arguments& a)
{
    // A call that gives just the ticker gets security type 1, price field 4 (the same number as
    // kPriceFieldClose) and normalization 1; its date is whatever StringToDate makes of an empty
    // string.
    return Make<Kind>(a.Text(0), a.Choice(1, 1), a.Choice(2, 4), a.Choice(3, 1), a.Date(4).GetSeconds());
}

// The argument positions used here must match the order in which the formula function takes its
// parameters. An id without a case, such as the candlestick ids 44 to 61, ends in the default with
// a null spec.
KindCall BuildKind(int32_t id, const Arguments& a)
{
    switch (id) {
    case 1: return Make<CAccumulationDistributionIndicatorSpec>(a.Whole(0));
    case 2: return Make<CATRIndicatorSpec>(a.Whole(0));
    case 3: return Make<CBearPowerIndicatorSpec>(a.Whole(0));
    case 4: return Make<CBullPowerIndicatorSpec>(a.Whole(0));
    case 5: return Make<CChaikenOscillatorIndicatorSpec>(a.Whole(0), a.Whole(1));
    case 6: return Make<CCCIIndicatorSpec>(a.Whole(0));
    case 7: {
        const int32_t line = a.Choice(3, 4);
        // The line choice becomes one bit: choice 1 gives 1, choice 4 (the default) gives 1 << 3 =
        // 8. Masking with 31 keeps the shift count in 0..31, since shifting a 32-bit value by a
        // negative or larger count is undefined.
        KindCall call = Make<CDirectionalMovementIndicatorSpec>(a.Whole(0), a.Whole(1), a.Whole(2),
                                                                int32_t(1u << ((line - 1) & 31)));
        // Asks the specification which field it plots instead of deriving the field from the
        // choice a second time. The absolute value drops a negative sign before the mask serves as
        // a field code.
        call.field = int16_t(std::abs(call.spec->GetPlottedFieldMask()));
        return call;
    }
    case 8: return Make<CEaseOfMovementIndicatorSpec>(a.Whole(0));
    case 9: return Make<CForceIndexIndicatorSpec>(a.Whole(0));
    case 10: {
        KindCall call = Make<CWMFIIndicatorSpec>();
        call.field = kQuoteFieldOpenInterest;
        return call;
    }
    case 11: return Make<CDataLineIndicatorSpec>(kMedianPrice);
    case 12: return Make<CMFIIndicatorSpec>(a.Whole(0));
    case 13: return Make<CNegativeVolumeIndexIndicatorSpec>(a.Whole(0));
    case 14: return Make<COBVIndicatorSpec>(a.Whole(0));
    case 15: return Make<CParabolicsIndicatorSpec>(a.Number(0), a.Number(1), a.Number(2));
    case 16: return Make<CPositiveVolumeIndexIndicatorSpec>(a.Whole(0));
    case 17: return Make<CPriceVolumeTrendIndicatorSpec>(a.Whole(0));
    case 18: {
        KindCall call = Make<CStochasticsIndicatorSpec>(a.Whole(0), a.Whole(1), a.Whole(2));
        // Relies on the field codes from Close upward being successive bits: choice 1 reads Close,
        // choice 2 (the default) the bit above it, choice 3 the one above that. The clamp turns 0
        // into 1 and 7 into 3, so the shift stays within 0..2.
        call.field = int16_t(kQuoteFieldClose << (std::clamp(a.Choice(3, 2), 1, 3) - 1));
        return call;
    }
    case 19: return Make<CDataLineIndicatorSpec>(kTypicalPriceHLC);
    case 20: return Make<CVolatilityChaikensIndicatorSpec>(a.Whole(0), a.Whole(1));
    case 21: return Make<CDataLineIndicatorSpec>(kWeightedClose);
    case 22: return Make<CWilliamsADIndicatorSpec>();
    case 23: return Make<CWilliamsRIndicatorSpec>(a.Whole(0));
    case 24: return Make<CZigZagIndicatorSpec>(a.Number(0), a.Choice(1, 1), a.Choice(2, 2));
    case 25: {
        // Choices 1 and 2 differ just in the field read afterwards. Choice 3, the default, also
        // passes true to the constructor, so the kind knows of it before it calculates.
        const int32_t band = a.Choice(2, 3);
        KindCall call = MakeOverSeries<CBollingerBandsIndicatorSpec>(3, a.Whole(0), a.Number(1), band == 3);
        call.field = band == 1 ? kQuoteFieldHigh : band == 2 ? kQuoteFieldLow : kQuoteFieldVolume;
        return call;
    }
    case 26: return MakeOverSeries<CLRFIndicatorSpec>(2, a.Whole(0), a.Whole(1), kPriceFieldClose);
    case 27: {
        // The choice does not affect the calculation; it selects which field of the one result is
        // returned, with open interest for 3, the default.
        const int32_t line = a.Choice(3, 3);
        KindCall call = MakeOverSeries<CMACDIndicatorSpec>(4, a.Whole(0), a.Whole(1), a.Whole(2));
        call.field = line == 1 ? kQuoteFieldClose : line == 2 ? kQuoteFieldVolume : kQuoteFieldOpenInterest;
        return call;
    }
    case 28: return MakeOverSeries<CMovingAverageIndicatorSpec>(2, a.Whole(0), a.Choice(1, 1), kPriceFieldClose);
    case 29: return MakeOverSeries<CPerformanceIndicatorSpec>(2, a.Date(0), a.Choice(1, 1));
    case 30: return MakeOverSeries<CROCIndicatorSpec>(1, a.Whole(0));
    case 31: return MakeOverSeries<CRSIIndicatorSpec>(1, a.Whole(0));
    case 32: return MakeOverSeries<CStdDevIndicatorSpec>(1, a.Whole(0));
    case 33: return MakeOverSeries<CTRIXIndicatorSpec>(1, a.Whole(0));
    case 34: return OtherTicker<CPriceOverlayIndicatorSpec>(a);
    case 35: return OtherTicker<CRelativePerformanceIndicatorSpec>(a);
    case 36: return OtherTicker<CSpreadIndicatorSpec>(a);
    case 37: return MakeWithoutTotal<CAdvanceDeclineLineIndicatorSpec>(a.Text(0), a.Whole(1), a.Choice(2, 1));
    case 38: return MakeWithoutTotal<CUpDownVolumeIndicatorSpec>(a.Text(0), a.Whole(1), a.Choice(2, 1));
    case 39: return MakeWithoutTotal<CMcClellanOscillatorIndicatorSpec>(a.Text(0), a.Whole(1), a.Whole(2));
    case 40: return MakeWithoutTotal<CNewHighsLowsIndicatorSpec>(a.Text(0), a.Whole(1));
    case 41: return Make<COEXPutCallRatioIndicatorSpec>(a.Whole(0));
    case 42: return Make<CBollingerPutVolumeIndicatorSpec>(a.Whole(0));
    case 43: return Make<CTRINIndicatorSpec>(a.Text(0), a.Whole(1));
    case 62: return BarPattern(kBarPatternGap);
    case 63: return BarPattern(kBarPatternGapDown);
    case 64: return BarPattern(kBarPatternGapUp);
    case 65: return BarPattern(kBarPatternInsideDay);
    case 66: return BarPattern(kBarPatternKeyReversalDay);
    case 67: return BarPattern(kBarPatternOutsideDay);
    default: return KindCall{};
    }
}

// The input a kind with a series argument computes over: the argument in the
// Close field of lines with the input's dates. The kinds read only Close, so for
// the input's own Close (the default argument) a view of the input's lines with
// the argument's range and flag gives the same result without a copy.
CIndicatorData SeriesArgumentInput(const SeriesStore& store, int32_t id, const CIndicatorData& input)
{
    // The series id of a price field is the base plus the field code, so this recognises the plain
    // Close. Any other series is written into lines of its own by MakeOutputData.
    if (id != kPriceFieldSeriesBase + kQuoteFieldClose)
        return MakeOutputData(store, id, input);
    CIndicatorData view = input;
    // The view covers all lines, even where the input's valid range is narrower. With no lines
    // last becomes -1, and ClampRange settles the range.
    view.first = 0;
    view.last = input.GetCount() - 1;
    view.zeroIsMissing = 0;
    view.ClampRange();
    return view;
}

} // namespace

void FillBuiltinOutput(OutRec& out, const CIndicatorData& result, const CIndicatorData& input, int16_t field)
{
    // Has to come first: it prepares out.values and the range from the result, and the loop below
    // then indexes those values.
    InitSeriesRecFromData(out, result);
    // Result line i must stand for input line i. With 300 result lines against 250 input lines
    // that pairing is lost, so nothing is copied.
    if (result.GetCount() != input.GetCount())
        return;
    BVector<BPrice>& values = *out.values;
    for (int32_t i = 0; i < result.GetCount(); ++i)
        values[i] = result.series[i].GetField(field);
}

// A call that leaves out its series argument computes over the input itself, because the
// argument's position then lies beyond the parameter list.
void RunIndicatorBuiltin(const CIndicatorData& input, int32_t id, const ParamList& params, OutRec& out,
                         const KonstStore& konst, const SeriesStore& store, BMPTask* task)
{
    const KindCall call = BuildKind(id, Arguments(params, konst));
    if (!call.spec) {
        // An unknown id raises no error here: out is set up from the input and no value is written
        // into it.
        InitSeriesRecFromData(out, input);
        return;
    }
    // A series argument takes the place of the close the kind computes over.
    const CIndicatorData over = call.seriesArgument >= 0 && call.seriesArgument < params.GetCount()
                                    ? SeriesArgumentInput(store, params[call.seriesArgument].valueId, input)
                                    : input;
    // The line count is compared with that of input, not of the substituted series, because the
    // formula pairs its values with the input's lines.
    FillBuiltinOutput(out, call.spec->Calculate(over, task), input, call.field);
}

int32_t GetCandlePatternId(int32_t id, int32_t direction)
{
    struct Row
    {
        int32_t any, bullish, bearish;
    };
    // Ids 44..61; 0 where a function has no direction.
    static constexpr Row kRows[] = {
        {2, 3, 4},    {5, 0, 0},    {6, 0, 0},    {7, 0, 0},    {8, 9, 10},   {11, 0, 0},
        {12, 0, 0},   {13, 0, 0},   {14, 15, 16}, {17, 18, 19}, {20, 21, 22}, {23, 0, 0},
        {24, 0, 0},   {25, 0, 0},   {26, 0, 0},   {28, 0, 0},   {27, 0, 0},   {29, 30, 31},
    };
    // Has to precede the table access: id - 44 is then 0..17, which matches the 18 rows.
    if (id < 44 || id > 61)
        return 0;
    // Id 48 is row 4, {8, 9, 10}: direction 1 gives 9, direction 2 gives 10, anything else 8. Id
    // 45 has zeros for both directions, so direction 1 falls through to 5. Ids 59 and 60 map to 28
    // and 27, so the numbers cannot be replaced by a running count.
    const Row& row = kRows[id - 44];
    if (direction == 1 && row.bullish != 0)
        return row.bullish;
    if (direction == 2 && row.bearish != 0)
        return row.bearish;
    return row.any;
}

void RunCandlePatternBuiltin(const CIndicatorData& input, int32_t id, const ParamList& params, OutRec& out,
                             BMPTask* task)
{
    // Without an argument the direction is 3, which GetCandlePatternId treats as either direction.
    CPricePlotIndicatorSpec candles(CPricePlotIndicatorSpec::kCandles,
                                    GetCandlePatternId(id, ChoiceArgument(params, 0, 3)));
    const CIndicatorData result = candles.Calculate(input, task);
    // Passing the result as the input too makes the line-count test pass, so the pattern marks are
    // copied whatever the count.
    FillBuiltinOutput(out, result, result, kQuoteFieldOpenInterest);
}

} // namespace vexil
