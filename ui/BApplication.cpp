/*
 * Runs the application from startup through its event loop to quitting, and routes
 * application-wide events. Run calls Startup, which installs the handlers, builds the menu bar and
 * loads preferences, and then stays in the loop until QuitApplicationEventLoop. Quitting takes
 * several turns of the loop: QuitRequested either closes everything at once or puts a question,
 * whose answer returns through HandleNavReply to QuitAll, and ReviewNextDocumentLater carries the
 * review from one unsaved window to the next. mQuitting, mReviewDialog and g_ReviewingOnQuit hold
 * the state between those turns.
 */
#include "ui/BApplication.h"

#include "foundation/BCFStringMut.h"
#include "foundation/BDate.h"
#include "foundation/BDatePrefs.h"
#include "foundation/BException.h"
#include "foundation/BFileHeader.h"
#include "foundation/BPricePrefs.h"
#include "foundation/BUPrefs.h"
#include "foundation/CommonStrings.h"
#include "foundation/ErrorTexts.h"
#include "foundation/FolderWalk.h"
#include "foundation/ProcessContext.h"
#include "foundation/AlertSeam.h"
#include "ui/BAlert.h"
#include "ui/BDocument.h"
#include "ui/BNavSvc.h"
#include "ui/BNibRegistry.h"
#include "ui/BWindow.h"
#include "ui/BWindowController.h"
#include "ui/QtDesktopServices.h"
#include "ui/QtEventTarget.h"
#include "ui/QtStrings.h"
#include "ui/QtToolTips.h"
#include "ui/WindowManagerRequests.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <map>
#include <set>
#include <system_error>
#include <vector>

// Set by the constructor and cleared by the destructor if it still points to that object; code run
// later from the loop has to test it for null.
BApplication* g_Application = nullptr;
OSType g_FrameworkSignature = FourCharCode("????");
bool g_ApplicationIsFront = false;
int32_t g_HelpDelay = 0;

namespace {

constexpr const char* kHelpDelayKey = "HelpTagDelayMilliseconds";
// The system version this build runs on, in the form GetMinimumSystemVersion uses.
constexpr int32_t kSystemVersion = 0x1040;
// Items of the menu with this ID are not disabled by HandleCommandStatusEvent when nobody handles
// their command.
constexpr uint32_t kMenuIDAlwaysEnabled = 6666;
constexpr int32_t kNoOpenDialogCode = 98765;
// Where a window moved onto the main screen lands, from the screen's free area.
constexpr int kCascadeOffset = 20;

struct MenuBar
{
    std::shared_ptr<vexil::MenuModel> model;
    // For each menu of the bar, the text each command's item was built with (a
    // command found twice in one menu is left out).
    std::map<const vexil::MenuModel*, std::map<OSType, BCFString>> builtTexts;
};

// The record lives in the process context, so RestoreBuiltMenuTexts and GetMenuBar ask whether a
// context exists before they come here.
MenuBar& MenuBarRecord()
{
    return vexil::ProcessContext::Current().Get<MenuBar>();
}

std::shared_ptr<vexil::MenuModel>& MenuBarSlot()
{
    return MenuBarRecord().model;
}

void NoteBuiltTexts(const vexil::MenuModel& menu, MenuBar& record)
{
    // The entry is made before any submenu is visited, so a menu that leads back to itself is
    // found as recorded and the recursion ends. The reference stays good meanwhile, because
    // inserting into a std::map does not move its elements.
    std::map<OSType, BCFString>& texts = record.builtTexts[&menu];
    std::set<OSType> twice;
    for (int32_t index = 0; index < menu.GetCount(); ++index)
    {
        const vexil::MenuItem& item = *menu.GetItem(index);
        if (item.submenu != nullptr && record.builtTexts.count(item.submenu.get()) == 0)
            NoteBuiltTexts(*item.submenu, record);
        if (item.separator || item.command == 0)
            continue;
        if (!texts.emplace(item.command, item.text).second)
            twice.insert(item.command);
    }
    // Repeated commands are removed after the loop and not inside it: with three items of one
    // command, erasing at the second would let the third be recorded as if it were the only one.
    for (OSType command : twice)
        texts.erase(command);
}

// The visible document window the user sees in front: the active one, else the most
// recently constructed visible one.
BWindowController* FrontDocumentController()
{
    if (BWindowController* active = BWindowController::FindWindowController(BWindow::GetFrontWindow()))
    {
        if (vexil::GetWindowClass(active->GetWindowRef()) == kDocumentWindowClass)
            return active;
    }
    // The loop runs to the end on purpose, since the last match is the most recently constructed
    // window.
    BWindowController* front = nullptr;
    for (BWindowController* controller : g_WindowControllers)
    {
        WindowRef window = controller->GetWindowRef();
        if (window != nullptr && window->isVisible() && vexil::GetWindowClass(window) == kDocumentWindowClass)
            front = controller;
    }
    return front;
}

} // namespace

