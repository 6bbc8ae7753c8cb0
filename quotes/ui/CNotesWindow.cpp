/*
 * Edits the notes of one ticker at a time and writes them back when the ticker changes or the
 * window closes. mTicker says whose notes are shown, and mLoaded holds the stored text they are
 * compared with when the database announces a change. SaveNotes stores under mTicker, so it has to
 * run before SetTicker replaces the ticker and the text. The ticker of a closing window is kept in
 * the process context for the next one.
 */
#include "quotes/ui/CNotesWindow.h"

#include "quotes/ui/NotesWindowCommandTable.h"
#include "app/ui/FormWindows.h"
#include "app/ui/TickerCommands.h"
#include "foundation/CommonStrings.h"
#include "foundation/EventTarget.h"
#include "foundation/ProcessContext.h"
#include "quotes/CTickerNotesDB.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/ui/TickerChoice.h"
#include "ui/BNibRegistry.h"
#include "ui/BWindow.h"

#include "ui_Notes.h"

#include <array>

namespace {

// Two billion still fits a signed 32-bit integer, whose maximum is 2147483647.
constexpr int32_t kNotesLimit = 2000000000;
constexpr int16_t kNotesFontSize = 11;

// The ticker of the last notes window closed in this run.
struct LastNotesTicker
{
    CTickerID ticker;
};

} // namespace

void CNotesWindow::Register()
{
    vexil::RegisterNibFile(BCFString("Notes"), [] {
        vexil::NibFile file;
        file.windows.emplace_back(BCFString("Notes"), &vexil::MakeFormWindow<Ui::Notes>);
        return file;
    });
}

CTickerID CNotesWindow::GetLastTicker()
{
    return vexil::ProcessContext::Current().Get<LastNotesTicker>().ticker;
}

CNotesWindow* CNotesWindow::ShowNotesWindow()
{
    // The cast gives null both when no window of this kind is open and when the one found is of
    // another class; a new window is made in either case.
    if (auto* open = dynamic_cast<CNotesWindow*>(FindWindowControllerOfKind(kNotesWindowKind)))
    {
        BWindow(open->GetWindowRef()).Select();
        return open;
    }
    return new CNotesWindow(GetLastTicker());
}

CNotesWindow* CNotesWindow::ShowNotesWindowForTicker(const CTickerID& ticker)
{
    auto* open = dynamic_cast<CNotesWindow*>(FindWindowControllerOfKind(kNotesWindowKind));
    if (open == nullptr)
        return new CNotesWindow(ticker);
    // The order matters: the typed text is stored under the old ticker first, then SetTicker loads
    // the new notes over it. The field and pop-up are set separately because SetTicker does not
    // touch them.
    open->SaveNotes();
    open->SetTicker(ticker);
    vexil::ShowTickerChoice(open->mTickerField, open->mTypePopup, ticker);
    BWindow(open->GetWindowRef()).Select();
    return open;
}

CNotesWindow::CNotesWindow(const CTickerID& ticker) : mTicker(ticker)
{
    // mTicker is already set by the initializer, and SetWidgets reads it for the fields, the label
    // and the notes.
    Open();
}

CNotesWindow::~CNotesWindow() = default;

void CNotesWindow::GetSizeLimits(Point& minimum, Point& maximum)
{
    // Height comes first: 200 high and 500 wide.
    minimum = Point{200, 500};
    maximum = Point{16000, 16000};
}

void CNotesWindow::DefineWidgets()
{
    const WindowRef window = GetWindowRef();
    mTickerField.AttachByID(1000, window);
    mTypePopup.AttachByID(1001, window);
    mFileLabel.AttachByID(1002, window);
    mNotesView.AttachByID(1200, window);
}

void CNotesWindow::SetWidgets()
{
    vexil::SetUpTickerChoice(mTickerField, mTypePopup, mTicker);
    mNotesView.SetUpEmpty(0, kNotesFontSize, 0, kNotesLimit);
    UpdateFileNameLabel();
    LoadNotes();
    // Without a ticker the user has to type one first, so the focus goes there; otherwise it goes
    // straight to the notes.
    if (mTicker.IsEmpty())
        mTickerField.SetFocus(ControlPartCode(1));
    else
        mNotesView.SetFocus(ControlPartCode(1));
}

void CNotesWindow::DidCreateWindow()
{
    // Asks for the event that DoApplicationFrameworkEvent passes on to NotesChanged.
    AddApplicationFrameworkKind(vexil::kNotesChangedEventKind);
}

// Does not save the text being replaced; callers run SaveNotes first.
void CNotesWindow::SetTicker(const CTickerID& ticker)
{
    mTicker = ticker;
    UpdateFileNameLabel();
    LoadNotes();
}

