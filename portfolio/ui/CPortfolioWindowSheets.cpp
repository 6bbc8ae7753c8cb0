// The sheets the portfolio window opens (columns, format, trade data, save) and
// the undoable edits their answers become.

#include "portfolio/ui/CPortfolioWindow.h"

#include "app/ui/CSaveAsDialog.h"
#include "app/ui/DatabaseMenuBuilders.h"
#include "app/ui/FileBrowserPopupSubclasses.h"
#include "app/ui/FileTypeIcons.h"
#include "foundation/AlertSeam.h"
#include "foundation/AliasRecord.h"
#include "foundation/BException.h"
#include "foundation/CommonStrings.h"
#include "portfolio/CPortfolioDocRec.h"
#include "portfolio/ui/CPortfolioAction.h"
#include "portfolio/ui/CPortfolioAddColumnAction.h"
#include "portfolio/ui/CPortfolioAddEditTradeRecAction.h"
#include "portfolio/ui/CPortfolioAddRowsAction.h"
#include "portfolio/ui/CPortfolioColumnsDialog.h"
#include "portfolio/ui/CPortfolioEditHeaderRecAction.h"
#include "portfolio/ui/CPortfolioFormatDialog.h"
#include "portfolio/ui/CPortfolioTradeDataDialog.h"
#include "portfolio/ui/PortfolioWindowNames.h"
#include "quotes/CBatchTickerSelectionRec.h"
#include "quotes/CDataFoldersRec.h"

#include <algorithm>
#include <utility>

namespace fs = std::filesystem;

namespace {

using vexil::kPortfoliosTable;

} // namespace

// Turns the answer a closed sheet left behind into an undoable edit or a save, chosen by the
// sheet's kind. Each case checks that its answer member is filled and empties it while taking the
// answer, so a sheet that left none changes nothing and no answer is used twice.
void CPortfolioWindow::DoChildSheetResult(int32_t, OSType childKind)
{
    switch (childKind) {
    case FourCharCode("BatS"):
        if (mTickerSelection) {
            BVector<CTickerID> tickers(1);
            for (const CTickerID& ticker : mTickerSelection->tickers.items)
                tickers.push_back(ticker);
            mTickerSelection.reset();
            std::sort(tickers.items.begin(), tickers.items.end());
            AddAction(new CPortfolioAddRowsAction(this, tickers), false, false);
        }
        break;
    case FourCharCode("PCol"):
        if (mColumnAnswer) {
            // The exchange empties the member and returns the old pointer as a temporary that
            // lives to the end of the statement, long enough for the record to be copied.
            const CPortfolioColRec column = *std::exchange(mColumnAnswer, nullptr);
            // A pending slot of -1 asks for a new column; any other value, 0 included, goes to
            // EditColumn as the slot to change.
            if (mPendingColumnSlot == -1)
                AddAction(new CPortfolioAddColumnAction(this, column), false, false);
            else
                EditColumn(mPendingColumnSlot, column);
        }
        break;
    case FourCharCode("PrtF"):
        if (mHeaderAnswer) {
            const CPortfolioHeaderRec header = *std::exchange(mHeaderAnswer, nullptr);
            AddAction(new CPortfolioEditHeaderRecAction(this, header), false, false);
        }
        break;
    case FourCharCode("TrdD"):
        if (mTradeAnswer) {
            const CPortfolioTradeDataRec trade = *std::exchange(mTradeAnswer, nullptr);
            AddAction(new CPortfolioAddEditTradeRecAction(this, mPendingTradeRow, trade), false, false);
        }
        break;
    case FourCharCode("SvAs"):
        if (mSaveAsAnswer) {
            const std::unique_ptr<CSaveAsDialogDataRec> answer = std::move(mSaveAsAnswer);
            const fs::path folder = ResolveAliasToFSRef(answer->folder.Get());
            // An alias that leads to no folder comes back as an empty path; the save is then given
            // up with a beep.
            if (folder.empty()) {
                vexil::Beep();
                break;
            }
            // Both save sheets answer under the same kind, so the answer's file type tells a view
            // from a portfolio. SaveView reports failure by throwing, SaveAs by returning false.
            if (answer->fileType == vexil::kPortfolioViewFileType) {
                try {
                    SaveView(answer->name, folder);
                } catch (const BException& e) {
                    ReportPortfolioActionError(vexil::kPortfolioExceptionTexts, e);
                }
            } else if (!SaveAs(answer->name, folder, true, false)) {
                vexil::Beep();
            }
        }
        break;
    default:
        break;
    }
}

// A close that was waiting for the save is called off when a save sheet is cancelled. The kind is
// read before the base class handles the cancel, while the sheet can still be asked.
OSStatus CPortfolioWindow::ChildSheetCancel()
{
    if (GetChildSheet() != nullptr && GetChildSheet()->GetKind() == FourCharCode("SvAs"))
        CancelCloseAfterSave();
    return BPrintableDocument::ChildSheetCancel();
}