BApplication::BApplication()
{
    g_Application = this;
    // The application's target exists before anything is posted to it.
    vexil::GetApplicationEventTarget();
}

BApplication::~BApplication()
{
    BNib::DisposeAll();
    g_WindowControllers.clear();
    // The watcher is the context object of the state-change connection, so it is dropped before
    // the handlers that the connection's events would reach.
    mStateWatcher.reset();
    RemoveEventHandlers();
    if (g_Application == this)
        g_Application = nullptr;
}

void BApplication::Run()
{
    try
    {
        Startup();
        if (!mQuitBeforeLoop)
        {
            QEventLoop loop;
            // The pointer lets QuitApplicationEventLoop reach a loop that is local to this block,
            // so it is set only while the loop exists.
            mEventLoop = &loop;
            loop.exec();
            mEventLoop = nullptr;
        }
        // The application reports a failed write once more at its end, with an alert.
        if (!BUPrefs::Synchronize())
            LogMessage(BCFString("The preferences could not be saved."), true);
    }
    catch (...)
    {
        // An exception out of the loop skips the reset above and destroys the loop, so the pointer
        // is cleared here before anything can use it.
        mEventLoop = nullptr;
        BCFStringMut text(GetBundleName());
        text.Append(BCFString(" initialization failed."));
        LogMessage(text, true);
    }
}

void BApplication::Startup()
{
    g_ApplicationIsFront = vexil::IsFrontProcess();
    // The delay in force is read before the preferences are loaded, so it stands when no delay has
    // been stored.
    g_HelpDelay = vexil::GetToolTipDelay();
    g_FrameworkSignature = GetCreatorCode();
    InstallEventHandlers();
    SetUpMenuBar();
    // The first calls seed the scrambler's and the fingerprints' generators and build
    // the month-name tables; the results are dropped.
    (void)BCFString().Scramble();
    (void)BDate::GetMonthName(1, false);
    (void)BFileHeader::NewFingerprint();
    // The comparison is strict: with the default minimum of 0x1040 startup goes on, while a
    // minimum of 0x1050 would be reported as too new for this system.
    if (kSystemVersion < GetMinimumSystemVersion())
        ReportOSTooOld();
    LoadDisplayPreferences();
    mPreferencesTimer.Set(this, &BApplication::SynchronizePreferences);
    mPreferencesTimer.Install(120.0, 0.0);
    mDeferredStartupTimer.Set(this, &BApplication::FireDeferredStartup);
    // DeferredStartup is left to a one-shot timer, so it runs from the event loop once Startup is
    // done and not in the middle of it.
    mDeferredStartupTimer.InstallOneShot(0.0);
}

OSType BApplication::GetCreatorCode()
{
    return FourCharCode("????");
}

BCFString BApplication::GetNibName()
{
    return BCFString();
}

BCFString BApplication::GetMenuBarName()
{
    return BCFString();
}

