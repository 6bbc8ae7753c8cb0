#pragma once
// The sheet in which the user chooses the tickers a batch run, a scan, a system test,
// a chart or a portfolio works on: tickers picked from the VadovuRuroze (list panel),
// every quote file of the ticked security types (types panel), or the tickers of one
// portfolio file (portfolio panel). The tab control switches panels; each panel keeps
// its last state in the preferences, and the last list selection and type filter are
// kept for the rest of the run. Main thread only.

#include "app/ui/CFileBrowserPopupMenu.h"
#include "app/ui/VadovuRurozeList.h"
#include "containers/BVector.h"
#include "foundation/BBrowserSortKeys.h"
#include "foundation/BCFString.h"
#include "foundation/StHandle.h"
#include "foundation/TTimer.h"
#include "quotes/CBatchTickerSelectionRec.h"
#include "quotes/CVadovuRurozeRec.h"
#include "ui/BCheckbox.h"
#include "ui/BControl.h"
#include "ui/BDialog.h"
#include "ui/BPopupMenu.h"
#include "ui/BStaticText.h"
#include "ui/BTabs.h"
#include "ui/BrowserCellGeometry.h"
#include "ui/TVectorBrowser.h"

#include <array>
#include <cstdint>
#include <memory>

// Control ids of the "Batch Ticker Selection" layouts.
constexpr int32_t kBatchSelectTabs = 1080;
constexpr int32_t kBatchSelectOKButton = 1040;
constexpr int32_t kBatchSelectCancelButton = 1041;
constexpr int32_t kBatchSelectPortfolioPopup = 1100;
constexpr int32_t kBatchSelectFirstTypeBox = 1201;   // 1201 + k for security type k + 1
// The types panel's buttons that send 'CAll' and 'UCAl'.
constexpr int32_t kBatchSelectCheckAllButton = 1210;
constexpr int32_t kBatchSelectUncheckAllButton = 1211;
constexpr int32_t kBatchSelectTypePopup = 1600;
constexpr int32_t kBatchSelectTickerList = 1610;
constexpr int32_t kBatchSelectStatusText = 1680;
// Commands that tick every type box and clear them all.
constexpr OSType kBatchSelectCheckAllCommand = FourCharCode("CAll");
constexpr OSType kBatchSelectUncheckAllCommand = FourCharCode("UCAl");
// Commands of the list's contextual menu "BatchSelect CM": select every row, select
// none, and show the tickers of every type.
constexpr OSType kBatchSelectSelectAllCommand = FourCharCode("sall");
constexpr OSType kBatchSelectSelectNoneCommand = FourCharCode("SelN");
constexpr OSType kBatchSelectAllTypesCommand = FourCharCode("ATyp");

// What a caller hands to the sheet: the OK button's title (empty keeps the layout's)
// and a copy of its current selection (may be null), which the sheet reads and deletes.
struct CBatchTickerSelectionDialogDataRec
{
    BCFString okButtonText;
    std::unique_ptr<CBatchTickerSelectionRec> selection;
};

// How often the list panel expires type-select text and looks for VadovuRuroze changes.
constexpr double kListTimerInterval = 0.2;

class CBatchTickerSelectionDialog : public BDialog
{
public:
    // Opens the sheet on parent. An OK stores a new selection of the panel shown in
    // *result (which must outlive the sheet; nullptr: nowhere).
    CBatchTickerSelectionDialog(WindowRef parent, CBatchTickerSelectionDialogDataRec data,
                                std::unique_ptr<CBatchTickerSelectionRec>* result);
    ~CBatchTickerSelectionDialog() override;

