#pragma once
// One indicator placed on a chart: owns its specification, the input series it is
// computed from and the result, and calculates on a worker task of its own (or on
// the calling thread when it has none). Every change is announced to its event
// target with the event 'IndC' (direct object: the spec's id; 'ChgT': change bits).
//
// Threads: the main thread calls every public operation; the task only calculates.
// The input, the result (with state and range cache) and the indicator spec each
// have a semaphore; the result semaphore is taken inside the spec semaphore, never
// the other way, and the input semaphore alone. The indicator spec is replaced by
// copy-and-swap: an installed specification is changed in place only while no one
// but the indicator holds it, so a pointer from GetSpec stays safe to read while it
// is held (a bare pointer taken from it holds nothing: a calculation finishing may
// change the spec under it). A specification given to the indicator belongs to it
// from then on.

#include "foundation/BMPSemaphore.h"
#include "foundation/BPrice.h"
#include "foundation/MacTypes.h"
#include "indicators/engine/CIndicatorData.h"
#include "indicators/engine/CIndicatorIdentityRec.h"

#include <cstdint>
#include <memory>
#include <mutex>

class BColorString;
class BCFString;
class BMPTask;
class BStream;
class CChartDualRGBARec;
class CIndicatorEngine;
class CIndicatorSpec;
struct BRGBAColorRec;

namespace vexil {

class EventTarget;
class ResultStorage;

// The change event and its parameters.
inline constexpr uint32_t kEventIndicatorChanged = FourCharCode("IndC");
inline constexpr OSType kIndicatorEventSpecId = FourCharCode("----");
inline constexpr OSType kIndicatorEventChangeBits = FourCharCode("ChgT");

// Change bits.
enum : uint32_t
{
    kIndicatorSpecChanged = 1,      // spec replaced, or result dropped by Invalidate
    kIndicatorResultChanging = 2,   // a calculation started or a result was stored
    kIndicatorInputChanged = 4,     // the input was replaced
    kIndicatorResultValid = 8,      // a result is now valid
};

// Calculation states.
enum : int32_t
{
    kIndicatorNotComputed = 0,
    kIndicatorCalculating = 1,
    kIndicatorComputed = 9,
};

// The BException code of a null specification.
inline constexpr int32_t kNullIndicatorSpecErr = 98765;
// A bar bound meaning "all the data" to GetValueRange (its answer is cached).
inline constexpr int32_t kAllBarsBound = 99999999;

} // namespace vexil

class CIndicator
{
public:
    // Takes spec (null throws BException 98765); with a stream reads the stored form
    // into it (keepId as given, refreshed from its document); creates the task when
    // createTask. Input and result empty, state 0. target may be null (no events).
    CIndicator(std::shared_ptr<CIndicatorSpec> spec, bool createTask, BStream* stream, vexil::EventTarget* target,
               bool recalculateAtOnce, bool keepId);
    // The nested form: the same without keeping a stored id, then SetInputData(input).
    // Without a task and with recalculateAtOnce the result is complete on return.
    CIndicator(std::shared_ptr<CIndicatorSpec> spec, const CIndicatorData& input, bool createTask,
               BStream* stream, vexil::EventTarget* target, bool recalculateAtOnce);
    // Stops the task and waits until it has ended, then releases everything.
    ~CIndicator();
    CIndicator(const CIndicator&) = delete;
    CIndicator& operator=(const CIndicator&) = delete;

    // Creates the task when there is none.
    void CreateEngine();
    bool HasEngine() const { return mEngine != nullptr; }
    // Where change events go from now on (null: none). The target must outlive the
    // indicator or be replaced first.
    void SetEventTarget(vexil::EventTarget* target);

    // Reads a stored specification into a copy of the current one and installs it;
    // when its calculation parameters differ the result is dropped (state 0).
    void StreamInSpec(BStream& stream, bool keepId);
    void StreamOutSpec(BStream& stream) const;

    // Stores the input (series shared), drops the result (state 0), then recalculates
    // at once or announces 6.
    void SetInputData(const CIndicatorData& input);
    // Starts a calculation when none is valid or running; announces what changed
    // (1 spec, 6 input; + 2 when a task starts; + 10 when a result is complete).
    // An empty input gives an empty valid result at once. Without a task a
    // BException of the calculation reaches the caller.
    void Recalculate(bool specChanged, bool inputChanged);
    // Drops the result (state 0; the quotes changed), then recalculates at once or
    // announces 3.
    void Invalidate();
    // Installs spec unless it IsEqual to the current one (false, nothing announced).
    // spec is validated first; when its calculation parameters differ the result is
    // dropped; then recalculates at once or announces 3. Null throws BException 98765.
    bool SetSpec(std::shared_ptr<CIndicatorSpec> spec);
    // SetSpec of a new copy of spec.
    bool SetSpecCopy(const CIndicatorSpec& spec);
    // Stores result as the valid result (state 9) and invalidates the range cache.
    void StoreResult(const CIndicatorData& result);
    // Sends (main thread) or posts (any thread) 'IndC' with the spec's id and bits.
    void BroadcastChange(uint32_t bits, bool post);