int32_t BApplication::GetMinimumSystemVersion()
{
    return 0x1040;
}

// The throw leaves Startup before the preferences are loaded and the timers set, and ends in Run's
// catch-all, which logs the failure and does not enter the loop.
void BApplication::ReportOSTooOld()
{
    throw 0;
}

void BApplication::DoOpenApplication() {}

void BApplication::PrepareToQuit() {}

OSStatus BApplication::ProcessCommand(BCarbonEvent, const HICommand&)
{
    return eventNotHandledErr;
}

OSStatus BApplication::UpdateCommandStatus(BCarbonEvent, const HICommand&)
{
    return eventNotHandledErr;
}

OSStatus BApplication::HandleAppEvent(BCarbonEvent event, uint32_t kind)
{
    if (kind != kEventCloseWindow)
        return eventNotHandledErr;
    // The event carries the controller and not the window. Without one nothing is closed, yet the
    // event still counts as handled.
    if (auto* controller = static_cast<BWindowController*>(event.GetPtrParam(kEventParamDirectObject)))
        BWindowController::DisposeWindow(controller->GetWindowRef());
    return 0;
}

bool BApplication::OpenDocument(const std::filesystem::path&, int32_t, int32_t)
{
    return false;
}

bool BApplication::PrintDocument(const std::filesystem::path&)
{
    return false;
}

void BApplication::DeferredStartup() {}

void BApplication::InstallEventHandlers()
{
    vexil::EventTarget& target = vexil::GetApplicationEventTarget();
    mCommandHandler.Set(this, &BApplication::HandleCommandEvent);
    mCommandHandler.InstallOne(target, kEventClassCommand, kEventCommandProcess);
    mCommandStatusHandler.Set(this, &BApplication::HandleCommandStatusEvent);
    mCommandStatusHandler.InstallOne(target, kEventClassCommand, kEventCommandUpdateStatus);
    mDeactivateHandler.Set(this, &BApplication::HandleDeactivate);
    mDeactivateHandler.InstallOne(target, kEventClassApplication, kEventAppDeactivated);
    mActivateHandler.Set(this, &BApplication::HandleActivate);
    mActivateHandler.InstallOne(target, kEventClassApplication, kEventAppActivated);
    mMouseMovedHandler.Set(this, &BApplication::HandleMouseMoved);
    mMouseMovedHandler.InstallOne(target, kEventClassMouse, kEventMouseMoved);
    mFrameworkHandler.Set(this, &BApplication::HandleFrameworkEvent);
    const EventTypeSpec frameworkTypes[] = {{kEventClassCRVN, 0}, {kEventClassCRVN, kEventCloseWindow}};
    mFrameworkHandler.Install(target, 2, frameworkTypes);
    mNavReplyHandler.Set(this, &BApplication::HandleNavReply);
    mNavReplyHandler.InstallOne(target, kEventClassCRVN, kEventNavReply);

    mFocusKeeper = vexil::KeepFocusWithServer();
    // Qt reports activation as a state change; it reaches the handlers as events.
    mStateWatcher = BWindow::MakeClickFollower();
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, mStateWatcher.get(),
                     [](Qt::ApplicationState state) {
                         // Every state other than active, such as inactive, hidden or suspended,
                         // is passed on as a deactivation.
                         const uint32_t kind =
                             state == Qt::ApplicationActive ? kEventAppActivated : kEventAppDeactivated;
                         BCarbonEvent(kEventClassApplication, kind).SendToApplication();
                     });
}

// The handlers go in the reverse order of their installation.
void BApplication::RemoveEventHandlers()
{
    mNavReplyHandler.Remove();
    mFrameworkHandler.Remove();
    mMouseMovedHandler.Remove();
    mActivateHandler.Remove();
    mDeactivateHandler.Remove();
    mCommandStatusHandler.Remove();
    mCommandHandler.Remove();
}

