/*
 * Implements the quote editor's undoable edits: typing, adding a row, removing or cutting, editing
 * a line and pasting. Except for typing, a step opens a Frame, calls BeginQuoteAction, posts its
 * change to the quote writer, waits for the reply, drains the events so the window's lines catch
 * up, and then adjusts the selection where needed. A redo reuses the lines of the first run and
 * does not read the selection or clipboard again. The ticker is asked of the host in each such
 * step, since it can change between them. A BException ends in Fail, which drops the action.
 */
#include "quotes/QuoteLineActions.h"

#include "foundation/AlertSeam.h"
#include "foundation/BDate.h"
#include "foundation/CommonStrings.h"
#include "foundation/Scrap.h"
#include "quotes/CQuotesDBProcessor.h"
#include "quotes/QFileReadHandle.h"
#include "quotes/QuoteClipboardText.h"

namespace {

BVector<CQuoteLineRec> AsVector(const CQuoteLineVector& lines)
{
    return BVector<CQuoteLineRec>(lines.items, 1);
}

BVectorSorted<BDate> OneDate(uint32_t date)
{
    BVectorSorted<BDate> dates;
    dates.Insert(BDate(date));
    return dates;
}

} // namespace

BCFString CTypingQuotesAction::GetName() const
{
    return GetCommonString(110016);
}

// No request goes to the writer: ending the edit with its text discarded is the whole undo.
void CTypingQuotesAction::UndoAction()
{
    mHost->EndCellEditing(true);
}

BCFString CAddNewQuotesRowAction::GetName() const
{
    return GetCommonString(110018);
}

void CAddNewQuotesRowAction::DoAction()
{
    // Declared outside the try, so it ends only after Fail has reported and thrown.
    const Frame frame(*mHost, true);
    const bool first = IsFirstTime();
    try
    {
        mHost->BeginQuoteAction();
        // A redo adds the line chosen the first time, even if the file's last date has changed
        // since.
        if (first)
        {
            mSelectionBefore = mHost->GetSelectedLines();
            const BVector<CQuoteLineRec>& lines = mHost->GetLines();
            BDate date;
            // The lines are in date order, so the last element has the latest date. An empty file
            // starts from today, moved on only when today is a weekend.
            if (lines.GetCount() > 0)
            {
                date = BDate(lines[lines.GetCount() - 1].date);
                date.NextWeekday();
            }
            else
            {
                date.SetToToday();
                if (date.IsWeekend())
                    date.NextWeekday();
            }
            mAdded.Clear();
            mAdded.date = date.GetSeconds();
        }
        CQuotesDBProcessor::AddQuoteLine(mHost->GetTickerID(), mAdded, Queue(), 0);
        WaitForWriter();
        // Must come before the selection: SelectLines skips dates not shown, and the window's
        // lines are only as new as the last drain.
        mHost->DrainQuoteEvents();
        if (first)
            mHost->StartEditingDate(mAdded);
        else
            mHost->SelectLines(BVector<CQuoteLineRec>({mAdded}, 1), true);
    }
    catch (const BException& e)
    {
        Fail(e, vexil::kQuoteAddRowFailed);
    }
}

void CAddNewQuotesRowAction::UndoAction()
{
    const Frame frame(*mHost, true);
    try
    {
        mHost->BeginQuoteAction();
        CQuotesDBProcessor::DeleteDates(mHost->GetTickerID(), OneDate(mAdded.date), Queue());
        WaitForWriter();
        mHost->DrainQuoteEvents();
        mHost->SelectLines(mSelectionBefore, false);
    }
    catch (const BException& e)
    {
        // Undoing an add is a removal, so its failure is titled as one.
        Fail(e, vexil::kQuoteRemoveRowsFailed);
    }
}

BCFString CRemoveSelectedQuotesAction::GetName() const
{
    return GetCommonString(mCut ? 110009 : 110020);
}

