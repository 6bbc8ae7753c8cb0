/*
 * Carries portfolio rows out of the list and into it by drag and drop. The selected rows are put
 * in the drag in two forms, their tickers as text and the full rows in the portfolio's own flavor.
 * A drop is accepted if either form is present, and receiving it prefers the rows and hands the
 * data to the same action that Paste uses. Calls about another browser go to the base class.
 */
#include "portfolio/ui/CPortfolioWindow.h"

#include "foundation/BVectorStream.h"
#include "foundation/LineEnds.h"
#include "portfolio/CPortfolioDocRec.h"
#include "portfolio/ui/CPortfolioPasteAction.h"
#include "ui/DragFlavors.h"

#include <QMimeData>

#include <string>

namespace {
// Both forms are stored under this one item, so adding, accepting and receiving must all use the
// same number.
constexpr DragItemRef kDragItem = 1;
} // namespace

OSStatus CPortfolioWindow::DoBrowserAddDragItem(ControlRef browser, DragRef drag, void* itemReference, uint32_t item,
                                                bool* result)
{
    if (result == nullptr || browser != mBrowser.GetControlRef())
        return BPrintableDocument::DoBrowserAddDragItem(browser, drag, itemReference, item, result);
    *result = false;
    // Summary rows stay behind.
    if (item < 1 || int32_t(item) > mSheet->GetRowCount() ||
        !vexil::IsRealPortfolioRow(mSheet->rowRecs[item - 1].rowId))
        return 0;
    const std::vector<int32_t> rowIds = GetSelectedRowIDs();
    if (rowIds.empty())
        return 0;
    // The list asks once per dragged row; the drag carries the whole selection,
    // added with the first.
    BDragRef writable(const_cast<QMimeData*>(drag));
    if (!writable.FindFlavor(kPortfolioRowsFlavor, kDragItem)) {
        std::string tickers;
        for (int32_t id : rowIds)
            if (const CPortfolioRowRec* row = mDocument->GetRow(id))
                tickers += row->ticker.GetTicker().ToUTF8() + vexil::kLineEnd;
        writable.AddTextFlavors(kDragItem, BCFString::FromUTF8(tickers));
        BVectorStream stream;
        mDocument->WriteRows(stream, rowIds);
        const BVector<char>& bytes = stream.GetData();
        writable.AddFlavor(kDragItem, kPortfolioRowsFlavor, bytes.data(), Size(bytes.GetCount()));
    }
    *result = true;
    return 0;
}

OSStatus CPortfolioWindow::DoBrowserAcceptDrag(ControlRef browser, DragRef drag, uint32_t item, bool* result)
{
    if (result == nullptr || browser != mBrowser.GetControlRef())
        return BPrintableDocument::DoBrowserAcceptDrag(browser, drag, item, result);
    const BDragRef dropped(drag);
    *result = dropped.FindFlavor(kPortfolioRowsFlavor, kDragItem) || dropped.GetItemText(kDragItem).GetLength() > 0;
    return 0;
}

OSStatus CPortfolioWindow::DoBrowserReceiveDrag(ControlRef browser, DragRef drag, uint32_t item, bool* result)
{
    if (result == nullptr || browser != mBrowser.GetControlRef())
        return BPrintableDocument::DoBrowserReceiveDrag(browser, drag, item, result);
    const BDragRef dropped(drag);
    // Rows of another portfolio keep their trade data; else the text's tickers.
    BVector<char> rows(1);
    Size size = 0;
    // The first call passes no buffer and asks only for the size; the second fills a buffer of
    // that size.
    if (dropped.GetFlavorData(kDragItem, kPortfolioRowsFlavor, nullptr, &size) == 0 && size > 0) {
        rows.items.resize(size_t(size));
        if (dropped.GetFlavorData(kDragItem, kPortfolioRowsFlavor, rows.data(), &size) != 0)
            size = 0;
        // A failed read has set the size to 0, which empties the buffer and makes the text below
        // the fallback.
        rows.items.resize(size_t(std::max<Size>(size, 0)));
    }
    const BCFString text = rows.GetCount() == 0 ? dropped.GetItemText(kDragItem) : BCFString();
    // The drop counts as received only if the action moved the undo index, so the index is noted
    // before the action is added.
    const int32_t before = GetUndoIndex();
    AddAction(new CPortfolioPasteAction(this, rows, text), false, false);
    *result = GetUndoIndex() != before;
    return 0;
}
