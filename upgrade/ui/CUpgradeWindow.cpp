/*
 * Leads the user through the upgrade pages and follows the run to its report. Both buttons send
 * commands: GoToNextStep advances according to mStep, while CancelCommand leaves the wizard or,
 * during the run, asks the task to stop. The pages fill mRequest bit by bit, with the overwrite
 * choice, the old application and the excluded categories, and BeginUpgrade hands it to the task.
 * From then on a timer polls the task, and its finished state is what turns the default button
 * back on.
 */
#include "upgrade/ui/CUpgradeWindow.h"
#include "upgrade/ui/UpgradeWindowCommandTable.h"

#include "app/ui/CFileBrowserWindow.h"
#include "foundation/BException.h"
#include "foundation/CommonStrings.h"
#include "foundation/ProcessContext.h"
#include "quotes/CVadovuRurozeDB.h"
#include "ui/BApplication.h"
#include "ui/BCarbonEvent.h"
#include "ui/BControl.h"
#include "ui/BIconRegistry.h"
#include "ui/BNavSvc.h"
#include "upgrade/CUpgradeThread.h"
#include "upgrade/ClassicFolders.h"
#include "upgrade/ui/UpgradeForms.h"

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QWidget>

#include <algorithm>
#include <array>
#include <span>

namespace {

constexpr int16_t kWidth = 628;
constexpr int16_t kHeight = 431;
// About 67 milliseconds between looks at the task.
constexpr EventTimerInterval kPollInterval = 1.0 / 15.0;
// Height taken from the text on the overwrite page to make room for the radio buttons;
// ShowLocatePage gives it back.
constexpr int32_t kNoticeRoom = 95;
constexpr int32_t kDefaultButton = 1900;
constexpr int32_t kCancelButton = 1901;
constexpr int32_t kOverwriteKeep = 1;
constexpr int32_t kOverwriteReplace = 2;

// Common strings of the default button's titles.
constexpr int32_t kLocateTitle = 110052;
constexpr int32_t kContinueTitle = 110053;
constexpr int32_t kUpgradeTitle = 110054;
constexpr int32_t kCloseTitle = 110055;

BCFString Text(const char* english)
{
    return LocalizedString(vexil::kUpgradingTable, english);
}

// Each paragraph ends in two carriage returns, which leaves a blank line after it. The English
// text is the lookup key, so changing its wording also changes which translation is found.
std::string Paragraph(const char* english)
{
    return Text(english).ToUTF8() + "\r\r";
}

// Control IDs run in two blocks: index 9 is 1709, index 10 jumps to 1720 and index 12 is 1722.
int32_t CategoryId(size_t index)
{
    return index < 10 ? 1700 + int32_t(index) : 1720 + int32_t(index - 10);
}

// Both branches give one bit per index without a gap: index 9 is 0x200, index 10 is 0x400 and
// index 12 is 0x1000. The order of mCategories therefore fixes which bit a checkbox stands for.
uint32_t CategoryBit(size_t index)
{
    return index < 10 ? uint32_t(1) << index : uint32_t(0x400) << (index - 10);
}

const char* StageTitle(int32_t stage)
{
    switch (stage) {
    case 0: return "Reviewing Vexil Classic Folders";
    case 0x1: return "Upgrading Quotes Database";
    case 0x10: return "Upgrading Portfolios";
    case 0x20: return "Upgrading Views";
    case 0x40: return "Upgrading Holidays";
    case 0x80: return "Upgrading File Mappings";
    case 0x100: return "Upgrading Rudoroziv Edod Ezudidav Formats";
    case 0x200: return "Upgrading Preferences";
    case 0x40000: return "Preparing Report";
    // A stage without a title gives null, and the timer then leaves the last title, status and bar
    // as they were.
    default: return nullptr;
    }
}

} // namespace

CUpgradeWindow::CUpgradeWindow() : mThread(std::make_unique<CUpgradeThread>())
{
    vexil::RegisterUpgradeForms();
    mTimer.Set(this, &CUpgradeWindow::UpgradeProgressTimer);
    Open();
}