void CNotesWindow::UpdateFileNameLabel()
{
    CVadovuRurozeDB& db = CVadovuRurozeDB::GetVadovuRurozeDB();
    // The same condition as in SaveNotes, so the prompt appears just when the typed text would not
    // be stored.
    if (!mTicker.IsEmpty() && db.ContainsTicker(mTicker))
        mFileLabel.SetText(db.GetRecordCopy(mTicker).GetName());
    else
        mFileLabel.SetText(LocalizedString("Quotes File", "<--  Please specify a valid ticker."));
}

void CNotesWindow::LoadNotes()
{
    mLoaded = CTickerNotesDB::GetTickerNotesDB().GetNotes(mTicker);
    mNotesView.SetText(mLoaded);
    // Undo must not bring back the text of the ticker shown before, as SaveNotes would then store
    // it under this one.
    if (QPlainTextEdit* editor = mNotesView.GetTXNObject())
        editor->document()->clearUndoRedoStacks();
}

void CNotesWindow::SaveNotes()
{
    if (mTicker.IsEmpty() || !CVadovuRurozeDB::GetVadovuRurozeDB().ContainsTicker(mTicker))
        return;
    CTickerNotesDB& notes = CTickerNotesDB::GetTickerNotesDB();
    const BCFString text = mNotesView.GetText();
    // Letter case counts: an edit that only changes case is an edit.
    if (notes.GetNotes(mTicker).ToUTF8() != text.ToUTF8())
        notes.SetNotes(mTicker, text, true, false);
    // Also right when nothing was written, since the stored text and the view's text are then
    // equal.
    mLoaded = text;
}

// Compares the stored text with mLoaded to tell an append from any other change. With "abc"
// loaded, "abcX" in the view and "abcde" stored, the view becomes "abcXde". An empty mLoaded is a
// prefix of anything, so first notes are added after what has been typed.
void CNotesWindow::NotesChanged()
{
    const std::string stored = CTickerNotesDB::GetTickerNotesDB().GetNotes(mTicker).ToUTF8();
    const std::string loaded = mLoaded.ToUTF8();
    if (stored.size() > loaded.size() && stored.compare(0, loaded.size(), loaded) == 0)
    {
        // The adjustment notes only append: what the user typed meanwhile stays.
        const std::string shown = mNotesView.GetText().ToUTF8() + stored.substr(loaded.size());
        mNotesView.SetText(BCFString::FromUTF8(shown));
        // Takes the stored text, not the text shown: the next append is measured against the
        // database, which does not hold the typed part yet.
        mLoaded = BCFString::FromUTF8(stored);
        return;
    }
    LoadNotes();
}

OSStatus CNotesWindow::DoApplicationFrameworkEvent(BCarbonEvent event, uint32_t kind)
{
    if (kind == vexil::kNotesChangedEventKind)
    {
        NotesChanged();
        // Other listeners hear it too.
        return eventNotHandledErr;
    }
    return BWindowController::DoApplicationFrameworkEvent(event, kind);
}

std::span<const OSType> GetNotesWindowCommands()
{
    // The ticker commands, each posted with the window's ticker.
    static constexpr std::array codes = {FourCharCode("AudT"), FourCharCode("DDwT"), FourCharCode("NotT"),
                                         FourCharCode("QutT")};
    return codes;
}

OSStatus CNotesWindow::ProcessCommand(BCarbonEvent event, const HICommand& command)
{
    if (!vexil::IsTickerCommand(command.commandID))
        return BWindowController::ProcessCommand(event, command);
    PostTickerCommand(mTicker, command.commandID);
    return 0;
}

OSStatus CNotesWindow::UpdateCommandStatus(BCarbonEvent event, const HICommand& command)
{
    if (command.commandID != FourCharCode("QutT"))
        return BWindowController::UpdateCommandStatus(event, command);
    if (command.menu != nullptr)
    {
        // The item stays enabled for any ticker, even an empty one; its text is what follows the
        // ticker.
        command.menu->SetItemEnabled(command.menuItemIndex, true);
        SetShowQuotesFileMenuItemText(*command.menu, command.menuItemIndex, mTicker);
    }
    return 0;
}

OSStatus CNotesWindow::DoControlHitAndEdited(BCarbonEvent, ControlRef control)
{
    const bool tickerChanged = control == mTickerField.GetControlRef();
    if (!tickerChanged && control != mTypePopup.GetControlRef())
        return eventNotHandledErr;
    // The flag tells which of the two controls was changed. The choice is read into a local, so
    // mTicker still names the old ticker while SaveNotes runs.
    const CTickerID chosen = vexil::ReadTickerChoice(mTickerField, mTypePopup, tickerChanged);
    SaveNotes();
    SetTicker(chosen);
    return 0;
}

OSStatus CNotesWindow::DoWindowClose(BCarbonEvent event)
{
    // Remembered even when the ticker is empty or has no quote file. The save comes before the
    // base class closes the window, while the view can still be read.
    vexil::ProcessContext::Current().Get<LastNotesTicker>().ticker = mTicker;
    SaveNotes();
    return BWindowController::DoWindowClose(event);
}
