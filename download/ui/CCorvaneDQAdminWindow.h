#pragma once
// The maker's DQ process settings window: shows and edits its own copy of the
// settings, stores them ('SvDQ', the window stays open) and runs the process at once
// with what it shows ('RnDQ', nothing stored, the window closes). One at most.
// Main thread only.

#include "download/CDQAdminSettingsRec.h"
#include "download/ui/HolidayListPopup.h"
#include "ui/BCheckbox.h"
#include "ui/BEditText.h"
#include "ui/BPopupMenu.h"
#include "ui/BStaticText.h"
#include "ui/BWindowController.h"

#include <memory>

class CPortfolioBrowserPopupMenu;

class CCorvaneDQAdminWindow : public BWindowController
{
public:
    // Opens the window with the stored settings.
    CCorvaneDQAdminWindow();
    ~CCorvaneDQAdminWindow() override;

    // The open window brought forward, else a new one.
    static CCorvaneDQAdminWindow* ShowDQAdminWindow();

    OSType GetKind() override { return FourCharCode("BDQA"); }
    BCFString GetNibName() override { return BCFString("DQ"); }
    BCFString GetNibWindowName() override { return BCFString("DQ"); }
    BCFString GetAutosaveName() override { return BCFString("DQAdmin"); }
    // 457 high; 490 to 1000 wide.
    void GetSizeLimits(Point& minimum, Point& maximum) override;
    OSStatus ProcessCommand(BCarbonEvent event, const HICommand& command) override;
    // The session and document boxes switch their dependent controls.
    OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control) override;

    // Copies every control into the window's settings and answers them.
    const CDQAdminSettingsRec& GetWidgets();

protected:
    void DefineWidgets() override;
    void SetWidgets() override;

private:
    void UpdateWidgets();
    void RunDQProcess();

    CDQAdminSettingsRec mSettings;
    BCheckbox mMakePortfolios;      // 1000
    BCheckbox mDeleteIFDDates;      // 1001
    BCheckbox mDoDialDataSession;   // 1010
    BStaticText mStartDateLabel;    // 1011
    BPopupMenu mStartDate;          // 1012
    BCheckbox mMakeDQFile;          // 1020
    BCheckbox mExtraDates;          // 1021
    BEditText mAuditThreshold;      // 1022
    BStaticText mAuditLabel;        // 1023
    BCheckbox mRunScript;           // 1030
    BEditText mSourcePath;          // 10100
    BEditText mOutputPath;          // 10105
    BEditText mScriptPath;          // 10110
    std::unique_ptr<CPortfolioBrowserPopupMenu> mAllPortfolio;   // 1500
    std::unique_ptr<CPortfolioBrowserPopupMenu> mIFPortfolio;    // 1501
    HolidayListPopup mHolidays;     // 1502
};