// Defined here, where CUpgradeThread is a complete type, as the unique_ptr needs to delete it. A
// file chooser still held is deleted first; then members go in reverse order of declaration, so
// the timer is gone before the task it polls.
CUpgradeWindow::~CUpgradeWindow()
{
    delete mChooser;
}

CUpgradeWindow* CUpgradeWindow::ShowUpgradeWindow()
{
    // The cast below relies on the window kind being used by this class alone.
    if (BWindowController* open = FindWindowControllerOfKind(vexil::kUpgradeWindowKind))
    {
        open->GetWindowRef()->raise();
        open->GetWindowRef()->activateWindow();
        return static_cast<CUpgradeWindow*>(open);
    }
    return new CUpgradeWindow();
}

void CUpgradeWindow::GetSizeLimits(Point& minimum, Point& maximum)
{
    // A Point takes the vertical value first, hence height before width. Equal limits keep the
    // window from being resized.
    minimum = Point{kHeight, kWidth};
    maximum = Point{kHeight, kWidth};
}

void CUpgradeWindow::DefineWidgets()
{
    const WindowRef window = GetWindowRef();
    mTitle.AttachByID(1000, window);
    mImage.AttachByID(1050, window);
    mText.AttachByID(1200, window);
    for (size_t i = 0; i < mStepNames.size(); ++i)
    {
        // Names and icons share an index: step 1502 has its name at 1502 and its icon at 1522.
        mStepNames[i].AttachByID(vexil::kUpgradeStepWelcome + int32_t(i), window);
        mIcons[i].AttachByID(1520 + int32_t(i), window);
    }
    mDefaultButton.AttachByID(kDefaultButton, window);
    mCancelButton.AttachByID(kCancelButton, window);
    ConnectCommandButton(kDefaultButton, vexil::kUpgradeNextCommand);
    ConnectCommandButton(kCancelButton, vexil::kUpgradeCancelCommand);
    mOverwrite.AttachByID(1600, window);
    // The buttons report their clicks, which the group turns into its own change.
    for (QRadioButton* radio : mOverwrite.GetControlRef()->findChildren<QRadioButton*>())
        BControl(radio).InstallHitHandler();
    for (size_t i = 0; i < mCategories.size(); ++i)
        mCategories[i].AttachByID(CategoryId(i), window);
    mVoskLabel.AttachByID(1719, window);
    mBar = qobject_cast<QProgressBar*>(BControl(1800, window).GetControlRef());
    mStageTitle.AttachByID(1810, window);
    mStatusLine.AttachByID(1811, window);
}

void CUpgradeWindow::SetWidgets()
{
    if (const IconRef image = vexil::FindRegisteredIcon(BCFString("osx")))
        mImage.SetIconRef(image);
    for (size_t i = 0; i < mStepNames.size(); ++i)
    {
        SetStepIcon(vexil::kUpgradeStepWelcome + int32_t(i), "uti_status_gray");
        mStepNames[i].SetActive(false);
        mIcons[i].SetActive(false);
    }
    // Measured before any page resizes the text, since the overwrite and locate pages both compute
    // from this full height.
    mTextHeight = mText.GetControlRef()->height();
    ShowIntroPage();
}

// The name is recorded even if no such icon is registered, so GetStepIcon tells what was asked
// for. The step must lie in 1500 to 1505, as the difference from 1500 indexes the arrays
// unchecked.
void CUpgradeWindow::SetStepIcon(int32_t step, const char* name)
{
    const size_t index = size_t(step - vexil::kUpgradeStepWelcome);
    mStepIcons[index] = name;
    if (const IconRef icon = vexil::FindRegisteredIcon(BCFString(name)))
        mIcons[index].SetIconRef(icon);
}