void BApplication::SetUpMenuBar()
{
    // The file first, then the menu bar in it.
    const BCFString nibName = GetNibName();
    const BCFString menuBarName = GetMenuBarName();
    MenuBar& record = MenuBarRecord();
    record.model = BNib::CreateMenu(nibName, menuBarName);
    // The texts are keyed by menu address, and a new menu may get the address of one that is gone,
    // so old entries must not outlive the old menu bar.
    record.builtTexts.clear();
    if (record.model != nullptr)
        NoteBuiltTexts(*record.model, record);
}

// Gives items back the texts noted when the menu bar was set up. They are matched by command and
// not by position, so an item that has moved is still found. Menus outside the bar have no entry
// and stay as they are, as do items whose command was repeated or zero.
void BApplication::RestoreBuiltMenuTexts(vexil::MenuModel& menu)
{
    if (!vexil::ProcessContext::Exists())
        return;
    const MenuBar& record = MenuBarRecord();
    const auto found = record.builtTexts.find(&menu);
    if (found == record.builtTexts.end())
        return;
    for (int32_t index = 0; index < menu.GetCount(); ++index)
    {
        const vexil::MenuItem& item = *menu.GetItem(index);
        const auto built = found->second.find(item.command);
        if (!item.separator && built != found->second.end() && !item.text.IsEqual(built->second, true))
            menu.SetItemText(index, built->second);
    }
}

std::shared_ptr<vexil::MenuModel> BApplication::GetMenuBar()
{
    return vexil::ProcessContext::Exists() ? MenuBarSlot() : nullptr;
}

void BApplication::ShowOpenDialog()
{
    BNavSvc::NewOpenDialog();
}

// Returns as soon as the question is on screen. The choice comes back later as an event to
// HandleNavReply, so the caller must treat the quit as undecided.
void BApplication::AskReviewDocuments(int32_t count)
{
    auto* box = new QMessageBox(QMessageBox::Warning, QString(),
                                QApplication::translate("BApplication", "There are %1 documents with unsaved changes. "
                                                                        "Review them before quitting?")
                                    .arg(count));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    QPushButton* review = box->addButton(QApplication::translate("BApplication", "Review Changes..."),
                                         QMessageBox::AcceptRole);
    box->addButton(QMessageBox::Cancel);
    QPushButton* discard = box->addButton(QApplication::translate("BApplication", "Discard Changes"),
                                          QMessageBox::DestructiveRole);
    box->setDefaultButton(review);
    // The answer and the end of the question arrive as replies, as from any of the
    // application's dialogs.
    const auto reply = [box](uint32_t action) {
        // One click sends two replies: the action from buttonClicked first, then kNavDialogEnded
        // from finished. HandleNavReply therefore acts on the choice while mReviewDialog is still
        // set.
        BCarbonEvent event(kEventClassCRVN, kEventNavReply);
        event.SetPtrParam(kEventParamDirectObject, box);
        event.SetUInt32Param(kEventParamNavUserAction, action);
        event.SendToApplication();
    };
    QObject::connect(box, &QMessageBox::buttonClicked, box, [=](QAbstractButton* button) {
        reply(button == review ? kNavUserActionReviewDocuments
                               : button == discard ? kNavUserActionDiscardDocuments : 1);
    });
    QObject::connect(box, &QDialog::finished, box, [=] { reply(kNavDialogEnded); });
    // Marks the question as open, so a further quit request does not put a second one;
    // kNavDialogEnded clears it.
    mReviewDialog = box;
    box->open();
}