void CRemoveSelectedQuotesAction::DoAction()
{
    const Frame frame(*mHost, true);
    try
    {
        mHost->BeginQuoteAction();
        if (IsFirstTime())
        {
            // Whole lines are kept, not just their dates, because undo has to merge the values
            // back.
            mRemoved = CQuoteLineVector();
            for (const CQuoteLineRec& line : mHost->GetSelectedLines())
                mRemoved.Insert(line);
            // The cut text is kept so that a redo can put it on the clipboard again, which may
            // hold something else by then.
            if (mCut)
            {
                mCutText = vexil::FormatQuoteLinesText(AsVector(mRemoved));
                PutScrapText(mCutText);
            }
        }
        else if (mCut)
            PutScrapText(mCutText);
        BVectorSorted<BDate> dates;
        for (const CQuoteLineRec& line : mRemoved)
            dates.Insert(BDate(line.date));
        CQuotesDBProcessor::DeleteDates(mHost->GetTickerID(), dates, Queue());
        // Has its own try because a failure before the request is posted leaves the file as it was
        // and needs no drain.
        try
        {
            WaitForWriter();
        }
        catch (const BException&)
        {
            // Some dates may be gone already: show the file as it now is.
            mHost->DrainQuoteEvents();
            throw;
        }
        mHost->DrainQuoteEvents();
    }
    catch (const BException& e)
    {
        Fail(e, vexil::kQuoteRemoveRowsFailed);
    }
}

void CRemoveSelectedQuotesAction::UndoAction()
{
    const Frame frame(*mHost, true);
    try
    {
        mHost->BeginQuoteAction();
        CQuotesDBProcessor::MergeQuoteLines(mHost->GetTickerID(), mRemoved, Queue(), 0);
        WaitForWriter();
        mHost->DrainQuoteEvents();
        mHost->SelectLines(AsVector(mRemoved), true);
    }
    catch (const BException& e)
    {
        Fail(e, vexil::kQuoteAddDataFailed);
    }
}

BCFString CEditQuotesAction::GetName() const
{
    return GetCommonString(110021);
}

bool CEditQuotesAction::SameLine(const CQuoteLineRec& a, const CQuoteLineRec& b)
{
    if (a.date != b.date)
        return false;
    for (int32_t index = 1; index <= 6; ++index)
    {
        const int16_t bit = GetQuoteFieldBitByIndex(index);
        if (!(a.GetField(bit) == b.GetField(bit)))
            return false;
    }
    return true;
}

void CEditQuotesAction::DoAction()
{
    // An unchanged line, or a date that did not parse, changes nothing; the writer
    // would refuse date 0 only after the old date was gone.
    if (SameLine(mNew, mOld) || mNew.date == 0 || mOld.date == 0)
        Fail(BException(vexil::kQuoteLineUnchanged), vexil::kQuoteEditLineFailed);
    // Begins after the check above, so a refused edit shows no busy cursor and leaves the timer
    // alone.
    const Frame frame(*mHost, true);
    try
    {
        mHost->BeginQuoteAction();
        const CTickerID ticker = mHost->GetTickerID();
        mDateChanged = mNew.date != mOld.date;
        // Worked out again on every run, so an undo after a redo restores what that redo replaced.
        mOverwrote = false;
        // Only a changed date can land on another line. Moving 03/04 to 03/05 when 03/05 exists
        // replaces that line, so it is kept for undo.
        if (mDateChanged)
        {
            // The handle ends with this block, so the file is given back to the cache before the
            // writer is asked to change it.
            const QFileReadHandle file(ticker);
            const int32_t at = file->lines.FindDate(mNew.date);
            if (at >= 0)
            {
                mOverwritten = file->lines[at];
                mOverwrote = true;
            }
        }
        // The new line goes in, and its reply is awaited, before the old date is deleted: if the
        // add fails, the old line is still there.
        CQuotesDBProcessor::AddQuoteLine(ticker, mNew, Queue(), 0);
        WaitForWriter();
        if (mDateChanged)
        {
            CQuotesDBProcessor::DeleteDates(ticker, OneDate(mOld.date), Queue());
            WaitForWriter();
        }
        mHost->DrainQuoteEvents();
        mHost->SelectLines(BVector<CQuoteLineRec>({mNew}, 1), true);
    }
    catch (const BException& e)
    {
        Fail(e, vexil::kQuoteEditLineFailed);
    }
}