// A step is entered with done false and left with done true. Entering shows the blue icon and dims
// the name before it; leaving changes the icon to a check mark, and the name stays lit until the
// next step is entered.
void CUpgradeWindow::MarkStep(int32_t step, bool done)
{
    const size_t index = size_t(step - vexil::kUpgradeStepWelcome);
    SetStepIcon(step, done ? "checkmark_gray" : "status_blue");
    mIcons[index].SetActive(true);
    mStepNames[index].SetActive(true);
    if (!done && index > 0)
        mStepNames[index - 1].SetActive(false);
    // The heading names the step the window is on.
    if (!done)
        mTitle.SetText(mStepNames[index].GetText());
}

void CUpgradeWindow::SetText(const BCFString& text)
{
    mText.SetText(text);
    mText.ScrollToTopLeft();
}

void CUpgradeWindow::ShowPane(const char* name, bool visible)
{
    // A pane name that isn't found in the window is ignored.
    if (auto* pane = GetWindowRef()->findChild<QWidget*>(name))
        pane->setVisible(visible);
}

void CUpgradeWindow::ShowIntroPage()
{
    mStep = vexil::kUpgradeStepWelcome;
    MarkStep(mStep, false);
    std::string text = Paragraph("Welcome to the Vexil Classic Database Updater.");
    text += Paragraph("* This process will upgrade data files from an older, Vexil Classic database.");
    text += Paragraph("* Vexil Classic refers to any older version of Vexil or Vexil Vosk, version 2.34 or lower.");
    text += Paragraph("* This process will make a copy of each Classic file and upgrade the copy as necessary.  "
                      "Your Classic database will be left intact.");
    mText.SetFontSize(13, 0, 0);
    SetText(BCFString::FromUTF8(text));
    // Put at the bottom of the stacking order so that it doesn't cover its sibling widgets.
    if (auto* backdrop = GetWindowRef()->findChild<QWidget*>("backdrop"))
        backdrop->lower();
}

std::span<const OSType> GetUpgradeWindowCommands()
{
    // The codes ProcessCommand below takes: the default and cancel buttons'.
    static constexpr std::array codes = {vexil::kUpgradeNextCommand, vexil::kUpgradeCancelCommand};
    return codes;
}

OSStatus CUpgradeWindow::ProcessCommand(BCarbonEvent, const HICommand& command)
{
    if (command.commandID == vexil::kUpgradeNextCommand)
        GoToNextStep();
    else if (command.commandID == vexil::kUpgradeCancelCommand)
        CancelCommand();
    else
        return vexil::kEventNotHandledErr;
    return 0;
}

// Most steps are marked done, advanced and marked current before their page is shown, because
// MarkStep sets the heading from the step. The locate step only opens the chooser and moves on
// once a usable application is found. On the report step the button closes the window.
void CUpgradeWindow::GoToNextStep()
{
    switch (mStep) {
    case vexil::kUpgradeStepWelcome:
        MarkStep(mStep, true);
        mStep = vexil::kUpgradeStepOverwrite;
        MarkStep(mStep, false);
        ShowOverwritePage();
        break;
    case vexil::kUpgradeStepOverwrite:
        MarkStep(mStep, true);
        mStep = vexil::kUpgradeStepLocate;
        MarkStep(mStep, false);
        ShowLocatePage();
        break;
    case vexil::kUpgradeStepLocate:
        ChooseApplication();
        break;
    case vexil::kUpgradeStepCategories:
        MarkStep(mStep, true);
        mStep = vexil::kUpgradeStepRun;
        MarkStep(mStep, false);
        BeginUpgrade();
        break;
    case vexil::kUpgradeStepRun:
        MarkStep(mStep, true);
        mStep = vexil::kUpgradeStepReport;
        MarkStep(mStep, false);
        ShowReportPage();
        break;
    default:
        DisposeWindow(GetWindowRef());
        break;
    }
}

void CUpgradeWindow::ShowOverwritePage()
{
    SetText(BCFString(""));
    // With no items in the database the choice stays hidden, the request keeps its own overwrite
    // value, and the page just tells where the new files will be.
    if (CVadovuRurozeDB::GetVadovuRurozeDB().CountBySecType(0) > 0)
    {
        mDatabaseHasItems = true;
        mText.GetControlRef()->resize(mText.GetControlRef()->width(), mTextHeight - kNoticeRoom);
        ShowPane("Overwrite", true);
        mOverwrite.SetMinimum(1);
        mOverwrite.SetValue(kOverwriteReplace, true);
    }
    ShowDatabaseNotice();
}

