#include "indicators/engine/CIndicator.h"

#include "foundation/BColorString.h"
#include "foundation/BException.h"
#include "foundation/EventTarget.h"
#include "foundation/StSemaphoreLock.h"
#include "indicators/engine/CChartDualRGBARec.h"
#include "indicators/engine/CIndicatorEngine.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/ResultStorage.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr uint32_t kBitsInput = vexil::kIndicatorInputChanged | vexil::kIndicatorResultChanging;          // 6
constexpr uint32_t kBitsResultStored = vexil::kIndicatorResultChanging | vexil::kIndicatorResultValid;    // 10
constexpr uint32_t kBitsSpecOnly = vexil::kIndicatorSpecChanged | vexil::kIndicatorResultChanging;        // 3

std::shared_ptr<CIndicatorSpec> RequireSpec(std::shared_ptr<CIndicatorSpec> spec)
{
    BException::ThrowIfNull(spec.get(), vexil::kNullIndicatorSpecErr);
    return spec;
}

// The plotted-field bits of a mask, the sign (zeros as gaps) dropped.
int32_t FieldBitsOf(int32_t signedMask)
{
    return int32_t(std::llabs(int64_t(signedMask)) & 0x7e);
}

} // namespace

CIndicator::CIndicator(std::shared_ptr<CIndicatorSpec> spec, bool createTask, BStream* stream,
                       vexil::EventTarget* target, bool recalculateAtOnce, bool keepId)
    : mTarget(target), mRecalculateAtOnce(recalculateAtOnce), mStorage(std::make_shared<vexil::ResultStorage>()),
      mSpec(RequireSpec(std::move(spec)))
{
    // No task runs yet and the spec now belongs to this indicator: read in place.
    if (stream)
        mSpec->StreamIn(*stream, keepId, true);
    if (createTask)
        CreateEngine();
}

CIndicator::CIndicator(std::shared_ptr<CIndicatorSpec> spec, const CIndicatorData& input, bool createTask,
                       BStream* stream, vexil::EventTarget* target, bool recalculateAtOnce)
    : CIndicator(std::move(spec), createTask, stream, target, recalculateAtOnce, false)
{
    SetInputData(input);
}

CIndicator::~CIndicator()
{
    // The task reads this indicator's members: it ends before any of them.
    if (mEngine)
        mEngine->StopAndWait();
    mEngine.reset();
}

void CIndicator::CreateEngine()
{
    if (!mEngine)
        mEngine = std::make_unique<CIndicatorEngine>(*this);
}

void CIndicator::SetEventTarget(vexil::EventTarget* target)
{
    std::lock_guard lock(mTargetMutex);
    mTarget = target;
}

void CIndicator::StreamInSpec(BStream& stream, bool keepId)
{
    std::shared_ptr<CIndicatorSpec> read = GetSpec()->Clone();
    read->StreamIn(stream, keepId, true);
    StSemaphoreLock specLock(mSpecSemaphore);
    if (mSpec->CalcParamsDiffer(*read)) {
        StSemaphoreLock resultLock(mResultSemaphore);
        ResetResultLocked();
    }
    mSpec = read;
}

void CIndicator::StreamOutSpec(BStream& stream) const
{
    GetSpec()->StreamOut(stream);
}

void CIndicator::SetInputData(const CIndicatorData& input)
{
    {
        StSemaphoreLock lock(mInputSemaphore);
        mInput = input;
    }
    {
        StSemaphoreLock lock(mResultSemaphore);
        ResetResultLocked();
    }
    RecalculateOrAnnounce(false, true);
}

