#pragma once
// The document window of a trading system ('VXLs'): its four rules, entry and
// exit execution and stops, one pane at a time chosen in the item list, with the
// live syntax check of the rule formulas, the password lock, Run Test, and the
// application-wide defaults new trading systems start from. Main thread only.

#include "app/ui/CFormulaDocumentWindow.h"
#include "app/ui/FormulaDocumentToolbar.h"
#include "indicators/CTradingSystemRec.h"
#include "indicators/CTradingSystemWindowStateRec.h"
#include "ui/BBrowser.h"
#include "ui/BCheckbox.h"
#include "ui/BControl.h"
#include "ui/BEditText.h"
#include "ui/BIconControl.h"
#include "ui/BPopupMenu.h"

#include <array>
#include <filesystem>
#include <functional>

constexpr OSType kTradingSystemWindowKind = FourCharCode("TrSy");
// Rows of the item list.
constexpr int32_t kRowRulesHeading = 1;
constexpr int32_t kRowEnterLong = 2;
constexpr int32_t kRowExitShort = 5;
constexpr int32_t kRowExecutionHeading = 6;
constexpr int32_t kRowEntry = 7;
constexpr int32_t kRowExit = 8;
constexpr int32_t kRowStops = 9;

// The localised label of an item-list row ("Enter Long", "Stops", ...); "" for other ids.
BCFString GetTradingSystemItemLabel(int32_t row);

class CTradingSystemWindow : public CFormulaDocumentWindow
{
public:
    // A new untitled window (document nullptr) or one on document; not yet open.
    explicit CTradingSystemWindow(const std::filesystem::path* document);
    ~CTradingSystemWindow() override;

    // Brings the window showing document to the front, or opens one (nullptr: a new
    // untitled one); true when a window shows the document afterwards.
    static bool OpenWindow(const std::filesystem::path* document);
    // The defaults of new trading systems: read at start-up, written by 'SvWn'.
    static void ReadDefaultPrefs();
    void WriteDefaultPrefs();
    // Registers the window's interface file (with the password sheets) and the
    // file browser's opener 'FBSY'.
    static void Register();

    OSType GetKind() override { return kTradingSystemWindowKind; }
    OSType GetFileType() override;
    BCFString GetNibName() override { return BCFString("Trading System"); }
    BCFString GetNibWindowName() override { return BCFString("Trading System"); }
    BCFString GetAutosaveName() override { return BCFString("TradingSystem"); }
    bool UsesStaggeredPlacement() override { return false; }
    void GetSizeLimits(Point& minimum, Point& maximum) override;
    void DefineWidgets() override;
    void SetWidgets() override;
    void DoWindowResized(BCarbonEvent event, WindowRef window, const Rect& oldBounds, const Rect& newBounds) override;
    OSStatus ProcessCommand(BCarbonEvent event, const HICommand& command) override;
    OSStatus UpdateCommandStatus(BCarbonEvent event, const HICommand& command) override;
    OSStatus DoControlClick(BCarbonEvent event, ControlRef control) override;
    OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control) override;
    OSStatus DoBrowserNotification(uint32_t code, ControlRef browser, uint32_t item) override;
    OSStatus DoBrowserDrawItem(ControlRef browser, uint32_t item, uint32_t property, uint32_t itemState,
                               const Rect& cell) override;
    OSStatus AlertSheetOK() override;
    void ReadFromFile(BFile& file) override;
    void WriteToFile(BFile& file) override;

    // ---- Panes
    // Switches the pane to row (reading the shown one back first).
    void SelectItem(int32_t row);
    // Controls of the shown pane into the record, and the record into them.
    void PullState();
    void PushState();
    void UpdatePaneVisibility();
    // Disables the Same As and Opposite items of the shown rule itself.
    void UpdateRuleTypeMenu();
    void CheckSyntax(bool selectError, bool checkReferences);
    // Run Test: checks the system, then saves it and opens a test set-up.
    void RunTest();

    int32_t GetSelectedItem() const { return mWindowState.selectedItem; }
    const CTradingSystemRec& GetRecord() const { return mSystem; }
    // The message of the last Run Test refusal ("" when none).
    const BCFString& GetRunTestMessage() const { return mRunTestMessage; }

protected:
    uint8_t GetLockFlag() override { return mSystem.PasswordFlag; }
    vexil::DocumentPassword& GetPassword() override { return mSystem.Password; }
    void SetLock(uint8_t flag) override { mSystem.PasswordFlag = flag; }
    BCFString GetKindText() override;
    std::filesystem::path GetDatabaseFolder() override;
    uint32_t GetDatabaseEvent() override { return FourCharCode("SyDB"); }
    std::unique_ptr<CFileBrowserPopupMenu> MakeLocationPopup() override;
    MenuRef MakeReplaceMenu() override;
    BCFString GetDocumentName() override { return mSystem.Name; }
    void SetDocumentName(const BCFString& name) override { mSystem.Name = name; }
    StHandle& LastSavedAlias() override;
    int32_t& UntitledCounter() override;

private:
    // The rule list, the formula editor with its rule and status lines and the lock
    // take the window's size: the form keeps its margins at the right and bottom.
    void FitFormToWindow();

    struct StopControls;
    void SetUpPopups();
    void SetUpFilters();
    void Edited();
    void ShowRunTestRefusal(const char* key, OSType tag);
    // Order type 4 must place an order: with both boxes clear "Use Limit" is checked.
    void KeepAnOrderBox(ControlRef changed);
    CTradingSystemExecutionRec& ShownExecution();
    // Reads the shown pane's controls into the system: whether any value it holds changed.
    bool PaneDiffersFromSystem();
    // The amount and period fields of the execution and stops panes.
    bool IsValueField(ControlRef control);

    BIconControl mLockIcon;
    BBrowser mItemList;
    BPopupMenu mRuleType;       // 1130
    BControl mEditorFrame;      // 1600
    BPopupMenu mOrderType;      // 3010
    BPopupMenu mWhenTaken;      // 3110
    BCheckbox mUseLimit;        // 3200
    BEditText mLimitAmount;     // 3210
    BPopupMenu mLimitType;      // 3220
    BPopupMenu mLimitBasis;     // 3240
    BCheckbox mUseStop;         // 3300
    BEditText mStopAmount;      // 3310
    BPopupMenu mStopType;       // 3320
    BPopupMenu mStopBasis;      // 3340
    BCheckbox mTriggerBox;      // 3400
    BEditText mTriggerPeriods;  // 3410
    std::array<BCheckbox, 5> mStopBoxes;          // 4000 4100 4200 4300 4400
    std::array<BEditText, 5> mStopAmounts;        // 4010 4110 4210 4250 4330
    std::array<BPopupMenu, 5> mStopTypes;         // 4020 4120 4220 4260 4340
    std::array<BEditText, 2> mStopPeriods;        // 4310 4410

    CTradingSystemRec mSystem;
    CTradingSystemWindowStateRec mWindowState;
    BCFString mRunTestMessage;
    vexil::FormulaDocumentToolbar mToolbar;
    bool mFromFile = false;
    bool mSwitching = false;
};
