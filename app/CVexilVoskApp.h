#pragma once
// The program's one application object: the start-up in its fixed order with its
// failure alerts, the deferred start-up on the first turn of the event loop, the
// application's own events, the opening of documents given to the program, and the
// shut-down in the destructor. The steps of subsystems built apart run through the
// named hooks of app/ApplicationHooks.h. Main thread only.

#include "app/ui/CFileBrowserWindow.h"
#include "ui/BApplication.h"

#include <filesystem>
#include <memory>
#include <span>

class CApplicationModel;
class LModelDirector;
namespace vexil {
class CIndexCheckWindow;
}

// Events of class 'CRVN' the application listens to.
constexpr uint32_t kEventUpgradeDone = FourCharCode("UpgD");
constexpr uint32_t kEventWelcomeClosed = FourCharCode("WelD");
// Commands the application object itself sends.
constexpr OSType kCommandShowWelcome = FourCharCode("Welc");
constexpr OSType kCommandAbout = FourCharCode("abou");
constexpr OSType kCommandShowFileBrowserAndInspector = FourCharCode("SFlN");
constexpr OSType kCommandUpgrade = FourCharCode("Upgr");
// Kinds of the floating windows the application shows at start-up (the file
// browser's kind comes with its window).
constexpr OSType kChartInspectorWindowKind = FourCharCode("CIns");
// The id of the application menu of the menu bar.
constexpr int16_t kApplicationMenuID = 8006;

class CVexilVoskApp : public BApplication
{
public:
    // Nothing is opened until Run.
    CVexilVoskApp();
    // The shut-down: quit preferences (only the groups start-up loaded), the download
    // task, the import queue, the side databases, the quote database, the icons; the
    // preferences file is written only after a successful start-up.
    ~CVexilVoskApp() override;

    // The framework start-up, then the application's steps; a data-tree or quote-database
    // failure shows its alert and is thrown on (start-up ends there).
    void Startup() override;
    OSType GetCreatorCode() override { return FourCharCode("VXLa"); }
    BCFString GetNibName() override { return BCFString("Main"); }
    BCFString GetMenuBarName() override { return BCFString("MenuBar"); }
    // The framework's first step of every quit request: SaveStartupWindows.
    void PrepareToQuit() override { SaveStartupWindows(); }
    // Writes "ShowFileBrowserAtStartup" and "ShowInspectorAtStartup", before any
    // window closes.
    void SaveStartupWindows();
    // Application-level commands and their menu status; while upgrading, every command
    // answers not handled.
    OSStatus ProcessCommand(BCarbonEvent event, const HICommand& command) override;
    // The codes ProcessCommand takes (the framework's application handler takes
    // 'quit' and 'open' before it).
    static std::span<const OSType> GetHandledCommands();
    OSStatus UpdateCommandStatus(BCarbonEvent event, const HICommand& command) override;
    // 'UpgD' and 'WelD' end the upgrading state (and open the file browser on a first
    // run; answered not handled); other kinds go to the framework.
    OSStatus HandleAppEvent(BCarbonEvent event, uint32_t kind) override;
    // One file of an open request (index from 1 of count); true drops the rest.
    bool OpenDocument(const std::filesystem::path& file, int32_t index, int32_t count) override;
    // Prints nothing; the request goes on with the next file.
    bool PrintDocument(const std::filesystem::path& file) override;
    // Download task, file browser and inspector as left at the last quit, first-run check.
    void DeferredStartup() override;

    // Brings the tool window of a command to the front or creates it.
    virtual void ShowToolWindow(OSType command);
    // The window kind that serves a tool command: the command itself.
    virtual OSType GetWindowKindForCommand(OSType command) { return command; }

    bool IsUpgrading() const { return mUpgrading; }
    void SetUpgrading(bool upgrading) { mUpgrading = upgrading; }
    // True when Startup threw; main then ends with a non-zero status.
    bool StartupFailed() const { return mStartupFailed; }
    // Files named on the command line; the deferred start-up opens them as one request.
    void SetStartupDocuments(DocumentList files) { mStartupDocuments = std::move(files); }

private:
    void RunStartupSteps();
    // The root of the object model and its director, made at start-up; requests of the
    // object model addressed to the application reach HandleEventByNumber.
    std::unique_ptr<CApplicationModel> mModel;
    std::unique_ptr<LModelDirector> mDirector;
    // The check of the quote index after an unclean quit, while it shows.
    std::unique_ptr<vexil::CIndexCheckWindow> mIndexCheck;

    void SetApplicationMenuTexts();

    DocumentList mStartupDocuments;
    bool mUpgrading = false;
    bool mStartupFailed = false;
    // Which preference groups start-up read, so a failed start-up writes back none it
    // never read (their defaults would overwrite the user's values).
    bool mDisplayPrefsLoaded = false;
    bool mSubsystemPrefsLoaded = false;
    // The open-into-queue choice of the current open request, made at its first file.
    bool mOpenIntoQueue = false;
};

namespace vexil {

// The string table of the application's own texts.
inline constexpr const char* kApplicationTable = "Application";

} // namespace vexil
