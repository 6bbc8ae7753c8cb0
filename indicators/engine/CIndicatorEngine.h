#pragma once
// The worker task of one chart indicator: waits for calculate (2222) and quit
// (1111) commands and runs the indicator's calculation on its own thread.

#include "foundation/BMPTask.h"

#include <cstdint>

class CIndicator;

class CIndicatorEngine : public BMPTask
{
public:
    // The task of indicator, which must outlive it. Its thread starts with the first
    // calculation: charts and templates are read with many indicators that are
    // discarded or never given input, and each thread costs far more than the read.
    explicit CIndicatorEngine(CIndicator& indicator);
    // Stops the task and waits without limit until it has ended.
    ~CIndicatorEngine() override;

    // Asks for a calculation (2222), starting the thread on the first request.
    void RequestCalculation();

    // The task body: 2222 runs RunCalculation, again at once while it answers 9222;
    // 1111, or a calculation ended by 9112, ends the task with 0.
    int32_t Run() override;
    // Posts 1111; a running calculation ends at its next poll.
    void RequestQuit() override;
    void Stop() { RequestQuit(); }

    // One calculation on a private copy of the indicator spec. 0 when it ran to the
    // end (its result stored and announced, or dropped when outdated meanwhile);
    // otherwise the state is back to 0 and the answer is the BException's code
    // (9222 restart, 9112 quit, 9111 or another code: not computed until the next
    // change), or kMPTaskAbortedErr for any other exception, which is logged.
    int32_t RunCalculation();

private:
    CIndicator& mIndicator;
    bool mLaunched = false;
};