    // The indicator spec, taken under its semaphore.
    std::shared_ptr<CIndicatorSpec> GetSpec() const;
    // A copy of the indicator spec's identity (document alias duplicated).
    CIndicatorIdentityRec GetIdentity() const;
    int32_t GetState() const;
    int32_t GetScaleGroup() const;
    int32_t GetPlottedFieldMask() const;
    int32_t GetScaleDataIndex() const;
    // The indicator spec's price plot (see CIndicatorSpec::GetPricePlotSpec).
    std::shared_ptr<CIndicatorSpec> GetPricePlotSpec() const;
    int32_t GetUpperLimit() const;
    BColorString GetLegendText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors,
                               bool shortName) const;
    // The legend's text alone (computed on black with black text).
    BCFString GetLegendPlainText(bool shortName) const;
    // The spec's value legend for that bar of the result when the result is valid and
    // holds the bar; else an empty text.
    BColorString GetValueLegendText(int32_t bar, const BRGBAColorRec& background,
                                    const CChartDualRGBARec& textColors, int16_t decimals) const;
    // Index -1: a copy of the result; else GetData(index).
    CIndicatorData GetResultData(int32_t index) const;
    // A copy of the spec's calculated-data entry; an empty series for an index it
    // does not have.
    CIndicatorData GetData(int32_t index) const;
    // The result's valid lines with the plotted fields when the result is valid; else "".
    BCFString GetValuesText() const;
    // Lowest and highest plotted value of the bars firstBar..lastBar of the valid
    // result (or of the scale data entry); 1e16 / -1e16 when there is none. A bound
    // of kAllBarsBound answers from, or fills, a cache kept until the next result.
    void GetValueRange(int32_t firstBar, int32_t lastBar, BPrice& low, BPrice& high);
    // The storage every calculation of this indicator takes its lines from.
    const vexil::ResultStorage& GetResultStorage() const { return *mStorage; }

private:
    friend class CIndicatorEngine;

    // Calculates on a private copy of the indicator spec and, unless a change made the
    // calculation outdated meanwhile, stores the result and takes over the values the
    // copy derived. True when stored. Exceptions of the calculation pass through.
    bool CalculateAndStore(BMPTask* task);
    // After a change of the spec or the input: Recalculate when recalculating at
    // once, else announce 3 (spec) or 6 (input).
    void RecalculateOrAnnounce(bool specChanged, bool inputChanged);
    // Result semaphore held: drops the result (its lines become free for the next
    // calculation unless a caller still holds them) and outdates running calculations.
    void ResetResultLocked();
    // Result semaphore held: the valid result.
    void StoreResultLocked(const CIndicatorData& result);
    // After a failed calculation on the task: back to state 0 unless a newer result
    // was stored meanwhile.
    void SetStateAfterFailure();

    std::mutex mTargetMutex;             // guards mTarget while a post is made
    vexil::EventTarget* mTarget;
    const bool mRecalculateAtOnce;
    // Lent to each private copy. Declared before the result and the spec so that it
    // outlives them: series they held alone then reach the recycler when it goes.
    std::shared_ptr<vexil::ResultStorage> mStorage;
    std::shared_ptr<CIndicatorSpec> mSpec;   // spec semaphore
    CIndicatorData mInput;                   // input semaphore (written on the main thread only)
    int32_t mState = vexil::kIndicatorNotComputed;   // result semaphore from here on
    CIndicatorData mResult;
    uint64_t mGeneration = 0;      // advanced by every change that outdates a calculation
    uint64_t mResultStamp = 0;     // advanced by every stored result
    bool mRangeCacheValid = false;
    BPrice mCachedLow;
    BPrice mCachedHigh;
    mutable BMPSemaphore mInputSemaphore;
    mutable BMPSemaphore mResultSemaphore;
    mutable BMPSemaphore mSpecSemaphore;
    std::unique_ptr<CIndicatorEngine> mEngine;
};
