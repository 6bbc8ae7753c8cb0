/*
 * Gives indicator kinds their common ground: numbering, copying, comparing and clamping a
 * specification, and the fallback calculation. Ids come from an atomic counter held in the process
 * context, and copies keep the id they were copied with. Calculate and MakeOutputSeries work
 * through resultStorage, which CalculateNested also lends to the inner specification. After a run
 * on a private copy, ApplyCalculatedValues carries the derived data back without touching id or
 * parameters.
 */
#include "indicators/engine/CIndicatorSpec.h"

#include "foundation/BException.h"
#include "foundation/BMPTask.h"
#include "foundation/FolderWalk.h"
#include "foundation/ProcessContext.h"
#include "indicators/engine/CIndicator.h"
#include "indicators/engine/IndicatorFactory.h"
#include "indicators/engine/ResultStorage.h"

#include <algorithm>
#include <atomic>

namespace {

// The running id of new specifications, one per process context.
struct SpecIdCounter
{
    // Relaxed ordering is enough for this counter: each fetch_add yields a distinct number, and no
    // other data is published through it.
    std::atomic<int32_t> next{1};
};

constexpr int32_t kParamLow = 1;
constexpr int32_t kParamHigh = 9999;

} // namespace

// fetch_add answers the value before the increment, so with a counter at 1 the new spec gets 1 and
// the next one 2. The defaulted copy constructor does not pass here, so copying uses up no number.
CIndicatorSpec::CIndicatorSpec()
    : id(vexil::ProcessContext::Current().Get<SpecIdCounter>().next.fetch_add(1, std::memory_order_relaxed))
{
}

CIndicatorSpec::~CIndicatorSpec() = default;

// Only a snapshot: another thread may construct a spec and take this number before the caller uses
// it.
int32_t CIndicatorSpec::PeekNextId()
{
    return vexil::ProcessContext::Current().Get<SpecIdCounter>().next.load(std::memory_order_relaxed);
}

void CIndicatorSpec::RaiseNextId(int32_t next)
{
    std::atomic<int32_t>& counter = vexil::ProcessContext::Current().Get<SpecIdCounter>().next;
    int32_t current = counter.load(std::memory_order_relaxed);
    // A failed exchange reloads current, so the loop ends once next is stored or another thread
    // has gone at least as far. With the counter at 5, next 9 stores 9, while next 3 never enters
    // the loop.
    while (current < next && !counter.compare_exchange_weak(current, next, std::memory_order_relaxed))
    {
    }
}

std::shared_ptr<CIndicatorSpec> CIndicatorSpec::Clone() const
{
    // The base class is named here, so a derived kind that kept this version would be cut down to
    // its base members and lose its overrides.
    return std::make_shared<CIndicatorSpec>(*this);
}

void CIndicatorSpec::InitCommon()
{
    ResizeLineRecs(lines, 2, CIndicatorLineRec());
    horzLines.clear();
    horzLines.push_back(CIndicatorHorzLinesRec());
    // The longs and the flag are appended without clearing, so this step expects empty calculation
    // lists; a second call would leave ten longs and shift nothing into the slots already there.
    for (int32_t i = 0; i < 5; ++i)
        calcParams.longs.push_back(0);
    calcParams.flags.push_back(0);
}

void CIndicatorSpec::InitCommonWithText()
{
    InitCommon();
    calcParams.texts.clear();
    calcParams.texts.push_back(BCFString());
}

bool CIndicatorSpec::IsEqual(const CIndicatorSpec& other) const
{
    // The id takes part, so two specs constructed separately differ even with identical settings,
    // while a clone compares equal until one of them is changed.
    return id == other.id && IsSameIdentity(identity, other.identity) && lines.IsEqual(other.lines) &&
           horzLines.IsEqual(other.horzLines) && colors.IsEqual(other.colors) &&
           displayParams.IsEqual(other.displayParams) && displayTypes.IsEqual(other.displayTypes) &&
           shifts.IsEqual(other.shifts) && normalizations.IsEqual(other.normalizations) &&
           calcParams.IsEqual(other.calcParams);
}

