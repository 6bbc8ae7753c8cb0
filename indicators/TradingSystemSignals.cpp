#include "indicators/TradingSystemSignals.h"

#include "formula/FormulaDocuments.h"
#include "formula/PreparedFormulaCache.h"
#include "indicators/CCustomIndicatorSpec.h"
#include "indicators/CTradingSystemRec.h"
#include "indicators/SignedPrices.h"
#include "indicators/TradingSystemCheck.h"
#include "indicators/TradingSystemParameters.h"
#include "indicators/TradingSystemStops.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/ResultStorage.h"
#include "quotes/QuoteLineFill.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// Walk states.
enum : int32_t
{
    kFlat = 0,
    kLong = 1,
    kShort = 2,
    kEnterLongClose = 4,
    kExitLongClose = 8,
    kEnterShortClose = 16,
    kExitShortClose = 32,
    kEnterLongOpen = 64,
    kExitLongOpen = 128,
    kEnterShortOpen = 256,
    kExitShortOpen = 512,
    kEnterLongLimit = 1024,
    kExitLongLimit = 2048,
    kEnterShortLimit = 4096,
    kExitShortLimit = 8192,
    kEnterLongStop = 0x4000,
    kExitLongStop = 0x8000,
    kEnterShortStop = 0x10000,
    kExitShortStop = 0x20000,
};

constexpr int32_t kOrderLivesForever = 99999999;
// Every state change on one bar moves towards waiting; this bounds the visits
// should a record ever combine settings into a cycle.
constexpr int32_t kMaxVisitsPerBar = 16;

// A stored count minus one, without overflowing on values a file may hold.
int32_t CountdownFrom(int32_t periods, int32_t add)
{
    return int32_t(std::clamp<int64_t>(int64_t(periods) + add, INT32_MIN, INT32_MAX));
}

bool Fires(const CIndicatorData& rule, int32_t j)
{
    return j < rule.GetCount() && !vexil::IsZeroPrice(rule.series[j].volume);
}

class SignalWalk
{
public:
    SignalWalk(const CIndicatorData& input, const CTradingSystemRec& system,
               const std::array<CIndicatorData, 4>& rules, CIndicatorData& signals)
        : mInput(input), mSystem(system), mRules(rules), mSignals(signals), mLines(signals.series.GetLines().items)
    {
    }

    void Run(BMPTask* task)
    {
        int32_t j = mSignals.first;
        int32_t visits = 0;
        while (j >= 0 && j <= mSignals.last) {
            if (j % 100 == 0)
                PollTask(task);
            if (const int32_t quietEnd = SkipQuietBars(j); quietEnd != j) {
                j = quietEnd;
                visits = 0;
                continue;
            }
            mAdvance = true;
            Handle(j);
            if (!mAdvance && ++visits < kMaxVisitsPerBar)
                continue;
            visits = 0;
            mCountdown = CountdownFrom(mCountdown, -1);
            if (j + 1 <= mSignals.last)
                mLines[size_t(j + 1)].open = mLines[size_t(j + 1)].close = mLines[size_t(j)].close;
            ++j;
        }
    }

private:
    // Bars from j on that only wait (flat while no entry rule fires, or holding
    // without stops while the exit rule does not), walked as Run would: the
    // countdown runs down and the position mark carries forward. Stops before
    // the next bar the task is polled on. Returns the first bar not walked.
    int32_t SkipQuietBars(int32_t j)
    {
        const CIndicatorData* watched[2] = {};
        if (mState == kFlat) {
            watched[0] = &mRules[0];
            watched[1] = &mRules[2];
        } else if ((mState == kLong || mState == kShort) && !mUsesStops) {
            watched[0] = &mRules[mState == kLong ? 1 : 3];
        } else {
            return j;
        }
        const int32_t last = mSignals.last;
        int32_t k = j;
        while (k <= last && (k == j || k % 100 != 0) &&
               !(Fires(*watched[0], k) || (watched[1] && Fires(*watched[1], k))))
            ++k;
        if (k == j)
            return j;
        const BPrice mark = mLines[size_t(j)].close;
        for (int32_t next = j + 1; next <= std::min(k, last); ++next)
            mLines[size_t(next)].open = mLines[size_t(next)].close = mark;
        mCountdown = int32_t(std::max<int64_t>(int64_t(mCountdown) - (k - j), INT32_MIN));
        return k;
    }

