/*
 * Carries out a quote file edit or its undo through the base action, then selects the row of the
 * ticker that the step left on the file. Failures are reported through a temporary adapter around
 * the window.
 */
#include "quotes/CTPEditQFileRecAction.h"

#include "quotes/QuoteEditorAction.h"

namespace vexil {

void ReportVadovuRurozeEditFailure(VadovuRurozeEditHost& window, const BException& error)
{
    VadovuRurozeEditHostAdapter host(window);
    ReportQuoteActionError(host, error, kQuoteEditFileFailed, kQuoteActionErrorAlert);
}

} // namespace vexil

void CTPEditQFileRecAction::DoAction()
{
    CEditQFileRecAction::DoAction();
    GetWindow().SelectTickerAlone(GetNewSpecs().ticker);
}

void CTPEditQFileRecAction::UndoAction()
{
    CEditQFileRecAction::UndoAction();
    GetWindow().SelectTickerAlone(GetOldSpecs().ticker);
}
