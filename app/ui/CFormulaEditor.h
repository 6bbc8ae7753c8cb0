#pragma once
// The formula editor of the formula document windows (trading systems, custom
// indicators): the text view (1500), the syntax status image (1800) and text
// (1900), the live syntax check and the 0.2 s watch of the editor's change count,
// so that typing marks the document modified even when no edit report arrives.
// The window owns one as a member and tells it what an edit means. Main thread only.

#include "foundation/BCFString.h"
#include "foundation/TTimer.h"
#include "ui/BHITextView.h"
#include "ui/BIconControl.h"
#include "ui/BStaticText.h"

#include <cstdint>
#include <functional>

class CCustomIndicatorSpec;

constexpr int32_t kFormulaEditorView = 1500;
constexpr int32_t kFormulaEditorStatusIcon = 1800;
constexpr int32_t kFormulaEditorStatusText = 1900;
// Syntax states: no error, and an error (also before the first check).
constexpr int32_t kSyntaxOK = 0;
constexpr int32_t kSyntaxError = 2;
// How often the watch looks at the editor's change count, in seconds.
constexpr double kFormulaEditorWatchInterval = 0.2;

class CFormulaEditor
{
public:
    // table: the string table of "Syntax: OK" and "Syntax Error: xx." ("CustInds", "TradingSystems").
    explicit CFormulaEditor(const char* table);
    ~CFormulaEditor();
    CFormulaEditor(const CFormulaEditor&) = delete;
    CFormulaEditor& operator=(const CFormulaEditor&) = delete;

    // Attaches the view, the status image and the status text of window.
    void Attach(WindowRef window);
    // The same for a window that numbers the three controls its own way.
    void Attach(WindowRef window, int32_t viewId, int32_t iconId, int32_t textId);
    // Sets the view up: 13-point type, no length limit worth the name, text.
    void SetUp(const BCFString& text);
    BHITextView& GetView() { return mView; }
    BCFString GetText() const { return mView.GetText(); }
    bool IsStatusText(ControlRef control) const { return control == mStatusText.GetControlRef(); }

    // Starts (or restarts) the watch: first look at once, then every 0.2 s. edited runs whenever
    // the change count moved since the last look (or MarkSeen).
    void StartWatch(std::function<void()> edited);
    // Parks the watch; nothing is looked at until the next start.
    void StopWatch();
    // The watch's look, as the timer runs it: true when the count moved (edited has run).
    bool Poll();
    // The editor's current change count counts as seen: loading or saving is no edit.
    void MarkSeen();

    // Checks the editor's text as spec's formula (spec takes the text). With
    // selectError, an error is selected in the editor; checkReferences also reads the
    // documents the formula names. Updates the state and the status display.
    void CheckSyntax(CCustomIndicatorSpec& spec, bool selectError, bool checkReferences);
    // The same with a spec of default settings.
    void CheckSyntax(bool selectError, bool checkReferences);
    // The status image and text for the current state.
    void UpdateSyntaxStatus();

    int32_t GetSyntaxState() const { return mSyntaxState; }
    const BCFString& GetErrorText() const { return mErrorText; }
    int32_t GetErrorStart() const { return mErrorStart; }
    int32_t GetErrorEnd() const { return mErrorEnd; }

private:
    void Watch(TTimer<CFormulaEditor>& timer);

    const char* mTable;
    BHITextView mView;
    BIconControl mStatusIcon;
    BStaticText mStatusText;
    TTimer<CFormulaEditor> mTimer;
    std::function<void()> mEdited;
    int32_t mSyntaxState = kSyntaxError;
    BCFString mErrorText;
    int32_t mErrorStart = 0;
    int32_t mErrorEnd = 0;
    uint32_t mSeenChangeCount = 0;
};
