// The chart window's commands and their menu states. Commands that act on a chart
// go to the chart view of the current cell; an indicator type code always ends
// there, whatever else the window made of it.
#include "charts/ui/CChartWindow.h"
#include "charts/ui/ChartWindowCommandTable.h"

#include "app/ui/CFileBrowserWindow.h"
#include "app/ui/DatabaseMenuBuilders.h"
#include "app/ui/DatabaseMenus.h"
#include "app/ui/DocumentOpeners.h"
#include "app/ui/FileBrowserList.h"
#include "app/ui/TickerCommands.h"
#include "charts/CChartWindowPrefs.h"
#include "charts/ChartWindowLayouts.h"
#include "charts/ui/CChartView.h"
#include "charts/ui/ChartStringTable.h"
#include "foundation/BCFStringMut.h"
#include "foundation/CommonStrings.h"
#include "foundation/FolderWalk.h"
#include "quotes/CDataFoldersRec.h"
#include "indicators/IndicatorMenus.h"
#include "indicators/engine/IndicatorFactory.h"
#include "ui/BMenu.h"
#include "ui/BSegmentedControl.h"
#include "ui/TVectorBrowser.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

namespace {

using vexil::kChartsTable;
// One code per chart cell: RouteScrollBarCommand subtracts this base to find the cell, so 'CSBS'
// is cell 0 and 'CSBV', three higher, is cell 3.
constexpr OSType kScrollBarFirst = FourCharCode("CSBS");
// Covers the cells of the largest layout in the layout menu, 'CL55', 5 times 5. A bigger layout
// needs a bigger range, and the codes after 'CSBS' must then stay free of other commands.
constexpr int32_t kScrollBarCodes = 25;

bool IsOneOf(OSType code, std::initializer_list<OSType> codes)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// The chart view's own commands, passed whole to the current chart.
bool IsChartViewCommand(OSType code)
{
    // 'cut ' carries a trailing space because a code has four characters. 'DlCh' is left out on
    // purpose: both ProcessCommand and UpdateCommandStatus turn it into 'clea' before they ask the
    // chart.
    return IsOneOf(code, {FourCharCode("undo"), FourCharCode("redo"), FourCharCode("cut "), FourCharCode("copy"),
                          FourCharCode("past"), FourCharCode("clea"), FourCharCode("ZmIn"), FourCharCode("ZmOt"),
                          FourCharCode("ClCh"), FourCharCode("CPnE"), FourCharCode("CPnM"), FourCharCode("CPnN"),
                          FourCharCode("CPnU"), FourCharCode("CYAB"), FourCharCode("CYAH"), FourCharCode("CYAL"),
                          FourCharCode("CYAR"), FourCharCode("STLH"), FourCharCode("STLL"), FourCharCode("STLC")});
}

bool IsLayoutCode(OSType code)
{
    // The codes come from the same list that GetChartWindowCommands adds to its own, so a layout
    // added there is recognised here without a change.
    const auto codes = vexil::GetLayoutCodes();
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Line-study commands in the order of the line-study kinds 1 to 6.
constexpr std::array<std::pair<const char*, OSType>, 6> kLineStudies = {{
    {"Cycle Lines", FourCharCode("LSCy")},
    {"Fibonacci Retracements", FourCharCode("LSFb")},
    {"Horizontal Line", FourCharCode("LSHo")},
    {"Linear Regression", FourCharCode("LSLR")},
    {"Trendline", FourCharCode("LSTL")},
    {"Vertical Line", FourCharCode("LSVt")},
}};

void EnableItem(const HICommand& command)
{
    // A command can come without a menu, in which case there is no item to change and the call
    // does nothing.
    if (command.menu != nullptr)
        command.menu->SetItemEnabled(command.menuItemIndex, true);
}

void SetItemText(const HICommand& command, const BCFString& text)
{
    if (command.menu != nullptr)
        command.menu->SetItemText(command.menuItemIndex, text);
}

// Hangs the submenu under the item whose status is asked.
void HangSubmenu(const HICommand& command, std::shared_ptr<vexil::MenuModel> submenu)
{
    // Both the menu and the item may be absent. The submenu is then dropped when this function
    // returns, as nothing else holds it.
    if (command.menu != nullptr)
        if (vexil::MenuItem* item = command.menu->GetItem(command.menuItemIndex))
            item->submenu = std::move(submenu);
}

// Enables the item and answers 0 when enabled, else leaves it alone and answers
// not handled.
OSStatus Enabled(const HICommand& command, bool enabled)
{
    // The item keeps whatever state it had. A caller that needs it greyed must disable it itself,
    // as the 'CZm1' status does for the single layout.
    if (!enabled)
        return vexil::kEventNotHandledErr;
    EnableItem(command);
    return 0;
}

// The kind a database item of the indicator menus adds: 'CIBs' custom indicators,
// 'TSBs', 'BWBs' and 'ELBs' the trading systems run as plots, binary waves or equity
// lines; 0 for any other code.
OSType DatabaseMenuCommandOf(OSType code)
{
    if (code == FourCharCode("CIBs"))
        return FourCharCode("CstI");
    if (code == FourCharCode("TSBs"))
        return FourCharCode("TSPl");
    if (code == FourCharCode("BWBs"))
        return FourCharCode("BWav");
    if (code == FourCharCode("ELBs"))
        return FourCharCode("EqLn");
    return 0;
}

} // namespace

// Builds the submenu of saved documents for one kind. 'CIBs' lists custom indicators and any other
// code lists trading systems, so callers should pass codes that DatabaseMenuCommandOf accepts,
// with the kind it answered.
std::shared_ptr<vexil::MenuModel> CChartWindow::BuildDocumentKindMenu(OSType code, OSType kind, bool smallFont)
{
    MenuRef built = code == FourCharCode("CIBs") ? MakeCustomIndicatorsDatabaseMenu(kind, nullptr, false, smallFont)
                                                 : MakeTradingSystemsDatabaseMenu(kind, nullptr, false, smallFont);
    // The result is a copy of the built menu, or an empty menu when none was built, so callers can
    // hang it without a null check.
    auto menu = built != nullptr ? std::make_shared<vexil::MenuModel>(*built) : std::make_shared<vexil::MenuModel>();
    // The reference is released after the copy above has been made; releasing it earlier would
    // leave the copy reading a menu that may be gone.
    if (built != nullptr)
        BMenu(built).Release();
    return menu;
}

// Turns a layout code into the text shown in menus, by picking out its characters. A code that is
// no layout gives an empty string.
BCFString CChartWindow::GetLayoutName(uint32_t code)
{
    if (!IsLayoutCode(code))
        return BCFString();
    // The highest byte is the first character, so 'CL23' unpacks to C, L, 2, 3 and reads "2x3",
    // while 'L212' unpacks to L, 2, 1, 2 and reads "2/1x2".
    const char text[5] = {char(code >> 24), char(code >> 16), char(code >> 8), char(code), 0};
    // 'CLrc' reads "rxc"; 'Labc' reads "a/bxc".
    if (text[0] == 'C')
        return BCFString(std::string{text[2], 'x', text[3]}.c_str());
    return BCFString(std::string{text[1], '/', text[2], 'x', text[3]}.c_str());
}

BCFString CChartWindow::GetContentListMenuText(bool show)
{
    // The text names what choosing the item will do, so the status code passes true while the list
    // is hidden.
    return LocalizedString(kChartsTable, show ? "Show Content List" : "Hide Content List");
}

// Builds the layout menu afresh, with no check marks; MarkLayoutMenu sets those later from the
// suite. The two flags add the sync items at the top and the zoom item at the bottom.
std::shared_ptr<vexil::MenuModel> CChartWindow::BuildLayoutMenu(bool smallFont, bool withSync, bool withZoom)
{
    auto menu = std::make_shared<vexil::MenuModel>();
    menu->SetSmallFont(smallFont);
    auto append = [&menu](const BCFString& text, OSType command) {
        // AppendItem answers the index of the new item, which is needed to reach it for the flag
        // below.
        const int32_t index = menu->AppendItem(text, command);
        menu->GetItem(index)->showLiterally = true;
    };
    if (withSync)
    {
        append(LocalizedString(kChartsTable, "Sync Contents"), FourCharCode("Sync"));
        append(LocalizedString(kChartsTable, "Sync Time Scales"), FourCharCode("AllX"));
        menu->AppendSeparator();
    }
    // Order here is the order in the menu, with a separator between groups. Item texts come from
    // GetLayoutName, so a code it does not know would show up as an item without text.
    const std::initializer_list<std::initializer_list<OSType>> groups = {
        {FourCharCode("CL11")},
        {FourCharCode("CL12"), FourCharCode("CL21")},
        {FourCharCode("CL13"), FourCharCode("CL31"), FourCharCode("L112"), FourCharCode("L121")},
        {FourCharCode("CL14"), FourCharCode("CL41"), FourCharCode("CL22"), FourCharCode("L212"), FourCharCode("L221")},
        {FourCharCode("CL23"), FourCharCode("CL32"), FourCharCode("CL33")},
        {FourCharCode("CL24"), FourCharCode("CL34"), FourCharCode("CL44")},
        {FourCharCode("CL25"), FourCharCode("CL35"), FourCharCode("CL45"), FourCharCode("CL55")},
    };
    // Keeps a separator from opening the menu, or from doubling the one that already follows the
    // sync items.
    bool first = true;
    for (const auto& group : groups)
    {
        if (!first)
            menu->AppendSeparator();
        first = false;
        for (OSType code : group)
            append(GetLayoutName(code), code);
    }
    if (withZoom)
    {
        menu->AppendSeparator();
        append(LocalizedString(kChartsTable, "Zoom to 1x1"), FourCharCode("CZm1"));
        // The key is shown here; the menu bar's Window > Zoom to 1x1 takes it, since a
        // key on two actions of one window fires neither.
        const int32_t zoom = menu->GetCount() - 1;
        menu->SetItemKeys(zoom, {vexil::MenuKey{u'1', vexil::MenuKey::kCommand}});
        menu->GetItem(zoom)->keysShownOnly = true;
    }
    return menu;
}

// Builds the line-study menu with one kind ticked. The check value counts from 1 as the kinds do,
// so 5 ticks Trendline, and 0 ticks nothing.
std::shared_ptr<vexil::MenuModel> CChartWindow::BuildLineStudyMenu(int32_t check)
{
    auto menu = std::make_shared<vexil::MenuModel>();
    for (size_t index = 0; index < kLineStudies.size(); ++index)
    {
        const int32_t item = menu->AppendItem(LocalizedString(kChartsTable, kLineStudies[index].first),
                                              kLineStudies[index].second);
        // Kinds start at 1 and the table at 0: 'LSHo' sits at index 2 and is ticked when the check
        // value is 3.
        menu->GetItem(item)->showLiterally = true;
        menu->SetItemChecked(item, check == int32_t(index) + 1);
    }
    return menu;
}

// Sets the mark of each item in the menu, clearing those that no longer apply, so it can be run
// again on a menu that was marked before.
void CChartWindow::MarkLayoutMenu(vexil::MenuModel& menu) const
{
    for (int32_t index = 0; index < menu.GetCount(); ++index)
    {
        const OSType code = menu.GetItem(index)->command;
        // An item is first compared with the layout in use; the two sync items then replace that
        // answer with their own setting.
        bool checked = code == mSuite.doc.layoutCode;
        if (code == FourCharCode("Sync"))
            checked = mSuite.doc.syncContents != 0;
        else if (code == FourCharCode("AllX"))
            checked = mSuite.doc.syncTimeScales != 0;
        menu.SetItemChecked(index, checked);
    }
}

void CChartWindow::SaveSizePrefs()
{
    // Without a content list there is no width to save, and -9999 is passed in its place.
    const int32_t listWidth = mNavigatorList == nullptr ? -9999 : int32_t(mNavigatorList->GetFrame().size.width);
    // A header height of 0 stands for a hidden toolbar, the same test the toolbar commands use for
    // their status.
    vexil::GetChartWindowPrefs().SaveSize(GetWindowBounds(vexil::kWindowStructureRgn), listWidth, GetHeaderHeight() == 0,
                                          mSuite.doc.toolbarTextShown != 0);
}

// Sends a scroll bar code on to the chart view of its own cell, which need not be the current one,
// as the plain chart command 'SBTr'.
bool CChartWindow::RouteScrollBarCommand(OSType code)
{
    // The upper bound is exclusive: with 25 codes the last one accepted is the base plus 24, for
    // cell 24.
    if (code < kScrollBarFirst || code >= kScrollBarFirst + kScrollBarCodes)
        return false;
    if (CChartView* view = GetChartView(int32_t(code - kScrollBarFirst)))
        view->ProcessChartCommand(BCarbonEvent(FourCharCode("cmds"), 1), HICommand{FourCharCode("SBTr")});
    // A code in the range counts as taken even when its cell has no view, so ProcessCommand stops
    // there and does not try it as another command.
    return true;
}

void CChartWindow::SetSyncContents(bool on)
{
    // Stored values are compared as on or off, so choosing the setting already in force does not
    // mark the suite as changed.
    if ((mSuite.doc.syncContents != 0) == on)
        return;
    mSuite.doc.syncContents = on ? 1 : 0;
    SetModified(true);
}

void CChartWindow::SetSyncTimeScales(bool on)
{
    mSuite.doc.syncTimeScales = on ? 1 : 0;
}

// Hands the tool stored in the suite to the charts of all cells and then updates the toolbar
// images. Callers must store the tool value and line-study kind first, as both are read from
// there.
void CChartWindow::SetToolForAllCharts()
{
    for (size_t cell = 0; cell < mSuite.chartViews.size(); ++cell)
        GetChartView(int32_t(cell))->SetToolMode(mSuite.doc.toolValue, mSuite.doc.lineStudyKind);
    ShowToolSegmentImages();
}

// Maps a line-study command to its kind by its place in the table, stores it as the current tool
// and passes it to all charts.
void CChartWindow::SelectLineStudyTool(OSType code)
{
    // A code missing from the table ends up as kind 5, the trendline. A match replaces it with its
    // index plus one, so 'LSFb' at index 1 becomes 2.
    int16_t kind = 5;
    for (size_t index = 0; index < kLineStudies.size(); ++index)
        if (kLineStudies[index].second == code)
            kind = int16_t(index + 1);
    // Tool value 2 stands for line studies and 3 for text. The same number selects the toolbar
    // segment, so the two must stay in step.
    mSuite.doc.toolValue = 2;
    mSuite.doc.lineStudyKind = kind;
    // The toolbar control may be absent; the tool still changes, as the charts take it from the
    // suite.
    if (mToolControl != nullptr)
        mToolControl->SetValue(2, true);
    SetToolForAllCharts();
}

void CChartWindow::SelectTextTool()
{
    // The line-study kind is left as it was, so the charts receive the last one along with the
    // text tool.
    mSuite.doc.toolValue = 3;
    if (mToolControl != nullptr)
        mToolControl->SetValue(3, true);
    SetToolForAllCharts();
}

// Switches between the layout and the current chart alone. The suite has to change first, because
// the cells are laid out and the mark is placed from its new state.
void CChartWindow::ToggleZoomToOne()
{
    // The suite keeps the zoomed chart's object (and undo list) and checks what it
    // remembers when it reverts.
    mSuite.ToggleZoomToOne();
    LayoutCells();
    // A lone cell carries no mark; back in the layout the current one does.
    MarkCurrentChart();
}

void CChartWindow::SetLayoutEndingZoom(uint32_t code)
{
    // A layout chosen while zoomed first ends the zoom, so the charts always match
    // the cells the chosen layout has.
    if (mSuite.doc.zoomedToOne != 0)
        ToggleZoomToOne();
    // The layout is saved with the suite, so another one is a change to save.
    const bool changed = code != mSuite.doc.layoutCode;
    mSuite.SetLayout(code);
    LayoutCells();
    MarkCurrentChart();
    if (changed)
        SetModified(true);
}

// Moves the selection in the content list by one row and wraps round at both ends. Row ids run
// from 1 to the number of rows, and 0 means that no row is selected.
void CChartWindow::SelectAdjacentRow(bool next)
{
    const int32_t rows = int32_t(mSuite.doc.contentNames.items.size());
    // With fewer than two rows there is nowhere to move, so the command does nothing.
    if (mNavigatorList == nullptr || rows < 2)
        return;
    const int32_t selected = int32_t(mNavigatorList->GetSelectionAnchorFirst());
    int32_t row = 0;
    // With no selection, Next starts at the first row and Prev at the last.
    if (selected == 0)
        row = next ? 1 : rows;
    else
        row = next ? (selected % rows) + 1 : (selected == 1 ? rows : selected - 1);
    mNavigatorList->SelectItem(DataBrowserItemID(row), true);
}

// Answers a view of a list that is built on the first call and kept in a static, so the span stays
// valid for later use. A command added to ProcessCommand needs its code here too.
std::span<const OSType> GetChartWindowCommands()
{
    // The codes ProcessCommand below takes, beside the indicator kinds (the toolbar's
    // Indicators menu) and the navigator's numbered type codes.
    static const std::vector<OSType> codes = [] {
        static constexpr std::array named = {
            FourCharCode("undo"), FourCharCode("redo"), FourCharCode("cut "), FourCharCode("copy"),
            FourCharCode("past"), FourCharCode("clea"), FourCharCode("ZmIn"), FourCharCode("ZmOt"),
            FourCharCode("ClCh"), FourCharCode("CPnE"), FourCharCode("CPnM"), FourCharCode("CPnN"),
            FourCharCode("CPnU"), FourCharCode("CYAB"), FourCharCode("CYAH"), FourCharCode("CYAL"),
            FourCharCode("CYAR"), FourCharCode("DlCh"), FourCharCode("CZm1"), FourCharCode("Sync"),
            FourCharCode("AllX"), FourCharCode("LSCy"), FourCharCode("LSFb"), FourCharCode("LSHo"),
            FourCharCode("LSLR"), FourCharCode("LSTL"), FourCharCode("LSVt"), FourCharCode("ATxt"),
            FourCharCode("CNav"), FourCharCode("Prev"), FourCharCode("Next"), FourCharCode("ChTc"),
            FourCharCode("ChTh"), FourCharCode("ChTy"), FourCharCode("ChTn"), FourCharCode("ShQF"),
            FourCharCode("ShGF"), FourCharCode("SvWn"), FourCharCode("AplS"), FourCharCode("DefS"),
            FourCharCode("RmSt"), FourCharCode("ScSt"), FourCharCode("TgSh"), FourCharCode("NvCs"),
            FourCharCode("NavA"), FourCharCode("NavR"), FourCharCode("NvSP"), FourCharCode("AudT"),
            FourCharCode("DDwT"), FourCharCode("NotT"), FourCharCode("QutT"), FourCharCode("PrSt"),
            FourCharCode("SvTm"), FourCharCode("FBFi"), FourCharCode("NaPB"), FourCharCode("Shfb"),
            FourCharCode("save"), FourCharCode("svas"), FourCharCode("page"), FourCharCode("prnt"),
            FourCharCode("STLH"), FourCharCode("STLL"), FourCharCode("STLC")};
        std::vector<OSType> all(named.begin(), named.end());
        for (const uint32_t layout : vexil::GetLayoutCodes())
            all.push_back(layout);
        // The first scroll bar code stands for the whole range; the other 24 are not listed.
        all.push_back(kScrollBarFirst);
        // Last, as it ends the window.
        all.push_back(FourCharCode("clos"));
        return all;
    }();
    return codes;
}

// Tries the code against one chain of branches, then against the indicator kinds, and offers what
// is left to the base document. Branches are tested in order, so a code belongs to the first one
// that matches.
OSStatus CChartWindow::ProcessCommand(BCarbonEvent event, const HICommand& command)
{
    const OSType code = command.commandID;
    if (RouteScrollBarCommand(code))
        return 0;
    // A branch that acts leaves 0 here. DoTemplateCommand is itself called as a condition in the
    // chain: when it answers true its work is done, which is why that branch has an empty body.
    OSStatus result = 0;
    // May be null when the current cell has no chart, so each use below checks it first.
    CChartView* view = GetChartView(mSuite.doc.currentChart);
    if (IsChartViewCommand(code))
        result = view == nullptr ? vexil::kEventNotHandledErr : view->ProcessChartCommand(event, command);
    else if (code == FourCharCode("DlCh"))
        result = view == nullptr ? vexil::kEventNotHandledErr
                                 : view->ProcessChartCommand(event, HICommand{FourCharCode("clea")});
    else if (IsLayoutCode(code))
        SetLayoutEndingZoom(code);
    else if (code == FourCharCode("CZm1"))
        ToggleZoomToOne();
    else if (code == FourCharCode("Sync"))
        SetSyncContents(mSuite.doc.syncContents == 0);
    else if (code == FourCharCode("AllX"))
        SetSyncTimeScales(mSuite.doc.syncTimeScales == 0);
    else if (IsOneOf(code, {FourCharCode("LSCy"), FourCharCode("LSFb"), FourCharCode("LSHo"), FourCharCode("LSLR"),
                            FourCharCode("LSTL"), FourCharCode("LSVt")}))
        SelectLineStudyTool(code);
    else if (code == FourCharCode("ATxt"))
        SelectTextTool();
    else if (code == FourCharCode("CNav"))
        ShowNavigator(mSuite.doc.navigatorVisible == 0);
    else if (code == FourCharCode("Prev") || code == FourCharCode("Next"))
        SelectAdjacentRow(code == FourCharCode("Next"));
    else if (code == FourCharCode("ChTc"))
        DoToolbarButton();
    else if (code == FourCharCode("ChTh"))
        ShowToolbar(false);
    else if (code == FourCharCode("ChTy") || code == FourCharCode("ChTn"))
        ShowToolbarText(code == FourCharCode("ChTy"));
    else if (code == FourCharCode("ShQF"))
        ShowQuotesFile();
    else if (code == FourCharCode("ShGF"))
        ShowIndicatorFormula();
    else if (code == FourCharCode("SvWn"))
        SaveSizePrefs();
    else if (IsOneOf(code, {FourCharCode("AplS"), FourCharCode("DefS"), FourCharCode("RmSt")}))
    {
        // The three setting commands work on a name, which they take from the text of the chosen
        // menu item. Without a menu or item the name is empty.
        const vexil::MenuItem* item = command.menu == nullptr ? nullptr : command.menu->GetItem(command.menuItemIndex);
        const BCFString text = item == nullptr ? BCFString() : item->text;
        // "  Bold" becomes "Bold". The minimum keeps the start within the text, since taking a
        // substring from 2 in a text of one character would throw.
        if (code == FourCharCode("AplS"))
            // The settings menu indents the names it offers to apply by two spaces.
            ApplyItemSetting(BCFString(std::u16string(text.View().substr(std::min<size_t>(2, text.View().size())))));
        else if (code == FourCharCode("DefS"))
            SetDefaultItemSetting(text);
        else
            RemoveItemSetting(text);
    }
    else if (code == FourCharCode("ScSt"))
        RunSaveItemSettingsDialog();
    else if (code == FourCharCode("TgSh"))
        ToggleShowInspectorAfterAdd();
    else if ((code >= FourCharCode("NavT") && code <= FourCharCode("Nav[")) ||
             IsOneOf(code, {FourCharCode("NvCs"), FourCharCode("NavA"), FourCharCode("NavR")}))
        DoNavigatorCommand(code, nullptr);
    else if (code == FourCharCode("NvSP"))
    {
        std::filesystem::path file;
        // If the item yields no file the list keeps its present source, and the command still
        // counts as handled.
        if (GetMenuItemFileRef(command, file))
            DoNavigatorCommand(code, &file);
    }
    else if (IsOneOf(code, {FourCharCode("AudT"), FourCharCode("DDwT"), FourCharCode("NotT"), FourCharCode("QutT")}))
    {
        // Without a chart there is no ticker to act on; the command ends here and is not passed to
        // the base document.
        if (view != nullptr)
            PostTickerCommand(view->GetChart().ticker, code);
    }
    else if (code == FourCharCode("PrSt"))
        PrintSuite();
    else if (DoTemplateCommand(command))
    {
    }
    else if (code == FourCharCode("NaPB"))
        vexil::ShowFileBrowser(FourCharCode("FBPM"));
    else if (code == FourCharCode("Shfb"))
    {
        // The templates menu's item (it names the menu's command) shows the templates;
        // Window > Show Database the charts database, where the suite lives.
        const vexil::MenuItem* item = command.menu == nullptr ? nullptr : command.menu->GetItem(command.menuItemIndex);
        const bool templates = item != nullptr && item->refCon == FourCharCode("FBFi");
        if (templates)
            vexil::ShowFileBrowser(FourCharCode("FBtM"));
        else
            ShowSuiteInFileBrowser();
    }
    else if (code == FourCharCode("save"))
        WriteSuite(true);
    else if (code == FourCharCode("svas"))
    {
        // Mode 4 has no Save As. The command is swallowed rather than passed on, which keeps the
        // base document from acting on it.
        if (mSuite.doc.navigatorMode != 4)
        {
            const std::filesystem::path charts = GetDataFolders().charts;
            DoSaveAs(charts, true);
        }
    }
    else
        result = vexil::kEventNotHandledErr;
    // Runs after the chain and replaces its result. The chart's answer is returned as it is, so an
    // indicator code the chart turns down does not reach the base document.
    if (GetIndicatorClassCode(int32_t(code)) != 0 && view != nullptr)
        return view->ProcessChartCommand(event, command);
    // This takes codes no branch matched as well as those the chart view answered as not handled.
    if (result == vexil::kEventNotHandledErr)
        return BPrintableDocument::ProcessCommand(event, command);
    return result;
}

// Answers whether a command can be chosen now and brings its menu item up to date: text, check
// mark, submenu and enabled state. Conditions here should match those under which ProcessCommand
// and its helpers do something.
OSStatus CChartWindow::UpdateCommandStatus(BCarbonEvent event, const HICommand& command)
{
    const OSType code = command.commandID;
    const CChartSuiteDocRec& doc = mSuite.doc;
    CChartView* view = GetChartView(doc.currentChart);
    if (IsChartViewCommand(code) || code == FourCharCode("DlCh"))
    {
        if (view == nullptr)
            return vexil::kEventNotHandledErr;
        // A copy is changed, so the chart is asked about 'clea' while the original command is kept
        // for enabling the item.
        HICommand asked = command;
        if (code == FourCharCode("DlCh"))
            asked.commandID = FourCharCode("clea");
        const OSStatus answer = view->GetCommandStatus(event, asked);
        if (answer == 0)
            EnableItem(command);
        // The chart's answer is final: a refusal is returned without asking the base document.
        return answer;
    }
    // Every layout can be chosen; the request for the first re-marks the whole menu.
    if (IsLayoutCode(code))
    {
        if (code == FourCharCode("CL11") && command.menu != nullptr)
            MarkLayoutMenu(*command.menu);
        return Enabled(command, true);
    }
    if (code == FourCharCode("CZm1"))
    {
        if (doc.zoomedToOne != 0)
        {
            // With 'CL23' saved at the time of zooming, "Revert to xx" becomes "Revert to 2x3".
            BCFStringMut text(LocalizedString(kChartsTable, "Revert to xx"));
            text.Replace(BCFString("xx"), GetLayoutName(doc.zoomSavedLayout));
            SetItemText(command, text);
            return Enabled(command, true);
        }
        // The text is set again each time, because the item may still read "Revert to" from when
        // the window was zoomed.
        SetItemText(command, LocalizedString(kChartsTable, "Zoom to 1x1"));
        if (doc.layoutCode == vexil::kLayoutSingle)
        {
            // A single chart cannot be zoomed further. Answering not handled does not grey the
            // item, so it is disabled here explicitly.
            if (command.menu != nullptr)
                command.menu->SetItemEnabled(command.menuItemIndex, false);
            return vexil::kEventNotHandledErr;
        }
        return Enabled(command, true);
    }
    if (code == FourCharCode("Sync") || code == FourCharCode("AllX"))
    {
        if (command.menu != nullptr)
            command.menu->SetItemChecked(command.menuItemIndex,
                                         (code == FourCharCode("Sync") ? doc.syncContents : doc.syncTimeScales) != 0);
        return Enabled(command, true);
    }
    if (code == FourCharCode("CLay"))
    {
        // The submenu is built anew on each request, here with the zoom item and without the sync
        // items.
        HangSubmenu(command, BuildLayoutMenu(false, false, true));
        return Enabled(command, true);
    }
    if (code == FourCharCode("AInP"))
    {
        HangSubmenu(command, std::make_shared<vexil::MenuModel>(BuildIndicatorMenus(false)));
        return Enabled(command, true);
    }
    // Tested ahead of the general indicator check below, which returns without hanging a submenu
    // and would leave these codes with a plain item if it matched them first.
    if (const OSType documents = DatabaseMenuCommandOf(code); documents != 0)
    {
        // The kinds that run a saved document offer the database's documents; each
        // item carries the kind's code and its file, which the current chart adds.
        if (command.menu != nullptr)
            HangSubmenu(command, BuildDocumentKindMenu(code, documents, command.menu->UsesSmallFont()));
        // The submenu is hung even without a chart, but the item is then not enabled, as there is
        // nothing to add the document to.
        return Enabled(command, view != nullptr);
    }
    if (GetIndicatorClassCode(int32_t(code)) != 0)
        return Enabled(command, view != nullptr);
    if (code == FourCharCode("ATpP"))
    {
        HangSubmenu(command, BuildTemplatesMenu(false));
        return Enabled(command, true);
    }
    if (code == FourCharCode("NavP"))
    {
        // Hangs the submenu and leaves the enabled state of the item alone.
        HangSubmenu(command, BuildPortfoliosMenu());
        return vexil::kEventNotHandledErr;
    }
    if (code == FourCharCode("ALSP"))
    {
        // The 0 leaves all kinds unticked, since this menu picks a study to draw and does not show
        // the present one.
        HangSubmenu(command, BuildLineStudyMenu(0));
        return Enabled(command, true);
    }
    if (code == FourCharCode("CNav"))
    {
        SetItemText(command, GetContentListMenuText(doc.navigatorVisible == 0));
        return Enabled(command, true);
    }
    // Prev and Next stay enabled even for a short list; SelectAdjacentRow does nothing when there
    // are fewer than two rows.
    if (IsOneOf(code, {FourCharCode("ATxt"), FourCharCode("Prev"), FourCharCode("Next"), FourCharCode("save"),
                       FourCharCode("PrSt"), FourCharCode("page")}))
        return Enabled(command, true);
    // The items of the templates and portfolios menus the window pops up itself: left
    // unanswered, the menus would show them disabled.
    if (IsOneOf(code, {FourCharCode("SvTm"), FourCharCode("FBFi"), FourCharCode("Shfb"), FourCharCode("NaPB"),
                       FourCharCode("NvSP")}))
        return Enabled(command, true);
    // The navigator's Show Quotes File, for the current chart's ticker.
    if (code == FourCharCode("ShQF"))
        return Enabled(command, view != nullptr && !view->GetChart().ticker.IsEmpty() &&
                                    view->GetChart().ticker.GetSecType() != 0);
    if (code == FourCharCode("ChTc"))
    {
        // The menu bar's stand-in for a title-bar toolbar button, always there: each
        // choice is one step of the button's cycle, and the item names that step.
        SetItemText(command, LocalizedString(kChartsTable, GetToolbarStepText()));
        return Enabled(command, true);
    }
    if (code == FourCharCode("ChTh"))
    {
        SetItemText(command, LocalizedString(kChartsTable, "Hide Toolbar"));
        return Enabled(command, GetHeaderHeight() != 0);
    }
    // Both need a visible toolbar, and one of the two applies at a time: 'ChTn' while the text is
    // shown, 'ChTy' while it is not.
    if (code == FourCharCode("ChTy") || code == FourCharCode("ChTn"))
        return Enabled(command, GetHeaderHeight() != 0 &&
                                    (doc.toolbarTextShown != 0) == (code == FourCharCode("ChTn")));
    if (code == FourCharCode("svas"))
        return Enabled(command, doc.navigatorMode != 4);
    // Duplicate would act on the file browser's selection, out of sight behind this
    // window: with a chart in front it is not offered.
    if (code == FourCharCode("DupF"))
    {
        if (command.menu != nullptr)
            command.menu->SetItemEnabled(command.menuItemIndex, false);
        // Answering 0 marks the request as settled, with the item disabled.
        return 0;
    }
    if (code == FourCharCode("NavU") || code == FourCharCode("NvCs"))
    {
        // In mode 4 the source of the content list cannot be changed, so the menu is neither
        // marked nor enabled.
        if (doc.navigatorMode == 4)
            return vexil::kEventNotHandledErr;
        // A request for either code re-marks the whole menu it came from. For 'NavU' with security
        // type 3 the item 'NavW' is ticked; type 0 is ticked on 'NavT' through 'NvCs', which also
        // ticks itself in mode 3, the custom list.
        if (command.menu != nullptr)
            for (int32_t index = 0; index < command.menu->GetCount(); ++index)
            {
                const OSType item = command.menu->GetItem(index)->command;
                const bool typeItem = doc.navigatorMode == 1 && item == FourCharCode("NavT") + OSType(doc.navigatorSecType);
                command.menu->SetItemChecked(index, code == FourCharCode("NavU")
                                                        ? typeItem && doc.navigatorSecType != 0
                                                        : (typeItem && doc.navigatorSecType == 0) ||
                                                              (doc.navigatorMode == 3 && item == FourCharCode("NvCs")));
            }
        return Enabled(command, true);
    }
    if (code == FourCharCode("NavA"))
        return Enabled(command, doc.navigatorMode == 3);
    // Removing needs a custom list with something selected in it.
    if (code == FourCharCode("NavR"))
        return Enabled(command, doc.navigatorMode == 3 && mNavigatorList != nullptr && mNavigatorList->HasSelection());
    if (code == FourCharCode("ShGF"))
        return Enabled(command, SelectionHasFormula());
    if (code == FourCharCode("QutT"))
    {
        // Needs a chart whose ticker is filled in and has a security type other than 0; the item's
        // text is then made to fit that ticker.
        if (view == nullptr || view->GetChart().ticker.IsEmpty() || view->GetChart().ticker.GetSecType() == 0)
            return vexil::kEventNotHandledErr;
        if (command.menu != nullptr)
            SetShowQuotesFileMenuItemText(*command.menu, command.menuItemIndex, view->GetChart().ticker);
        return Enabled(command, true);
    }
    if (code == FourCharCode("SvWn"))
    {
        SetItemText(command, GetCommonString(300003));
        return Enabled(command, true);
    }
    return BPrintableDocument::UpdateCommandStatus(event, command);
}

// Opens the charts browser and, for a suite already saved, goes to its folder and selects its file
// there.
void CChartWindow::ShowSuiteInFileBrowser()
{
    // The browser comes up first, so an untitled suite, or one whose file cannot be found, still
    // gets the window without a selection.
    CFileBrowserWindow* browser = CFileBrowserWindow::ShowFileBrowser(FourCharCode("FBCM"));
    const std::optional<std::filesystem::path> file = IsUntitled() ? std::nullopt : ResolveAlias();
    if (browser == nullptr || !file.has_value())
        return;
    // A saved suite is shown in its folder, selected, when that folder is in the database.
    std::error_code error;
    // The form of is_directory with an error code answers false on failure instead of throwing, so
    // an unreadable folder just leaves the browser where it is.
    const std::filesystem::path folder = file->parent_path();
    if (!vexil::IsPathInside(folder, browser->GetRootFolder(), true) || !std::filesystem::is_directory(folder, error))
        return;
    // The order matters: the browser must show the folder, with its listing refreshed, before the
    // name can be selected in it.
    browser->GoToFolder(folder);
    browser->RefreshFolder();
    browser->GetList().SelectNames(
        BVector<BCFString>(std::vector<BCFString>{BCFString::FromUTF8(file->filename().string())}, 1), 0);
}
