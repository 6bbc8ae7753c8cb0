// The chart window's commands for its content list (the source of the navigator's
// rows, adding and removing rows of a custom list) and for the current chart's
// other windows (its quotes, its selected indicator's formula).
#include "charts/ui/CChartWindow.h"

#include "app/ui/CBatchTickerSelectionDialog.h"
#include "app/ui/DocumentOpeners.h"
#include "app/ui/TickerCommands.h"
#include "charts/ui/CChartView.h"
#include "charts/ui/ChartStringTable.h"
#include "foundation/AliasRecord.h"
#include "foundation/BCFStringMut.h"
#include "foundation/CommonStrings.h"
#include "indicators/engine/CIndicator.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/CSecurityType.h"
#include "ui/TVectorBrowser.h"

#include <algorithm>

namespace {

using vexil::kChartsTable;
// Tags the removal question so that AlertSheetOK can tell it from other alerts, such as the one
// for a missing document, which uses 0.
constexpr int32_t kRemoveContentsAlert = FourCharCode("DCon");

} // namespace

// Changes where the rows of the content list come from: mode 1 a security type, 2 a portfolio
// file, 3 a custom list. Those changes run on to the reload at the end, while adding and removing
// return early because their sheets deliver the result later.
void CChartWindow::DoNavigatorCommand(OSType code, const std::filesystem::path* file)
{
    CChartSuiteDocRec& doc = mSuite.doc;
    if (code >= FourCharCode("NavT") && code <= FourCharCode("Nav["))
    {
        // The distance from 'NavT' is the type number: 'NavT' gives 0, 'NavW' 3 and 'Nav[' 7.
        const int16_t type = CSecurityType::MakeSecType(int32_t(code - FourCharCode("NavT")));
        // Choosing the type already shown neither reloads the list nor marks the suite as changed.
        if (doc.navigatorMode == 1 && doc.navigatorSecType == type)
            return;
        doc.navigatorMode = 1;
        doc.navigatorSecType = type;
    }
    else if (code == FourCharCode("NvSP"))
    {
        if (file == nullptr)
            return;
        doc.navigatorMode = 2;
        // Clears the title kept for the former portfolio, before the new one is stored.
        mPortfolioWindowTitle = BCFString();
        doc.navigatorPortfolioRef.SetFromFSRef(*file, GetDataFolders().portfolios);
    }
    else if (code == FourCharCode("NvCs"))
        doc.navigatorMode = 3;
    else if (code == FourCharCode("NavA"))
    {
        CBatchTickerSelectionDialogDataRec data;
        data.okButtonText = GetCommonString(110024);
        // Emptied before the dialog gets its address, so a filled pointer in DoChildSheetResult
        // comes from this dialog. The dialog writes to a member, so the window must outlive it.
        mChosenTickers.reset();
        SetChildSheet(new CBatchTickerSelectionDialog(GetWindowRef(), std::move(data), &mChosenTickers));
        return;
    }
    else if (code == FourCharCode("NavR"))
    {
        // This only asks the question; the rows go in AlertSheetOK, once the user agrees.
        if (doc.navigatorMode == 3)
            ShowAlertSheet(LocalizedString(kChartsTable, "Remove Content"),
                           LocalizedString(kChartsTable, "Remove the selected Charts from this Suite?"),
                           kRemoveContentsAlert, true);
        return;
    }
    else
        return;
    ReloadContents();
    SetModified(true);
}

OSStatus CChartWindow::AlertSheetOK()
{
    // The tag is read before the base class handles the button, so the test below does not depend
    // on what that call does with it.
    const int32_t tag = GetAlertSheetTag();
    BPrintableDocument::AlertSheetOK();
    if (tag == kRemoveContentsAlert)
        RemoveSelectedContents();
    return 0;
}

void CChartWindow::DoChildSheetResult(int32_t result, OSType childKind)
{
    // When no tickers were handed back, the result goes on to the base document at the end.
    if (childKind == FourCharCode("BatS") && mChosenTickers != nullptr)
    {
        BVector<CTickerID> tickers;
        mChosenTickers->GetTickers(tickers);
        // The tickers have been copied out, so the choice can be dropped and is not found again by
        // a later sheet.
        mChosenTickers.reset();
        AddContents(tickers.items);
        return;
    }
    if (childKind == FourCharCode("SvAs") || childKind == FourCharCode("SvAT"))
    {
        DoSaveSheetResult();
        return;
    }
    if (childKind == FourCharCode("SvCS"))
    {
        SaveItemSetting(mChosenSettingName);
        return;
    }
    BPrintableDocument::DoChildSheetResult(result, childKind);
}

