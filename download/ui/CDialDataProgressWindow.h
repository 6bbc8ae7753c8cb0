#pragma once
// The window of a running download session: the stage, a bar and four counters,
// polled from the task every 0.1 s, and Cancel ('CnSs'), which posts the cancel
// message. When the task is idle again it changes in place into the results window.
// Closing it only stops the polling; the session goes on. Main thread only.

#include "foundation/TTimer.h"
#include "ui/BStaticText.h"
#include "ui/BWindowController.h"

#include <array>
#include <cstdint>

class QProgressBar;

class CDialDataProgressWindow : public BWindowController
{
public:
    // Takes over opener's top-level window (nullptr: opens a window of its own).
    explicit CDialDataProgressWindow(BWindowController* opener = nullptr);
    ~CDialDataProgressWindow() override;

    OSType GetKind() override;
    BCFString GetNibName() override { return BCFString("Dial Data"); }
    BCFString GetNibWindowName() override { return BCFString("Dial Data Progress"); }
    BCFString GetAutosaveName() override { return BCFString("DialDataProgressWindow"); }
    // 393 by 136, fixed.
    void GetSizeLimits(Point& minimum, Point& maximum) override;
    // 'CnSs' cancels the session; others not handled.
    OSStatus ProcessCommand(BCarbonEvent event, const HICommand& command) override;
    OSStatus UpdateCommandStatus(BCarbonEvent event, const HICommand& command) override;

    // One poll: state (one take of the task's state lock), bar, counters; the
    // change into the results window once the task is idle. Answers whether the
    // window changed.
    bool PollOnce();
    void Poll(TTimer<CDialDataProgressWindow>& timer);
    int32_t GetLastSeenState() const { return mLastSeenState; }

protected:
    void DefineWidgets() override;
    void SetWidgets() override;

private:
    void WriteCounters(double progress);

    BStaticText mStatusLine;                // 1000
    QProgressBar* mBar = nullptr;           // 10000, owned by the window
    std::array<BStaticText, 4> mValues;     // 1201, 1301, 1401, 1501
    std::array<int32_t, 4> mShownValues{{-1, -1, -1, -1}};
    int32_t mLastSeenState = -1;
    TTimer<CDialDataProgressWindow> mTimer;
};