void CUpgradeWindow::ShowDatabaseNotice()
{
    std::string text;
    if (!mDatabaseHasItems)
    {
        text += Paragraph("Your new, upgraded, Vexil database will be located as follows:");
        // The folders by their real paths, which the user can look up; a variable's
        // name would tell nothing to most.
        const vexil::ProcessContext& context = vexil::ProcessContext::Current();
        // The path is added as it stands, with its own line ends, because Paragraph would look it
        // up as a text to translate.
        text += "    " + context.GetApplicationDataFolder().string() + "\r\r";
        text += Paragraph("Your new application Preferences are stored in:");
        text += "    " + (context.GetConfigHome() / vexil::kPreferencesFileName).string() + "\r\r";
        text += Paragraph("Other than perhaps backing up your work, you should not find it necessary to work with any "
                          "of these files in your file manager.  All data and document manipulation can be easily "
                          "administered within the Vexil application itself.");
    }
    else
    {
        text += Paragraph("Your Vexil database already contains some documents.");
        // An unfinished sentence: each branch below adds the ending that fits the chosen radio
        // button, and the document name stays outside the translated parts.
        const std::string example = Text("For example, if your Vexil Classic and Vexil databases both contain a saved "
                                         "Chart document named ").ToUTF8() + "\"AAPL Rallying\"";
        if (mOverwrite.GetValue() == kOverwriteReplace)
        {
            text += Paragraph("Please be aware if there are any duplicate file names from your Classic database, the "
                              "existing Vexil document will be overwritten.");
            text += example + Paragraph(", this upgrading process will overwrite the existing Vexil document.");
        }
        else
        {
            text += Paragraph("If there are any duplicate file names from your Classic database, the Classic file "
                              "will be skipped and the existing Vexil document will be preserved.");
            text += example + Paragraph(", this process will not upgrade the Classic file.  The existing Vexil "
                                        "document will remain as it is now.");
        }
    }
    SetText(BCFString::FromUTF8(text));
}

void CUpgradeWindow::ShowLocatePage()
{
    if (mDatabaseHasItems)
    {
        // Keep becomes 0 and any other value becomes 1. It is read here, as the page is left, so
        // the last choice made counts.
        mRequest.overwrite = mOverwrite.GetValue() == kOverwriteKeep ? 0 : 1;
        ShowPane("Overwrite", false);
    }
    mText.GetControlRef()->resize(mText.GetControlRef()->width(), mTextHeight);
    SetText(Text("The next step is to select the Vexil (or Vexil Vosk) Classic application you are upgrading "
                 "from.  Click Locate below to select your older Vexil program."));
    mDefaultButton.SetTitle(GetCommonString(kLocateTitle));
}

void CUpgradeWindow::ChooseApplication()
{
    // A second click while the chooser is open does nothing.
    if (mChooser != nullptr)
        return;
    mApplicationChosen = false;
    mChooser = new BNavSvc(GetWindowRef());
    mChooser->SetMessage(Text("Please select your older Vexil (or Vexil Vosk) classic application."));
    // The old application has no file type here: any file beside its data folder will do.
    try
    {
        mChooser->ChooseFile(0, nullptr, kNavAnyCreator);
    }
    catch (...)
    {
        // Clearing the pointer after a failed start lets the next click try again; otherwise the
        // check at the top would block it.
        delete mChooser;
        mChooser = nullptr;
        throw;
    }
}

// The answer comes in two calls: choosing stores the path and sets mApplicationChosen, and the end
// of the dialog acts on it. A dialog that ends without a choice leaves the wizard on the locate
// step. Replies from a chooser other than the current one are ignored.
OSStatus CUpgradeWindow::DoNavServicesReply(void* navServices, uint32_t userAction)
{
    if (navServices == nullptr || navServices != mChooser)
        return 0;
    if (userAction == kNavUserActionChoose)
    {
        const std::vector<std::filesystem::path> selection = mChooser->GetSelection();
        BException::ThrowIfFalse(selection.size() == 1, vexil::kClassicWrongKind);
        mRequest.classicApplication = selection.front();
        mApplicationChosen = true;
    }
    else if (userAction == kNavDialogEnded)
    {
        mChooser = nullptr;
        if (mApplicationChosen)
            ApplicationChosen();
    }
    return 0;
}

