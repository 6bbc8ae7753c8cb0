// The application-level commands of CVexilVoskApp: what no window handled reaches the
// application, which opens or brings forward the window that serves it. Windows of
// subsystems built apart open through their named hooks.
#include "app/CVexilVoskApp.h"

#include "app/ApplicationHooks.h"
#include "app/CPrefsWindow.h"
#include "app/CWelcomeWindow.h"
#include "app/DownloadHooks.h"
#include "app/ui/BlockApplicationCommands.h"
#include "app/ui/CFileBrowserWindow.h"
#include "app/ui/TickerCommands.h"
#include "foundation/BCFStringMut.h"
#include "foundation/CommonStrings.h"
#include "foundation/XXPlaceholder.h"
#include "ui/BDocument.h"
#include "ui/BWindow.h"
#include "ui/BWindowController.h"
#include "ui/QtStrings.h"

#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

#include <algorithm>
#include <array>
#include <string>

namespace {

constexpr OSType kCommandDownloadAbout = FourCharCode("DDab");
constexpr OSType kDownloadWindowKind = FourCharCode("DIDA");
constexpr const char* kMakerAddress = "https://www.corvane.com/vexil";

std::string CodeText(OSType code)
{
    return {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
}

// The codes the application's dispatch takes, in the order of its table.
constexpr std::array kHandledCommands = {
    FourCharCode("Upgr"), FourCharCode("SFlN"), FourCharCode("DDab"), FourCharCode("pref"), FourCharCode("abou"),
    FourCharCode("Welc"), FourCharCode("UsrM"), FourCharCode("TrnM"), FourCharCode("Burl"), FourCharCode("AudQ"),
    FourCharCode("CrQF"), FourCharCode("DDLg"), FourCharCode("DIDA"), FourCharCode("HOLI"), FourCharCode("MAPS"),
    FourCharCode("TKPK"), FourCharCode("TRSY"), FourCharCode("UTID"), FourCharCode("UTIL"), FourCharCode("UTIQ"),
    FourCharCode("UTIS"), FourCharCode("AudT"), FourCharCode("DDwT"), FourCharCode("NotT"), FourCharCode("QutT"),
    FourCharCode("NotW"), FourCharCode("FNLI"), FourCharCode("BPRO"), FourCharCode("CIns"), FourCharCode("CHTM"),
    FourCharCode("POVW"), FourCharCode("SVCH"), FourCharCode("SVPO"), FourCharCode("SVFl"), FourCharCode("NwCS"),
    FourCharCode("NewP"), FourCharCode("NwCI"), FourCharCode("NwSc"), FourCharCode("NwTS"), FourCharCode("NwST"),
    FourCharCode("BDQA"), FourCharCode("BHQM")};

// Commands whose item is enabled whenever no window decided otherwise: among them
// the four New items of the File menu, whose windows the command table opens.
constexpr std::array<OSType, 37> kAlwaysEnabled = {
    FourCharCode("quit"), FourCharCode("open"), FourCharCode("chrp"), FourCharCode("abou"), FourCharCode("pref"),
    FourCharCode("Welc"), FourCharCode("UsrM"), FourCharCode("TrnM"), FourCharCode("Burl"), FourCharCode("AudQ"),
    FourCharCode("AudT"), FourCharCode("CrQF"), FourCharCode("DDLg"), FourCharCode("DDwT"), FourCharCode("DIDA"),
    FourCharCode("HOLI"), FourCharCode("MAPS"), FourCharCode("TKPK"), FourCharCode("TRSY"), FourCharCode("UTID"),
    FourCharCode("UTIL"), FourCharCode("UTIQ"), FourCharCode("UTIS"), FourCharCode("NotT"), FourCharCode("NotW"),
    FourCharCode("FNLI"), FourCharCode("BPRO"), FourCharCode("CHTM"), FourCharCode("POVW"), FourCharCode("SVCH"),
    FourCharCode("SVPO"), FourCharCode("NwCS"), FourCharCode("NewP"), FourCharCode("NwCI"), FourCharCode("NwSc"),
    FourCharCode("NwTS"), FourCharCode("NwST")};

bool IsInspectorShown()
{
    const BWindowController* inspector = BWindowController::FindWindowControllerOfKind(kChartInspectorWindowKind);
    return inspector != nullptr && inspector->GetWindowRef() != nullptr && inspector->GetWindowRef()->isVisible();
}

BWindowController* GetFileBrowser()
{
    return BWindowController::FindWindowControllerOfKind(kFileBrowserWindowKind);
}

// The window a new one cascades from: the last opened of the visible windows, sheets
// and dialogs aside.
BWindowController* LastOpenWindow()
{
    BWindowController* last = nullptr;
    for (BWindowController* c : g_WindowControllers)
    {
        const WindowRef w = c->GetWindowRef();
        if (w != nullptr && w->isVisible() && !vexil::IsSheetWindow(w) && !w->isModal())
            last = c;
    }
    return last;
}

// Rect r moved by (dh, dv).
Rect Moved(const Rect& r, int dh, int dv)
{
    return Rect{int16_t(r.top + dv), int16_t(r.left + dh), int16_t(r.bottom + dv), int16_t(r.right + dh)};
}

// The first minutes of a user: the browser and the inspector open after the window in
// front (the starter data's report), each lying at least the cascade offset right of
// and below the one before, so that none hides another. The two side panels keep to
// the screen's right edge where there is room, the inspector rightmost, which leaves
// the report the free area on their left; else they cascade from the report.
void ShowFileBrowserAndInspector()
{
    constexpr int kOffset = 20;
    BWindowController* front = LastOpenWindow();
    const bool browserShown = GetFileBrowser() != nullptr;
    const bool inspectorShown = IsInspectorShown();
    vexil::RunApplicationHook(vexil::hook::kShowFileBrowser);
    if (!inspectorShown)
        vexil::RunApplicationHook(vexil::hook::kShowInspector);
    BWindowController* browser = GetFileBrowser();
    BWindowController* inspector =
        inspectorShown || !IsInspectorShown() ? nullptr
                                              : BWindowController::FindWindowControllerOfKind(kChartInspectorWindowKind);
    if (browserShown || browser == nullptr || front == nullptr || front == browser)
        return;
    const Rect area = browser->GetAvailableScreenBounds();
    const Rect from = front->GetWindowBounds(vexil::kWindowStructureRgn);
    Rect b = browser->GetWindowBounds(vexil::kWindowStructureRgn);
    const Rect i = inspector != nullptr ? inspector->GetWindowBounds(vexil::kWindowStructureRgn) : Rect{};
    const int inspectorWidth = i.right - i.left;
    const int right = inspector != nullptr ? area.right - inspectorWidth - kOffset : area.right;
    b = Moved(b, std::min(0, right - b.right), std::max(0, from.top + kOffset - b.top));
    b.bottom = std::min(b.bottom, area.bottom);
    const Rect placedInspector = Moved(i, area.right - i.right, b.top + kOffset - i.top);
    const bool fits = b.left >= from.left + kOffset && b.left >= area.left &&
                      b.bottom - b.top >= browser->GetMinimumSize().v &&
                      (inspector == nullptr || placedInspector.bottom <= area.bottom);
    if (!fits)
    {
        browser->CascadeFrom(*front);
        if (inspector != nullptr)
            inspector->CascadeFrom(*browser);
        return;
    }
    browser->SetWindowBounds(b, vexil::kWindowStructureRgn);
    if (inspector != nullptr)
        inspector->SetWindowBounds(placedInspector, vexil::kWindowStructureRgn);
}

void ShowFileBrowserInMode(OSType mode)
{
    vexil::RunApplicationHook(std::string(vexil::hook::kShowFileBrowserInModePrefix) + CodeText(mode));
}

void ShowAboutBox()
{
    // Titled as the menu item that opens it ("About Vexil"), the program's name in bold
    // above its version.
    BCFStringMut title(LocalizedString(vexil::kApplicationTable, "About xx"));
    SetXXPlaceholder(title, BApplication::GetBundleName());
    const QString name = vexil::ToQString(BApplication::GetBundleName());
    // Shown, not run, so the event loop (and a test driving it) goes on.
    auto* box = new QMessageBox(QMessageBox::NoIcon, vexil::ToQString(title),
                                QStringLiteral("<b>%1</b>").arg(name.toHtmlEscaped()), QMessageBox::Ok);
    box->setTextFormat(Qt::RichText);
    box->setInformativeText(vexil::ToQString(BApplication::GetVersionString(true)));
    // A message box sizes itself to its texts, which leaves a box of a short name and
    // version too narrow for its own title bar: a spacer across its grid widens it.
    constexpr int kMinimumWidth = 300;
    const int wanted = std::max(kMinimumWidth, box->fontMetrics().horizontalAdvance(box->windowTitle()) + 120);
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
    box->setAttribute(Qt::WA_DeleteOnClose);
    // A message box is modal unless told otherwise, shown or run: it would block every
    // other window until closed.
    box->setModal(false);
    box->show();
}

// The menu item a status request stands for, when it came from a menu.
vexil::MenuItem* StatusItem(const HICommand& command)
{
    return command.menu == nullptr ? nullptr : command.menu->GetItem(command.menuItemIndex);
}

// The ticker commands: the window of the security the event carries, else the plain
// window of the command (none for the quotes window).
void DoTickerCommand(BCarbonEvent event, OSType command)
{
    uint32_t date = 0;
    const CTickerID ticker = GetTickerCommandParams(event, &date);
    const bool hasSecurity = !ticker.IsEmpty() && ticker.GetSecType() != 0;
    switch (command)
    {
    case FourCharCode("AudT"):
        if (hasSecurity)
            vexil::RunTickerHook(vexil::hook::kShowAuditWindowForTicker, ticker);
        else
            vexil::RunApplicationHook(vexil::hook::kShowAuditWindow);
        break;
    case FourCharCode("DDwT"):
        if (hasSecurity)
            vexil::RunTickerHook(vexil::hook::kShowDialDataForTicker, ticker);
        else
            vexil::RunApplicationHook(vexil::hook::kShowDialDataWindow);
        break;
    case FourCharCode("NotT"):
        if (hasSecurity)
            vexil::RunTickerHook(vexil::hook::kShowNotesWindowForTicker, ticker);
        else
            vexil::RunApplicationHook(vexil::hook::kShowNotesWindow);
        break;
    case FourCharCode("QutT"):
        if (hasSecurity && date != 0)
            vexil::RunTickerDateHook(vexil::hook::kOpenQuotesWindowForTickerAtDate, ticker, date);
        else if (hasSecurity)
            vexil::RunTickerHook(vexil::hook::kOpenQuotesWindowForTicker, ticker);
        break;
    default:
        break;
    }
}

} // namespace

OSStatus CVexilVoskApp::ProcessCommand(BCarbonEvent event, const HICommand& command)
{
    // A password sheet stands before a hidden document window: nothing acts behind it.
    if (vexil::ApplicationCommandsBlocked())
        return eventNotHandledErr;
    // These act even while upgrading: they start, end or accompany the upgrade.
    switch (command.commandID)
    {
    case kCommandUpgrade:
        // Closing the welcome window sends 'WelD', which clears the flag; so the flag
        // is set only after it.
        if (BWindowController* welcome = CWelcomeWindow::ShowWelcomeWindow())
            BWindowController::DisposeWindow(welcome->GetWindowRef());
        mUpgrading = true;
        ShowToolWindow(kCommandUpgrade);
        break;
    case kCommandShowFileBrowserAndInspector:
        if (BWindowController::FindWindowControllerOfKind(kCommandUpgrade) == nullptr)
            ShowFileBrowserAndInspector();
        break;
    case kCommandDownloadAbout:
        if (BWindowController::FindWindowControllerOfKind(kDownloadWindowKind) != nullptr)
            vexil::RunApplicationHook(vexil::hook::kStoreDownloadWindowSettings);
        break;
    default:
        break;
    }
    // The upgrade owns the data while it runs, so nothing else may start.
    if (mUpgrading)
        return eventNotHandledErr;

    switch (command.commandID)
    {
    case kCommandUpgrade:
    case kCommandShowFileBrowserAndInspector:
    case kCommandDownloadAbout:
        return 0;
    case kHICommandPreferences:
        CPrefsWindow::ShowPrefsWindow();
        return 0;
    case kCommandAbout:
        vexil::RunApplicationHook(vexil::hook::kShowAboutBox, ShowAboutBox);
        return 0;
    case kCommandShowWelcome:
        CWelcomeWindow::ShowWelcomeWindow();
        return 0;
    case FourCharCode("UsrM"):
        OpenBundleResource(BCFString("Vexil User Manual"), BCFString("pdf"));
        return 0;
    case FourCharCode("TrnM"):
        OpenBundleResource(BCFString("Transitioning From Vexil Classic"), BCFString("pdf"));
        return 0;
    case FourCharCode("Burl"):
        OpenURL(BCFString(kMakerAddress));
        return 0;
    case FourCharCode("AudQ"):
    case FourCharCode("CrQF"):
    case FourCharCode("DDLg"):
    case FourCharCode("DIDA"):
    case FourCharCode("HOLI"):
    case FourCharCode("MAPS"):
    case FourCharCode("TKPK"):
    case FourCharCode("TRSY"):
    case FourCharCode("UTID"):
    case FourCharCode("UTIL"):
    case FourCharCode("UTIQ"):
    case FourCharCode("UTIS"):
        ShowToolWindow(command.commandID);
        return 0;
    case FourCharCode("AudT"):
    case FourCharCode("DDwT"):
    case FourCharCode("NotT"):
    case FourCharCode("QutT"):
        DoTickerCommand(event, command.commandID);
        return 0;
    case FourCharCode("NotW"):
        vexil::RunApplicationHook(vexil::hook::kShowNotesWindow);
        return 0;
    case FourCharCode("FNLI"):
        vexil::RunApplicationHook(vexil::hook::kShowFunctionLibrary);
        return 0;
    case FourCharCode("BPRO"):
        vexil::RunApplicationHook(vexil::hook::kShowBatchProcesses);
        return 0;
    case FourCharCode("CIns"):
        vexil::RunApplicationHook(vexil::hook::kToggleInspector);
        return 0;
    case FourCharCode("CHTM"):
        ShowFileBrowserInMode(FourCharCode("FBtM"));
        return 0;
    case FourCharCode("POVW"):
        ShowFileBrowserInMode(FourCharCode("FBvM"));
        return 0;
    case FourCharCode("SVCH"):
        ShowFileBrowserInMode(FourCharCode("FBCM"));
        return 0;
    case FourCharCode("SVPO"):
        ShowFileBrowserInMode(FourCharCode("FBPM"));
        return 0;
    case FourCharCode("SVFl"):
        vexil::RunApplicationHook(vexil::hook::kToggleFileBrowser);
        return 0;
    case FourCharCode("NwCS"):
        vexil::RunApplicationHook(vexil::hook::kNewChartWindow);
        return 0;
    case FourCharCode("NewP"):
        vexil::RunApplicationHook(vexil::hook::kNewPortfolioWindow);
        return 0;
    case FourCharCode("NwCI"):
        vexil::RunApplicationHook(vexil::hook::kNewCustomIndicatorWindow);
        return 0;
    case FourCharCode("NwSc"):
        vexil::RunApplicationHook(vexil::hook::kNewScanWindow);
        return 0;
    case FourCharCode("NwTS"):
        vexil::RunApplicationHook(vexil::hook::kNewTradingSystemWindow);
        return 0;
    case FourCharCode("NwST"):
        vexil::RunApplicationHook(vexil::hook::kNewSystemTestSpecWindow);
        return 0;
    // The download subsystem's hooks open these only while its maker-side mapping list
    // is not empty; the menu item stays for the next window to decide either way.
    case FourCharCode("BDQA"):
        vexil::RunApplicationHook(vexil::hook::kShowDQAdminWindow);
        return eventNotHandledErr;
    case FourCharCode("BHQM"):
        vexil::RunApplicationHook(vexil::hook::kNewHQAdminWindow);
        return eventNotHandledErr;
    default:
        break;
    }
    if (BWindowController* browser = GetFileBrowser())
        return browser->ProcessCommand(event, command);
    return eventNotHandledErr;
}

std::span<const OSType> CVexilVoskApp::GetHandledCommands()
{
    return kHandledCommands;
}

OSStatus CVexilVoskApp::UpdateCommandStatus(BCarbonEvent event, const HICommand& command)
{
    if (mUpgrading || vexil::ApplicationCommandsBlocked())
        return eventNotHandledErr;
    const OSType id = command.commandID;
    if (std::find(kAlwaysEnabled.begin(), kAlwaysEnabled.end(), id) != kAlwaysEnabled.end())
        return 0;
    switch (id)
    {
    case FourCharCode("CIns"):
        if (StatusItem(command) != nullptr)
            command.menu->SetItemChecked(command.menuItemIndex, IsInspectorShown());
        return 0;
    case FourCharCode("SVFl"):
        if (StatusItem(command) != nullptr)
            command.menu->SetItemChecked(command.menuItemIndex, CFileBrowserWindow::IsFileBrowserShown());
        return 0;
    // The maker's tools show only where the download task holds the maker's mappings.
    case FourCharCode("BDQA"):
    case FourCharCode("BHQM"):
        if (StatusItem(command) != nullptr)
            command.menu->SetItemHidden(command.menuItemIndex, !vexil::HasMakerMappings());
        return 0;
    case FourCharCode("NewI"):
        if (StatusItem(command) != nullptr)
            command.menu->SetItemText(command.menuItemIndex, GetCommonString(110057));
        return eventNotHandledErr;
    case FourCharCode("clea"):
        if (StatusItem(command) != nullptr)
            command.menu->SetItemText(command.menuItemIndex, GetCommonString(110032));
        return eventNotHandledErr;
    case FourCharCode("prnt"):
        if (StatusItem(command) != nullptr)
            SetPrintMenuItemText(*command.menu, command.menuItemIndex);
        return eventNotHandledErr;
    case FourCharCode("QutT"):
        if (StatusItem(command) != nullptr)
            SetShowQuotesFileMenuItemText(*command.menu, command.menuItemIndex, CTickerID());
        return eventNotHandledErr;
    default:
        break;
    }
    if (BWindowController* browser = GetFileBrowser())
        return browser->UpdateCommandStatus(event, command);
    return eventNotHandledErr;
}

void CVexilVoskApp::ShowToolWindow(OSType command)
{
    const OSType kind = GetWindowKindForCommand(command);
    if (BWindowController* open = BWindowController::FindWindowControllerOfKind(kind))
    {
        BWindow window(open->GetWindowRef());
        window.Select();
        window.Show();
        return;
    }
    vexil::RunApplicationHook(std::string(vexil::hook::kShowToolWindowPrefix) + CodeText(kind));
}