// Answers true only when the windows have been closed and the loop may end now. False means that a
// question is open or has just been started, and that the quit, if it goes on, is finished from
// QuitAll or ReviewNextDocumentLater.
bool BApplication::QuitRequested()
{
    PrepareToQuit();
    // Discarding the changes still closes the windows, which keeps their places.
    if (mQuitting)
    {
        Synchronize();
        return true;
    }
    // This test comes after the one for mQuitting: a quit repeated by the Discard answer arrives
    // before the box has reported its end, and would be refused here.
    if (mReviewDialog != nullptr)
        return false;
    const std::vector<BWindowController*> unsaved = BWindowController::GetWindowControllersWithUnsavedChanges();
    if (unsaved.empty())
    {
        Synchronize();
        return true;
    }
    // Clears what an earlier, broken-off review may have left; QuitAll sets the flag again once a
    // review really begins.
    g_ReviewingOnQuit = false;
    // A question behind other programs' windows could go unnoticed; HandleActivate withdraws the
    // call for attention.
    if (!g_ApplicationIsFront)
        vexil::RequestUserAttention(false);
    // One unsaved window goes straight to its own save question. With three, the user is first
    // told that there are 3 documents and may review, discard or cancel.
    if (unsaved.size() == 1)
        QuitAll();
    else
        AskReviewDocuments(int32_t(unsaved.size()));
    return false;
}

void BApplication::QuitAll()
{
    for (BWindowController* controller : g_WindowControllers)
    {
        WindowRef window = controller->GetWindowRef();
        // Windows are restored before the unsaved ones are raised, so that no save question
        // belongs to a window shrunk to an icon.
        if (window != nullptr && window->isMinimized())
            window->showNormal();
    }
    // The list is taken afresh, as changes may have been saved while the question was open. If
    // none are left, the quit is completed here, because QuitRequested has already answered false.
    const std::vector<BWindowController*> unsaved = BWindowController::GetWindowControllersWithUnsavedChanges();
    if (unsaved.empty())
    {
        Synchronize();
        QuitApplicationEventLoop();
        return;
    }
    BWindowController::BringUnsavedWindowsToFront();
    // From now on ReviewNextDocumentLater moves on to the next window; without the flag it does
    // nothing.
    g_ReviewingOnQuit = true;
    AskFrontUnsavedWindow(unsaved);
}

void BApplication::AskFrontUnsavedWindow(const std::vector<BWindowController*>& unsaved)
{
    // The unsaved windows were raised in list order, so the last visible one is in front.
    BWindowController* front = nullptr;
    for (BWindowController* controller : unsaved)
    {
        if (controller->GetWindowRef() != nullptr && controller->GetWindowRef()->isVisible())
            front = controller;
    }
    // With no visible unsaved window there is nothing to ask on, and the call ends without effect.
    if (front == nullptr)
        return;
    front->GetWindowRef()->raise();
    front->GetWindowRef()->activateWindow();
    // A document asks whatever its last activation was; other windows answer their
    // activation as usual.
    if (auto* document = dynamic_cast<BDocument*>(front))
        document->RunAskSaveChanges();
    else
        front->DoWindowActivated();
}

void BApplication::ReviewNextDocumentLater()
{
    // The window manager need not activate the next document when one closes (it may
    // pick another window, or the one already active), so the review moves on by
    // itself. The closing window is gone once the current event is done.
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        // Both are tested when the timer fires and not when it is set, since the application may
        // have gone or the review ended in between.
        if (g_Application == nullptr || !g_ReviewingOnQuit)
            return;
        const std::vector<BWindowController*> unsaved = BWindowController::GetWindowControllersWithUnsavedChanges();
        if (unsaved.empty())
        {
            // The windows still open close as in any quit, which keeps their places;
            // the review is over before they do.
            g_ReviewingOnQuit = false;
            g_Application->Synchronize();
            g_Application->QuitApplicationEventLoop();
            return;
        }
        // One question at a time: while any unsaved window still has a sheet waiting, no other is
        // asked.
        for (BWindowController* controller : unsaved)
        {
            if (controller->IsSheetPending())
                return;
        }
        AskFrontUnsavedWindow(unsaved);
    });
}

// The windows are closed before the preferences are written, so that what they store while
// closing, such as their places, is part of the write.
void BApplication::Synchronize()
{
    BWindowController::CloseAllWindows();
    if (!BUPrefs::Synchronize())
        LogMessage(BCFString("The preferences could not be saved."), true);
}