void CChartWindow::RemoveSelectedContents()
{
    BVector<uint32_t> rows;
    mNavigatorList->GetSelectedItemIDs(rows);
    std::vector<uint32_t> ids(rows.items.begin(), rows.items.end());
    // Sorted because the loop below relies on the order. Rows 2 and 4 are erased as index 3, then
    // index 1; the other way round, row 4 would have moved down to index 2.
    std::sort(ids.begin(), ids.end());
    auto& contents = mSuite.doc.contents.items;
    // From the highest row down, so the rows still to go keep their indices.
    for (auto id = ids.rbegin(); id != ids.rend(); ++id)
        if (*id >= 1 && *id <= contents.size())
            contents.erase(contents.begin() + (*id - 1));
    if (!ids.empty())
        ReloadContents();
    SetModified(true);
}

// Appends the tickers to the custom contents, reloads the list and selects the first one added.
void CChartWindow::AddContents(const std::vector<CTickerID>& tickers)
{
    if (tickers.empty())
        return;
    auto& contents = mSuite.doc.contents.items;
    const size_t first = contents.size();
    for (const CTickerID& ticker : tickers)
        mSuite.AppendContent(ticker);
    // The entry is remembered by id, not by position, as the reload may change positions. With 4
    // entries before, it is the one at index 4; -1 stands for nothing having been appended.
    const int32_t firstId = first < contents.size() ? contents[first].id : -1;
    ReloadContents();
    for (size_t index = 0; index < contents.size(); ++index)
        if (contents[index].id == firstId)
        {
            // Raised just for the call, so that code reacting to the selection can tell it from a
            // choice by the user.
            mSelectingRow = true;
            mNavigatorList->SelectItem(DataBrowserItemID(index + 1), false);
            mSelectingRow = false;
        }
    SetModified(true);
}

void CChartWindow::ShowQuotesFile()
{
    CChartView* view = GetChartView(mSuite.doc.currentChart);
    if (view == nullptr)
        return;
    const CTickerID ticker = view->GetChart().ticker;
    // The same conditions under which the menu item is enabled, checked again because the command
    // can also arrive without its status being asked.
    if (ticker.GetSecType() == 0 || ticker.IsEmpty())
        return;
    // Unlike the plain 'QutT' branch of ProcessCommand, this also passes the date of the bar taken
    // from the view.
    PostTickerCommand(ticker, FourCharCode("QutT"), view->TakeContextBarDate().GetSeconds());
}

void CChartWindow::ShowIndicatorFormula()
{
    CChartView* view = GetChartView(mSuite.doc.currentChart);
    if (view == nullptr || view->GetSelectionKind() != vexil::kChartSelectIndicator)
        return;
    const CIndicatorIdentityRec identity = view->GetSelectionIdentity();
    // An indicator without a file reference has no document behind it, so there is nothing to
    // open.
    if (identity.fileRef.Get() == nullptr)
        return;
    // An empty path means that the document could not be found.
    const std::filesystem::path file = ResolveAliasToFSRef(identity.fileRef.Get());
    if (file.empty()) {
        // Gone since the command's status was last asked: say so rather than do nothing.
        const std::shared_ptr<CIndicator> indicator = view->GetChart().FindIndicator(view->GetSelectionId());
        // The indicator may be missing too, and the name in the message is then empty.
        BCFStringMut text(LocalizedString(kChartsTable, "The document 'xx' cannot be found."));
        text.Replace(BCFString("xx"), indicator != nullptr ? indicator->GetSpec()->GetName(false) : BCFString());
        ShowAlertSheet(LocalizedString(kChartsTable, "Source Not Found"), text, 0, false);
        return;
    }
    // Custom indicators open in one database and the three trading system kinds in another; other
    // types open nothing.
    const OSType type = OSType(identity.typeCode);
    if (type == FourCharCode("CstI"))
        vexil::OpenDatabaseDocument(FourCharCode("FBIM"), file);
    else if (type == FourCharCode("TSPl") || type == FourCharCode("BWav") || type == FourCharCode("EqLn"))
        vexil::OpenDatabaseDocument(FourCharCode("FBSY"), file);
}

// Makes the same checks as ShowIndicatorFormula, so the item is enabled when that method has a
// document to open. The two should be changed together.
bool CChartWindow::SelectionHasFormula() const
{
    CChartView* view = GetChartView(mSuite.doc.currentChart);
    if (view == nullptr || view->GetSelectionKind() != vexil::kChartSelectIndicator)
        return false;
    // A deleted, renamed or moved document has nothing to show.
    const CIndicatorIdentityRec identity = view->GetSelectionIdentity();
    // The null check comes first, so the reference is not resolved when there is none.
    return identity.fileRef.Get() != nullptr && !ResolveAliasToFSRef(identity.fileRef.Get()).empty();
}
