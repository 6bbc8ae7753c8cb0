#pragma once
// The base of the program's one application object: start-up, the event loop, the
// application's event handlers and timers, document open and print requests, and
// the quit decision with its review of unsaved windows. Main thread only.

#include "foundation/BCFString.h"
#include "foundation/MacTypes.h"
#include "foundation/MenuModel.h"
#include "foundation/TEventHandler.h"
#include "foundation/TTimer.h"
#include "ui/BCarbonEvent.h"
#include "ui/BEventHandler.h"

#include <filesystem>
#include <memory>
#include <vector>

class BWindowController;
class QEventLoop;
class QMessageBox;
class QObject;

// The files of an open or print request, in order.
using DocumentList = std::vector<std::filesystem::path>;

// Requests to the application, numbered as the object model numbers them.
constexpr int32_t kAEOpenApplication = 1001;
constexpr int32_t kAEOpenDocuments = 1002;
constexpr int32_t kAEPrintDocuments = 1003;
constexpr int32_t kAEQuitApplication = 1004;
constexpr int32_t kAEReopenApplication = 1005;
constexpr int32_t kAEShowPreferences = 1006;
constexpr int32_t kAEGetData = 2008;
constexpr int32_t kAEGetDataSize = 2009;
constexpr int32_t kAESetData = 2013;
// The answer to a request nobody handles (and to data requests on the application).
constexpr OSStatus errAEEventNotHandled = -1708;

// Framework events to the application: close a window ('----' its controller), and
// the reply of one of the application's own dialogs ('----' the dialog, 'NSRT' the action).
constexpr uint32_t kEventCloseWindow = FourCharCode("ClWw");
constexpr uint32_t kEventNavReply = FourCharCode("NSRp");
constexpr OSType kEventParamNavUserAction = FourCharCode("NSRT");
// User actions of a reply.
constexpr uint32_t kNavUserActionOpen = 2;
constexpr uint32_t kNavUserActionReviewDocuments = 9;
constexpr uint32_t kNavUserActionDiscardDocuments = 10;
constexpr uint32_t kNavDialogEnded = 9876543;

// The help-tag delay that switches tool tips off.
constexpr int32_t kHelpTagsOff = 999999;

class BApplication
{
public:
    // Sets g_Application; installs nothing until Run.
    BApplication();
    // Empties g_WindowControllers (without deleting the controllers), removes the handlers
    // (reverse order), then the preferences and deferred start-up timers.
    virtual ~BApplication();
    BApplication(const BApplication&) = delete;
    BApplication& operator=(const BApplication&) = delete;

    // Start-up, event loop, final preferences synchronisation. Any exception ends it with
    // "<bundle name> initialization failed." on the console; never throws.
    void Run();
    // The framework start-up sequence; subclasses call it first, then add their steps.
    virtual void Startup();
    // The application's creator code; '????' in the base.
    virtual OSType GetCreatorCode();
    // Interface file and menu bar names; empty in the base (no menu bar is set up then).
    virtual BCFString GetNibName();
    virtual BCFString GetMenuBarName();
    // 0x1040 in the base; start-up calls ReportOSTooOld when the system is older.
    virtual int32_t GetMinimumSystemVersion();
    // The base throws the integer 0, which ends Run.
    virtual void ReportOSTooOld();
    // Open-application and reopen requests; nothing in the base.
    virtual void DoOpenApplication();
    // First step of QuitRequested; nothing in the base.
    virtual void PrepareToQuit();
    // Commands nobody else took; eventNotHandledErr in the base.
    virtual OSStatus ProcessCommand(BCarbonEvent event, const HICommand& command);
    // Status of commands nobody else answered; eventNotHandledErr in the base.
    virtual OSStatus UpdateCommandStatus(BCarbonEvent event, const HICommand& command);
    // Framework events to the application; 'ClWw' closes the window of the controller in
    // '----' (0), other kinds eventNotHandledErr.
    virtual OSStatus HandleAppEvent(BCarbonEvent event, uint32_t kind);
    // One file of an open (index from 1 of count) or print request; true stops the request.
    virtual bool OpenDocument(const std::filesystem::path& file, int32_t index, int32_t count);
    virtual bool PrintDocument(const std::filesystem::path& file);
    // Runs on the first turn of the event loop; nothing in the base.
    virtual void DeferredStartup();

    // Installs the seven application handlers on the application event target.
    void InstallEventHandlers();
    // The menu bar from the interface file; throws when either is missing.
    void SetUpMenuBar();
    // An open dialog for all files; the chosen files arrive as an open request.
    void ShowOpenDialog();
    // Whether the event loop may end now (see the quit rules in the source).
    bool QuitRequested();
    // Reviews the unsaved windows one by one, or ends the loop when there are none.
    void QuitAll();
    // During a quit's review, once the current event is done: asks about the front
    // unsaved window unless one is being asked already (a question or a save sheet
    // is up), or, with none left, ends the review, synchronises and ends the loop.
    // Each closing document calls it, so every one is asked in turn.
    void ReviewNextDocumentLater();
    // Closes every window, then synchronises the preferences.
    void Synchronize();
    // Opens (or prints) each listed file, links resolved, in order, until one answers
    // stop; files that are missing or cannot be read are reported, never skipped.
    void OpenDocuments(const DocumentList& list, bool open);
    // A request by number (kAE...); list is the files of an open or print request.
    // Answers 0, or errAEEventNotHandled for data requests and unknown numbers.
    OSStatus HandleEventByNumber(int32_t eventNumber, const DocumentList* list = nullptr);
    // Ends the event loop (Run then synchronises and returns).
    void QuitApplicationEventLoop();
    // Whether the event loop was told to end (before or while it ran).
    bool IsEventLoopEnding() const { return mLoopEnding; }

