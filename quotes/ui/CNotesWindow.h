#pragma once
// The notes window: the free-text notes of one ticker, with the ticker typed in a
// field and its security type chosen from a pop-up. Changing the ticker or closing
// the window saves the notes shown; notes are kept only for tickers with a quote
// file. One window at most (kind 'NotW'); main thread only.

#include "quotes/CTickerID.h"
#include "ui/BEditText.h"
#include "ui/BHITextView.h"
#include "ui/BPopupMenu.h"
#include "ui/BStaticText.h"
#include "ui/BWindowController.h"

constexpr OSType kNotesWindowKind = FourCharCode("NotW");

class CNotesWindow : public BWindowController
{
public:
    // Registers the interface file "Notes".
    static void Register();
    // The open window brought to the front, else a new one for the last ticker.
    static CNotesWindow* ShowNotesWindow();
    // The open window saves its notes and turns to ticker; else a new one for it.
    static CNotesWindow* ShowNotesWindowForTicker(const CTickerID& ticker);
    // The ticker of the notes window closed last in this run; empty before.
    static CTickerID GetLastTicker();

    explicit CNotesWindow(const CTickerID& ticker);
    ~CNotesWindow() override;

    OSType GetKind() override { return kNotesWindowKind; }
    BCFString GetNibName() override { return BCFString("Notes"); }
    BCFString GetNibWindowName() override { return BCFString("Notes"); }
    BCFString GetAutosaveName() override { return BCFString("NotesWindow"); }
    // 500 x 200 to 16000 x 16000.
    void GetSizeLimits(Point& minimum, Point& maximum) override;
    void DefineWidgets() override;
    void SetWidgets() override;
    void DidCreateWindow() override;
    OSStatus ProcessCommand(BCarbonEvent event, const HICommand& command) override;
    OSStatus UpdateCommandStatus(BCarbonEvent event, const HICommand& command) override;
    OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control) override;
    OSStatus DoWindowClose(BCarbonEvent event) override;
    OSStatus DoApplicationFrameworkEvent(BCarbonEvent event, uint32_t kind) override;

    const CTickerID& GetTickerID() const { return mTicker; }
    // Shows the ticker's stored notes; the view's own undo starts afresh.
    void LoadNotes();
    // Stores the view's text when it differs from the stored notes (letter case
    // counts) and the ticker has a quote file.
    void SaveNotes();
    BEditText& GetTickerField() { return mTickerField; }
    BPopupMenu& GetTypePopup() { return mTypePopup; }
    BStaticText& GetFileLabel() { return mFileLabel; }
    BHITextView& GetNotesView() { return mNotesView; }

private:
    void SetTicker(const CTickerID& ticker);
    void UpdateFileNameLabel();
    // A change announced by the notes database: an append to what the view last
    // loaded joins the view's text, keeping what is typed; anything else reloads.
    void NotesChanged();

    BPopupMenu mTypePopup;    // 1001
    BEditText mTickerField;   // 1000
    BStaticText mFileLabel;   // 1002
    BHITextView mNotesView;   // 1200
    CTickerID mTicker;
    BCFString mLoaded;        // the stored text the view last took
};