    CQuoteLineRec& Line(int32_t j) { return mLines[size_t(j)]; }
    // Bar j's filled copy, made when a state first looks at its prices: flat with
    // market orders and holding without stops, most bars never do.
    const CQuoteLineRec& Bar(int32_t j)
    {
        if (mFilledBar != j) {
            CopyQuoteLineFillOHL(mBar, mInput.series[j]);
            mFilledBar = j;
        }
        return mBar;
    }
    // The filled copy's Close, which the fill never changes.
    BPrice Close(int32_t j) const { return mInput.series[j].close; }
    void Again() { mAdvance = false; }

    void Enter(bool isLong, int32_t code, BPrice fill, int32_t j, bool atOpen)
    {
        const BPrice mark = isLong ? fill : -fill;
        if (atOpen)
            Line(j).open = mark;
        Line(j).close = mark;
        LogSignalEvent(code, mark, mSignals, j);
        mTrail = TradingSystemTrail();
        mState = isLong ? kLong : kShort;
    }

    void Exit(bool wasLong, int32_t code, BPrice fill, int32_t j, bool atOpen)
    {
        if (atOpen)
            Line(j).open = BPrice();
        Line(j).close = BPrice();
        LogSignalEvent(code, wasLong ? -fill : fill, mSignals, j);
        mState = kFlat;
        Again();
    }

    bool Stopped(int32_t j)
    {
        return mUsesStops &&
               CheckTradingSystemStops(mSystem, Bar(j), mInput, j, mSignals, mState, mAdvance, mTrail);
    }

    void Handle(int32_t j)
    {
        switch (mState) {
        case kFlat: return Flat(j);
        case kLong: return Holding(j, true);
        case kShort: return Holding(j, false);
        case kEnterLongClose:
        case kEnterShortClose:
            if (mCountdown <= 0)
                Enter(mState == kEnterLongClose, mState == kEnterLongClose ? 11 : 9, Close(j), j, false);
            return;
        case kExitLongClose:
        case kExitShortClose:
            if (Stopped(j) || mCountdown > 0)
                return;
            return Exit(mState == kExitLongClose, mState == kExitLongClose ? 8 : 10, Close(j), j, false);
        // An order on the open counts down to 0 on the bar it fills; one taken
        // today (counting from 0) would have needed the signal bar's own open,
        // already past, and never fills.
        case kEnterLongOpen:
        case kEnterShortOpen:
            if (mCountdown != 0)
                return;
            Enter(mState == kEnterLongOpen, mState == kEnterLongOpen ? 7 : 5, Bar(j).open, j, true);
            return Again();
        case kExitLongOpen:
        case kExitShortOpen:
            if (Stopped(j) || mCountdown != 0)
                return;
            return Exit(mState == kExitLongOpen, mState == kExitLongOpen ? 4 : 6, Bar(j).open, j, true);
        default: return PendingOrder(j);
        }
    }

    void Flat(int32_t j)
    {
        // Flat again on the bar of an exit, the new order is placed from this
        // bar. Only an entry at today's close fills on it, after at most one
        // exit, so a bar never holds more than two events.
        const bool enterLong = Fires(mRules[0], j);
        if (!enterLong && !Fires(mRules[2], j))
            return;
        const CTradingSystemExecutionRec& entry = mSystem.EntryExecution;
        if (entry.OrderType == vexil::kOrderMarketOnOpen) {
            mState = enterLong ? kEnterLongOpen : kEnterShortOpen;
            mCountdown = CountdownFrom(entry.WhenTaken, -1);
        } else if (entry.OrderType == vexil::kOrderLimitStop) {
            mState = PlaceLimitStopOrders(entry, Bar(j), enterLong, true, mCountdown, mLimit, mStop, mReturnState);
        } else {
            mState = enterLong ? kEnterLongClose : kEnterShortClose;
            mCountdown = CountdownFrom(entry.WhenTaken, -1);
            Again();
        }
    }

    void Holding(int32_t j, bool isLong)
    {
        if (Stopped(j) || !Fires(mRules[isLong ? 1 : 3], j))
            return;
        const CTradingSystemExecutionRec& exit = mSystem.ExitExecution;
        if (exit.OrderType == vexil::kOrderMarketOnOpen) {
            mState = isLong ? kExitLongOpen : kExitShortOpen;
            mCountdown = CountdownFrom(exit.WhenTaken, -1);
        } else if (exit.OrderType == vexil::kOrderLimitStop) {
            // A record that places no order leaves the position as it is.
            const int32_t pending =
                PlaceLimitStopOrders(exit, Bar(j), !isLong, false, mCountdown, mLimit, mStop, mReturnState);
            if (pending != 0)
                mState = pending;
        } else {
            mState = isLong ? kExitLongClose : kExitShortClose;
            mCountdown = CountdownFrom(exit.WhenTaken, -1);
            Again();
        }
    }

