#pragma once
// A scan held running for a test that looks at a running scan or uses its Cancel:
// on a busy machine a short run can end on the engine's workers before the test
// has looked, so the test holds it instead of hoping it is slow enough.

#include "foundation/BMPTask.h"
#include "quotes/CTickerID.h"
#include "scans/CDatabaseScanEngine.h"

#include <chrono>
#include <thread>

namespace vexil::test {

// Holds every run the engine starts from now on at its securities until a cancel
// or quit ends the run (a window's Cancel, or its closing): the run reads as
// running until then, and never finishes. Set before the run starts.
inline void HoldScanRuns(CDatabaseScanEngine& engine)
{
    engine.SetSecurityObserver([](const CTickerID&, BMPTask& poll) {
        for (;;) {
            // Throws once the run is being stopped, which ends it.
            poll.CheckForCommand();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
}

} // namespace vexil::test
