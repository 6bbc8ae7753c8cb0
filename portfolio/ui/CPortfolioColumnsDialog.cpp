/*
 * Lets the user pick a column kind and set its options, driven by a table that ties each pane
 * control to a place in CPortfolioColRec. Selecting a row stores the options of the kind shown so
 * far, removes its pane, loads the new one and fills it from the new kind's defaults. An edit runs
 * the other way: PullControls rebuilds mColumn from the controls, and RebuildNameMenu derives the
 * header suggestions from it. mColumn is the state these steps share, and it may be pulled only
 * while the pane of its kind is loaded. OK hands the caller a copy.
 */
#include "portfolio/ui/CPortfolioColumnsDialog.h"

#include "app/ui/FileBrowserPopupSubclasses.h"
#include "app/ui/FormWindows.h"
#include "foundation/AliasRecord.h"
#include "foundation/BDateLimits.h"
#include "foundation/BUPrefs.h"
#include "foundation/CharacterFilters.h"
#include "foundation/CommonStrings.h"
#include "foundation/TypedTextRules.h"
#include "portfolio/PortfolioColumnKinds.h"
#include "portfolio/PortfolioColumnPrefs.h"
#include "portfolio/ui/PortfolioWindowNames.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/CFileBrowserCatalogInfoRec.h"
#include "quotes/CQuoteLineRec.h"
#include "quotes/QuoteMenus.h"
#include "ui/BCheckbox.h"
#include "ui/BHIView.h"
#include "ui/BMenu.h"
#include "ui/BNibRegistry.h"
#include "ui/BRadioButton.h"
#include "ui/BRadioGroup.h"
#include "ui/BWindow.h"
#include "ui/BrowserTypes.h"
#include "ui/DateFieldCheck.h"

#include "ui_PortfolioColumns.h"
#include "ui_PortfolioColumnsAudit.h"
#include "ui_PortfolioColumnsCandlestick.h"
#include "ui_PortfolioColumnsChange.h"
#include "ui_PortfolioColumnsCostBasis.h"
#include "ui_PortfolioColumnsCustInd.h"
#include "ui_PortfolioColumnsDaysOwned.h"
#include "ui_PortfolioColumnsFileDates.h"
#include "ui_PortfolioColumnsMAAnalysis.h"
#include "ui_PortfolioColumnsName.h"
#include "ui_PortfolioColumnsPnL.h"
#include "ui_PortfolioColumnsQuote.h"
#include "ui_PortfolioColumnsROI.h"
#include "ui_PortfolioColumnsRange.h"
#include "ui_PortfolioColumnsRank.h"
#include "ui_PortfolioColumnsSalesValue.h"
#include "ui_PortfolioColumnsScan.h"
#include "ui_PortfolioColumnsTradeData.h"
#include "ui_PortfolioColumnsTradeSys.h"
#include "ui_PortfolioColumnsType.h"
#include "ui_PortfolioColumnsVolumeAnalysis.h"

#include <QAbstractButton>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace fs = std::filesystem;