    void PendingOrder(int32_t j)
    {
        const bool entry = (mState & (kEnterLongLimit | kEnterLongStop | kEnterShortLimit | kEnterShortStop)) != 0;
        const bool buy = (mState & (kEnterLongLimit | kEnterLongStop | kExitShortLimit | kExitShortStop)) != 0;
        if (!entry && Stopped(j))
            return;
        if (mCountdown < 1) {
            mState = entry ? kFlat : mReturnState;
            return Again();
        }
        // A buy limit fills at or below its price, a buy stop at or above; sells
        // the reverse. A bar opening beyond the price fills at the open.
        const bool limitBit = (mState & (kEnterLongLimit | kExitLongLimit | kEnterShortLimit | kExitShortLimit)) != 0;
        const bool stopBit = (mState & (kEnterLongStop | kExitLongStop | kEnterShortStop | kExitShortStop)) != 0;
        const CQuoteLineRec& bar = Bar(j);
        bool limitTouched = false;
        bool stopTouched = false;
        if (limitBit && (buy ? bar.low <= mLimit : bar.high >= mLimit)) {
            limitTouched = true;
            if (buy ? bar.open < mLimit : bar.open > mLimit)
                mLimit = bar.open;
        }
        if (stopBit && (buy ? bar.high >= mStop : bar.low <= mStop)) {
            stopTouched = true;
            if (buy ? bar.open > mStop : bar.open < mStop)
                mStop = bar.open;
        }
        if (!limitTouched && !stopTouched)
            return;
        const BPrice fill = ChooseFillPrice(bar, limitTouched, stopTouched, mLimit, mStop);
        if (entry) {
            Enter(buy, buy ? 15 : 13, fill, j, false);
            return Again();
        }
        Exit(!buy, buy ? 14 : 12, fill, j, false);
    }

    const CIndicatorData& mInput;
    const CTradingSystemRec& mSystem;
    const std::array<CIndicatorData, 4>& mRules;
    CIndicatorData& mSignals;
    std::vector<CQuoteLineRec>& mLines;
    int32_t mState = kFlat;
    int32_t mCountdown = 0;
    BPrice mLimit;
    BPrice mStop;
    int32_t mReturnState = kLong;
    TradingSystemTrail mTrail;
    bool mAdvance = true;
    CQuoteLineRec mBar;
    int32_t mFilledBar = -1;
    const bool mUsesStops = UsesTradingSystemStops(mSystem);
};

} // namespace