void CIndicator::Recalculate(bool specChanged, bool inputChanged)
{
    uint32_t bits = (specChanged ? uint32_t(vexil::kIndicatorSpecChanged) : 0u) | (inputChanged ? kBitsInput : 0u);
    if (GetState() != vexil::kIndicatorNotComputed) {
        BroadcastChange(bits, false);
        return;
    }
    // The input is written only on this thread, so reading it here needs no lock.
    if (mInput.GetCount() == 0) {
        {
            StSemaphoreLock lock(mResultSemaphore);
            CIndicatorData empty = mResult;
            empty.series = CQuoteLineSeries();
            empty.first = 0;
            empty.last = -1;
            StoreResultLocked(empty);
        }
        BroadcastChange(bits | kBitsResultStored, false);
        return;
    }
    if (mEngine) {
        BroadcastChange(bits | vexil::kIndicatorResultChanging, false);
        mEngine->RequestCalculation();
        return;
    }
    CalculateAndStore(nullptr);
    BroadcastChange(bits | kBitsResultStored, false);
}

void CIndicator::RecalculateOrAnnounce(bool specChanged, bool inputChanged)
{
    if (mRecalculateAtOnce)
        Recalculate(specChanged, inputChanged);
    else
        BroadcastChange(specChanged ? kBitsSpecOnly : kBitsInput, false);
}

void CIndicator::Invalidate()
{
    {
        StSemaphoreLock specLock(mSpecSemaphore);
        StSemaphoreLock resultLock(mResultSemaphore);
        ResetResultLocked();
    }
    RecalculateOrAnnounce(true, false);
}

bool CIndicator::SetSpec(std::shared_ptr<CIndicatorSpec> spec)
{
    RequireSpec(spec);
    {
        StSemaphoreLock specLock(mSpecSemaphore);
        if (spec->IsEqual(*mSpec))
            return false;
        // Validated before the comparison, so that a value the validation changes
        // counts as a change of the calculation.
        spec->ValidateParams();
        if (mSpec->CalcParamsDiffer(*spec)) {
            StSemaphoreLock resultLock(mResultSemaphore);
            ResetResultLocked();
        }
        mSpec = std::move(spec);
    }
    RecalculateOrAnnounce(true, false);
    return true;
}

bool CIndicator::SetSpecCopy(const CIndicatorSpec& spec)
{
    return SetSpec(spec.Clone());
}

void CIndicator::StoreResult(const CIndicatorData& result)
{
    StSemaphoreLock lock(mResultSemaphore);
    StoreResultLocked(result);
}

void CIndicator::BroadcastChange(uint32_t bits, bool post)
{
    vexil::Event event(vexil::kEventClassVexil, vexil::kEventIndicatorChanged);
    event.SetUInt32(vexil::kIndicatorEventSpecId, uint32_t(GetSpec()->id));
    event.SetUInt32(vexil::kIndicatorEventChangeBits, bits);
    if (post) {
        // Held while posting so that the target cannot be replaced (and destroyed)
        // under a post from the task.
        std::lock_guard lock(mTargetMutex);
        if (mTarget)
            mTarget->Post(std::move(event));
        return;
    }
    vexil::EventTarget* target = nullptr;
    {
        std::lock_guard lock(mTargetMutex);
        target = mTarget;
    }
    if (target)
        target->Send(event);
}

std::shared_ptr<CIndicatorSpec> CIndicator::GetSpec() const
{
    StSemaphoreLock lock(mSpecSemaphore);
    return mSpec;
}

CIndicatorIdentityRec CIndicator::GetIdentity() const
{
    return GetSpec()->identity;
}

int32_t CIndicator::GetState() const
{
    StSemaphoreLock lock(mResultSemaphore);
    return mState;
}

int32_t CIndicator::GetScaleGroup() const
{
    return GetSpec()->GetScaleGroup();
}

int32_t CIndicator::GetPlottedFieldMask() const
{
    return GetSpec()->GetPlottedFieldMask();
}

int32_t CIndicator::GetScaleDataIndex() const
{
    return GetSpec()->GetScaleDataIndex();
}

std::shared_ptr<CIndicatorSpec> CIndicator::GetPricePlotSpec() const
{
    return GetSpec()->GetPricePlotSpec();
}

int32_t CIndicator::GetUpperLimit() const
{
    return GetSpec()->GetUpperLimit();
}

BColorString CIndicator::GetLegendText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors,
                                       bool shortName) const
{
    return GetSpec()->GetLegendText(background, textColors, shortName);
}

