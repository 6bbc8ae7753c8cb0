#pragma once
// The report of one completed import job. It takes over the window that followed
// the job while it ran (document, progress or HQ/DQ document window), or the queue
// window opens it for a completed row; it closes itself once the job is removed from
// the queue. Kind 'UTIR'. Main thread only.

#include "foundation/BCFString.h"
#include "foundation/TTimer.h"
#include "textimport/CUTIJob.h"
#include "textimport/ui/UTIToolbar.h"
#include "ui/BHITextView.h"
#include "ui/BStaticText.h"
#include "ui/BWindowController.h"

#include <cstdint>

inline constexpr OSType kUTIResultsWindowKind = FourCharCode("UTIR");

class CUTIResultsWindow : public BWindowController
{
public:
    // A window of its own for a job of the queue.
    explicit CUTIResultsWindow(int32_t jobID);
    // Takes over from's window (528 wide, centred on it, as high as the report
    // needs); from is deleted once its own callback has returned. resizable: from was
    // of fixed size.
    CUTIResultsWindow(BWindowController& from, int32_t jobID, const BCFString& fileName, bool resizable = false);
    ~CUTIResultsWindow() override;

    // The open results window of the job, else nullptr.
    static CUTIResultsWindow* FindForJob(int32_t jobID);

    OSType GetKind() override { return kUTIResultsWindowKind; }
    BCFString GetNibName() override { return BCFString("UTI Results"); }
    BCFString GetNibWindowName() override { return BCFString("UTI Results"); }
    BCFString GetAutosaveName() override { return BCFString("UTIResultsWindow"); }
    BCFString GetTitle() override { return mFileName; }
    // 350 by 250 at least.
    void GetSizeLimits(Point& minimum, Point& maximum) override;
    bool IsGrowBoxTransparent() override { return false; }
    void DoWindowResized(BCarbonEvent event, WindowRef window, const Rect& oldBounds, const Rect& newBounds) override;

    int32_t GetJobID() const { return mJobID; }
    BCFString GetReportText() const { return mReportView.GetText(); }
    // The window's structure height the report needs (the content height when the job
    // is gone).
    int16_t ReportHeight();
    // Every 0.2 s: closes the window once the queue changed and the job is gone, else
    // follows its report.
    void PollRemoved(TTimer<CUTIResultsWindow>& timer);

protected:
    void DefineWidgets() override;
    void SetWidgets() override;

private:
    int16_t ReportContentHeight();
    void PlaceControls();
    // Shows the job's report as it is now, and the log note only when it is kept.
    void FollowReport(const CUTICompletedJob& job);
    void ShowLogNote(bool logKept);

    vexil::UTIToolbar mToolbar;
    BHITextView mReportView;   // 1200
    BStaticText mBottomText;   // 1100
    BCFString mFileName{""};
    int32_t mJobID = 0;
    uint64_t mLastChangeStamp = 0;
    TTimer<CUTIResultsWindow> mTimer;
};
