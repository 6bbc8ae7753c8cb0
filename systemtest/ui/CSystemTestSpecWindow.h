#pragma once
// The set-up window of a system test: the trading system, the test type and, on
// three tabs, the scope, the accounting and the parameter values, edited in its own
// CSystemTestSpecRec. Each tab's pane is loaded from the interface file when it is
// shown. Run Test checks the set-up and hands the window to a progress window. New
// windows start from process-wide defaults that 'SvWn' replaces and stores. Main
// thread only.

#include "containers/BCompareFunctor.h"
#include "containers/BVector.h"
#include "containers/BVectorSorted.h"
#include "foundation/BCFString.h"
#include "foundation/BPrice.h"
#include "foundation/StHandle.h"
#include "quotes/CBatchTickerSelectionRec.h"
#include "systemtest/CSystemTestSpecRec.h"
#include "systemtest/CTradingSystemNameRec.h"
#include "ui/BEditText.h"
#include "ui/BPopupMenu.h"
#include "ui/BStaticText.h"
#include "ui/BTabs.h"
#include "ui/BWindowController.h"
#include "ui/TBrowserState.h"
#include "ui/TVectorBrowser.h"

#include <filesystem>
#include <memory>
#include <vector>

class CTradingSystemsBrowserPopupMenu;

namespace vexil {
inline constexpr OSType kSystemTestSpecKind = FourCharCode("STSp");
inline constexpr OSType kRunSystemTestCommand = FourCharCode("RnTs");
inline constexpr OSType kShowTestedSystemCommand = FourCharCode("ShTS");
inline constexpr OSType kChooseTestTickersCommand = FourCharCode("BaTk");
inline constexpr OSType kAddTestedSystemCommand = FourCharCode("SysI");
inline constexpr OSType kAddTestedFolderCommand = FourCharCode("SysF");
inline constexpr OSType kRemoveTestedSystemsCommand = FourCharCode("RmSy");
inline constexpr OSType kSaveWindowAsDefaultCommand = FourCharCode("SvWn");
} // namespace vexil

using CTradingSystemNameList = BVectorSorted<CTradingSystemNameRec, BCompareFunctorOperatorLess<CTradingSystemNameRec>>;

class CSystemTestSpecWindow : public BWindowController
{
public:
    // Tabs of control 1200.
    static constexpr int32_t kScopeTab = 1;
    static constexpr int32_t kAccountingTab = 2;
    static constexpr int32_t kParametersTab = 3;

    // A new window from the defaults; with a trading-system alias (nullptr: none)
    // the set-up tests that system on its own default parameter values. Opens.
    explicit CSystemTestSpecWindow(const StHandle* tradingSystem);
    // A new window on a copy of spec and names (from a results window); the named
    // system's parameters are read again, keeping the values while their count
    // agrees. Opens.
    CSystemTestSpecWindow(const CSystemTestSpecRec& spec, const BVector<BCFString>& parameterNames);
    ~CSystemTestSpecWindow() override;

    // The defaults of new windows: read once at start-up (a missing key keeps the
    // current value), written by 'SvWn'.
    static void ReadDefaultPrefs();
    void WriteDefaultPrefs();
    // Registers the interface file.
    static void Register();

    OSType GetKind() override { return vexil::kSystemTestSpecKind; }
    BCFString GetNibName() override { return BCFString("System Test"); }
    BCFString GetNibWindowName() override { return BCFString("System Test"); }
    // 547 wide, fixed; 314 to 16000 high.
    void GetSizeLimits(Point& minimum, Point& maximum) override;
    void DefineWidgets() override;
    void SetWidgets() override;
    OSStatus ProcessCommand(BCarbonEvent event, const HICommand& command) override;
    OSStatus UpdateCommandStatus(BCarbonEvent event, const HICommand& command) override;
    OSStatus DoControlHit(BCarbonEvent event, ControlRef control, ControlPartCode part) override;
    OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control) override;
    OSStatus DoBrowserNotification(uint32_t code, ControlRef browser, uint32_t item) override;
    OSStatus DoBrowserDrawItem(ControlRef browser, uint32_t item, uint32_t property, uint32_t itemState,
                               const Rect& cell) override;
    OSStatus DoApplicationFrameworkEvent(BCarbonEvent event, uint32_t kind) override;
    void DoChildSheetResult(int32_t result, OSType childKind) override;
    OSStatus DoWindowClosed(BCarbonEvent event) override;

    // ---- Panes (0 keeps the current tab or type)
    void ShowTab(int32_t tab, int32_t type);
    // False, after an alert naming it, when a shown date field holds text that is no
    // date the test can keep; the field keeps the text.
    bool CheckTypedDates();
    // The shown pane into the set-up, and the set-up into the pane.
    void ReadControls();
    void FillControls();
    // Reads the chosen system's parameter names and defaults; the values become the
    // defaults (step 0) unless keep, which keeps the values of the positions both
    // the old and the new names have.
    void LoadSystemParameters(bool keep);
    // Adds the system file ('SysI'), or every system of the folder and its
    // subfolders ('SysF'); a file already listed is replaced, not added twice.
    void AddTradingSystems(OSType command, const std::filesystem::path& ref);
    void RemoveTradingSystems();
    // 0 when the set-up can run; otherwise the error code, shown as an alert sheet
    // (scope errors show the scope tab first).
    int32_t ValidateSpec();
    // A valid set-up hands the window to a progress window.
    void RunTest();

    const CSystemTestSpecRec& GetSpec() const { return mSpec; }
    int32_t GetTabNum() const { return mTabNum; }
    const BVector<BCFString>& GetParameterNames() const { return mParameterNames; }
    const CTradingSystemNameList& GetTradingSystemNames() const { return mTradingSystemNames; }
    CTradingSystemsBrowserPopupMenu& GetTradingSystemPopup() { return *mTradingSystemPopup; }
    // The process-wide defaults new windows start from.
    static const CSystemTestSpecRec& GetDefaultSpec();
    static int32_t GetDefaultTabNum();

private:
    void Init();
    void SetUpPane();
    void SetUpParameterRows();
    void ShowTradeSizeRows();
    void UpdateCountLine();
    void UpdateRemoveButton();
    void RefreshTradingSystemList();
    void ChooseTradingSystem();
    void PopUpAddMenu(int32_t id);
    void ChooseTickers();
    void ShowTradingSystem();
    bool ShowsControl(int32_t id) const;
    void ForgetPaneControls();

    std::unique_ptr<CTradingSystemsBrowserPopupMenu> mTradingSystemPopup;
    CSystemTestSpecRec mSpec;
    int32_t mTabNum = 1;
    // A system handed to the window (by its own window, an opened file, a results
    // window) is kept wherever its file lies; one named by the saved default set-up
    // only from the "Trading Systems" tree.
    bool mSystemHanded = false;
    CTradingSystemNameList mTradingSystemNames{uint8_t(1)};
    TBrowserState<CTradingSystemNameRec> mSystemsListState;
    BVector<BCFString> mParameterNames{uint8_t(1)};
    BVector<BPrice> mParameterDefaults{uint8_t(1)};

    BPopupMenu mTestType;                                   // 1110
    BTabs mTabs;                                            // 1200
    BStaticText mCountLine;                                 // 1300
    // 5210 while the "Scope Systems" pane is shown.
    std::unique_ptr<TVectorBrowser<CTradingSystemNameRec>> mSystemsList;
    // The set-up text fields of the pane shown.
    std::vector<std::unique_ptr<BEditText>> mPaneFields;
    std::unique_ptr<CBatchTickerSelectionRec> mChosenTickers;
};
