/*
 * Runs the welcome window from opening to close-down. DefineWidgets binds the layout's controls to
 * the members, SetWidgets fills in the picture and the version, and DoControlHit turns the three
 * buttons into the starter import, the upgrade or a close. The import has two ways in:
 * InstallStarterDatabase calls ImportStarterDatabase directly when no starter ticker is present,
 * else it puts up a sheet and AlertSheetOK resumes from there, knowing the question by its tag. A
 * finished import disposes of the window, so callers must not use the object afterwards.
 */
#include "app/CWelcomeWindow.h"
#include "app/WelcomeWindowCommandTable.h"

#include "app/ApplicationHooks.h"
#include "app/CVexilVoskApp.h"
#include "app/StarterData.h"
#include "app/StarterTickers.h"
#include "foundation/AlertSeam.h"
#include "foundation/CommonStrings.h"
#include "foundation/FolderWalk.h"
#include "quotes/CVadovuRurozeDB.h"
#include "ui/BAlert.h"
#include "ui/BCarbonEvent.h"
#include "ui/StCGContext.h"

#include <QLabel>
#include <algorithm>
#include <array>
#include <iterator>
#include <span>
#include <vector>
#include <QPixmap>

namespace {

constexpr const char* kWelcomeTable = "Welcome";

BCFString WelcomeText(const char* key)
{
    return LocalizedString(kWelcomeTable, key);
}

} // namespace

CWelcomeWindow::CWelcomeWindow()
{
    // Open is called here and not left to the base constructor: by now the object is a
    // CWelcomeWindow, so virtual calls reach the overrides of this class.
    Open();
}

CWelcomeWindow* CWelcomeWindow::ShowWelcomeWindow()
{
    // The cast is unchecked and rests on the kind alone, so no other window class may return
    // kWelcomeWindowKind.
    if (auto* open = static_cast<CWelcomeWindow*>(FindWindowControllerOfKind(kWelcomeWindowKind)))
    {
        open->GetWindowRef()->raise();
        open->GetWindowRef()->activateWindow();
        return open;
    }
    return new CWelcomeWindow;
}

void CWelcomeWindow::GetSizeLimits(Point& minimum, Point& maximum)
{
    // -1 stands for the window's size as the layout made it.
    minimum = Point{-1, -1};
    maximum = Point{-1, -1};
}

void CWelcomeWindow::DefineWidgets()
{
    // SetWidgets reads mImage and mVersion, so these bindings have to be made first.
    WindowRef window = GetWindowRef();
    mImage.AttachByID(kWelcomeImageControl, window);
    mVersion.AttachByID(kWelcomeVersionControl, window);
    mStarterButton.AttachByID(kWelcomeStarterButton, window);
    mUpgradeButton.AttachByID(kWelcomeUpgradeButton, window);
    mCloseButton.AttachByID(kWelcomeCloseButton, window);
}

void CWelcomeWindow::SetWidgets()
{
    if (auto* label = qobject_cast<QLabel*>(mImage.GetControlRef()); label != nullptr) {
        // On a dense screen the picture drawn at twice the size, shown at the same size.
        QImage picture;
        if (label->devicePixelRatioF() > 1.0) {
            picture = CreateCGImageFromBundlePNG(BCFString("welcome@2x"));
            // With a ratio of 2 a picture 800 pixels wide is laid out 400 wide.
            picture.setDevicePixelRatio(2.0);
        }
        // Null on an ordinary screen, and also when the double-size picture could not be loaded,
        // so both cases take the plain one.
        if (picture.isNull())
            picture = CreateCGImageFromBundlePNG(BCFString("welcome"));
        if (!picture.isNull())
            label->setPixmap(QPixmap::fromImage(picture));
    }
    mVersion.SetText(BApplication::GetInfoPlistString(BCFString("CFBundleShortVersionString")));
}

std::span<const OSType> GetWelcomeWindowCommands()
{
    // None: the window's three buttons act through their hits below, and its Upgrade
    // button hands the application 'Upgr', which the application's dispatch takes.
    static constexpr std::array<OSType, 0> codes{};
    return codes;
}

