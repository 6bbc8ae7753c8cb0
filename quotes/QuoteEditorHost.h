#pragma once
// What the undo actions of the quote editor need of their window: its ticker and
// line copy, the list's selection and in-place editing, the event timer, and the
// error sheet. The quote window implements it; tests implement it with vectors.

#include "containers/BVector.h"
#include "foundation/BCFString.h"
#include "quotes/CQuoteLineRec.h"
#include "quotes/CTickerID.h"

#include <cstdint>

namespace vexil {

// Thrown by BeginQuoteAction and EndCellEditing when ending an edit left a sheet
// pending: the operation that asked is abandoned without a message.
inline constexpr int32_t kQuoteEditAbandoned = 886543;

class QuoteEditorHost
{
public:
    virtual ~QuoteEditorHost() = default;

    // The file shown; it follows a ticker change of the file.
    virtual CTickerID GetTickerID() const = 0;
    // The window's copy of the file's lines, in date order, as last drained.
    virtual const BVector<CQuoteLineRec>& GetLines() const = 0;

    // The selected lines in date order.
    virtual BVector<CQuoteLineRec> GetSelectedLines() = 0;
    // The selection becomes the rows of these lines' dates; dates not shown are skipped.
    virtual void SelectLines(const BVector<CQuoteLineRec>& lines, bool reveal) = 0;
    // Selects the row of the line's date and starts editing its Date cell.
    virtual void StartEditingDate(const CQuoteLineRec& line) = 0;

    // Suspends the event timer, ends a cell edit dropping its text and focuses the
    // list; throws kQuoteEditAbandoned when a sheet is pending afterwards.
    virtual void BeginQuoteAction() = 0;
    // Ends a cell edit: discard drops the typed text, else it is committed (which
    // may ask a question); throws kQuoteEditAbandoned when a sheet is then pending.
    virtual void EndCellEditing(bool discard) = 0;
    // Takes the pending quote events now and reloads when they asked for it.
    virtual void DrainQuoteEvents() = 0;
    // Arms the event timer to fire at once (it runs every 0.1 s after that).
    virtual void FireTimerNow() = 0;

    // The one-button error sheet of a failed action.
    virtual void ShowErrorSheet(const BCFString& title, const BCFString& detail, int32_t alertId) = 0;
    // The busy cursor around a long request; nothing by default.
    virtual void SetBusy(bool /*busy*/) {}
};

} // namespace vexil