// The sheet starts in location itself, in its parent when it is a file, or in the portfolios
// folder when it is null or leads to neither: /a/b.x starts in /a as long as that file exists.
void CPortfolioWindow::RunSaveAsDialog(const BCFString* name, const fs::path* location)
{
    fs::path folder = location != nullptr ? *location : fs::path();
    std::error_code error;
    if (!folder.empty() && fs::is_regular_file(folder, error))
        folder = folder.parent_path();
    if (folder.empty() || !fs::is_directory(folder, error))
        folder = GetDataFolders().portfolios;
    CSaveAsDialogDataRec data;
    data.name = name != nullptr ? *name : GetTitleText();
    data.folder.Adopt(vexil::NewAliasRecordHandle(folder));
    data.icon = vexil::GetFileTypeIcon(fs::path(), FourCharCode("VXLp"), false);
    data.locationPopup = std::make_unique<CPortfolioBrowserPopupMenu>();
    data.replaceMenu = MakePortfoliosDatabaseMenu(kSaveAsReplaceCommand, nullptr, false, false);
    data.kindText = std::make_unique<BCFString>(LocalizedString(kPortfoliosTable, "Portfolio"));
    data.fileType = FourCharCode("VXLp");
    // The sheet gets the address of this member to fill, so an answer left from an earlier sheet
    // has to go first, or DoChildSheetResult could take it for the new one.
    mSaveAsAnswer.reset();
    auto* sheet = new CSaveAsDialog(GetWindowRef(), std::move(data), &mSaveAsAnswer);
    sheet->SetCancelled([this] { CancelCloseAfterSave(); });
    SetChildSheet(sheet);
    // Coming back to the front after the sheet, the window does not ask to save again.
    NoteSaveAsShown();
}

// Offers the current view's own name and folder; without a current view, or when its file cannot
// be located, the sheet starts as "Untitled" in the views folder.
void CPortfolioWindow::RunSaveViewDialog()
{
    const fs::path& views = GetDataFolders().views;
    const fs::path current = mCurrentViewRef.IsEmpty() ? fs::path() : mCurrentViewRef.Locate(views, 1);
    CSaveAsDialogDataRec data;
    data.name = current.empty() ? GetCommonString(110001) : BCFString::FromUTF8(current.filename().string());
    data.folder.Adopt(vexil::NewAliasRecordHandle(current.empty() ? views : current.parent_path()));
    data.icon = vexil::GetFileTypeIcon(fs::path(), vexil::kPortfolioViewFileType, false);
    data.locationPopup = std::make_unique<CViewsBrowserPopupMenu>();
    data.replaceMenu = MakeViewsDatabaseMenu(kSaveAsReplaceCommand, nullptr, false, false, false, false, false);
    data.kindText = std::make_unique<BCFString>(LocalizedString(kPortfoliosTable, "View"));
    data.fileType = vexil::kPortfolioViewFileType;
    mSaveAsAnswer.reset();
    SetChildSheet(new CSaveAsDialog(GetWindowRef(), std::move(data), &mSaveAsAnswer));
}

// editExisting only goes to the sheet. When the answer comes, DoChildSheetResult decides between
// adding and editing by mPendingColumnSlot, so the two have to agree.
void CPortfolioWindow::OpenColumnsSheet(bool editExisting, const CPortfolioColRec& column)
{
    CPortfolioColumnsDialogDataRec data;
    data.editExisting = editExisting ? 1 : 0;
    data.column = column;
    data.labels = mDocument->header.labels;
    mColumnAnswer.reset();
    SetChildSheet(new CPortfolioColumnsDialog(GetWindowRef(), data, &mColumnAnswer));
}
void CPortfolioWindow::OpenFormatSheet()
{
    mHeaderAnswer.reset();
    SetChildSheet(new CPortfolioFormatDialog(GetWindowRef(), mDocument->header, &mHeaderAnswer));
}
// The row is not stored here: the answer is applied to mPendingTradeRow, which must hold the same
// row by then. A row without a record opens no sheet.
void CPortfolioWindow::OpenTradeDataSheet(int32_t row)
{
    const CPortfolioRowRec* record = mDocument->GetRow(row);
    if (record == nullptr)
        return;
    CPortfolioTradeDataDialogDataRec data;
    data.ticker = record->ticker;
    // A row with no trade data yet leaves the record at its defaults, so the same sheet serves for
    // adding and editing.
    if (record->tradeData)
        data.tradeData = *record->tradeData;
    data.labels = mDocument->header.labels;
    mTradeAnswer.reset();
    SetChildSheet(new CPortfolioTradeDataDialog(GetWindowRef(), data, &mTradeAnswer));
}
