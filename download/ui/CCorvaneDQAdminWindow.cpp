/*
 * Fills its controls from a copy of the stored process settings in mSettings and copies them back
 * when a command arrives. DefineWidgets attaches the controls by id, SetWidgets loads mSettings
 * and fills them, and GetWidgets goes the other way; both commands start from GetWidgets, so what
 * the window shows is what gets saved or run. A run hands the settings over and disposes of the
 * window before any work starts, then takes one of two paths: an automated session, or the process
 * itself.
 */
#include "download/ui/CCorvaneDQAdminWindow.h"

#include "app/ui/FileBrowserPopupSubclasses.h"
#include "download/CDialData.h"
#include "download/DQProcess.h"
#include "download/ui/CDialDataWindow.h"
#include "download/ui/DQForms.h"
#include "foundation/BException.h"
#include "foundation/CharacterFilters.h"
#include "foundation/ErrorTexts.h"
#include "ui/BCarbonEvent.h"
#include "ui/BMenu.h"
#include "ui/BWindow.h"

namespace {

// Serves as both the minimum and the maximum height, so only the width can be resized.
constexpr int16_t kDQAdminHeight = 457;
constexpr int16_t kDQAdminMinimumWidth = 490;
constexpr int16_t kMaximumWidth = 1000;
// Four digits at most, so the largest threshold that can be typed is 9999.
constexpr int32_t kThresholdLength = 4;
constexpr int32_t kPathLength = 255;
constexpr int32_t kSaveButton = 1600;
constexpr int32_t kRunButton = 1601;
// DefineWidgets ties these codes to the buttons and ProcessCommand switches on them, so both
// places must use the same constants.
constexpr OSType kSaveCommand = FourCharCode("SvDQ");
constexpr OSType kRunCommand = FourCharCode("RnDQ");
// The start-date items: 1 the first of this month a year back, 2 the stored start date.
constexpr uint16_t kStartDateItems = 2;

// The order of the items matters: the chosen position, 1 or 2, is itself stored as startDateFlag.
// The attribute on each item keeps its text from being parsed for menu metacharacters.
MenuRef MakeStartDateMenu()
{
    BMenu menu(BMenu::NewMenuRef(0, 0));
    menu.AppendItem(BCFString("First of this month, one year back"), 0, kMenuItemAttrIgnoreMeta);
    menu.AppendItem(BCFString("The download settings' start date"), 0, kMenuItemAttrIgnoreMeta);
    return menu.GetMenuRef();
}

} // namespace

CCorvaneDQAdminWindow::CCorvaneDQAdminWindow()
    : mAllPortfolio(std::make_unique<CPortfolioBrowserPopupMenu>()),
      mIFPortfolio(std::make_unique<CPortfolioBrowserPopupMenu>())
{
    // The forms must be registered before Open, which needs the "DQ" nib. The two portfolio
    // pop-ups are already built in the initializer list because DefineWidgets dereferences them.
    vexil::RegisterDQForms();
    Open();
}

// Defined here rather than in the header, where CPortfolioBrowserPopupMenu is only forward
// declared and the unique_ptr members could not delete it.
CCorvaneDQAdminWindow::~CCorvaneDQAdminWindow() = default;

CCorvaneDQAdminWindow* CCorvaneDQAdminWindow::ShowDQAdminWindow()
{
    // The code must equal the one GetKind answers, or an open window is not found and a second one
    // appears. With no such window the cast gives null and a new one is made.
    if (auto* open = dynamic_cast<CCorvaneDQAdminWindow*>(FindWindowControllerOfKind(FourCharCode("BDQA"))))
    {
        BWindow window(open->GetWindowRef());
        window.Select();
        window.Show();
        return open;
    }
    return new CCorvaneDQAdminWindow();
}

void CCorvaneDQAdminWindow::GetSizeLimits(Point& minimum, Point& maximum)
{
    // A Point takes the vertical value first, so height comes before width.
    minimum = Point{kDQAdminHeight, kDQAdminMinimumWidth};
    maximum = Point{kDQAdminHeight, kMaximumWidth};
}

void CCorvaneDQAdminWindow::DefineWidgets()
{
    const WindowRef window = GetWindowRef();
    mMakePortfolios.AttachByID(1000, window);
    mDeleteIFDDates.AttachByID(1001, window);
    mDoDialDataSession.AttachByID(1010, window);
    mStartDateLabel.AttachByID(1011, window);
    mStartDate.AttachByID(1012, window);
    mMakeDQFile.AttachByID(1020, window);
    mExtraDates.AttachByID(1021, window);
    mAuditThreshold.AttachByID(1022, window);
    mAuditLabel.AttachByID(1023, window);
    mRunScript.AttachByID(1030, window);
    mSourcePath.AttachByID(10100, window);
    mOutputPath.AttachByID(10105, window);
    mScriptPath.AttachByID(10110, window);
    mAllPortfolio->GetPopup().AttachByID(1500, window);
    mIFPortfolio->GetPopup().AttachByID(1501, window);
    mHolidays.Attach(1502, window);
    // Only these two boxes switch other controls, so their hits must reach DoControlHitAndEdited.
    mDoDialDataSession.InstallHitHandler();
    mMakeDQFile.InstallHitHandler();
    ConnectCommandButton(kSaveButton, kSaveCommand);
    ConnectCommandButton(kRunButton, kRunCommand);
}