namespace {

using vexil::kPortfoliosTable;
constexpr uint32_t kKindColumn = FourCharCode("ColA");
// The rows are item numbers 1 to 24 of the kind menu, and a row whose kind has no name is drawn as
// a dividing line.
constexpr int32_t kListRows = 24;
// The same range decides which hits DoControlHitAndEdited treats as edits of the pane, so a pane
// control numbered outside it would also go unread when changed.
constexpr int32_t kFirstPaneId = 1500;
constexpr int32_t kLastPaneId = 1599;
constexpr int32_t kDateField = 1512;
// A pane's labels carry ids in the pane range so that they leave with their pane; the
// date field's label shows and hides with the field.
constexpr int32_t kDateLabel = 1513;
constexpr int32_t kNameField = 1121;
constexpr int32_t kNameMenu = 1122;
constexpr OSType kChooseFileCommand = FourCharCode("BrPI");

enum class Control { kCheck, kRadio, kPopup, kEdit, kFile };
// Names the array of the column record that a control's index counts into. kQuoteField also lives
// in ints, but as a field's bit that has to be translated to and from a menu row.
enum class Field { kFlag, kInt, kDate, kString, kQuoteField };
enum class Menu { kNone, kFileDates, kQuoteField, kPoint, kPeriod, kRange, kMAChoice, kMAType, kAudit, kTradeField,
                  kTrades, kHolidays };

// Ties one control to one option. BuildPane and PullControls both walk these entries, so a single
// entry serves both directions: {1511, kPopup, kInt, 1, kPeriod} shows ints[1] in pop-up 1511 and
// reads it back from there.
struct PaneControl
{
    int32_t id;
    Control control;
    Field field;
    int32_t index;
    Menu menu = Menu::kNone;
    int32_t maxDigits = 0;   // integer fields: digits only, at most this many
};

// The controls of one column kind. The window name must match a name given in Register, since
// ShowSelectedKind loads the pane by it.
struct Pane
{
    int32_t kind;
    const char* window;
    std::vector<PaneControl> controls;
    // The pop-up that shows the date field while it holds dateChoice (0: none).
    int32_t dateChoice = 0;
};

const std::vector<Pane>& Panes()
{
    using C = Control;
    using F = Field;
    using M = Menu;
    // Built once and never changed, so the pointers FindPane returns stay valid. Two placements
    // matter: a file chooser comes first in its pane, because DoControlHitAndEdited tests
    // controls[0], and the pop-up that governs the date field has id 1511. The date choice is 15
    // in panes with the point menu and 14 in those with the period menu.
    static const std::vector<Pane> panes = {
        {vexil::kPortfolioKindRank, "Rank", {{1500, C::kCheck, F::kFlag, 0}}},
        {vexil::kPortfolioKindSecurityType, "Type", {{1500, C::kRadio, F::kInt, 0}}},
        {vexil::kPortfolioKindSecurityName, "Name", {{1500, C::kCheck, F::kFlag, 0}}},
        {vexil::kPortfolioKindFileDates, "File Dates", {{1501, C::kPopup, F::kInt, 0, M::kFileDates}}},
        {vexil::kPortfolioKindQuote, "Quote",
         {{1501, C::kPopup, F::kQuoteField, 0, M::kQuoteField}, {1511, C::kPopup, F::kInt, 1, M::kPoint},
          {1512, C::kEdit, F::kDate, 0}}, 15},
        {vexil::kPortfolioKindChange, "Change",
         {{1501, C::kPopup, F::kQuoteField, 0, M::kQuoteField}, {1511, C::kPopup, F::kInt, 1, M::kPeriod},
          {1512, C::kEdit, F::kDate, 0}, {1520, C::kRadio, F::kInt, 2}}, 14},
        {vexil::kPortfolioKindRange, "Range",
         {{1501, C::kPopup, F::kInt, 0, M::kRange}, {1511, C::kPopup, F::kInt, 1, M::kPeriod},
          {1512, C::kEdit, F::kDate, 0}}, 14},
        {vexil::kPortfolioKindMovingAverage, "MA Analysis",
         {{1501, C::kPopup, F::kInt, 0, M::kMAChoice}, {1511, C::kEdit, F::kInt, 1, M::kNone, 5},
          {1521, C::kPopup, F::kInt, 2, M::kMAType}}},
        {vexil::kPortfolioKindVolume, "Volume Analysis", {{1501, C::kEdit, F::kInt, 0, M::kNone, 4}}},
        {vexil::kPortfolioKindCandlestick, "Candlestick", {}},
        {vexil::kPortfolioKindAudit, "Audit",
         {{1501, C::kPopup, F::kInt, 0, M::kAudit}, {1511, C::kPopup, F::kString, 0, M::kHolidays}}},
        {vexil::kPortfolioKindTradeData, "Trade Data", {{1501, C::kPopup, F::kInt, 0, M::kTradeField}}},
        {vexil::kPortfolioKindCostBasis, "Cost Basis",
         {{1501, C::kPopup, F::kInt, 0, M::kTrades}, {1510, C::kCheck, F::kFlag, 0}, {1520, C::kRadio, F::kInt, 1}}},
        {vexil::kPortfolioKindSalesValue, "Sales Value",
         {{1501, C::kPopup, F::kInt, 0, M::kTrades}, {1510, C::kCheck, F::kFlag, 0}, {1520, C::kRadio, F::kInt, 1}}},
        {vexil::kPortfolioKindDaysOwned, "Days Owned",
         {{1501, C::kPopup, F::kInt, 0, M::kTrades}, {1510, C::kCheck, F::kFlag, 0},
          {1511, C::kPopup, F::kString, 0, M::kHolidays}}},
        {vexil::kPortfolioKindPnL, "P&L",
         {{1501, C::kPopup, F::kInt, 0, M::kTrades}, {1511, C::kPopup, F::kInt, 1, M::kPeriod},
          {1512, C::kEdit, F::kDate, 0}, {1520, C::kCheck, F::kFlag, 0}, {1530, C::kRadio, F::kInt, 2}}, 14},
        {vexil::kPortfolioKindROI, "ROI",
         {{1501, C::kPopup, F::kInt, 0, M::kTrades}, {1511, C::kPopup, F::kInt, 1, M::kPeriod},
          {1512, C::kEdit, F::kDate, 0}, {1520, C::kCheck, F::kFlag, 0}, {1530, C::kCheck, F::kFlag, 1}}, 14},
        {vexil::kPortfolioKindCustomIndicator, "CustInd",
         {{1501, C::kFile, F::kString, 0}, {1511, C::kPopup, F::kInt, 0, M::kPoint}, {1512, C::kEdit, F::kDate, 0}}, 15},
        {vexil::kPortfolioKindTradingSystem, "TradeSys",
         {{1501, C::kFile, F::kString, 0}, {1511, C::kPopup, F::kInt, 0, M::kPoint}, {1512, C::kEdit, F::kDate, 0},
          {1520, C::kRadio, F::kInt, 1}}, 15},
        {vexil::kPortfolioKindScan, "Scan",
         {{1501, C::kFile, F::kString, 0}, {1511, C::kPopup, F::kInt, 0, M::kPoint}, {1512, C::kEdit, F::kDate, 0}}, 15},
    };
    return panes;
}

// Gives null for kind 0 and for a kind without a pane, so callers test the result.
const Pane* FindPane(int32_t kind)
{
    for (const Pane& pane : Panes())
        if (pane.kind == kind)
            return &pane;
    return nullptr;
}

// The labels matter only to the trade field menu; the other menus are built without them.
vexil::MenuModel MakeMenu(Menu menu, const CPortfolioTradeDataLabels& labels)
{
    switch (menu) {
    case Menu::kFileDates: return vexil::MakeFileDatesMenu();
    case Menu::kQuoteField: return BuildQuoteFieldMenu(false);
    case Menu::kPoint: return vexil::MakePointChoiceMenu();
    case Menu::kPeriod: return vexil::MakePeriodChoiceMenu();
    case Menu::kRange: return vexil::MakeRangeChoiceMenu();
    case Menu::kMAChoice: return vexil::MakeMAChoiceMenu();
    case Menu::kMAType: return vexil::MakeMATypeMenu();
    case Menu::kAudit: return vexil::MakeAuditMenu();
    case Menu::kTradeField: return vexil::MakeTradeDataFieldMenu(labels);
    case Menu::kTrades: return vexil::MakeTradeSelectionMenu();
    case Menu::kHolidays: return BuildHolidayFilesMenu(true, true);
    default: return vexil::MenuModel();
    }
}

void SetMenu(BPopupMenu& popup, const vexil::MenuModel& model)
{
    BMenu menu(BMenu::NewMenuRef(0, 0));
    *menu.GetMenuRef() = model;
    // The pop-up receives the new menu as its own, so a pane can be filled again without keeping
    // track of earlier menus.
    popup.SetOwnedMenuRefData(menu.GetMenuRef());
}

// The data folder and document type of a kind's file pop-up.
std::pair<fs::path, OSType> FileFolder(int32_t kind)
{
    if (kind == vexil::kPortfolioKindTradingSystem)
        return {GetDataFolders().tradingSystems, FourCharCode("VXLs")};
    // Custom indicators and scans share this folder and document type.
    return {GetDataFolders().customIndicators, FourCharCode("VXLf")};
}

// The preference holding the last kind used, which SetWidgets selects on the next opening.
BCFString TypePrefKey()
{
    return BCFString("PortfolioColumnsSheetColType");
}

} // namespace

