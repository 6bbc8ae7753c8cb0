#pragma once
// The window of one text file opened for import: the file's first text, its import
// settings with undo, and Start or Cancel Import. While its job waits in the queue it
// follows it every 0.1 s; when the job starts the same window becomes the progress
// window, and once completed the results window. Closing it leaves a queued job
// alone. Kind 'UTID'. Main thread only.

#include "foundation/BCFString.h"
#include "foundation/TTimer.h"
#include "textimport/CUTISettingsRec.h"
#include "textimport/ui/CUTIFieldsButton.h"
#include "textimport/ui/UTIToolbar.h"
#include "ui/BCheckbox.h"
#include "ui/BHITextView.h"
#include "ui/BPopupMenu.h"
#include "ui/BStaticText.h"
#include "ui/BWindowController.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>

inline constexpr OSType kUTIDocumentWindowKind = FourCharCode("UTID");

class CUTIDocumentWindow : public BWindowController
{
public:
    // A file opened for import, with the default saved settings and its own header;
    // no job yet.
    explicit CUTIDocumentWindow(const std::filesystem::path& file);
    // The window of a queued job (the queue window); a job no longer known leaves
    // the window not queued.
    explicit CUTIDocumentWindow(int32_t jobID);
    ~CUTIDocumentWindow() override;

    // The open document window of the job, else nullptr.
    static CUTIDocumentWindow* FindForJob(int32_t jobID);

    OSType GetKind() override { return kUTIDocumentWindowKind; }
    BCFString GetNibName() override { return BCFString("UTI Document"); }
    BCFString GetNibWindowName() override { return BCFString("UTI Document"); }
    BCFString GetAutosaveName() override { return BCFString("UTIDocumentWindow"); }
    BCFString GetTitle() override { return mFileName; }
    // 673 wide; 465 to 16000 high.
    void GetSizeLimits(Point& minimum, Point& maximum) override;
    // Holiday, mapping and saved-settings changes rebuild their pop-ups.
    void ReceiveMessage(MessageT message, int32_t size, void* parameter) override;
    void DidCreateWindow() override;
    // 'StIm' starts (or releases) the job, 'CnIm' cancels it, 'AdjF' and 'SkLi' open
    // their sheets.
    OSStatus ProcessCommand(BCarbonEvent event, const HICommand& command) override;
    OSStatus UpdateCommandStatus(BCarbonEvent event, const HICommand& command) override;
    // Every control change is one "Change Settings" step.
    OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control) override;
    void DoChildSheetResult(int32_t result, OSType kind) override;
    void DoWindowResized(BCarbonEvent event, WindowRef window, const Rect& oldBounds, const Rect& newBounds) override;

    // The action's work: takes the name and settings, refills the controls and hands
    // the settings to the queued job (redo: refill first; undo: the queue first).
    void ApplySettings(const BCFString& name, const CUTISettingsRec& settings, bool redo);
    void StartImport();
    // Every 0.1 s: follows the job (see the class comment).
    void PollJob(TTimer<CUTIDocumentWindow>& timer);

    int32_t GetJobID() const { return mJobID; }
    int32_t GetDocState() const { return mState; }
    const BCFString& GetFileName() const { return mFileName; }
    const BCFString& GetSettingsName() const { return mSettingsName; }
    const CUTISettingsRec& GetSettings() const { return mSettings; }
    BCFString GetStatusText() const { return mStatus.GetText(); }
    BCFString GetLineCountText() const { return mLineCount.GetText(); }
    BCFString GetPreviewText() const { return mPreview.GetText(); }
    vexil::UTIToolbar& GetToolbar() { return mToolbar; }

protected:
    void DefineWidgets() override;
    void SetWidgets() override;

private:
    void CommonOpening();
    void LoadPreview();
    void RefillControls();
    void RebuildSettingsMenu();
    // True when the file named in the settings went and its filter was switched off.
    bool RebuildFileMenu(bool holidays);
    void SetStartItem(bool start);
    void WriteQueuedStatus();
    void UpdateStatus();
    void WriteStatus(const BCFString& text);
    void AddEdit(const BCFString& oldName, const CUTISettingsRec& oldSettings);
    void StartTimer(EventTimerInterval firstDelay);
    void PlaceControls();

    vexil::UTIToolbar mToolbar;
    BStaticText mStatus;                        // 1000
    BStaticText mLineCount;                     // 4000
    BHITextView mPreview;                       // 12000
    BPopupMenu mSettingsMenu;                   // 3500
    std::array<CUTIFieldsButton, 13> mButtons;  // 3430 the delimiter, 3431..3442 the columns
    std::array<BPopupMenu, 3> mActions;         // 3110..3112
    std::array<BCheckbox, 6> mBoxes;            // 3120..3123, 3210, 3211
    BControl mSkipLinesButton;                  // 3130
    BControl mAdjustButton;                     // 3220
    BPopupMenu mHolidayFiles;                   // 3140
    BPopupMenu mMappingFiles;                   // 3230
    BPopupMenu mDateFormat;                     // 3310
    BPopupMenu mNumberFormat;                   // 3320

    std::filesystem::path mSource;
    BCFString mFileName{""};
    BCFString mSettingsName{""};
    CUTISettingsRec mSettings;
    int32_t mState = 0;
    int32_t mJobID = 0;
    int32_t mLastIndex = -1;
    int32_t mLastCount = -1;
    bool mRefilling = false;
    int mLaidOutHeight = 0;   // the window's height the controls stand for
    std::optional<CUTIAdjustments> mAdjustResult;
    std::optional<BSkipLineRules> mSkipResult;
    TTimer<CUTIDocumentWindow> mTimer;
};
