#pragma once
// The quote editor: the lines of one quote file in a list, edited cell by cell, with
// rows added, removed, cut, copied and pasted, the history adjusted and the file's
// specification changed, every change an undo action that goes through the quote
// writer. Changes made elsewhere arrive as quote events, drained every 0.1 s. One
// window per file; main thread only.

#include "app/ui/FormulaDocumentToolbar.h"
#include "foundation/TTimer.h"
#include "quotes/CQFileRec.h"
#include "quotes/CQuoteAdjustRec.h"
#include "quotes/QFileReadHandle.h"
#include "quotes/QuoteEditorHost.h"
#include "ui/BImageButtonView.h"
#include "ui/BStaticText.h"
#include "ui/BWindowController.h"
#include "ui/TVectorBrowser.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

constexpr OSType kQuotesWindowKind = FourCharCode("QUOT");
// Alert ids of the window's questions.
constexpr int32_t kReplaceRowAlert = FourCharCode("RplR");
constexpr int32_t kReplaceFileAlert = FourCharCode("Repl");
constexpr int32_t kRemoveRowsAlert = FourCharCode("DelF");
// The list's columns: the date, then Open .. Open Interest.
constexpr DataBrowserPropertyID kQuotesDateColumn = FourCharCode("COLA");
constexpr DataBrowserPropertyID kQuotesValueColumns[6] = {FourCharCode("COLB"), FourCharCode("COLC"),
                                                           FourCharCode("COLD"), FourCharCode("COLE"),
                                                           FourCharCode("COLF"), FourCharCode("COLG")};
// The field index 1..6 of a value column; 0 for any other column.
constexpr int32_t QuotesColumnIndex(DataBrowserPropertyID column)
{
    for (int32_t i = 0; i < 6; ++i)
        if (kQuotesValueColumns[i] == column)
            return i + 1;
    return 0;
}

// How far a cell's text box reaches past the cell, as offsets to its top, left, bottom
// and right: the date's 8 beyond each side, a value's 6 beyond the left, so that wide
// numbers are not cut short by the column's edge.
Rect QuotesCellTextInset(DataBrowserPropertyID column);

class CQuotesWindow : public BWindowController, public vexil::QuoteEditorHost
{
public:
    // Registers the interface files of the window and its two sheets.
    static void Register();
    // Brings the ticker's window to the front, or opens one (an alert and the
    // exception when the file cannot be opened). With a date, selects the line of that
    // date, else the last line before it, else the first after it.
    static void OpenForTicker(const CTickerID& ticker, BDate date = BDate());
    // The open window of the ticker (ticker ignoring case, same type); nullptr when none.
    static CQuotesWindow* FindForTicker(const CTickerID& ticker);

    explicit CQuotesWindow(const CTickerID& ticker);
    ~CQuotesWindow() override;

    OSType GetKind() override { return kQuotesWindowKind; }
    BCFString GetNibName() override { return BCFString("Quotes File"); }
    BCFString GetNibWindowName() override { return BCFString("Quotes File"); }
    BCFString GetAutosaveName() override { return BCFString("QuotesFileWindow"); }
    // 222 to 16000 high at the column set's width (ColumnsWidth).
    void GetSizeLimits(Point& minimum, Point& maximum) override;
    void DefineWidgets() override;
    void SetWidgets() override;
    void DidCreateWindow() override;
    // The width is the column set's: the columns share the list's width, so the
    // last one is never cut off.
    void DoWindowResized(BCarbonEvent event, WindowRef window, const Rect& oldBounds, const Rect& newBounds) override;
    void ReceiveMessage(MessageT message, int32_t size, void* parameter) override;
    OSStatus ProcessCommand(BCarbonEvent event, const HICommand& command) override;
    OSStatus UpdateCommandStatus(BCarbonEvent event, const HICommand& command) override;
    OSStatus DoTextInput(BCarbonEvent event, UniChar character, uint8_t characterCode, uint32_t modifiers,
                         bool repeat) override;
    // A click on the background areas deselects every row, then goes on as usual.
    OSStatus DoViewClick(BCarbonEvent event, HIViewRef view, HIPoint point, uint32_t clickCount, uint32_t modifiers,
                         ControlPartCode part) override;
    OSStatus DoBrowserNotification(uint32_t code, ControlRef browser, uint32_t item) override;
    OSStatus DoBrowserGetItemData(ControlRef browser, uint32_t item, uint32_t property, void* itemData) override;
    OSStatus DoBrowserSetItemData(ControlRef browser, uint32_t item, uint32_t property, void* itemData) override;
    // Every cell is drawn here, its text box reaching past the cell (see QuotesCellTextInset).
    OSStatus DoBrowserDrawItem(ControlRef browser, uint32_t item, uint32_t property, uint32_t itemState,
                               const Rect& cell) override;
    // The shown text of a cell: the line's date, or its field with the file's decimals;
    // false for a row or column the list does not have.
    bool GetCellText(DataBrowserItemID item, DataBrowserPropertyID column, BCFString& text) const;
    // The list's menu: row commands, then the toolbar's, each enabled as now.
    OSStatus DoBrowserContextualMenu(ControlRef browser, MenuRef* menu, uint32_t* helpType, BCFString* helpText,
                                     uint32_t* selection) override;
    vexil::MenuModel MakeContextualMenu();
    void DoChildSheetResult(int32_t result, OSType childKind) override;
    OSStatus AlertSheetOK() override;
    OSStatus AlertSheetCancel() override;
    OSStatus DoWindowClosed(BCarbonEvent event) override;