// Each name here is the key under which a pane is loaded, so a new kind needs a window here as
// well as an entry in Panes.
void CPortfolioColumnsDialog::Register()
{
    vexil::RegisterNibFile(BCFString("Portfolio Columns"), [] {
        vexil::NibFile file;
        file.windows.emplace_back(BCFString("Portfolio Columns"), &vexil::MakeFormWindow<Ui::PortfolioColumns>);
        file.windows.emplace_back(BCFString("Rank"), &vexil::MakeFormWindow<Ui::PortfolioColumnsRank>);
        file.windows.emplace_back(BCFString("Type"), &vexil::MakeFormWindow<Ui::PortfolioColumnsType>);
        file.windows.emplace_back(BCFString("Name"), &vexil::MakeFormWindow<Ui::PortfolioColumnsName>);
        file.windows.emplace_back(BCFString("File Dates"), &vexil::MakeFormWindow<Ui::PortfolioColumnsFileDates>);
        file.windows.emplace_back(BCFString("Quote"), &vexil::MakeFormWindow<Ui::PortfolioColumnsQuote>);
        file.windows.emplace_back(BCFString("Change"), &vexil::MakeFormWindow<Ui::PortfolioColumnsChange>);
        file.windows.emplace_back(BCFString("Range"), &vexil::MakeFormWindow<Ui::PortfolioColumnsRange>);
        file.windows.emplace_back(BCFString("MA Analysis"), &vexil::MakeFormWindow<Ui::PortfolioColumnsMAAnalysis>);
        file.windows.emplace_back(BCFString("Volume Analysis"),
                                  &vexil::MakeFormWindow<Ui::PortfolioColumnsVolumeAnalysis>);
        file.windows.emplace_back(BCFString("Candlestick"), &vexil::MakeFormWindow<Ui::PortfolioColumnsCandlestick>);
        file.windows.emplace_back(BCFString("Audit"), &vexil::MakeFormWindow<Ui::PortfolioColumnsAudit>);
        file.windows.emplace_back(BCFString("Trade Data"), &vexil::MakeFormWindow<Ui::PortfolioColumnsTradeData>);
        file.windows.emplace_back(BCFString("Cost Basis"), &vexil::MakeFormWindow<Ui::PortfolioColumnsCostBasis>);
        file.windows.emplace_back(BCFString("Sales Value"), &vexil::MakeFormWindow<Ui::PortfolioColumnsSalesValue>);
        file.windows.emplace_back(BCFString("Days Owned"), &vexil::MakeFormWindow<Ui::PortfolioColumnsDaysOwned>);
        file.windows.emplace_back(BCFString("P&L"), &vexil::MakeFormWindow<Ui::PortfolioColumnsPnL>);
        file.windows.emplace_back(BCFString("ROI"), &vexil::MakeFormWindow<Ui::PortfolioColumnsROI>);
        file.windows.emplace_back(BCFString("CustInd"), &vexil::MakeFormWindow<Ui::PortfolioColumnsCustInd>);
        file.windows.emplace_back(BCFString("TradeSys"), &vexil::MakeFormWindow<Ui::PortfolioColumnsTradeSys>);
        file.windows.emplace_back(BCFString("Scan"), &vexil::MakeFormWindow<Ui::PortfolioColumnsScan>);
        return file;
    });
}