namespace {

// The file a request names, links resolved: a link put on the desktop is typed and
// opened as the file it points to. A file that is not there, or cannot be reached,
// throws the file error of its reason under the name the request gave.
std::filesystem::path ResolveRequestedFile(const std::filesystem::path& file)
{
    // The overload with an error code reports a missing or unreachable file without throwing, so
    // the failure can be turned into a BException of the file system domain, the kind
    // OpenDocuments collects.
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::canonical(file, error);
    if (error)
        BException::ThrowWithName(vexil::NameFromPath(file), vexil::OSErrFromErrorCode(error), vexil::kFileOpOpening,
                                  0, vexil::kFileSystemDomain);
    return resolved;
}

// A file the user chose never vanishes without a word: the one file of a request gets
// its file error alert; several are told together once the request is done, a line each.
void ReportUnopenedFiles(const std::vector<BException>& errors, int32_t count)
{
    if (errors.empty())
        return;
    // The count is of the files requested, not of those that failed: if one of three fails, its
    // message is shown as a single line, and the alert with title and detail is kept for a request
    // of just one file.
    if (count == 1)
    {
        BAlert::StandardAlert(GetErrorTitle(errors.front()), GetErrorDetail(errors.front()));
        return;
    }
    BCFStringMut lines;
    for (const BException& error : errors)
    {
        if (lines.IsNotEmpty())
            lines.Append(BCFString("\n"));
        lines.Append(GetErrorMessage(error));
    }
    BAlert::StandardAlert(lines, BCFString());
}

} // namespace

// Opens or prints the files in order, going on past those with file errors and reporting these
// together at the end. The index given to OpenDocument counts from 1, so three files arrive as 1
// of 3, 2 of 3 and 3 of 3.
void BApplication::OpenDocuments(const DocumentList& list, bool open)
{
    const auto count = int32_t(list.size());
    std::vector<BException> unopened;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (int32_t index = 1; index <= count; ++index)
    {
        bool stop = false;
        try
        {
            const std::filesystem::path file = ResolveRequestedFile(list[size_t(index - 1)]);
            // An answer of true from either method ends the request, and the remaining files are
            // left alone.
            stop = open ? OpenDocument(file, index, count) : PrintDocument(file);
        }
        catch (const BException& e)
        {
            // An error from another domain is not about this one file, so it ends the whole
            // request. The cursor is restored first, because Qt stacks override cursors and each
            // one set needs its own restore.
            if (e.domain != vexil::kFileSystemDomain)
            {
                QApplication::restoreOverrideCursor();
                throw;
            }
            unopened.push_back(e);
        }
        if (stop)
            break;
    }
    // The wait cursor goes before the alert comes up, as the user then has to click a button.
    QApplication::restoreOverrideCursor();
    ReportUnopenedFiles(unopened, count);
}

OSStatus BApplication::HandleEventByNumber(int32_t eventNumber, const DocumentList* list)
{
    switch (eventNumber)
    {
    case kAEOpenApplication:
    case kAEReopenApplication:
        DoOpenApplication();
        return 0;
    case kAEOpenDocuments:
    case kAEPrintDocuments:
        try
        {
            // A missing list is thrown into the catch below, so it ends in a beep like other
            // failures that OpenDocuments does not report itself. The event counts as handled
            // either way.
            BException::ThrowIfNull(list, errAEEventNotHandled);
            OpenDocuments(*list, eventNumber == kAEOpenDocuments);
        }
        catch (...)
        {
            vexil::Beep();
        }
        return 0;
    case kAEQuitApplication:
        // The display preferences are saved before anything is asked, so they are kept even if the
        // user then cancels the quit.
        SaveDisplayPreferences();
        if (QuitRequested())
            QuitApplicationEventLoop();
        return 0;
    case kAEShowPreferences:
        BCarbonEvent::ProcessCommand(kHICommandPreferences);
        return 0;
    default:
        return errAEEventNotHandled;
    }
}