namespace {

// An unused rule never fires: its range over input without lines (no rule fires
// beyond its lines) stands for the series of zeros EvaluateRule would make.
CIndicatorData NeverFiringRule(const CIndicatorData& input)
{
    CIndicatorData rule;
    rule.first = std::max(input.first, 0);
    rule.last = std::min(input.last, input.GetCount() - 1);
    rule.zeroIsMissing = input.zeroIsMissing;
    rule.periodicity = input.periodicity;
    return rule;
}

// What this thread last ran a rule with: its own copy of the formula text (the
// system's copy is shared by every worker of a batch, whose count of references
// would bounce between cores) and the formula as prepared, which costs about as
// much to make as a ticker's run.
struct KeptRule
{
    BCFString formula;
    vexil::PreparedFormulaCache prepared;
};
thread_local std::array<KeptRule, 4> tKeptRules;

// The rule's series for a formula whose own parameters take values, starting
// from kept when given and leaving the formula as prepared there.
CIndicatorData EvaluateRuleWith(const CIndicatorData& input, int32_t type, const BCFString& formula,
                                const BVector<BPrice>& own, BMPTask* task,
                                const std::shared_ptr<vexil::ResultStorage>& storage, KeptRule* kept)
{
    if (type == vexil::kRuleNotUsed)
        return input.MakeOutputSeries(storage.get());
    if (type != vexil::kRuleCustomFormula)
        return CIndicatorData();
    CCustomIndicatorSpec spec;
    spec.resultStorage = storage;
    if (kept && !formula.IsNull()) {
        if (kept->formula.IsNull() || kept->formula.View() != formula.View())
            kept->formula = BCFString(std::u16string(formula.View()));
        spec.SetFormulaText(kept->formula);
        spec.SetPreparedFormula(kept->prepared);
    } else {
        kept = nullptr;
        spec.SetFormulaText(formula);
    }
    const int32_t count = std::min(own.GetCount(), CCustomIndicatorSpec::kMaxLines);
    for (int32_t i = 0; i < count; ++i)
        spec.calcParams.prices[i] = own[i];
    spec.docData.longs[0] = count;
    CIndicatorData rule = spec.Calculate(input, task);
    if (kept)
        kept->prepared = spec.GetPreparedFormula();
    return rule;
}

// The signals of system over input written into result, already made as input's
// output series.
void WriteTradingSystemSignals(CIndicatorData& result, const CIndicatorData& input, const CTradingSystemRec& system,
                               const RuleParameterValues& ruleValues, BMPTask* task,
                               const std::shared_ptr<vexil::ResultStorage>& storage)
{
    if (input.last + 1 == input.first)
        return;
    PollTask(task);

    // A referring rule copies or inverts a formula rule's series, never an unused
    // rule's (a reference to one resolves to zeros of its own), so an unused rule
    // needs no lines.
    std::array<CIndicatorData, 4> rules;
    std::array<bool, 4> referring{};
    for (int32_t rule = 1; rule <= 4; ++rule) {
        const size_t r = size_t(rule - 1);
        const int32_t type = system.GetRuleType(rule);
        if (type == vexil::kRuleNotUsed) {
            rules[r] = NeverFiringRule(input);
        } else {
            rules[r] = EvaluateSystemRule(input, system, rule, ruleValues, task, storage);
            referring[r] = rules[r].GetCount() == 0;
        }
    }
    for (int32_t rule = 1; rule <= 4; ++rule)
        if (referring[size_t(rule - 1)])
            rules[size_t(rule - 1)] =
                DeriveRuleSignals(input, ResolveRuleSource(system, system.GetRuleType(rule)), rules, storage);
    for (const CIndicatorData& series : rules)
        result.IntersectRange(series);
    PollTask(task);
    if (result.first < 0 || result.last < result.first || result.last >= input.GetCount())
        return;
    SignalWalk(input, system, rules, result).Run(task);
}

} // namespace

CIndicatorData EvaluateSystemRule(const CIndicatorData& input, const CTradingSystemRec& system, int32_t rule,
                                  const RuleParameterValues& ruleValues, BMPTask* task,
                                  const std::shared_ptr<vexil::ResultStorage>& storage)
{
    const size_t r = size_t(rule - 1);
    return EvaluateRuleWith(input, system.GetRuleType(rule), system.GetRuleFormula(rule), ruleValues[r], task, storage,
                            &tKeptRules[r]);
}

RuleParameterValues GetRuleParameterValues(const CTradingSystemRec& system, const BVector<BPrice>& values)
{
    // One evaluation for the whole system: its rules' parameters, asked for once
    // for the system and again for every rule, are worked out once per formula
    // rather than by a calculation over the sample series each time.
    const vexil::ScopedFormulaEvaluation evaluation;
    BVector<BCFString> names(uint8_t(1));
    BVector<BPrice> defaults(uint8_t(1));
    CollectRuleParameters(system, names, defaults);
    for (int32_t i = 0; i < std::min(defaults.GetCount(), values.GetCount()); ++i)
        defaults[i] = values[i];
    RuleParameterValues ruleValues;
    for (int32_t rule = 1; rule <= 4; ++rule)
        if (system.GetRuleType(rule) == vexil::kRuleCustomFormula)
            ruleValues[size_t(rule - 1)] = GetFormulaParameterValues(system.GetRuleFormula(rule), names, defaults);
    return ruleValues;
}

CIndicatorData MakeTradingSystemSignals(const CIndicatorData& input, const CTradingSystemRec& system,
                                        const BVector<BPrice>& values, BMPTask* task,
                                        const std::shared_ptr<vexil::ResultStorage>& storage)
{
    CIndicatorData result = input.MakeOutputSeries(storage.get());
    if (input.last + 1 != input.first)
        WriteTradingSystemSignals(result, input, system, GetRuleParameterValues(system, values), task, storage);
    return result;
}

void MakeTradingSystemSignalsOver(CIndicatorData& signals, const CIndicatorData& input,
                                  const CTradingSystemRec& system, const RuleParameterValues& ruleValues,
                                  BMPTask* task)
{
    input.MakeOutputSeriesOver(signals);
    WriteTradingSystemSignals(signals, input, system, ruleValues, task, nullptr);
}