CPortfolioColumnsDialog::CPortfolioColumnsDialog(WindowRef parent, const CPortfolioColumnsDialogDataRec& data,
                                                 std::unique_ptr<CPortfolioColRec>* result)
    : mEditExisting(data.editExisting != 0), mColumn(data.column), mLabels(data.labels), mResult(result)
{
    // Runs before Open because the dialog's windows are found through this registration.
    Register();
    if (mEditExisting) {
        // The edited column's kind and options become that kind's defaults, so the
        // normal set-up opens on them.
        BUPrefs::SaveLong(TypePrefKey(), mColumn.kind);
        vexil::PortfolioColumnPrefs(mColumn, false, mLabels);
    }
    SetParentWindow(parent);
    Open();
}

CPortfolioColumnsDialog::~CPortfolioColumnsDialog() = default;

void CPortfolioColumnsDialog::GetSizeLimits(Point& minimum, Point& maximum)
{
    // The second coordinate is equal in both limits, so the window resizes only along the first,
    // from 284 to 481.
    minimum = Point{284, 537};
    maximum = Point{481, 537};
}

void CPortfolioColumnsDialog::DefineWidgets()
{
    const WindowRef window = GetWindowRef();
    mList.AttachByID(1921, window);
    mKindName.AttachByID(1100, window);
    mDescription.AttachByID(1101, window);
    mName.AttachByID(kNameField, window);
    mNameMenu.AttachByID(kNameMenu, window);
    ConnectCommandButton(1940, kHICommandOK);
    ConnectCommandButton(1941, kHICommandCancel);
}

void CPortfolioColumnsDialog::SetWidgets()
{
    // A one-line name: a paste loses its tabs and line breaks and is cut to fit.
    mName.SetUpRefusing(&FilterAnyChar, 63);
    mKindName.SetBold();
    DataBrowserListViewColumnDesc column;
    column.propertyDesc.propertyID = kKindColumn;
    column.propertyDesc.propertyType = kDataBrowserCustomType;
    column.headerBtnDesc.maximumWidth = 9999;
    mList.AddColumn(column, 0);
    mList.SetNamedColumnWidth(kKindColumn, 196);
    mList.SetUpUnfiltered(kTextUnlimitedLength, false, 0);
    std::vector<DataBrowserItemID> rows;
    for (DataBrowserItemID row = 1; row <= kListRows; ++row)
        rows.push_back(row);
    mList.AddItems(int32_t(rows.size()), rows.data());
    // Rank is the starting kind when no earlier choice is stored.
    int32_t kind = vexil::kPortfolioKindRank;
    BUPrefs::LoadLong(TypePrefKey(), kind);
    SelectKind(kind);
    // Called directly as well, so that the pane, or the prompt for no selection, is set up even if
    // selecting a row sent no notification.
    ShowSelectedKind();
}