// A quit that comes before the loop runs, for instance during Startup, has no loop to end; it is
// remembered, and Run then skips the loop.
void BApplication::QuitApplicationEventLoop()
{
    mLoopEnding = true;
    if (mEventLoop != nullptr)
        mEventLoop->exit(0);
    else
        mQuitBeforeLoop = true;
}

OSStatus BApplication::HandleCommandEvent(vexil::Event& event)
{
    BCarbonEvent wrapped(&event);
    const HICommand command = wrapped.GetHICommandParam(kEventParamDirectObject);
    switch (command.commandID)
    {
    case kHICommandMoveWindowsToMainScreen:
        if (BWindowController* front = FrontDocumentController())
        {
            const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
            // The offset keeps the window clear of the corner: a free area starting at (0, 25)
            // puts it at (20, 45).
            front->GetWindowRef()->move(free.topLeft() + QPoint(kCascadeOffset, kCascadeOffset));
        }
        // The command is acted on but not claimed, so the event can still go on to other handlers;
        // Open below does the same.
        return eventNotHandledErr;
    case kHICommandOpen:
        ShowOpenDialog();
        return eventNotHandledErr;
    case kHICommandQuit:
        return eventNotHandledErr;
    default:
        return ProcessCommand(wrapped, command);
    }
}

OSStatus BApplication::HandleCommandStatusEvent(vexil::Event& event)
{
    BCarbonEvent wrapped(&event);
    const HICommand command = wrapped.GetHICommandParam(kEventParamDirectObject);
    const OSStatus result = UpdateCommandStatus(wrapped, command);
    // Without a menu there is no item to change, and only the answer matters.
    if (command.menu == nullptr)
        return result;
    // An answer of 0 from UpdateCommandStatus enables the item, even if that method has just
    // disabled it, so a command that should be grey must answer something else. An unhandled
    // command is disabled only for a pull-down menu other than the exempt one; in other cases the
    // item keeps its state.
    if (result == 0 || command.commandID == kHICommandMoveWindowsToMainScreen)
        command.menu->SetItemEnabled(command.menuItemIndex, true);
    else if ((uint32_t(wrapped.GetLongParamOrZero(kEventParamMenuContext)) & kMenuContextPullDown) != 0 &&
             uint32_t(wrapped.GetLongParamOrZero(kEventParamMenuID)) != kMenuIDAlwaysEnabled)
        command.menu->SetItemEnabled(command.menuItemIndex, false);
    return result;
}

OSStatus BApplication::HandleDeactivate(vexil::Event&)
{
    g_ApplicationIsFront = false;
    return 0;
}

OSStatus BApplication::HandleActivate(vexil::Event&)
{
    g_ApplicationIsFront = true;
    vexil::CancelUserAttention();
    // Answers not handled, so that other handlers of the activation can still see it.
    return eventNotHandledErr;
}

OSStatus BApplication::HandleMouseMoved(vexil::Event&)
{
    // Qt gives every widget its own cursor; outside them the arrow stands.
    return 0;
}

OSStatus BApplication::HandleFrameworkEvent(vexil::Event& event)
{
    return HandleAppEvent(BCarbonEvent(&event), event.GetKind());
}