BCFString CIndicator::GetLegendPlainText(bool shortName) const
{
    const CChartDualRGBARec black;
    const BColorString legend = GetLegendText(kOpaqueBlack, black, shortName);
    // A line's swatch ("___", or "|||" for drop lines) shows its colour: plain text,
    // as menus show it, has no colours, so the swatches go and with them a ": " left
    // with nothing after it.
    const std::u16string_view all = legend.GetText().View();
    const auto isSwatch = [](std::u16string_view piece) {
        return piece.size() >= 3 && (piece.find_first_not_of(u'_') == std::u16string_view::npos ||
                                     piece.find_first_not_of(u'|') == std::u16string_view::npos);
    };
    std::u16string text;
    size_t at = 0;
    for (const BColorStringRec& run : legend.GetRuns())
    {
        const size_t length = std::min(all.size() - std::min(at, all.size()), size_t(std::max(run.length, 0)));
        const std::u16string_view piece = all.substr(std::min(at, all.size()), length);
        if (!isSwatch(piece))
            text += piece;
        at += length;
    }
    if (at < all.size())
        text += all.substr(at);
    while (!text.empty() && (text.back() == u' ' || text.back() == u':'))
        text.pop_back();
    return BCFString(text);
}

BColorString CIndicator::GetValueLegendText(int32_t bar, const BRGBAColorRec& background,
                                            const CChartDualRGBARec& textColors, int16_t decimals) const
{
    const std::shared_ptr<CIndicatorSpec> spec = GetSpec();
    StSemaphoreLock lock(mResultSemaphore);
    if (mState != vexil::kIndicatorComputed || bar < 0 || bar >= mResult.GetCount())
        return BColorString();
    return spec->GetValueLegendText(bar, mResult, background, textColors, decimals);
}

CIndicatorData CIndicator::GetResultData(int32_t index) const
{
    if (index != -1)
        return GetData(index);
    StSemaphoreLock lock(mResultSemaphore);
    return mResult;
}

CIndicatorData CIndicator::GetData(int32_t index) const
{
    const std::shared_ptr<CIndicatorSpec> spec = GetSpec();
    if (index < 0 || size_t(index) >= spec->calcData.size())
        return CIndicatorData();
    return spec->calcData[size_t(index)];
}

BCFString CIndicator::GetValuesText() const
{
    const int32_t fields = FieldBitsOf(GetPlottedFieldMask());
    CIndicatorData result;
    {
        StSemaphoreLock lock(mResultSemaphore);
        if (mState != vexil::kIndicatorComputed)
            return BCFString();
        result = mResult;
    }
    return result.series.GetLinesAsText(int16_t(fields), result.first, result.last);
}

void CIndicator::GetValueRange(int32_t firstBar, int32_t lastBar, BPrice& low, BPrice& high)
{
    low = BPrice::FromDouble(1e16);
    high = BPrice::FromDouble(-1e16);
    const bool allBars = firstBar == vexil::kAllBarsBound || lastBar == vexil::kAllBarsBound;
    const std::shared_ptr<CIndicatorSpec> spec = GetSpec();
    const int32_t signedMask = spec->GetPlottedFieldMask();
    const int32_t fields = FieldBitsOf(signedMask);
    const int32_t dataIndex = spec->GetScaleDataIndex();

    CIndicatorData data;
    int32_t state = vexil::kIndicatorNotComputed;
    uint64_t stamp = 0;
    {
        StSemaphoreLock lock(mResultSemaphore);
        if (allBars && mRangeCacheValid) {
            low = mCachedLow;
            high = mCachedHigh;
            return;
        }
        state = mState;
        stamp = mResultStamp;
        if (dataIndex == -1)
            data = mResult;
    }
    if (dataIndex != -1)
        data = GetData(dataIndex);
    if (state != vexil::kIndicatorComputed || !data.IsValidRange() || firstBar > lastBar)
        return;

    const int32_t from = std::max(firstBar, data.first);
    const int32_t to = std::min(lastBar, data.last);
    for (int32_t i = from; i <= to; ++i) {
        const CQuoteLineRec& line = data.series[i];
        for (const int16_t bit : {vexil::kQuoteFieldOpen, vexil::kQuoteFieldHigh, vexil::kQuoteFieldLow,
                                  vexil::kQuoteFieldClose, vexil::kQuoteFieldVolume, vexil::kQuoteFieldOpenInterest}) {
            if (!(fields & bit))
                continue;
            const BPrice value = line.GetField(bit);
            if (signedMask < 0 && value == BPrice())
                continue;
            if (value < low)
                low = value;
            if (value > high)
                high = value;
        }
    }
    if (allBars) {
        StSemaphoreLock lock(mResultSemaphore);
        // A result stored meanwhile makes this range stale: keep it out of the cache.
        if (stamp == mResultStamp) {
            mCachedLow = low;
            mCachedHigh = high;
            mRangeCacheValid = true;
        }
    }
}

