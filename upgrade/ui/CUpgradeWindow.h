#pragma once
// The upgrade wizard: welcome, the overwrite choice (only when the current
// database holds quote files), locating the old application, the categories, the
// run with its progress, and the report. It owns one upgrade task, follows the run
// on a timer, applies the preferences the run chose on the main thread, and tells
// the application 'UpgD' when the run is over and again when it closes.

#include "foundation/TTimer.h"
#include "ui/BCheckbox.h"
#include "ui/BHITextView.h"
#include "ui/BIconControl.h"
#include "ui/BPushButton.h"
#include "ui/BRadioGroup.h"
#include "ui/BStaticText.h"
#include "ui/BWindowController.h"
#include "upgrade/CUpgradeRequestRec.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class BNavSvc;
class CUpgradeThread;
class QProgressBar;

namespace vexil {
inline constexpr OSType kUpgradeWindowKind = FourCharCode("Upgr");
inline constexpr uint32_t kUpgradeDoneEvent = FourCharCode("UpgD");
inline constexpr OSType kShowWelcomeCommand = FourCharCode("Welc");
inline constexpr OSType kUpgradeNextCommand = FourCharCode("ok  ");
inline constexpr OSType kUpgradeCancelCommand = FourCharCode("not!");
// The wizard's steps.
inline constexpr int32_t kUpgradeStepWelcome = 1500;
inline constexpr int32_t kUpgradeStepOverwrite = 1501;
inline constexpr int32_t kUpgradeStepLocate = 1502;
inline constexpr int32_t kUpgradeStepCategories = 1503;
inline constexpr int32_t kUpgradeStepRun = 1504;
inline constexpr int32_t kUpgradeStepReport = 1505;
} // namespace vexil

class CUpgradeWindow : public BWindowController
{
public:
    // Makes the task (which waits) and opens the window on its welcome page.
    CUpgradeWindow();
    ~CUpgradeWindow() override;

    // Brings an open wizard to the front, else opens a new one.
    static CUpgradeWindow* ShowUpgradeWindow();

    OSType GetKind() override { return vexil::kUpgradeWindowKind; }
    BCFString GetNibName() override { return BCFString("Upgrade"); }
    BCFString GetNibWindowName() override { return BCFString("Upgrade"); }
    BCFString GetAutosaveName() override { return BCFString("UpgradeWindow"); }
    // 628 by 431, fixed.
    void GetSizeLimits(Point& minimum, Point& maximum) override;
    // 'ok  ' the next step, 'not!' cancel; others not handled.
    OSStatus ProcessCommand(BCarbonEvent event, const HICommand& command) override;
    OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control) override;
    OSStatus DoNavServicesReply(void* navServices, uint32_t userAction) override;
    // Tells the application the upgrade is over, then closes.
    OSStatus DoWindowClosed(BCarbonEvent event) override;

    void GoToNextStep();
    void CancelCommand();
    // The timer's work while the task runs.
    void UpgradeProgressTimer(TTimer<CUpgradeWindow>& timer);

    int32_t GetStep() const { return mStep; }
    const CUpgradeRequestRec& GetRequest() const { return mRequest; }
    // The task that runs the upgrade (its file observer, for tests).
    CUpgradeThread& GetUpgradeTask() { return *mThread; }
    // The icon name each step shows now.
    const std::string& GetStepIcon(int32_t step) const { return mStepIcons[size_t(step - vexil::kUpgradeStepWelcome)]; }

protected:
    void DefineWidgets() override;
    void SetWidgets() override;

private:
    void ShowIntroPage();
    void ShowOverwritePage();
    void ShowDatabaseNotice();
    void ShowLocatePage();
    void ChooseApplication();
    void ApplicationChosen();
    void ShowCategoriesPage();
    void ValidateCategories();
    void BeginUpgrade();
    void ShowReportPage();
    void ShowProgress(const BCFString& title, const BCFString& status, double fraction);
    void MarkStep(int32_t step, bool done);
    void SetStepIcon(int32_t step, const char* name);
    void SetText(const BCFString& text);
    void ShowPane(const char* name, bool visible);
    bool IsCategoryOffered(uint32_t bit) const;

    BStaticText mTitle;                         // 1000
    BIconControl mImage;                        // 1050
    BHITextView mText;                          // 1200
    std::array<BStaticText, 6> mStepNames;      // 1500..1505
    std::array<BIconControl, 6> mIcons;         // 1520..1525
    std::array<std::string, 6> mStepIcons;
    BPushButton mDefaultButton;                 // 1900
    BPushButton mCancelButton;                  // 1901
    BRadioGroup mOverwrite;                     // 1600
    std::array<BCheckbox, 13> mCategories;      // 1700..1709, 1720..1722
    BStaticText mVoskLabel;                     // 1719
    QProgressBar* mBar = nullptr;               // 1800
    BStaticText mStageTitle;                    // 1810
    BStaticText mStatusLine;                    // 1811

    std::unique_ptr<CUpgradeThread> mThread;
    TTimer<CUpgradeWindow> mTimer;
    CUpgradeRequestRec mRequest;
    int32_t mStep = vexil::kUpgradeStepWelcome;
    int32_t mTextHeight = 0;
    bool mDatabaseHasItems = false;
    bool mApplicationChosen = false;
    bool mIsVosk = false;
    bool mThreadDone = false;
    BNavSvc* mChooser = nullptr;
    BCFString mReport{""};
};