// Two lookups judge the chosen file by the folders around it. Without the data folder an alert is
// shown and mStep stays on locate, so the button opens the chooser again. The custom indicators
// folder is optional, and finding it or not sets mIsVosk, which decides the categories offered.
void CUpgradeWindow::ApplicationChosen()
{
    try
    {
        vexil::GetClassicDataFolder(mRequest.classicApplication);
    }
    catch (const BException&)
    {
        const BCFString folder = BCFString::FromUTF8("Vexil™ Data");
        const auto fill = [&](const char* english) {
            std::string text = Text(english).ToUTF8();
            // Only the first "xx" is filled in. A translation has to keep that mark, since replace
            // throws std::out_of_range when find comes back empty-handed.
            text.replace(text.find("xx"), 2, folder.ToUTF8());
            return BCFString::FromUTF8(text);
        };
        ShowAlertSheet(fill("Could not locate the folder xx."),
                       fill("The xx folder must be located within the same folder as the classic Vexil application"),
                       0, false);
        return;
    }
    try
    {
        vexil::GetClassicCustomIndicatorsFolder(mRequest.classicApplication);
        mIsVosk = true;
    }
    catch (const BException&)
    {
        mIsVosk = false;
        mRequest.excludedCategories = vexil::kUpgradeVoskCategories;
    }
    ShowCategoriesPage();
}

// A category needs its bit in the available set, and one in the Vosk set also needs mIsVosk.
bool CUpgradeWindow::IsCategoryOffered(uint32_t bit) const
{
    if ((bit & vexil::kUpgradeVoskCategories) != 0 && !mIsVosk)
        return false;
    return (bit & vexil::kUpgradeAvailableCategories) != 0;
}

void CUpgradeWindow::ShowCategoriesPage()
{
    MarkStep(mStep, true);
    // Relies on the step numbers being consecutive: 1502 becomes 1503.
    ++mStep;
    MarkStep(mStep, false);
    SetText(Text("Please select the categories to Copy and Upgrade to your Vexil database, then click Upgrade to "
                 "begin the process:"));
    ShowPane("Categories", true);
    mRequest.excludedCategories = mIsVosk ? 0 : vexil::kUpgradeVoskCategories;
    for (size_t i = 0; i < mCategories.size(); ++i)
    {
        const bool offered = IsCategoryOffered(CategoryBit(i));
        // Offered categories start checked; the others are unchecked and disabled.
        mCategories[i].SetChecked(offered);
        mCategories[i].SetActive(offered);
    }
    mVoskLabel.SetActive(mIsVosk);
    mDefaultButton.SetTitle(GetCommonString(kUpgradeTitle));
    ValidateCategories();
}

void CUpgradeWindow::ValidateCategories()
{
    bool any = false;
    for (size_t i = 0; i < mCategories.size(); ++i)
        any = any || (IsCategoryOffered(CategoryBit(i)) && mCategories[i].IsChecked());
    // With nothing selected the run can't be started.
    mDefaultButton.SetActive(any);
}

// A changed overwrite choice rewrites the notice, whose wording depends on it, and a changed
// category checkbox rechecks the Upgrade button.
OSStatus CUpgradeWindow::DoControlHitAndEdited(BCarbonEvent, ControlRef control)
{
    if (control == mOverwrite.GetControlRef())
    {
        ShowDatabaseNotice();
        return 0;
    }
    for (const BCheckbox& box : mCategories)
        if (control == box.GetControlRef())
        {
            ValidateCategories();
            return 0;
        }
    return vexil::kEventNotHandledErr;
}