    OSType GetKind() override { return FourCharCode("BatS"); }
    BCFString GetNibName() override { return BCFString("Batch Ticker Selection"); }
    BCFString GetNibWindowName() override { return BCFString("BatchSelect"); }
    BCFString GetAutosaveName() override { return BCFString("BatchTickerSelectionSheet"); }
    // At least 367 wide and 248 high.
    void GetSizeLimits(Point& minimum, Point& maximum) override;
    void DefineWidgets() override;
    // Restores the run-wide list state, the stored panel and choices, then lets an
    // incoming selection override them and shows its panel.
    void SetWidgets() override;
    // Listens to the date, price and decimal-places displays.
    void DidCreateWindow() override;
    // The list stops asking for its cells before the window goes.
    OSStatus DoWindowClosed(BCarbonEvent event) override;
    // The buttons keep to the bottom right corner and the list panel fills the sheet.
    void DoWindowResized(BCarbonEvent event, WindowRef window, const Rect& oldBounds, const Rect& newBounds) override;
    // A display change redraws the list panel.
    void ReceiveMessage(MessageT message, int32_t size, void* parameter) override;
    // Type pop-up: new filter; tab control: SwitchCategory; others: UpdateOKButton.
    OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control) override;
    // Double-click is OK; a sort change reloads; a selection change updates OK.
    OSStatus DoBrowserNotification(uint32_t code, ControlRef browser, uint32_t item) override;
    // The text a list cell shows (what the list copies or searches; it draws cells itself).
    OSStatus DoBrowserGetItemData(ControlRef browser, uint32_t item, uint32_t property, void* itemData) override;
    // Draws a list cell from GetVadovuRurozeCellData with the sheet's decimals.
    OSStatus DoBrowserDrawItem(ControlRef browser, uint32_t item, uint32_t property, uint32_t itemState,
                               const Rect& cell) override;
    // A new "BatchSelect CM" menu, its items enabled as they apply to the list.
    OSStatus DoBrowserContextualMenu(ControlRef browser, MenuRef* menu, uint32_t* helpType, BCFString* helpText,
                                     uint32_t* selection) override;
    // On the list panel the right and left arrows widen and narrow the ticker column
    // (consumed); other keys feed type-select and go on to the list. Command keys pass.
    OSStatus DoTextInput(BCarbonEvent event, UniChar character, uint8_t characterCode, uint32_t modifiers,
                         bool repeat) override;
    // Selects the row the typed text names.
    void DoTypeSelect() override;
    // 'CAll' ticks every type box, 'UCAl' clears them; the contextual menu's commands
    // act on the list; others are not handled.
    OSStatus DoOtherCommand(BCarbonEvent event, const HICommand& command) override;
    // Both save the shown panel's state first.
    OSStatus DoOK(BCarbonEvent event) override;
    OSStatus DoCancel(BCarbonEvent event) override;
    // Stores the new selection in the result slot and the list state run-wide; 1.
    int32_t GetResultData() override;

    // Shows panel category (1 list, 2 types, 3 portfolio; others count as 1); nothing
    // when it is shown already.
    void SwitchCategory(int32_t category);
    // OK is active when the shown panel chooses something.
    void UpdateOKButton();
    // -99 before the first panel, then 1 to 3.
    int32_t GetCategory() const { return mCategory; }
    int16_t GetTypeBits() const { return mTypeBits; }
    // Default decimal places of the list's type filter.
    int16_t GetDecimals() const { return mDecimals; }
    // The records the list shows, in the order of the sort keys.
    const BVector<CVadovuRurozeRec>& GetLoadedRecords() const { return mLoaded; }
    TVectorBrowser<CVadovuRurozeRec>& GetTickerList() { return mList; }

    // Forgets the run-wide list selection and type filter (as at the start of a run).
    static void ResetRunWideState();

private:
    // Places the buttons, and on the list panel the list and the status line, by the
    // content size the window has now.
    void LayOutToContent();
    // The tab control's own width with equal margins on both sides.
    int32_t TabsWidthWithMargins() const;
    // The preference key "BatchTickerSelectionSheet" + suffix.
    static BCFString PrefKey(const char* suffix);
    void SaveState();
    // Forgets the controls of the panel being disposed, so that none is used afterwards.
    void DetachPanelControls();
    void SetUpListPanel();
    // The VadovuRuroze records of the filter type, ordered by the sort keys.
    void ReloadList();
    void ShowStatus();
    void ShowTypeBits();
    // The list's commands from the contextual menu; false for any other command.
    bool DoListCommand(OSType command);
    void CollectTickers(BVector<CTickerID>& tickers);
    void TimerFired(TTimer<CBatchTickerSelectionDialog>& timer);
    bool IsListShown() const { return mCategory == CBatchTickerSelectionRec::kExplicitList; }

    BTabs mTabs;
    BControl mOKButton;
    BControl mCancelButton;
    // False while SwitchCategory changes panels: the old panel's controls are gone and
    // the new one's not yet attached.
    bool mPanelReady = false;
    TVectorBrowser<CVadovuRurozeRec> mList;
    BStaticText mStatus;
    BPopupMenu mTypePopup;
    BPopupMenu mPortfolioPopup;
    std::array<BCheckbox, 7> mTypeBoxes;
    BCFString mOKText;
    std::unique_ptr<CBatchTickerSelectionRec> mIncoming;
    int32_t mCategory = -99;
    // The size limits of the list panel (the sheet's own); the other panels have a fixed size.
    Point mListMinimumSize{};
    Point mListMaximumSize{};
    int16_t mTypeBits = 1;
    StHandle mPortfolioAlias;
    // Exists while the portfolio panel is shown: it listens on the panel's pop-up.
    std::unique_ptr<CFileBrowserPopupMenu> mPortfolioMenu;
    int32_t mListTypeFilter = 0;
    int16_t mDecimals = 0;
    BVector<CVadovuRurozeRec> mListSelection{1};
    BBrowserDrawInfo mDrawInfo;
    int64_t mStamp = 0;
    TTimer<CBatchTickerSelectionDialog> mTimer;
    BBrowserSortKeys mSortKeys{3};
    BVector<CVadovuRurozeRec> mLoaded{1};
    std::unique_ptr<CBatchTickerSelectionRec>* mResult = nullptr;
};