    // The menu bar model SetUpMenuBar made; nullptr before.
    static std::shared_ptr<vexil::MenuModel> GetMenuBar();
    // Gives the items of a menu of that bar the texts they were built with, which a
    // status pass may have changed for another window (Undo's name, Delete's);
    // nothing for any other menu.
    static void RestoreBuiltMenuTexts(vexil::MenuModel& menu);

    // The busy flag, kept for the subclass.
    bool IsBusy() const { return mBusy; }
    void SetBusy(bool busy) { mBusy = busy; }
    // Set when the user chose to discard every unsaved window.
    bool IsQuitting() const { return mQuitting; }
    // The review question of a quit, while it is shown; nullptr otherwise.
    QMessageBox* GetPendingReviewDialog() const { return mReviewDialog; }

    // "Vexil".
    static BCFString GetBundleName();
    // The value of an information key ("CFBundleName", "CFBundleIdentifier",
    // "CFBundleShortVersionString", "CFBundleGetInfoString"); empty for others.
    static BCFString GetInfoPlistString(const BCFString& key);
    // The long form ("Vexil <version>") or the short one ("<version>").
    static BCFString GetVersionString(bool longForm);
    // Opens an http, https or mailto address with the desktop; anything else opens nothing.
    static void OpenURL(const BCFString& text);
    // Opens a resource shipped with the program with the desktop; errors are ignored.
    static void OpenBundleResource(const BCFString& name, const BCFString& extension);
    // Number and date display settings, then "HelpTagDelayMilliseconds" (when present).
    static void LoadDisplayPreferences();
    // g_HelpDelay = ms; kHelpTagsOff switches tool tips off, anything else on with that
    // wake-up delay; then SaveDisplayPreferences.
    static void SetHelpDelay(int32_t milliseconds);
    // Number and date display settings and "HelpTagDelayMilliseconds" = g_HelpDelay.
    static void SaveDisplayPreferences();

protected:
    // The handlers' members.
    OSStatus HandleCommandEvent(vexil::Event& event);
    OSStatus HandleCommandStatusEvent(vexil::Event& event);
    OSStatus HandleDeactivate(vexil::Event& event);
    OSStatus HandleActivate(vexil::Event& event);
    OSStatus HandleMouseMoved(vexil::Event& event);
    OSStatus HandleFrameworkEvent(vexil::Event& event);
    OSStatus HandleNavReply(vexil::Event& event);
    // The timers' members.
    void SynchronizePreferences(TTimer<BApplication>& timer);
    void FireDeferredStartup(TTimer<BApplication>& timer);
    // Holds the deferred start-up while a subclass's own start-up steps run: an alert
    // that a failing step raises runs an event loop of its own, which would otherwise
    // open windows behind it. Released, it runs on the next turn of the loop.
    void HoldDeferredStartup(bool hold) { mDeferredStartupTimer.SetNextFireTime(hold ? -1.0 : 0.0); }

    // The handler of framework events, for subclasses to add kinds (AddEventType).
    BEventHandler& GetFrameworkEventHandler() { return mFrameworkHandler; }

private:
    using Handler = TEventHandler<BApplication, BEventHandler>;

    void AskReviewDocuments(int32_t count);
    // Raises the front one of the unsaved windows and asks it to save.
    static void AskFrontUnsavedWindow(const std::vector<BWindowController*>& unsaved);
    void RemoveEventHandlers();

    bool mBusy = false;
    QMessageBox* mReviewDialog = nullptr;
    bool mQuitting = false;
    TTimer<BApplication> mDeferredStartupTimer;
    TTimer<BApplication> mPreferencesTimer;
    Handler mCommandHandler;
    Handler mCommandStatusHandler;
    Handler mDeactivateHandler;
    Handler mActivateHandler;
    Handler mMouseMovedHandler;
    Handler mFrameworkHandler;
    Handler mNavReplyHandler;
    QEventLoop* mEventLoop = nullptr;   // while Run's loop runs
    bool mQuitBeforeLoop = false;       // a quit came before the loop started
    bool mLoopEnding = false;
    std::unique_ptr<QObject> mStateWatcher;   // follows activation changes
    std::unique_ptr<QObject> mFocusKeeper;    // keeps the focus window where the keys are
};

// The one application object; nullptr before its construction and after its destruction.
extern BApplication* g_Application;
// The application's creator code, the signature of every control id; '????' until start-up.
extern OSType g_FrameworkSignature;
// Whether the application is the active one.
extern bool g_ApplicationIsFront;
// The help-tag delay in milliseconds; kHelpTagsOff = tool tips off.
extern int32_t g_HelpDelay;
