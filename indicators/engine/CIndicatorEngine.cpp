/*
 * Hands calculation requests to a worker thread and turns the outcome of each calculation into a
 * return code. RequestCalculation and RequestQuit post commands from outside; Run, on the worker,
 * leaves the waiting to ServeRunRequests and supplies RunCalculation as the work to do.
 */
#include "indicators/engine/CIndicatorEngine.h"

#include "foundation/BException.h"
#include "foundation/ErrorTexts.h"
#include "foundation/MPDuration.h"
#include "indicators/engine/CIndicator.h"

#include <exception>

CIndicatorEngine::CIndicatorEngine(CIndicator& indicator) : mIndicator(indicator) {}

void CIndicatorEngine::RequestCalculation()
{
    // Posted before the launch, so the command is already queued when a new thread starts.
    GetCommandQueue().Notify(vexil::kTaskRunCommand);
    if (!mLaunched) {
        mLaunched = true;
        Launch();
    }
}

CIndicatorEngine::~CIndicatorEngine()
{
    // The wait belongs in this destructor: the thread uses mIndicator and this class's Run, which
    // are gone once the base destructor begins.
    StopAndWait();
}

int32_t CIndicatorEngine::Run()
{
    return ServeRunRequests([this] { return RunCalculation(); });
}

void CIndicatorEngine::RequestQuit()
{
    GetCommandQueue().Notify(vexil::kTaskQuitCommand);
}

int32_t CIndicatorEngine::RunCalculation()
{
    try {
        // False means there is no result to announce; that still counts as a normal end and
        // answers 0.
        if (mIndicator.CalculateAndStore(this))
            mIndicator.BroadcastChange(vexil::kIndicatorResultChanging | vexil::kIndicatorResultValid, true);
        return 0;
    } catch (const BException& e) {
        mIndicator.SetStateAfterFailure();
        return e.GetCode();
    } catch (const std::exception& e) {
        // A kind's fault must not end the task: the indicator stays not computed and
        // the next change calculates again.
        mIndicator.SetStateAfterFailure();
        LogMessage(BCFString("Exception caught in CIndicatorEngine: ") + BCFString::FromUTF8(e.what()), true);
    } catch (...) {
        mIndicator.SetStateAfterFailure();
        LogMessage(BCFString("Exception caught in CIndicatorEngine"), true);
    }
    return vexil::kMPTaskAbortedErr;
}
