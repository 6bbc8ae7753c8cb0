#pragma once
// The welcome window: the welcome picture, the program's version, the starter
// database and the entry to the upgrade of older data. Closing it always tells the
// application with 'CRVN' 'WelD'. At most one is open. Main thread only.

#include "ui/BControl.h"
#include "ui/BStaticText.h"
#include "ui/BWindowController.h"

constexpr OSType kWelcomeWindowKind = FourCharCode("Welc");
// Alert-sheet tags of the window.
constexpr int32_t kDocumentsStillOpenAlert = 66699;
constexpr int32_t kStarterOverwriteAlert = 88897;
// Control ids of the window's layout.
constexpr int32_t kWelcomeImageControl = 1050;
constexpr int32_t kWelcomeVersionControl = 1100;
constexpr int32_t kWelcomeStarterButton = 9000;
constexpr int32_t kWelcomeUpgradeButton = 9010;
constexpr int32_t kWelcomeCloseButton = 9020;

class CWelcomeWindow : public BWindowController
{
public:
    // Creates and shows the window.
    CWelcomeWindow();

    // The open welcome window brought to the front, else a new one.
    static CWelcomeWindow* ShowWelcomeWindow();

    OSType GetKind() override { return kWelcomeWindowKind; }
    BCFString GetNibName() override { return BCFString("Main"); }
    BCFString GetNibWindowName() override { return BCFString("Welcome"); }
    // The layout's own size, neither smaller nor larger: its picture and buttons sit
    // at fixed places, and a window placed beside docked panels is never cut down.
    void GetSizeLimits(Point& minimum, Point& maximum) override;
    void DefineWidgets() override;
    void SetWidgets() override;
    OSStatus DoControlHit(BCarbonEvent event, ControlRef control, ControlPartCode part) override;
    // Sends 'WelD' to the application after the framework's close-down.
    OSStatus DoWindowClosed(BCarbonEvent event) override;
    // The framework's handling, then the starter import when the sheet was the overwrite question.
    OSStatus AlertSheetOK() override;

    // Refused with a sheet while a document has unsaved changes; otherwise closes every
    // window but the inspector, the file browser and this one, and processes 'Upgr'.
    void UpgradeClassicDatabase();
    // Asks first when any starter ticker is already in the database.
    void InstallStarterDatabase();
    // Hands the starter document to the import, then closes the window; says that the
    // starter data is not available while nothing can import it; beeps on a failure.
    void ImportStarterDatabase();

private:
    BControl mImage;
    BStaticText mVersion;
    BControl mStarterButton;
    BControl mUpgradeButton;
    BControl mCloseButton;
};