void CCorvaneDQAdminWindow::SetWidgets()
{
    // Reads the stored settings afresh, so a new window starts from what was last saved and not
    // from another window's unsaved edits.
    ReadDQProcessSettings(mSettings);
    mAuditThreshold.SetUp(FilterDigits, kThresholdLength, false, false);
    for (BEditText* field : {&mSourcePath, &mOutputPath, &mScriptPath})
        field->SetUp(FilterAnyChar, kPathLength, false, false);
    mAuditThreshold.SetText(BCFString::FromInteger(mSettings.auditThreshold), true);
    mSourcePath.SetText(mSettings.sourcePath, true);
    mOutputPath.SetText(mSettings.outputPath, true);
    mScriptPath.SetText(mSettings.scriptPath, true);
    mMakePortfolios.SetChecked(mSettings.makePortfolios);
    mDeleteIFDDates.SetChecked(mSettings.deleteIFDDates);
    mDoDialDataSession.SetChecked(mSettings.doDialDataSession);
    mMakeDQFile.SetChecked(mSettings.makeDQFile);
    mExtraDates.SetChecked(mSettings.extraDates);
    mRunScript.SetChecked(mSettings.runScript);
    mStartDate.SetOwnedMenuRefData(MakeStartDateMenu());
    // Any flag but 1 keeps the stored start date, which the second item says.
    mStartDate.SetSelectedItem(mSettings.startDateFlag == 1 ? 1 : kStartDateItems);
    mAllPortfolio->AttachToControl(mAllPortfolio->GetPopup().GetControlRef(), mSettings.allPortfolio.Get(), false, 1);
    mIFPortfolio->AttachToControl(mIFPortfolio->GetPopup().GetControlRef(), mSettings.ifPortfolio.Get(), false, 2);
    mHolidays.Build(mSettings.holidayList);
    // Must follow the SetChecked calls above, since it derives the active state of the dependent
    // controls from the boxes.
    UpdateWidgets();
    mAuditThreshold.SetFocus(1);
}

// Switches only whether the dependent controls are active. Their values stay, and GetWidgets still
// reads them, so turning a part off and saving does not lose its start date or threshold.
void CCorvaneDQAdminWindow::UpdateWidgets()
{
    const bool session = mDoDialDataSession.IsChecked();
    mStartDateLabel.SetActive(session);
    mStartDate.SetActive(session);
    const bool document = mMakeDQFile.IsChecked();
    mExtraDates.SetActive(document);
    mAuditThreshold.SetActive(document);
    mAuditLabel.SetActive(document);
}

OSStatus CCorvaneDQAdminWindow::DoControlHitAndEdited(BCarbonEvent, ControlRef control)
{
    if (control == mDoDialDataSession.GetControlRef() || control == mMakeDQFile.GetControlRef())
    {
        UpdateWidgets();
        return 0;
    }
    // The holiday pop-up gets its turn after the two boxes; a control that neither claims is
    // reported as not handled, so it can be dealt with elsewhere.
    if (mHolidays.HandleHit(control))
        return 0;
    return vexil::kEventNotHandledErr;
}

// Overwrites mSettings and answers a reference to it, so the result lasts only as long as the
// window. A caller that closes the window must pass the settings on first.
const CDQAdminSettingsRec& CCorvaneDQAdminWindow::GetWidgets()
{
    mSettings.auditThreshold = mAuditThreshold.GetText().GetIntValue();
    mSettings.sourcePath = mSourcePath.GetText();
    mSettings.outputPath = mOutputPath.GetText();
    mSettings.scriptPath = mScriptPath.GetText();
    mSettings.makePortfolios = mMakePortfolios.IsChecked();
    mSettings.deleteIFDDates = mDeleteIFDDates.IsChecked();
    mSettings.doDialDataSession = mDoDialDataSession.IsChecked();
    mSettings.makeDQFile = mMakeDQFile.IsChecked();
    mSettings.extraDates = mExtraDates.IsChecked();
    mSettings.runScript = mRunScript.IsChecked();
    mSettings.startDateFlag = mStartDate.GetSelectedItem();
    // The settings get their own duplicate of each alias, because the pop-up goes on holding the
    // one it chose.
    mSettings.allPortfolio = StHandleHolder(StHandleHolder::Duplicate(mAllPortfolio->GetChosenAlias()));
    mSettings.ifPortfolio = StHandleHolder(StHandleHolder::Duplicate(mIFPortfolio->GetChosenAlias()));
    mSettings.holidayList = mHolidays.GetSelectedList();
    return mSettings;
}

OSStatus CCorvaneDQAdminWindow::ProcessCommand(BCarbonEvent, const HICommand& command)
{
    switch (command.commandID)
    {
    case kSaveCommand:
        WriteDQProcessSettings(GetWidgets());
        return 0;
    case kRunCommand:
        RunDQProcess();
        return 0;
    default:
        return vexil::kEventNotHandledErr;
    }
}

void CCorvaneDQAdminWindow::RunDQProcess()
{
    // The settings must be handed over while the controls still exist, and that means before the
    // window is disposed of.
    SetDQProcessSettings(GetWidgets());
    // Kept in a local so that the choice of path below does not touch a control after the window
    // is disposed of.
    const bool session = mDoDialDataSession.IsChecked();
    DisposeWindow(GetWindowRef());   // this controller is gone once the events run
    // A BException from either path is caught and reported here; exceptions of other types pass
    // through to the caller.
    try
    {
        // With the session box checked, only the download session is started here, in its
        // automated mode. Otherwise the start and finish steps run straight after each other, with
        // no session between them.
        if (session)
        {
            CDialDataWindow::ShowDialDataWindow();
            CDialData::GetDialData().StartAutomatedSession(vexil::kDialDataAutomated);
        }
        else
        {
            (void)StartDQProcess();
            (void)FinishDQProcess();
        }
    }
    catch (const BException&)
    {
        (void)ReportCaughtException();
    }
}