void CEditQuotesAction::UndoAction()
{
    const Frame frame(*mHost, true);
    try
    {
        mHost->BeginQuoteAction();
        const CTickerID ticker = mHost->GetTickerID();
        // With an unchanged date this one request is enough; it relies on the writer replacing the
        // line of that date.
        CQuotesDBProcessor::AddQuoteLine(ticker, mOld, Queue(), 0);
        WaitForWriter();
        if (mDateChanged)
        {
            // The new date gets back the line the edit replaced or, if it was free, is deleted. In
            // the 03/04 to 03/05 case, 03/05 gets its former line.
            if (mOverwrote)
                CQuotesDBProcessor::AddQuoteLine(ticker, mOverwritten, Queue(), 0);
            else
                CQuotesDBProcessor::DeleteDates(ticker, OneDate(mNew.date), Queue());
            WaitForWriter();
        }
        mHost->DrainQuoteEvents();
        mHost->SelectLines(BVector<CQuoteLineRec>({mOld}, 1), true);
    }
    catch (const BException& e)
    {
        Fail(e, vexil::kQuoteEditLineFailed);
    }
}

BCFString CPasteQuotesAction::GetName() const
{
    return GetCommonString(110010);
}

void CPasteQuotesAction::DoAction()
{
    const Frame frame(*mHost, true);
    try
    {
        mHost->BeginQuoteAction();
        if (IsFirstTime())
        {
            mSelectionBefore = mHost->GetSelectedLines();
            // Both codes thrown here are silent for this failure kind, so the action is dropped
            // without a sheet. The beep below is the only sign that text was there but gave no
            // line.
            if (!ScrapHasText())
                BException::Throw(vexil::kQuoteNoClipboardText);
            mPasted = vexil::ParseQuoteLinesText(GetScrapText());
            if (mPasted.GetCount() == 0)
            {
                vexil::Beep();
                BException::Throw(vexil::kQuoteNothingPasted);
            }
        }
        const CTickerID ticker = mHost->GetTickerID();
        // Gathered on a redo as well, since the file may hold other lines on these dates than at
        // the first paste.
        mOverwritten = CQuoteLineVector();
        {
            const QFileReadHandle file(ticker);
            for (const CQuoteLineRec& line : mPasted)
            {
                const int32_t at = file->lines.FindDate(line.date);
                if (at >= 0)
                    mOverwritten.Insert(file->lines[at]);
            }
        }
        CQuotesDBProcessor::MergeQuoteLines(ticker, mPasted, Queue(), 0);
        WaitForWriter();
        mHost->DrainQuoteEvents();
        mHost->SelectLines(AsVector(mPasted), false);
    }
    catch (const BException& e)
    {
        Fail(e, vexil::kQuoteAddDataFailed);
    }
}

void CPasteQuotesAction::UndoAction()
{
    const Frame frame(*mHost, true);
    try
    {
        mHost->BeginQuoteAction();
        const CTickerID ticker = mHost->GetTickerID();
        // The pasted lines go first and the overwritten ones return after; they share dates, so
        // the restore has to come last.
        CQuotesDBProcessor::DeleteQuoteLines(ticker, AsVector(mPasted), Queue());
        WaitForWriter();
        // Skipped when the paste filled only free dates, as there is nothing to restore.
        if (mOverwritten.GetCount() > 0)
        {
            CQuotesDBProcessor::MergeQuoteLines(ticker, mOverwritten, Queue(), 0);
            WaitForWriter();
        }
        mHost->DrainQuoteEvents();
        mHost->SelectLines(mSelectionBefore, false);
    }
    catch (const BException& e)
    {
        Fail(e, vexil::kQuoteAddDataFailed);
    }
}