// Kind 0, or a kind the menu does not list, clears the selection, and ShowSelectedKind then shows
// its prompt.
void CPortfolioColumnsDialog::SelectKind(int32_t kind)
{
    const int32_t row = kind != 0 ? vexil::PortfolioMenuItemFromKind(kind) : 0;
    mList.SelectItem(row > 0 ? DataBrowserItemID(row) : kDataBrowserNoItem, true);
}

OSStatus CPortfolioColumnsDialog::DoBrowserNotification(uint32_t code, ControlRef browser, uint32_t item)
{
    // Only a change of selection in the kind list is handled here; other notifications go to the
    // base class.
    if (browser == mList.GetControlRef() && code == kDataBrowserSelectionSetChanged) {
        ShowSelectedKind();
        return 0;
    }
    return BDialog::DoBrowserNotification(code, browser, item);
}

OSStatus CPortfolioColumnsDialog::DoBrowserGetItemData(ControlRef, uint32_t item, uint32_t, void* itemData)
{
    auto* data = static_cast<DataBrowserItemData*>(itemData);
    if (data == nullptr)
        return eventNotHandledErr;
    data->SetText(vexil::GetPortfolioKindName(vexil::PortfolioKindFromMenuItem(int32_t(item))));
    return 0;
}

OSStatus CPortfolioColumnsDialog::DoBrowserDrawItem(ControlRef, uint32_t item, uint32_t, uint32_t itemState,
                                                    const Rect& cell)
{
    QPainter* painter = BBrowser::GetCurrentDrawContext();
    if (painter == nullptr)
        return eventNotHandledErr;
    const BCFString name = vexil::GetPortfolioKindName(vexil::PortfolioKindFromMenuItem(int32_t(item)));
    if (name.GetLength() == 0) {
        // The shift turns a 16-bit colour component into the 8 bits Qt takes: 25000 >> 8 is 97, a
        // mid grey.
        painter->setPen(QColor::fromRgb(25000 >> 8, 25000 >> 8, 25000 >> 8));
        painter->drawLine(cell.left, cell.top + 9, cell.right, cell.top + 9);
        return 0;
    }
    const bool selected = (itemState & kDataBrowserItemIsSelected) != 0;
    if (selected)
        painter->fillRect(QRect(cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top),
                          QColor(56, 117, 215));
    painter->setPen(selected ? Qt::white : Qt::black);
    painter->drawText(QRect(cell.left + 4, cell.top, cell.right - cell.left - 4, cell.bottom - cell.top),
                      Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(name.ToUTF8()));
    return 0;
}

void CPortfolioColumnsDialog::StoreDefaults()
{
    // Kind 0 is stored too, so a dialog closed without a selection opens without one. It has no
    // options to store with it.
    BUPrefs::SaveLong(TypePrefKey(), mColumn.kind);
    if (mColumn.kind != 0)
        vexil::PortfolioColumnPrefs(mColumn, false, mLabels);
}

void CPortfolioColumnsDialog::ShowSelectedKind()
{
    // Options are pulled only when a pane is up and belongs to mColumn's kind. On the first call
    // mShownKind is still 0, and after the selection was cleared mColumn.kind is 0; pulling then
    // would read controls that are not there and store the result as defaults.
    if (mShownKind != 0 && mShownKind == mColumn.kind) {
        PullControls();
        vexil::PortfolioColumnPrefs(mColumn, false, mLabels);
    }
    const std::vector<DataBrowserItemID> selected = mList.GetSelectedItems();
    const int32_t kind = selected.empty() ? 0 : vexil::PortfolioKindFromMenuItem(int32_t(selected.front()));
    const WindowRef window = GetWindowRef();
    if (kind != 0) {
        mKindName.SetText(vexil::GetPortfolioKindName(kind));
        mDescription.SetText(vexil::GetPortfolioKindDescription(kind));
    } else {
        mKindName.SetText(LocalizedString(kPortfoliosTable, "Please select a Column Type from the list."));
        mDescription.SetText(BCFString());
    }
    for (int32_t id : {1120, 1121, 1122, 1123, 1103})
        BControl(id, window).SetVisible(kind != 0, false);
    // Without a kind there is no column to return, so OK is disabled.
    BControl(1940, window).SetActive(kind != 0);
    // The file menu and the edit wrappers are attached to controls of the old pane, so they go
    // before those controls are disposed of.
    mFileMenu.reset();
    mPaneEdits.clear();
    BWindow(window).DisposeControlsInRange(kFirstPaneId, kLastPaneId, false);
    if (const Pane* pane = FindPane(kind)) {
        mShownKind = kind;
        BWindow(window).LoadControlsFromNib(GetNibName(), BCFString(pane->window));
    }
    // The kind has to be set before the load below, which uses it to choose whose defaults to
    // fetch.
    mColumn.kind = kind;
    if (kind != 0) {
        vexil::PortfolioColumnPrefs(mColumn, true, mLabels);
        // Trade data fields above 16 include the custom ones, whose names come from the labels.
        // They take the first current suggestion, so the header follows the labels and not a name
        // stored earlier; other columns keep their stored name.
        RebuildNameMenu(kind == vexil::kPortfolioKindTradeData && mColumn.ints[0] > 16 ? 1 : 0);
        BuildPane();
    }
}