    // Whether the window's command is enabled now (false for commands not its own).
    bool IsCommandEnabled(OSType command);
    // The status line: "first - last     N records, S selected."; empty without lines.
    BCFString GetStatusText() const;
    int16_t GetShownColumnBits() const { return mColumnBits; }
    TVectorBrowser<CQuoteLineRec>& GetList() { return mList; }
    // The toolbar's items: audit, adjustment (absent for types without one), specs.
    vexil::FormulaDocumentToolbar& GetToolbar() { return *mToolbar; }

    // Commands.
    void ProposeAdjustment();
    void EditSpecs();
    void ConfirmClear();
    // Puts the selected lines' text on the clipboard; answers it ("" for none).
    BCFString CopySelection();
    // Adds the action to the window's undo list: done at once, dropped when it fails.
    void AddQuoteAction(BAction* action);
    // The typed text of a cell becomes an edit of its line: a date that does not parse
    // beeps and edits again; a date another line has asks first ('RplR').
    void CommitCell(DataBrowserItemID item, DataBrowserPropertyID column, const BCFString& text);
    // Re-reads the file and refills the list, keeping the selection by date.
    void ReloadLines();
    // Adds or removes the Volume and Open Interest columns between two sets and
    // refits the width, when the file keeps the type's default decimals.
    void ApplyColumnBits(int16_t from, int16_t to);

    // vexil::QuoteEditorHost
    CTickerID GetTickerID() const override { return mTicker; }
    const BVector<CQuoteLineRec>& GetLines() const override { return mLines; }
    BVector<CQuoteLineRec> GetSelectedLines() override;
    void SelectLines(const BVector<CQuoteLineRec>& lines, bool reveal) override;
    void StartEditingDate(const CQuoteLineRec& line) override;
    void BeginQuoteAction() override;
    void EndCellEditing(bool discard) override;
    void DrainQuoteEvents() override;
    void FireTimerNow() override;
    void ShowErrorSheet(const BCFString& title, const BCFString& detail, int32_t alertId) override;
    void SetBusy(bool busy) override;

private:
    void TimerFired(TTimer<CQuotesWindow>& timer);
    void UpdateTitleTexts();
    void UpdateStatusText();
    void UpdateToolbarEnabling();
    void BuildToolbar();
    void SetColumnTitles();
    void AddValueColumn(DataBrowserPropertyID column);
    // What the list's font adds over the standard font to the column's widest texts: a
    // value (or date) and its title.
    int ColumnGrowth(DataBrowserPropertyID column, bool withTitle) const;
    // The window's width for a column set: the set's width at the standard font, and
    // what a larger font adds to each of its columns, so that no column is cut.
    int16_t ColumnsWidth(int16_t bits) const;
    // The window's width fitted to the column set (its right edge kept when nearer
    // the screen's right edge); animate slides it there, kept on the screen.
    void FitWidth(int16_t width, bool animate);
    // Fits the width and makes it the only width the window takes.
    void FixWidth(int16_t width, bool animate);
    void Subscribe();
    int16_t GetSecType() const { return mTicker.GetSecType(); }

    CTickerID mTicker;
    int32_t mSubscriber = 0;
    QFileReadHandle mFile;
    BVector<CQuoteLineRec> mLines{1};
    int16_t mColumnBits = vexil::kQuoteColumnsOHLCVI;
    bool mReloadDeferred = false;
    // The text of the edit field as the user accepted it, committed once the field closes.
    struct AcceptedEdit
    {
        DataBrowserItemID item = 0;
        DataBrowserPropertyID column = 0;
        BCFString text;
    };
    std::optional<AcceptedEdit> mAcceptedEdit;
    CQFileRec mPendingSpec;
    CQuoteLineRec mPendingOld;
    CQuoteLineRec mPendingNew;
    std::optional<CQFileRec> mSpecResult;
    std::optional<CQuoteAdjustRec> mAdjustResult;
    TTimer<CQuotesWindow> mTimer;

    TVectorBrowser<CQuoteLineRec> mList;   // 1100
    BStaticText mStatus;                   // 1300
    BStaticText mSecurityName;             // 1710
    BStaticText mTickerText;               // 1711
    BImageButtonView mPlusButton;          // 1340
    BImageButtonView mMinusButton;         // 1341
    std::unique_ptr<vexil::FormulaDocumentToolbar> mToolbar;
    // Follows the list's layout; the list's widget owns it, unless this goes first.
    QPointer<QObject> mListFollower;
};
