/*
 * Edits reach the owner through the view's change count: the timer calls Watch, Watch calls Poll,
 * and Poll runs the owner's callback when the count differs from the last one seen. A syntax check
 * goes the other way, handing the view's text to a spec, keeping the outcome in the editor's state
 * and error fields and redrawing the status from them. The controls must be attached before
 * set-up, polling or a check can use them.
 */
#include "app/ui/CFormulaEditor.h"

#include "formula/FormulaErrors.h"
#include "foundation/BException.h"
#include "foundation/CommonStrings.h"
#include "foundation/XXPlaceholder.h"
#include "indicators/CCustomIndicatorSpec.h"
#include "ui/BIconRegistry.h"

#include <algorithm>

namespace {

constexpr int16_t kEditorTextSize = 13;

} // namespace

CFormulaEditor::CFormulaEditor(const char* table) : mTable(table) {}

CFormulaEditor::~CFormulaEditor()
{
    StopWatch();
}

void CFormulaEditor::Attach(WindowRef window)
{
    Attach(window, kFormulaEditorView, kFormulaEditorStatusIcon, kFormulaEditorStatusText);
}

void CFormulaEditor::Attach(WindowRef window, int32_t viewId, int32_t iconId, int32_t textId)
{
    mView.AttachByID(viewId, window);
    mStatusIcon.AttachByID(iconId, window);
    mStatusText.AttachByID(textId, window);
}

void CFormulaEditor::SetUp(const BCFString& text)
{
    mView.SetUpWithText(text, -1, kEditorTextSize, 0, kTextUnlimitedLength, true);
    if (text.GetLength() == 0)
        mView.SetText(text);
}

void CFormulaEditor::StartWatch(std::function<void()> edited)
{
    // Stored before the timer is installed with no delay, so the first look already has its
    // callback.
    mEdited = std::move(edited);
    mTimer.Set(this, &CFormulaEditor::Watch);
    mTimer.Install(kFormulaEditorWatchInterval, 0);
}

void CFormulaEditor::StopWatch()
{
    // Parked until the next start; the timer goes with the editor.
    mTimer.SetNextFireTime(kEventDurationForever);
    // Poll tests for an empty callback, so a direct Poll after the stop still takes in the count
    // but tells nobody.
    mEdited = nullptr;
}

void CFormulaEditor::Watch(TTimer<CFormulaEditor>& timer)
{
    // Parked while it works, so a slow check never piles up firings.
    timer.SetNextFireTime(kEventDurationForever);
    Poll();
    timer.SetNextFireTime(kFormulaEditorWatchInterval);
}

bool CFormulaEditor::Poll()
{
    const uint32_t count = mView.GetChangeCount();
    // Several edits between two looks give one call: a count going from 7 to 10 runs the callback
    // once.
    if (count == mSeenChangeCount)
        return false;
    // Taken over before the callback runs, so a callback that calls MarkSeen keeps its newer
    // count.
    mSeenChangeCount = count;
    if (mEdited)
        mEdited();
    return true;
}

void CFormulaEditor::MarkSeen()
{
    mSeenChangeCount = mView.GetChangeCount();
}

void CFormulaEditor::CheckSyntax(CCustomIndicatorSpec& spec, bool selectError, bool checkReferences)
{
    spec.SetFormulaText(mView.GetText());
    int32_t start = 0;
    int32_t end = 0;
    const int32_t code = spec.CheckFormula(&start, &end, checkReferences);
    if (code > 0) {
        mSyntaxState = kSyntaxError;
        mErrorText = FormulaErrorTextForCode(code);
        mErrorStart = start;
        mErrorEnd = end;
    } else {
        // The text and range of an earlier error stay in place, so they mean something only while
        // the state is an error.
        mSyntaxState = kSyntaxOK;
    }
    UpdateSyntaxStatus();
    if (selectError && mSyntaxState == kSyntaxError) {
        // The end is the last wrong character, hence the + 1 below: 4 to 6 selects from 4 up to 7.
        // An end before the start is raised to it, so 5 and 3 still select one character, from 5
        // up to 6.
        mErrorEnd = std::max(mErrorEnd, mErrorStart);
        mView.SetSelection(mErrorStart, mErrorEnd + 1);
        mView.ShowSelection(false);
    }
}

void CFormulaEditor::CheckSyntax(bool selectError, bool checkReferences)
{
    CCustomIndicatorSpec spec;
    CheckSyntax(spec, selectError, checkReferences);
}

void CFormulaEditor::UpdateSyntaxStatus()
{
    const bool ok = mSyntaxState == kSyntaxOK;
    // A missing image leaves the place empty; the text still tells.
    try {
        mStatusIcon.SetIconRef(GetRegisteredIconRef(BCFString(ok ? "vosk_status_gray" : "vosk_status_red")).Get());
    } catch (const BException&) {
    }
    if (ok) {
        mStatusText.SetText(LocalizedString(mTable, "Syntax: OK"));
        return;
    }
    BCFStringMut text(LocalizedString(mTable, "Syntax Error: xx."));
    mStatusText.SetText(SetXXPlaceholder(text, mErrorText));
}