OSStatus BApplication::HandleNavReply(vexil::Event& event)
{
    BCarbonEvent wrapped(&event);
    void* dialog = event.GetPointer(kEventParamDirectObject);
    switch (wrapped.GetUInt32Param(kEventParamNavUserAction))
    {
    case kNavUserActionOpen: {
        // Only the open dialog answers "open"; its reply holds the chosen files.
        BException::ThrowIfNull(dialog, kNoOpenDialogCode);
        // The cast from a void pointer checks nothing: whoever sends the open action must have
        // stored a BNavSvc pointer. The review question stores its message box in the same
        // parameter but sends other actions.
        OpenDocuments(static_cast<BNavSvc*>(dialog)->GetSelection(), true);
        break;
    }
    case kNavUserActionReviewDocuments:
        QuitAll();
        break;
    case kNavUserActionDiscardDocuments:
        // Must be set before the quit command is sent, as it is what makes QuitRequested pass over
        // the unsaved changes and close the windows.
        mQuitting = true;
        BCarbonEvent::ProcessCommand(kHICommandQuit);
        break;
    case kNavDialogEnded:
        mReviewDialog = nullptr;
        break;
    default:
        break;
    }
    return 0;
}

// A failed periodic save is passed over without a word, so it does not interrupt the user;
// Synchronize and the end of Run save again and do report a failure.
void BApplication::SynchronizePreferences(TTimer<BApplication>&)
{
    try
    {
        BUPrefs::Synchronize();
    }
    catch (...)
    {
    }
}

void BApplication::FireDeferredStartup(TTimer<BApplication>&)
{
    DeferredStartup();
}

BCFString BApplication::GetBundleName()
{
    return GetInfoPlistString(BCFString("CFBundleName"));
}

// Answers a fixed set of keys from constants and the Qt application's version; any other key gives
// an empty string.
BCFString BApplication::GetInfoPlistString(const BCFString& key)
{
    const BCFString version =
        QCoreApplication::instance() != nullptr ? vexil::ToBCFString(QCoreApplication::applicationVersion()) : BCFString();
    if (key.IsEqual(BCFString("CFBundleName"), true))
        return BCFString(vexil::kBundleName);
    if (key.IsEqual(BCFString("CFBundleIdentifier"), true))
        return BCFString("com.corvane.vexil");
    if (key.IsEqual(BCFString("CFBundleShortVersionString"), true))
        return version;
    // With version 1.2 the text is the bundle name, a space and 1.2. Without a version the result
    // is empty, not a name with a trailing space.
    if (key.IsEqual(BCFString("CFBundleGetInfoString"), true) && version.GetLength() > 0)
    {
        BCFStringMut text{BCFString(vexil::kBundleName)};
        const BCFString space(" ");
        text.Append(space, &version);
        return text;
    }
    return BCFString();
}

BCFString BApplication::GetVersionString(bool longForm)
{
    return GetInfoPlistString(BCFString(longForm ? "CFBundleGetInfoString" : "CFBundleShortVersionString"));
}

void BApplication::OpenURL(const BCFString& text)
{
    vexil::OpenURLWithDesktop(text);
}

// If the resource cannot be found or opened and that throws, the request is dropped without a
// message.
void BApplication::OpenBundleResource(const BCFString& name, const BCFString& extension)
{
    try
    {
        vexil::OpenFileWithDesktop(GetBundleResourceRef(name, extension));
    }
    catch (...)
    {
    }
}

void BApplication::LoadDisplayPreferences()
{
    // Prices and dates must be loaded before the help delay: SetHelpDelay saves all three, and
    // would otherwise store price and date settings that had not been read yet.
    BPricePrefs::Get().Load();
    BDatePrefs::Get().Load();
    int32_t delay = 0;
    if (BUPrefs::LoadLong(BCFString(kHelpDelayKey), delay))
        SetHelpDelay(delay);
}

// Applies the delay and stores it at once. kHelpTagsOff is stored like any other value, so help
// tags that were turned off stay off at the next start.
void BApplication::SetHelpDelay(int32_t milliseconds)
{
    g_HelpDelay = milliseconds;
    vexil::SetToolTips(milliseconds != kHelpTagsOff, milliseconds);
    SaveDisplayPreferences();
}

void BApplication::SaveDisplayPreferences()
{
    BPricePrefs::Get().Save();
    BDatePrefs::Get().Save();
    BUPrefs::SaveLong(BCFString(kHelpDelayKey), g_HelpDelay);
}
