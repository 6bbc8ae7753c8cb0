#pragma once
// The quote editor's undo actions on lines: typing, adding a row, removing (or
// cutting) the selected rows, editing one line, and pasting. Each changes the file
// only by requests to the quote writer, waits for every reply, drains the window's
// events and sets its selection; a failure is reported and thrown, which drops it.

#include "containers/BVector.h"
#include "foundation/BCFString.h"
#include "quotes/CQuoteLineSeries.h"
#include "quotes/QuoteEditorAction.h"

// The marker of an in-place edit: empty, so the list drops it when the edit ends;
// its undo ends the edit without keeping the typed text.
class CTypingQuotesAction : public vexil::QuoteEditorAction
{
public:
    explicit CTypingQuotesAction(vexil::QuoteEditorHost* host) : QuoteEditorAction(host) {}
    BCFString GetName() const override;
    bool IsTyping() const override { return true; }

protected:
    void DoAction() override {}
    void UndoAction() override;
};

// A row of zeros dated the weekday after the last line (today, moved off a weekend,
// in an empty file); the first time its Date cell is edited at once.
class CAddNewQuotesRowAction : public vexil::QuoteEditorAction
{
public:
    explicit CAddNewQuotesRowAction(vexil::QuoteEditorHost* host) : QuoteEditorAction(host) {}
    BCFString GetName() const override;
    const CQuoteLineRec& GetAddedLine() const { return mAdded; }

protected:
    void DoAction() override;
    void UndoAction() override;

private:
    CQuoteLineRec mAdded;
    BVector<CQuoteLineRec> mSelectionBefore{1};
};

// Removes the selected rows; with the cut flag their text goes to the clipboard,
// the same text again on every redo.
class CRemoveSelectedQuotesAction : public vexil::QuoteEditorAction
{
public:
    CRemoveSelectedQuotesAction(vexil::QuoteEditorHost* host, bool cut) : QuoteEditorAction(host), mCut(cut) {}
    BCFString GetName() const override;

protected:
    void DoAction() override;
    void UndoAction() override;

private:
    bool mCut;
    CQuoteLineVector mRemoved;
    BCFString mCutText;
};

// One line changed in place, or moved to a new date. A move adds the line at its new
// date before deleting the old date, so a failing request never loses the line; a
// line that the move overwrote is kept and comes back on undo.
class CEditQuotesAction : public vexil::QuoteEditorAction
{
public:
    CEditQuotesAction(vexil::QuoteEditorHost* host, const CQuoteLineRec& newLine, const CQuoteLineRec& oldLine)
        : QuoteEditorAction(host), mNew(newLine), mOld(oldLine)
    {
    }
    BCFString GetName() const override;
    // Same date and the six values equal at the price unit.
    static bool SameLine(const CQuoteLineRec& a, const CQuoteLineRec& b);

protected:
    void DoAction() override;
    void UndoAction() override;

private:
    CQuoteLineRec mNew;
    CQuoteLineRec mOld;
    bool mDateChanged = false;
    bool mOverwrote = false;
    CQuoteLineRec mOverwritten;
};

// Merges the clipboard's lines into the file; lines of dates the file had are kept
// and come back on undo.
class CPasteQuotesAction : public vexil::QuoteEditorAction
{
public:
    explicit CPasteQuotesAction(vexil::QuoteEditorHost* host) : QuoteEditorAction(host) {}
    BCFString GetName() const override;

protected:
    void DoAction() override;
    void UndoAction() override;

private:
    CQuoteLineVector mPasted;
    CQuoteLineVector mOverwritten;
    BVector<CQuoteLineRec> mSelectionBefore{1};
};