bool CIndicator::CalculateAndStore(BMPTask* task)
{
    std::shared_ptr<CIndicatorSpec> copy;
    // Held to the end, so that a replacement can be told by the pointer.
    std::shared_ptr<CIndicatorSpec> started;
    uint64_t generation = 0;
    {
        StSemaphoreLock specLock(mSpecSemaphore);
        {
            StSemaphoreLock resultLock(mResultSemaphore);
            if (task)
                mState = vexil::kIndicatorCalculating;
            generation = mGeneration;
        }
        started = mSpec;
        copy = mSpec->Clone();
    }
    copy->resultStorage = mStorage;
    // Read after the generation: an input stored meanwhile outdates this calculation.
    CIndicatorData input;
    {
        StSemaphoreLock lock(mInputSemaphore);
        input = mInput;
    }
    const CIndicatorData output = copy->Calculate(input, task);

    StSemaphoreLock specLock(mSpecSemaphore);
    StSemaphoreLock resultLock(mResultSemaphore);
    if (generation != mGeneration)
        return false;
    if (mSpec == started && started.use_count() == 2) {
        // Only the indicator and this run hold the installed spec, and no one can take
        // it while the spec semaphore is held: the values the run derived go straight
        // into it, sparing a second copy of the whole spec on every recalculation. The
        // fence pairs with the release of the last other holder, whose reads are then over.
        std::atomic_thread_fence(std::memory_order_acquire);
        mSpec->ApplyCalculatedValues(*copy);
        StoreResultLocked(output);
        return true;
    }
    std::shared_ptr<CIndicatorSpec> updated = mSpec->Clone();
    updated->ApplyCalculatedValues(*copy);
    if (mSpec != started) {
        // Replaced while the run went on without changing the calculation (a renamed
        // document, say): the document reference and name the run read are older
        // than the replacement's, and must not bring the old ones back.
        updated->identity = mSpec->identity;
        updated->displayParams = mSpec->displayParams;
    }
    mSpec = std::move(updated);
    StoreResultLocked(output);
    return true;
}

void CIndicator::ResetResultLocked()
{
    mState = vexil::kIndicatorNotComputed;
    // No placeholder lines: readers check the state, and letting go of the old lines
    // lets the next calculation write into them.
    CIndicatorData dropped;
    dropped.zeroIsMissing = mInput.zeroIsMissing;
    dropped.periodicity = mInput.periodicity;
    dropped.first = 0;
    dropped.last = -1;
    mResult = std::move(dropped);
    mRangeCacheValid = false;
    ++mGeneration;
}

void CIndicator::StoreResultLocked(const CIndicatorData& result)
{
    mResult = result;
    mState = vexil::kIndicatorComputed;
    mRangeCacheValid = false;
    ++mResultStamp;
}

void CIndicator::SetStateAfterFailure()
{
    StSemaphoreLock lock(mResultSemaphore);
    // A result stored meanwhile (an empty input needs no task) stays valid.
    if (mState == vexil::kIndicatorCalculating)
        mState = vexil::kIndicatorNotComputed;
}