OSStatus CWelcomeWindow::DoControlHit(BCarbonEvent, ControlRef control, ControlPartCode)
{
    switch (BControl(control).GetID())
    {
    case kWelcomeStarterButton:
        InstallStarterDatabase();
        return 0;
    case kWelcomeUpgradeButton:
        UpgradeClassicDatabase();
        return 0;
    case kWelcomeCloseButton:
        DisposeWindow(GetWindowRef());
        return 0;
    default:
        return eventNotHandledErr;
    }
}

OSStatus CWelcomeWindow::DoWindowClosed(BCarbonEvent event)
{
    const OSStatus result = BWindowController::DoWindowClosed(event);
    // Nothing of this object is used from here on: the close-down may have ended it.
    BCarbonEvent::SendSimpleToApplication(kEventWelcomeClosed);
    return result;
}

OSStatus CWelcomeWindow::AlertSheetOK()
{
    // Read before the base class handles the OK, so the test below does not depend on what that
    // handling leaves of the sheet.
    const int32_t tag = GetAlertSheetTag();
    const OSStatus result = BWindowController::AlertSheetOK();
    if (tag == kStarterOverwriteAlert)
        ImportStarterDatabase();
    return result;
}

void CWelcomeWindow::UpgradeClassicDatabase()
{
    if (!GetWindowControllersWithUnsavedChanges().empty())
    {
        ShowAlertSheet(WelcomeText("Upgrade Classic Database"),
                       WelcomeText("Please close all open documents before attempting to upgrade."),
                       kDocumentsStillOpenAlert, false);
        return;
    }
    // This window's kind is on the list because its own method is still running and the window
    // must outlive the loop.
    static constexpr OSType kKeptKinds[] = {FourCharCode("CIns"), FourCharCode("FilB"), kWelcomeWindowKind};
    // A copy, because disposing of windows can change the live list and upset iterators into it.
    const std::vector<BWindowController*> open(g_WindowControllers.items.begin(), g_WindowControllers.items.end());
    for (auto it = open.rbegin(); it != open.rend(); ++it)
    {
        const OSType kind = (*it)->GetKind();
        if (std::find(std::begin(kKeptKinds), std::end(kKeptKinds), kind) == std::end(kKeptKinds) &&
            (*it)->GetWindowRef() != nullptr)
            DisposeWindow((*it)->GetWindowRef());
    }
    BCarbonEvent::ProcessCommand(kCommandUpgrade);
}

void CWelcomeWindow::InstallStarterDatabase()
{
    int32_t present = 0;
    CVadovuRurozeDB& database = CVadovuRurozeDB::GetVadovuRurozeDB();
    // One match is enough to ask: with 1 of 20 tickers present the sheet appears, with 0 the
    // import runs at once.
    for (const CTickerID& ticker : GetStarterTickers().items)
        present += database.ContainsTicker(ticker) ? 1 : 0;
    if (present == 0)
    {
        ImportStarterDatabase();
        return;
    }
    ShowAlertSheet(WelcomeText("Starter Database Will Overwrite Existing Data"),
                   WelcomeText("Some of the tickers in the Starter Database already exist in your database.  "
                               "Importing the Starter Database will overwrite existing data for these tickers.  "
                               "Do you want to import the Starter Database?"),
                   kStarterOverwriteAlert, true);
}

void CWelcomeWindow::ImportStarterDatabase()
{
    try
    {
        // The starter document goes through the text import; until that exists there is
        // nothing to hand it to.
        const vexil::DocumentHook importer = vexil::GetDocumentHook(vexil::hook::kOpenStarterData);
        if (!importer)
        {
            BAlert::StandardAlert(WelcomeText("Starter data is not available yet."),
                                  WelcomeText("The starter database can be installed once text import is available."));
            return;
        }
        vexil::RunDocumentHook(vexil::hook::kOpenStarterData, GetStarterDataRef());
        // Reached only if the hook did not throw; after a failure or the message above, the window
        // stays open for another try.
        DisposeWindow(GetWindowRef());
    }
    catch (...)
    {
        vexil::Beep();
    }
}