// Refills the suggestions and settles the header name. A choice above 0 takes that suggestion,
// counted from 1; 0 shows the name already in mColumn; -1 leaves the name field alone.
void CPortfolioColumnsDialog::RebuildNameMenu(int32_t choice)
{
    const std::vector<BCFString> suggestions = vexil::GetPortfolioHeaderTexts(mColumn, mLabels);
    vexil::MenuModel menu;
    for (const BCFString& text : suggestions)
        menu.GetItem(menu.AppendItem(text))->showLiterally = true;
    SetMenu(mNameMenu, menu);
    // The pop-up lists the new suggestions (a pop-up without rows never opens) and
    // marks none of them: it offers names, it holds no setting.
    mNameMenu.ClearSelection();
    // A choice past the end falls back to the first suggestion: with two suggestions, choice 2
    // takes index 1 and choice 3 takes index 0.
    if (choice > 0 && !suggestions.empty())
        mColumn.name = suggestions[size_t(choice > int32_t(suggestions.size()) ? 0 : choice - 1)];
    // A name stored before with a tab or line break is shown and kept as it is; the
    // same text again is left alone, so the caret stays.
    if (choice >= 0 && !mName.GetText().IsEqual(mColumn.name, true))
        mName.SetTextRaw(mColumn.name);
    // A header of blanks would show as no name: the column is not taken until it has one.
    BControl(1940, GetWindowRef()).SetActive(mColumn.kind != 0 && !IsBlankText(mName.GetText()));
}

