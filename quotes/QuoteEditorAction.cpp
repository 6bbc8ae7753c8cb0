/*
 * Carries the common parts of the editor's undo actions: a table that gives a failure kind its
 * sheet title and silent codes, the reporting that reads it, a reply queue for each action, and a
 * frame around a step. A step posts a request on the queue and waits for the reply. A failure goes
 * to the reporting, which throws it on, with or without a sheet, so that the action is dropped.
 */
#include "quotes/QuoteEditorAction.h"

#include "foundation/BCFStringMut.h"
#include "foundation/CommonStrings.h"
#include "foundation/ErrorTexts.h"
#include "quotes/CQuotesDBProcessor.h"
#include "quotes/QuoteWriterSteps.h"

namespace vexil {
namespace {

constexpr const char* kEditorActionTable = "Quotes File";

struct FailureKindRow
{
    int32_t kind;
    const char* title;
    // Up to two codes that raise no sheet; 0 marks an unused place.
    int32_t silent[2];
};

constexpr FailureKindRow kFailureKinds[] = {
    {kQuoteAddRowFailed, "Failed to add a new row to the quote file.", {0, 0}},
    {kQuoteAddDataFailed, "Failed to add data to the quote file.", {kQuoteNothingPasted, kQuoteNoClipboardText}},
    {kQuoteRemoveRowsFailed, "Failed to remove the specified row(s).", {0, 0}},
    {kQuoteEditLineFailed, "Failed to edit the quote line.", {kQuoteLineUnchanged, 0}},
    {kQuoteEditFileFailed, "Failed to edit the quote file.", {kQuoteSpecUnchanged, 0}},
    {kQuoteAdjustFailed, "Failed to adjust the quote file's historical data.", {kQuoteAdjustRefused, 0}},
};

const FailureKindRow* FindKind(int32_t kind)
{
    for (const FailureKindRow& row : kFailureKinds)
        if (row.kind == kind)
            return &row;
    return nullptr;
}

} // namespace

BCFString GetQuoteActionFailureTitle(int32_t failureKind)
{
    const FailureKindRow* row = FindKind(failureKind);
    return row ? LocalizedString(kEditorActionTable, row->title) : BCFString();
}

bool IsSilentQuoteActionError(int32_t failureKind, int32_t code)
{
    if (code == kQuoteEditAbandoned)
        return true;
    const FailureKindRow* row = FindKind(failureKind);
    // The test for 0 keeps a code of 0 from matching the unused places and so going silent.
    return row && code != 0 && (row->silent[0] == code || row->silent[1] == code);
}

void ReportQuoteActionError(QuoteEditorHost& host, const BException& error, int32_t failureKind, int32_t alertId)
{
    if (!IsSilentQuoteActionError(failureKind, error.GetCode()))
    {
        // Arms the timer before the sheet opens, since BeginQuoteAction suspends it and a caller's
        // frame ends only after the throw below.
        host.FireTimerNow();
        if (FindKind(failureKind))
            host.ShowErrorSheet(GetQuoteActionFailureTitle(failureKind), GetErrorMessage(error), alertId);
        else
        {
            BCFStringMut title, detail;
            GetErrorTexts(error, title, detail);
            host.ShowErrorSheet(title, detail, alertId);
        }
    }
    throw BException(error);
}

QuoteEditorAction::QuoteEditorAction(QuoteEditorHost* host)
    : mHost(host), mQueue(CQuotesDBProcessor::NewReplyQueue())
{
}

QuoteEditorAction::~QuoteEditorAction()
{
    CQuotesDBProcessor::DisposeReplyQueue(mQueue);
}

QuoteEditorAction::Frame::Frame(QuoteEditorHost& host, bool busy) : mHost(host), mBusy(busy)
{
    if (mBusy)
        mHost.SetBusy(true);
}

QuoteEditorAction::Frame::~Frame()
{
    if (mBusy)
        mHost.SetBusy(false);
    // Stands outside the busy test because the timer may be suspended whether or not the busy
    // cursor was shown.
    mHost.FireTimerNow();
}

void QuoteEditorAction::WaitForWriter()
{
    WaitForQuoteWriter(mQueue);
}

} // namespace vexil
