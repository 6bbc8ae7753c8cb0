/*
 * Collects the settings of a new quote file in a small window and creates the file as an undoable
 * action. DoOK builds the settings into pendingSpecs, then either calls Create at once or shows an
 * alert whose confirmation comes back through AlertSheetOK to the same Create. Create copies the
 * settings, closes the window, runs the action and gives it to the quote editor. The last type
 * used is remembered in the preferences for the next time the window opens.
 */
#include "quotes/ui/CCreateQuoteFile.h"

#include "quotes/ui/CreateQuoteFileCommandTable.h"
#include "foundation/AlertSeam.h"
#include "foundation/BCFStringMut.h"
#include "foundation/BPrice.h"
#include "foundation/BUPrefs.h"
#include "foundation/CommonStrings.h"
#include "foundation/TypedTextRules.h"
#include "quotes/CCreateQuoteFileAction.h"
#include "quotes/CSecurityType.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/ui/CQuotesWindow.h"
#include "quotes/ui/QuoteSpecControls.h"
#include "quotes/ui/QuotesStringTable.h"
#include "ui/BCarbonEvent.h"
#include "ui/BWindow.h"

#include <array>
#include <memory>

namespace {

using vexil::kQuotesFileTable;
constexpr int32_t kReplaceAlert = FourCharCode("Repl");

BCFString LastSecTypeKey()
{
    return BCFString("CreateQuoteFileWindowLastSecType");
}

} // namespace

CCreateQuoteFile* CCreateQuoteFile::Show()
{
    // At most one such window is meant to be open, so a second call keeps what was typed in the
    // first.
    if (auto* open = dynamic_cast<CCreateQuoteFile*>(FindWindowControllerOfKind(FourCharCode("CrQF"))))
    {
        BWindow(open->GetWindowRef()).Select();
        return open;
    }
    auto* window = new CCreateQuoteFile;
    window->Open();
    return window;
}

void CCreateQuoteFile::GetSizeLimits(Point& minimum, Point& maximum)
{
    // A Point holds the vertical value first: the height is fixed at 126 and the width may go from
    // 347 to 447.
    minimum = Point{126, 347};
    maximum = Point{126, 447};
}

void CCreateQuoteFile::DefineWidgets()
{
    const WindowRef window = GetWindowRef();
    mTicker.AttachByID(1000, window);
    mType.AttachByID(1001, window);
    mName.AttachByID(1100, window);
    mDecimals.AttachByID(1200, window);
    mOK.AttachByID(1400, window);
    ConnectCommandButton(1400, kHICommandOK);
    ConnectCommandButton(1401, kHICommandCancel);
}

void CCreateQuoteFile::SetWidgets()
{
    // The controls are set up before a type or a decimals item is selected in them.
    SetUpQuoteSpecControls(mTicker, mType, mName, mDecimals);
    int16_t lastType = 1;
    // A missing or out-of-range stored number falls back to item 1, so the pop-up is not asked for
    // an item it lacks.
    if (!BUPrefs::LoadShort(LastSecTypeKey(), lastType) || lastType < 1 || lastType > vexil::kSecTypeCount)
        lastType = 1;
    mType.SetSelectedItem(uint16_t(lastType));
    mDecimals.SetSelectedItem(1);
    UpdateOKButton();
    mTicker.SetFocus(ControlPartCode(1));
}

void CCreateQuoteFile::UpdateOKButton()
{
    mOK.SetActive(!IsBlankText(mTicker.GetText()));
}

OSStatus CCreateQuoteFile::DoControlHitAndEdited(BCarbonEvent, ControlRef control)
{
    // Edits of the other fields are left unhandled; neither the type nor the OK button depends on
    // them.
    if (control != mTicker.GetControlRef())
        return eventNotHandledErr;
    // The type follows what the ticker looks like, whatever was chosen before.
    const vexil::TickerBytes symbol = MakeTickerSymbol(mTicker.GetText());
    mType.SetSelectedItem(uint16_t(CSecurityType::GuessSecTypeFromTicker(symbol.data())));
    UpdateOKButton();
    return 0;
}

std::span<const OSType> GetCreateQuoteFileCommands()
{
    // The OK and Cancel buttons'.
    static constexpr std::array codes = {OSType(kHICommandOK), OSType(kHICommandCancel)};
    return codes;
}

OSStatus CCreateQuoteFile::ProcessCommand(BCarbonEvent event, const HICommand& command)
{
    switch (command.commandID)
    {
    case kHICommandOK:
        DoOK();
        return noErr;
    case kHICommandCancel:
        DisposeWindow(GetWindowRef());
        return noErr;
    default:
        return BWindowController::ProcessCommand(event, command);
    }
}

void CCreateQuoteFile::DoOK()
{
    CQFileRec spec;
    spec.ticker.Set(MakeTickerSymbol(mTicker.GetText()), CSecurityType::MakeSecType(mType.GetSelectedItem()));
    // The OK button is checked only against blank text, so the made symbol and the type are tested
    // again here.
    if (spec.ticker.IsEmpty() || spec.ticker.GetSecType() == 0)
    {
        vexil::Beep();
        return;
    }
    spec.SetName(mName.GetText());
    // A file without a typed name takes its ticker as the name.
    if (spec.GetName().GetLength() == 0)
        spec.SetName(spec.ticker.GetTicker());
    spec.SetDecimalPlaces(BPrice::DecimalsFromMenuItem(int16_t(mDecimals.GetSelectedItem()), true));
    // Kept in a member because the alert's answer arrives in a later call, after this method has
    // returned.
    pendingSpecs = spec;
    if (!CVadovuRurozeDB::GetVadovuRurozeDB().ContainsTicker(spec.ticker))
    {
        Create();
        return;
    }
    // The text has only an xx to fill; the second replacement puts "yy" in place of itself.
    BCFStringMut message(LocalizedString(kQuotesFileTable, "A quote file already exists for xx.  Replace it?"));
    message.ReplaceXXYY(spec.ticker.GetDescription(), BCFString("yy"));
    ShowAlertSheet(LocalizedString(kQuotesFileTable, "Create New Quote File"), message, kReplaceAlert, true);
}

OSStatus CCreateQuoteFile::AlertSheetOK()
{
    // The tag is read before the base class handles the answer, which may end the sheet it belongs
    // to.
    const int32_t tag = GetAlertSheetTag();
    BWindowController::AlertSheetOK();
    if (tag == kReplaceAlert)
        Create();
    return 0;
}

void CCreateQuoteFile::Create()
{
    // A local copy, because the window is disposed of below and pendingSpecs may go with it; after
    // that point only locals are used.
    const CQFileRec spec = pendingSpecs;
    // Saved here and not in DoOK, so a cancelled window or a declined replacement leaves the
    // remembered type alone.
    BUPrefs::SaveShort(LastSecTypeKey(), spec.ticker.GetSecType());
    auto action = std::make_unique<CCreateQuoteFileAction>(
        spec, true, [](const CTickerID& ticker) { CQuotesWindow::OpenForTicker(ticker); });
    // The window goes first: the new quote editor is what the user works in next.
    DisposeWindow(GetWindowRef());
    action->Redo(false);
    // The editor is looked up only after Redo has run, as the action's callback is what opens it.
    // Ownership of the action passes to the editor; if none is found, the action is deleted here
    // and the creation cannot be undone from an editor.
    if (CQuotesWindow* editor = CQuotesWindow::FindForTicker(spec.ticker))
        editor->AddAction(action.release(), true, false);
}