void CUpgradeWindow::BeginUpgrade()
{
    // The mask is rebuilt from the checkboxes, replacing the earlier provisional value. A category
    // is left out if it is unchecked or not offered; leaving out only indexes 3 and 11 gives 0x8 |
    // 0x800 = 0x808.
    mRequest.excludedCategories = 0;
    for (size_t i = 0; i < mCategories.size(); ++i)
        if (!IsCategoryOffered(CategoryBit(i)) || !mCategories[i].IsChecked())
            mRequest.excludedCategories |= CategoryBit(i);
    ShowPane("Categories", false);
    // Off until the timer sees the run finish, so the button can't move on to a report that isn't
    // there yet.
    mDefaultButton.SetActive(false);
    SetText(BCFString(""));
    ShowPane("Progress", true);
    ShowProgress(BCFString(""), BCFString(""), 0);
    mThread->StartUpgrade(mRequest);
    mTimer.Install(kPollInterval, 0);
}

void CUpgradeWindow::ShowProgress(const BCFString& title, const BCFString& status, double fraction)
{
    mStageTitle.SetText(title);
    // The bar takes thousandths: a fraction of 0.5 sets 500, and anything from 1 upwards is held
    // at 1000.
    if (mBar != nullptr)
        mBar->setValue(std::clamp(int32_t(fraction * 1000), 0, 1000));
    mStatusLine.SetText(status);
}

// Does nothing while the task is idle and shows title, status and progress while it works; a
// scaled progress of 50000 is passed on as 0.5. Once the state is finished it takes the results,
// closes down the task and opens the way to the report page.
void CUpgradeWindow::UpgradeProgressTimer(TTimer<CUpgradeWindow>& timer)
{
    const int32_t state = mThread->GetState();
    if (state == vexil::kUpgradeStateIdle)
        return;
    if (state != vexil::kUpgradeStateFinished)
    {
        if (const char* title = StageTitle(mThread->GetStage()))
            ShowProgress(Text(title), mThread->GetStatusText(), mThread->GetProgress().GetScaled() / 100000.0);
        return;
    }
    timer.SetNextFireTime(-1);
    BCarbonEvent::SendSimpleToApplication(vexil::kUpgradeDoneEvent);
    // The report is copied into the window, so the report page needs nothing more from the task.
    mReport = mThread->GetReport();
    mThread->ApplyPreferenceChanges();
    mThread->StopAndWait();
    // From here on CancelCommand no longer calls the task.
    mThreadDone = true;
    // The value 100 is clamped, which fills the bar.
    ShowProgress(Text("The upgrade process has completed"), BCFString(""), 100);
    mDefaultButton.SetTitle(GetCommonString(kContinueTitle));
    mDefaultButton.SetActive(true);
    mCancelButton.SetActive(false);
    CFileBrowserWindow::RefreshIfOpen();
}

void CUpgradeWindow::ShowReportPage()
{
    ShowPane("Progress", false);
    mCancelButton.SetActive(false);
    mDefaultButton.SetTitle(GetCommonString(kCloseTitle));
    // Replaces the heading that MarkStep took from the step's name.
    mTitle.SetText(Text("Upgrade Report"));
    if (auto* view = qobject_cast<QPlainTextEdit*>(mText.GetControlRef()))
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    SetText(mReport);
}

void CUpgradeWindow::CancelCommand()
{
    // During the run the window stays open and only the task is told to stop. The timer goes on
    // polling and leads to the report page once the task reports that it has finished.
    if (mStep == vexil::kUpgradeStepRun)
    {
        if (!mThreadDone)
            mThread->Cancel();
        return;
    }
    // Leaving at another step asks for the welcome window before this one is disposed of.
    BCarbonEvent::MakeCommandEvent(vexil::kShowWelcomeCommand).PostToMainQueue();
    DisposeWindow(GetWindowRef());
}

OSStatus CUpgradeWindow::DoWindowClosed(BCarbonEvent event)
{
    BCarbonEvent::SendSimpleToApplication(vexil::kUpgradeDoneEvent);
    return BWindowController::DoWindowClosed(event);
}
