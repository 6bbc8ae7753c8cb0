#pragma once
// The specification edit of a file chosen in the quote file list: the same change
// as the quote editor's (a file that held the new ticker is kept whole and comes
// back on Undo), with the list reloaded and the edited file's row chosen after each
// step. An edit that changes nothing is dropped without a word.

#include "foundation/BException.h"
#include "quotes/CEditQFileRecAction.h"
#include "quotes/QuoteEditorHost.h"
#include "quotes/VadovuRurozeEditHost.h"

namespace vexil {

// The list's window seen as the host of a quote editor action: there are no lines
// and no cells, the file is the one the sheet was opened for, and draining the
// events reloads the list.
class VadovuRurozeEditHostAdapter : public QuoteEditorHost
{
public:
    explicit VadovuRurozeEditHostAdapter(VadovuRurozeEditHost& window) : mWindow(window) {}
    CTickerID GetTickerID() const override { return mWindow.GetSpecsBeforeEdit().ticker; }
    const BVector<CQuoteLineRec>& GetLines() const override { return mNoLines; }
    BVector<CQuoteLineRec> GetSelectedLines() override { return {}; }
    void SelectLines(const BVector<CQuoteLineRec>&, bool) override {}
    void StartEditingDate(const CQuoteLineRec&) override {}
    void BeginQuoteAction() override { mWindow.StopTimer(); }
    void EndCellEditing(bool) override {}
    void DrainQuoteEvents() override { mWindow.CheckForChanges(); }
    void FireTimerNow() override { mWindow.FireTimerNow(); }
    void ShowErrorSheet(const BCFString& title, const BCFString& detail, int32_t alertId) override
    {
        mWindow.ShowErrorSheet(title, detail, alertId);
    }

    VadovuRurozeEditHost& GetWindow() const { return mWindow; }

private:
    VadovuRurozeEditHost& mWindow;
    BVector<CQuoteLineRec> mNoLines;
};

// Unless the edit changed nothing: re-arms the window's timer and shows "Failed to
// edit the quote file." with the error's message. Then throws a copy of error.
[[noreturn]] void ReportVadovuRurozeEditFailure(VadovuRurozeEditHost& window, const BException& error);

} // namespace vexil

// The adapter is a base ahead of the action so that it exists before the action
// is given its address.
class CTPEditQFileRecAction : private vexil::VadovuRurozeEditHostAdapter, public CEditQFileRecAction
{
public:
    CTPEditQFileRecAction(vexil::VadovuRurozeEditHost& window, const CQFileRec& newSpecs)
        : VadovuRurozeEditHostAdapter(window), CEditQFileRecAction(this, newSpecs)
    {
    }

protected:
    void DoAction() override;
    void UndoAction() override;
};
