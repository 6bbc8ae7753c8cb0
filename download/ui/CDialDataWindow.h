#pragma once
// The download window: dates, recollect count and tickers of a download started by
// hand, the account and schedules sheets, and a line on the next automated run. It
// polls the download task every 0.1 s (not while a sheet or alert shows) and changes
// in place into the progress window when a session runs, or straight into the
// results window when a session it started ended between two polls. Main thread only.

#include "app/ui/FileBrowserPopupSubclasses.h"
#include "download/CDialDataAccountRec.h"
#include "download/CDialDataSchedulesRec.h"
#include "download/CDialDataSessionRec.h"
#include "foundation/TTimer.h"
#include "ui/BEditText.h"
#include "ui/BPopupMenu.h"
#include "ui/BPushButton.h"
#include "ui/BRadioGroup.h"
#include "ui/BStaticText.h"
#include "ui/BWindowController.h"

#include <array>
#include <cstdint>
#include <optional>

namespace vexil {
inline constexpr OSType kDialDataWindowKind = FourCharCode("DIDA");
inline constexpr OSType kDialDataProgressKind = FourCharCode("DIDP");
inline constexpr OSType kDialDataResultsKind = FourCharCode("DIDR");
inline constexpr OSType kDialDataLogKind = FourCharCode("DDLg");
inline constexpr OSType kStartDownloadCommand = FourCharCode("DDGo");
inline constexpr OSType kCancelDownloadCommand = FourCharCode("CnSs");
} // namespace vexil

class CDialDataWindow : public BWindowController
{
public:
    // Opens a new window with the task's stored settings and today's end date.
    CDialDataWindow();
    ~CDialDataWindow() override;

    // The open download window, else the open progress window, else a new progress
    // window while a session runs, else a new download window.
    static BWindowController* ShowDialDataWindow();
    // The download window set to one ticker; during a session only a beep (nullptr).
    static CDialDataWindow* ShowForTicker(CTickerID ticker);
    // The open download window; nullptr when none.
    static CDialDataWindow* FindDialDataWindow();

    // Reads the controls into the settings, stores them as the task's settings and
    // saves the window's position; the window stays open ('SvWn'). A date the program
    // cannot keep stores nothing.
    void SaveWindowAsDefault();
    // Stamps the window with the microsecond counter: a session ending after the
    // stamp is shown in this window's results.
    uint64_t StampTime();
    uint64_t GetStamp() const { return mStamp; }
    // The settings as last read from or written to the controls.
    const CDialDataSessionRec& GetSettings() const { return mSettings; }
    // Reads the dates, recollect count and tickers from the controls into the settings;
    // false, the settings unchanged, after the date alert when a date field holds a
    // date past the last one the program keeps.
    bool ReadControls();

    OSType GetKind() override { return vexil::kDialDataWindowKind; }
    BCFString GetNibName() override { return BCFString("Dial Data"); }
    BCFString GetNibWindowName() override { return BCFString("Dial Data"); }
    BCFString GetAutosaveName() override { return BCFString("DialData"); }
    // 393 by 368, fixed.
    void GetSizeLimits(Point& minimum, Point& maximum) override;
    OSStatus ProcessCommand(BCarbonEvent event, const HICommand& command) override;
    OSStatus UpdateCommandStatus(BCarbonEvent event, const HICommand& command) override;
    OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control) override;
    void DoChildSheetResult(int32_t result, OSType childKind) override;
    OSStatus ChildSheetCancel() override;
    OSStatus AlertSheetOK() override;
    // Closing stores nothing, not even the position.
    OSStatus DoWindowClosed(BCarbonEvent event) override;

    // The timer's work: morphs into the progress or results window when due.
    void Poll(TTimer<CDialDataWindow>& timer);

protected:
    void DefineWidgets() override;
    void SetWidgets() override;

private:
    void StartDownload();
    void ShowAccountSheet();
    void ShowSchedulesSheet();
    void WriteScheduleLine();
    void ResumePolling();
    void SetTickersCategory(int32_t category);
    void SelectSecType(int16_t secType);

    std::array<BPushButton, 4> mButtons;   // 3000, 3001, 3002, 4000
    BEditText mStartDate;                  // 1101
    BEditText mEndDate;                    // 1111
    BPopupMenu mRecollect;                 // 1121
    BRadioGroup mTickersCategory;          // 1201
    BPopupMenu mPortfolio;                 // 1202
    BEditText mTicker;                     // 1210
    BPopupMenu mSecType;                   // 1211
    BStaticText mScheduleLine;             // 1300
    CDialDataSessionRec mSettings;
    uint64_t mStamp = 0;
    CPortfolioBrowserPopupMenu mPortfolioMenu;
    std::optional<CDialDataAccountRec> mAccountResult;
    std::optional<CDialDataSchedulesRec> mSchedulesResult;
    TTimer<CDialDataWindow> mTimer;
};
