#pragma once
// The one window that lists the import queue: the pending jobs (the running one, the
// one waiting for the user, those behind) and, unless hidden, the completed ones,
// with the queue's state in a status line. The user pauses and resumes the queue,
// releases the next job, opens a job's own window, removes jobs and drops files in.
// Everything shown is a summary copy taken by a 0.1 s poll; every change goes
// through the queue's operations. Kind 'UTIQ'. Main thread only.

#include "foundation/BCFString.h"
#include "foundation/BDate.h"
#include "foundation/TTimer.h"
#include "textimport/CUTIJob.h"
#include "textimport/UTIDropDetector.h"
#include "textimport/ui/UTIToolbar.h"
#include "ui/BCheckbox.h"
#include "ui/BIconControl.h"
#include "ui/BStaticText.h"
#include "ui/BrowserCellGeometry.h"
#include "ui/BWindowController.h"
#include "ui/TBrowser.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

inline constexpr OSType kUTIQueueWindowKind = FourCharCode("UTIQ");

// One row of the queue window: a summary of a job, never its report.
struct CUTIJobBrowserItem
{
    int32_t id = 0;
    BCFString fileName{""};
    BDate enqueuedAt;
    BCFString settingsName{""};   // "Custom" for a job's own settings
    uint8_t completed = 0;
    int32_t result = 0;           // of a completed row
    int32_t errorCount = 0;       // of a completed row
    int32_t kind = 0;

    friend bool operator==(const CUTIJobBrowserItem& a, const CUTIJobBrowserItem& b) { return a.id == b.id; }
    // The newest job first.
    friend bool operator<(const CUTIJobBrowserItem& a, const CUTIJobBrowserItem& b) { return a.id > b.id; }
};

class CUTIQueueWindow : public BWindowController
{
public:
    CUTIQueueWindow();
    ~CUTIQueueWindow() override;

    // The open queue window brought to the front, else a new one.
    static CUTIQueueWindow* ShowUTIQueueWindow();

    OSType GetKind() override { return kUTIQueueWindowKind; }
    BCFString GetNibName() override { return BCFString("UTI Queue"); }
    BCFString GetNibWindowName() override { return BCFString("UTI Queue"); }
    BCFString GetAutosaveName() override { return BCFString("UTIQueueWindow"); }
    // 700 x 250 to 969 x 16000.
    void GetSizeLimits(Point& minimum, Point& maximum) override;
    // 'View' details of the first pending job, 'Resu' releases it, 'clea' asks to
    // remove the selected rows.
    OSStatus ProcessCommand(BCarbonEvent event, const HICommand& command) override;
    OSStatus UpdateCommandStatus(BCarbonEvent event, const HICommand& command) override;
    OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control) override;
    void DoWindowResized(BCarbonEvent event, WindowRef window, const Rect& oldBounds, const Rect& newBounds) override;
    OSStatus DoTextInput(BCarbonEvent event, UniChar character, uint8_t characterCode, uint32_t modifiers,
                         bool repeat) override;
    OSStatus DoBrowserNotification(uint32_t code, ControlRef browser, uint32_t item) override;
    OSStatus DoBrowserContextualMenu(ControlRef browser, MenuRef* menu, uint32_t* helpType, BCFString* helpText,
                                     uint32_t* selection) override;
    OSStatus DoBrowserDrawItem(ControlRef browser, uint32_t item, uint32_t property, uint32_t itemState,
                               const Rect& cell) override;
    void GetAcceptedDragFlavors(std::vector<OSType>& flavors) override;
    // The drop area: the list's bounds widened by 10 pixels left and right and by 2 at
    // top and bottom, so a drop just beside the list still lands.
    void GetDragHiliteRect(Rect& rect) override;
    // A dragged row carries its job's file (nothing when the file has gone); the
    // desktop's Trash may take it.
    OSStatus DoBrowserAddDragItem(ControlRef browser, DragRef drag, void* itemReference, uint32_t item,
                                  bool* result) override;
    // Rows dropped on the Trash leave the queue.
    OSStatus DoBrowserPostProcessDrag(ControlRef browser, DragRef drag, uint32_t dragResult) override;
    // Text files and HQ/DQ documents join the queue in drop order (detected off the
    // main thread); refused when the first eleven files hold none of them.
    OSErr DoDragReceive(DragRef drag, uint32_t itemCount) override;
    OSStatus AlertSheetOK() override;
    OSStatus DoWindowClosed(BCarbonEvent event) override;

    // Opens the one window that belongs to the job (results, HQ/DQ document, import
    // document or progress window), or brings the open one to the front.
    void ShowJobDetails(int32_t jobID);
    void ShowSelectedJobDetails();
    void ConfirmRemoveSelected();
    void RemoveSelectedJobs();
    // Enqueues dropped files (the drop's own order).
    int32_t ReceiveFiles(std::vector<std::filesystem::path> files);

    // Every 0.1 s: follows the queue's state and change stamp; enqueues detected drops.
    void PollQueue(TTimer<CUTIQueueWindow>& timer);
    TBrowser<CUTIJobBrowserItem>& GetList() { return mList; }
    BCFString GetStatusText() const { return mStatus.GetText(); }
    BCFString GetHintText() const { return mHint.GetText(); }
    // The text the status column shows for a row ("" where a bar or nothing is drawn).
    BCFString StatusCellText(const CUTIJobBrowserItem& row);
    vexil::UTIToolbar& GetToolbar() { return mToolbar; }
    bool IsDetectingDrops() { return mDrops.IsBusy(); }

protected:
    void DefineWidgets() override;
    void SetWidgets() override;

private:
    // While a drop is being enqueued the list follows the queue every this many polls
    // (about once a second).
    static constexpr int32_t kListRefreshPolls = 10;

    void UpdateStatus();
    void RebuildList();
    void EnqueueDetectedDrops();
    bool EnqueueDropped(const vexil::UTIDroppedFile& file);
    void PlaceControls();

    vexil::UTIToolbar mToolbar;
    TBrowser<CUTIJobBrowserItem> mList;   // 12000
    BIconControl mStatusIcon;             // 1010
    BStaticText mStatus;                  // 1000
    BCheckbox mPause;                     // 3000
    BCheckbox mHideCompleted;             // 3001
    BStaticText mHint;                    // 4000
    BCFString mLastJobName{""};
    TTimer<CUTIQueueWindow> mTimer;
    int32_t mLastState = 0;
    int32_t mShownState = -1;            // the status line shows this state...
    BCFString mShownLine{""};            // ...with this text
    uint64_t mLastChangeStamp = 0;
    int32_t mPollsSinceListRefresh = 0;   // while a drop is being enqueued
    BBrowserDrawInfo mDrawInfo;
    vexil::UTIDropDetector mDrops;
    // RebuildList's working copies, reused.
    std::vector<CUTIJobSummary> mPendingCopy;
    std::vector<CUTIJobSummary> mCompletedCopy;
    std::vector<CUTIJobBrowserItem> mRowsCopy;
    std::unordered_map<int32_t, DataBrowserItemID> mShownRows;
};