CIndicatorData EvaluateRule(const CIndicatorData& input, int32_t type, const BCFString& formula,
                            const BVector<BCFString>& names, const BVector<BPrice>& values, BMPTask* task,
                            const std::shared_ptr<vexil::ResultStorage>& storage)
{
    if (type != vexil::kRuleCustomFormula)
        return EvaluateRuleWith(input, type, formula, BVector<BPrice>(uint8_t(1)), task, storage, nullptr);
    return EvaluateRuleWith(input, type, formula, GetFormulaParameterValues(formula, names, values), task, storage,
                            nullptr);
}

CIndicatorData CopySeriesInto(const CIndicatorData& data, vexil::ResultStorage* storage)
{
    if (!storage)
        return data.Clone();
    CIndicatorData copy = data;
    copy.series = storage->Take(data.GetCount());
    const auto& from = data.series.GetLines().items;
    std::copy(from.begin(), from.end(), copy.series.GetLines().items.begin());
    return copy;
}

CIndicatorData DeriveRuleSignals(const CIndicatorData& input, int32_t effectiveType,
                                 const std::array<CIndicatorData, 4>& rules,
                                 const std::shared_ptr<vexil::ResultStorage>& storage)
{
    if (effectiveType >= 3 && effectiveType <= 6)
        return CopySeriesInto(rules[size_t(effectiveType - 3)], storage.get());
    if (effectiveType >= 8 && effectiveType <= 11) {
        CIndicatorData opposite = CopySeriesInto(rules[size_t(effectiveType - 8)], storage.get());
        for (CQuoteLineRec& line : opposite.series.GetLines().items)
            line.volume = BPrice::FromDouble(line.volume == 0.0 ? 1 : 0);
        return opposite;
    }
    return input.MakeOutputSeries(storage.get());
}

int32_t PlaceLimitStopOrders(const CTradingSystemExecutionRec& execution, const CQuoteLineRec& bar, bool buy,
                             bool entry, int32_t& countdown, BPrice& limitPrice, BPrice& stopPrice,
                             int32_t& returnState)
{
    if (!entry)
        returnState = buy ? kShort : kLong;
    int32_t bits = 0;
    BPrice basis;
    BPrice offset;
    if (execution.UseLimit) {
        ComputeOrderOffset(bar, execution.LimitTriggerAmt, execution.LimitTriggerType, execution.LimitTriggerBasis,
                           basis, offset);
        limitPrice = buy ? basis - offset : basis + offset;
        bits |= buy ? (entry ? kEnterLongLimit : kExitShortLimit) : (entry ? kEnterShortLimit : kExitLongLimit);
    }
    if (execution.UseStop) {
        ComputeOrderOffset(bar, execution.StopTriggerAmt, execution.StopTriggerType, execution.StopTriggerBasis,
                           basis, offset);
        stopPrice = buy ? basis + offset : basis - offset;
        bits |= buy ? (entry ? kEnterLongStop : kExitShortStop) : (entry ? kEnterShortStop : kExitLongStop);
    }
    countdown = execution.TriggerBool ? CountdownFrom(execution.TriggerPeriods, 1) : kOrderLivesForever;
    return bits;
}

void ComputeOrderOffset(const CQuoteLineRec& bar, BPrice amount, int32_t amountType, int32_t basis,
                        BPrice& basisPrice, BPrice& offset)
{
    basisPrice = basis == 1 ? bar.open : basis == 2 ? bar.high : basis == 3 ? bar.low : bar.close;
    offset = amountType == vexil::kAmountPercent
                 ? BPrice::FromDouble(basisPrice.GetDouble() * amount.GetDouble() / 100)
                 : amount;
}

BPrice ChooseFillPrice(const CQuoteLineRec& bar, bool limitTouched, bool stopTouched, BPrice limitPrice,
                       BPrice stopPrice)
{
    if (!stopTouched)
        return limitPrice;
    if (!limitTouched)
        return stopPrice;
    const BPrice toLimit = BPrice::FromScaled(std::abs((limitPrice - bar.open).GetScaled()));
    const BPrice toStop = BPrice::FromScaled(std::abs((stopPrice - bar.open).GetScaled()));
    return toLimit <= toStop ? limitPrice : stopPrice;
}

void LogSignalEvent(int32_t code, BPrice price, CIndicatorData& signals, int32_t j)
{
    CQuoteLineRec& line = signals.series.GetLines().items[size_t(j)];
    if (vexil::IsZeroPrice(line.high)) {
        line.high = price;
        line.secondWord = code;
    } else {
        line.openInterest = price;
        line.secondWord += code * 256;
    }
}