bool CIndicatorSpec::CalcParamsDiffer(const CIndicatorSpec& other) const
{
    // Equal counts are settled first because the loop uses one index for both lists.
    if (displayTypes.GetCount() != other.displayTypes.GetCount())
        return true;
    for (int32_t i = 0; i < displayTypes.GetCount(); ++i) {
        const CIndicatorDisplayTypeRec& a = displayTypes[i];
        const CIndicatorDisplayTypeRec& b = other.displayTypes[i];
        if (a.code1 != b.code1 || a.code2 != b.code2 || !(a.value == b.value))
            return true;
    }
    return !shifts.IsEqual(other.shifts) || !normalizations.IsEqual(other.normalizations) ||
           !calcParams.IsEqual(other.calcParams);
}

bool CIndicatorSpec::RefersToFile(Handle alias) const
{
    return !identity.fileRef.IsNull() && alias && IsSameAlias(identity.fileRef.Get(), alias);
}

// The |= operator keeps the loop going after a first change, where a short-circuiting test would
// skip later entries. Five zeros from InitCommon become 1, 1, 0, 1, 0 and the answer is true; a
// period of 20000 becomes 9999.
bool CIndicatorSpec::ClampParams()
{
    bool changed = false;
    for (const int32_t index : {vexil::kCalcLongPeriod, vexil::kCalcLongSecond, vexil::kCalcLongMALength})
        if (index < calcParams.longs.GetCount())
            changed |= ClampToRange(calcParams.longs[index], kParamLow, kParamHigh);
    return changed;
}

void CIndicatorSpec::ForEachRequiredTicker(const std::function<void(const CTickerID&)>&) const {}

bool CIndicatorSpec::ReplaceTicker(const CTickerID&, const CTickerID&)
{
    return false;
}

CIndicatorData CIndicatorSpec::Calculate(const CIndicatorData& input, BMPTask*)
{
    if (!resultStorage)
        return input.Clone();
    // The copy keeps the input's range and flags; only its series is then replaced by one taken
    // from the storage.
    CIndicatorData copy = input;
    copy.series = resultStorage->TakeCopyOf(input.series);
    return copy;
}

CIndicatorData CIndicatorSpec::MakeOutputSeries(const CIndicatorData& input) const
{
    return input.MakeOutputSeries(resultStorage.get());
}

CIndicatorData CIndicatorSpec::CalculateNested(const std::shared_ptr<CIndicatorSpec>& nested,
                                               const CIndicatorData& input) const
{
    BException::ThrowIfNull(nested.get(), vexil::kNullIndicatorSpecErr);
    // Answered before the nested kind runs, so its Calculate never sees an input without bars. The
    // range 0..-1 has a length of 0.
    if (input.GetCount() == 0) {
        CIndicatorData empty;
        empty.zeroIsMissing = input.zeroIsMissing;
        empty.periodicity = input.periodicity;
        empty.first = 0;
        empty.last = -1;
        return empty;
    }
    // This replaces whatever storage nested had, and it stays set after the call. No task is
    // handed on, so PollTask does nothing when the nested kind calls it with the task it received.
    nested->resultStorage = resultStorage;
    return nested->Calculate(input, nullptr);
}

void CIndicatorSpec::ApplyCalculatedValues(const CIndicatorSpec& calculated)
{
    docData = calculated.docData;
    calcData = calculated.calcData;
}

bool ClampToRange(int32_t& value, int32_t low, int32_t high)
{
    // Expects low <= high. With 1..9999, 0 gives 1 and true, while 50 stays 50 and gives false.
    const int32_t clamped = value < low ? low : (value > high ? high : value);
    const bool changed = clamped != value;
    value = clamped;
    return changed;
}

void PollTask(BMPTask* task)
{
    if (task)
        task->CheckForCommand();
}

std::shared_ptr<CIndicatorSpec> CIndicatorSpec::GetPricePlotSpec() const
{
    CIndicatorIdentityRec bars;
    bars.typeCode = int32_t(FourCharCode("Bars"));
    return CreateIndicatorSpec(bars, nullptr, nullptr);
}