// Fills the freshly loaded pane from mColumn. PullControls is its inverse, so a conversion changed
// in one must be changed in the other.
void CPortfolioColumnsDialog::BuildPane()
{
    const Pane* pane = FindPane(mColumn.kind);
    if (pane == nullptr)
        return;
    const WindowRef window = GetWindowRef();
    for (const PaneControl& c : pane->controls) {
        switch (c.control) {
        case Control::kCheck:
            BControl(c.id, window).SetValue(mColumn.flags[size_t(c.index)] != 0 ? 1 : 0, false);
            break;
        case Control::kRadio: {
            BControl group(c.id, window);
            // Radio groups count their buttons from 1, so an option still at 0 shows the first
            // button. PullControls applies the same lower bound.
            group.SetValue(std::max(mColumn.ints[size_t(c.index)], 1), true);
            // A click on one of the group's buttons reports the group's new value.
            if (QWidget* widget = group.GetControlRef())
                for (QAbstractButton* button : widget->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
                    BRadioButton{button};
            break;
        }
        case Control::kPopup: {
            BPopupMenu popup;
            popup.AttachByID(c.id, window);
            const vexil::MenuModel menu = MakeMenu(c.menu, mLabels);
            SetMenu(popup, menu);
            // An integer option is the menu's item number itself, while a quote field's bit or a
            // file name has to be looked up first.
            int32_t item = mColumn.ints[size_t(c.index)];
            if (c.field == Field::kQuoteField)
                item = GetQuoteFieldIndexByBit(int16_t(item));
            else if (c.field == Field::kString) {
                // Item 1 stands when no entry bears the stored name. The model counts from 0 and
                // the pop-up from 1, so a match at index 3 selects item 4.
                item = 1;
                for (int32_t i = 0; i < menu.GetCount(); ++i)
                    if (!menu.GetItem(i)->separator
                        && menu.GetItem(i)->text.Compare(mColumn.strings[size_t(c.index)], false, false) == 0) {
                        item = i + 1;
                        break;
                    }
            }
            // The lower bound keeps a negative item from wrapping to a large unsigned number.
            popup.SetSelectedItem(uint16_t(std::max(item, 0)));
            break;
        }
        case Control::kEdit: {
            // Each wrapper is allocated on its own and kept in mPaneEdits, because its key filter
            // has to last as long as the pane does.
            BEditText& edit = *mPaneEdits.emplace_back(std::make_unique<BEditText>());
            edit.AttachByID(c.id, window);
            if (c.field == Field::kDate) {
                edit.SetUp(FilterDateChars, 10, false, false);
                edit.SetText(mColumn.dates[size_t(c.index)].Format(), true);
            } else {
                edit.SetUp(FilterUnsignedNumberChars, c.maxDigits, false, false);
                edit.SetText(BCFString::FromUTF8(std::to_string(mColumn.ints[size_t(c.index)])), true);
            }
            break;
        }
        case Control::kFile: {
            mFileMenu = mColumn.kind == vexil::kPortfolioKindTradingSystem
                            ? std::unique_ptr<CFileBrowserPopupMenu>(std::make_unique<CTradingSystemsBrowserPopupMenu>())
                            : std::make_unique<CCustomIndicatorBrowserPopupMenu>();
            const auto [folder, type] = FileFolder(mColumn.kind);
            fs::path found;
            StHandle alias;
            // Only the file's name is stored, so the file is searched for below the folder. If it
            // is not found, the alias stays empty and the menu opens with no file given.
            if (mColumn.strings[0].GetLength() > 0 && FindFileInFolderTree(folder, mColumn.strings[0], type, found))
                alias.Adopt(vexil::NewAliasRecordHandle(found));
            mFileMenu->AttachToControl(BHIView::FindByID(window, c.id).GetViewRef(), alias.Get(), false,
                                       kChooseFileCommand);
            break;
        }
        }
    }
    // The holiday file matters only when non-trading days are left out, which is what flag 0 asks
    // for.
    if (mColumn.kind == vexil::kPortfolioKindDaysOwned)
        BControl(1511, window).SetActive(mColumn.flags[0] != 0);
    if (pane->dateChoice != 0) {
        // The option behind pop-up 1511 differs by pane: Quote keeps it in ints[1], CustInd in
        // ints[0]. It is therefore found through the table.
        const PaneControl* chooser = nullptr;
        for (const PaneControl& c : pane->controls)
            if (c.id == 1511)
                chooser = &c;
        ShowDateField(chooser != nullptr ? mColumn.ints[size_t(chooser->index)] : 0);
    }
}

// Shows the date field and its label only while the pop-up holds the pane's date choice. In the
// Quote pane item 15 shows them and item 14 hides them; a pane without a date choice is left
// alone.
void CPortfolioColumnsDialog::ShowDateField(int32_t shownValue)
{
    const Pane* pane = FindPane(mColumn.kind);
    if (pane != nullptr && pane->dateChoice != 0)
        for (int32_t id : {kDateField, kDateLabel})
            BControl(id, GetWindowRef()).SetVisible(shownValue == pane->dateChoice, false);
}

void CPortfolioColumnsDialog::PullControls()
{
    const int32_t kind = mColumn.kind;
    // Starting from defaults keeps options of an earlier kind from lingering in places this pane
    // does not fill. The kind is saved first because the reset covers it too.
    mColumn.SetDefaults(false);
    mColumn.kind = kind;
    mColumn.name = mName.GetText();
    const Pane* pane = FindPane(kind);
    if (pane == nullptr)
        return;
    const WindowRef window = GetWindowRef();
    for (const PaneControl& c : pane->controls) {
        const size_t i = size_t(c.index);
        switch (c.control) {
        case Control::kCheck:
            mColumn.flags[i] = BControl(c.id, window).GetValue() != 0 ? 1 : 0;
            break;
        case Control::kRadio:
            mColumn.ints[i] = std::max(BControl(c.id, window).GetValue(), 1);
            break;
        case Control::kPopup: {
            BPopupMenu popup;
            popup.AttachByID(c.id, window);
            const int32_t item = popup.GetSelectedItem();
            // The menu row is turned back into the field's bit, the reverse of the lookup in
            // BuildPane.
            if (c.field == Field::kQuoteField)
                mColumn.ints[i] = GetQuoteFieldBitByIndex(item);
            else if (c.field == Field::kString)
                mColumn.strings[i] = BMenu::GetMenuRefItemText(popup.GetMenuRefData(), uint16_t(item));
            else
                mColumn.ints[i] = item;
            break;
        }
        case Control::kEdit: {
            // Read through a wrapper of its own: the pane's wrappers, which keep the
            // fields' key filters, are made once when the pane is shown.
            BEditText edit;
            edit.AttachByID(c.id, window);
            if (c.field == Field::kDate) {
                // A date past the last one kept leaves the default: OK refuses it,
                // and closing stores no date that was never typed.
                mColumn.dates[i] = vexil::ParseTypedDateOr(edit.GetText(), mColumn.dates[i]);
            } else {
                const std::string digits = edit.GetText().ToUTF8();
                // An empty field gives 0, and so do more than nine digits: 999999999 still fits an
                // int32_t, while std::stoi throws on a number out of range.
                mColumn.ints[i] = digits.empty() || digits.size() > 9 ? 0 : std::stoi(digits);
            }
            break;
        }
        case Control::kFile:
            // Only the name is kept, which is why BuildPane searches the folder again. With no
            // file chosen the option becomes an empty string.
            mColumn.strings[i] = mFileMenu && mFileMenu->GetChosenAlias() != nullptr
                                     ? GetAliasTargetName(mFileMenu->GetChosenAlias())
                                     : BCFString();
            break;
        }
    }
}

// Handles an edit of the name or the pane in a fixed order: note the old suggestions, adjust
// dependent controls, pull the options, then rebuild the suggestions. Hits on other controls, and
// those made while no kind is selected, go to the base class.
OSStatus CPortfolioColumnsDialog::DoControlHitAndEdited(BCarbonEvent event, ControlRef control)
{
    const int32_t id = control != nullptr ? control->property("controlId").toInt() : 0;
    if (mColumn.kind == 0 || (id != kNameField && id != kNameMenu && (id < kFirstPaneId || id > kLastPaneId)))
        return BDialog::DoControlHitAndEdited(event, control);
    // Taken before PullControls changes mColumn, as the name must be compared with the suggestions
    // of the old options.
    const std::vector<BCFString> before = vexil::GetPortfolioHeaderTexts(mColumn, mLabels);
    const WindowRef window = GetWindowRef();
    if (id == kNameMenu) {
        const int32_t item = mNameMenu.GetSelectedItem();
        if (item >= 1)
            mName.SetText(BMenu::GetMenuRefItemText(mNameMenu.GetMenuRefData(), uint16_t(item)), true);
        // The pop-up goes back to no choice, since the text now stands in the name field.
        mNameMenu.SetValue(0, false);
    } else if (id == 1510 && mColumn.kind == vexil::kPortfolioKindDaysOwned) {
        BControl(1511, window).SetActive(BControl(1510, window).GetValue() != 0);
    } else if (id == 1511) {
        BPopupMenu chooser;
        chooser.AttachByID(1511, window);
        ShowDateField(chooser.GetSelectedItem());
    }
    PullControls();
    // A name that matches an old suggestion follows the options: if it was the second one, it
    // becomes the second of the new list. A name typed by hand matches none and stays, as choice
    // keeps its -1.
    int32_t choice = -1;
    for (size_t i = 0; i < before.size(); ++i)
        if (before[i].Compare(mColumn.name, false, false) == 0) {
            choice = int32_t(i) + 1;
            break;
        }
    const Pane* pane = FindPane(mColumn.kind);
    // Choosing another file takes the first new suggestion even over a name typed by hand.
    if (id == 1501 && pane != nullptr && !pane->controls.empty() && pane->controls[0].control == Control::kFile)
        choice = 1;
    RebuildNameMenu(choice);
    return 0;
}

OSStatus CPortfolioColumnsDialog::DoWindowClosed(BCarbonEvent event)
{
    // The controls are read while the pane still exists; the wrappers are released only after the
    // defaults are stored.
    if (mColumn.kind != 0)
        PullControls();
    StoreDefaults();
    mFileMenu.reset();
    mPaneEdits.clear();
    return BDialog::DoWindowClosed(event);
}

OSStatus CPortfolioColumnsDialog::DoOK(BCarbonEvent event)
{
    if (const Pane* pane = FindPane(mColumn.kind))
        for (const PaneControl& c : pane->controls) {
            if (c.field != Field::kDate)
                continue;
            BEditText edit;
            edit.AttachByID(c.id, GetWindowRef());
            // A hidden date field belongs to a choice that does not use it, so its text cannot
            // block OK. Returning without the base call leaves the dialog open for a correction.
            if (edit.IsVisible() && !vexil::CheckDateFields({{&edit, "Date"}}))
                return 0;
        }
    return BDialog::DoOK(event);
}

int32_t CPortfolioColumnsDialog::GetResultData()
{
    // Pulled once more so that the result holds what the controls show now. The caller gets its
    // own copy of mColumn, and a null mResult is allowed.
    PullControls();
    if (mResult != nullptr)
        *mResult = std::make_unique<CPortfolioColRec>(mColumn);
    return 1;
}
