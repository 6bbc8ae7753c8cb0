/*
 * Keeps a ticker field and a type pop-up in step with one CTickerID. Showing splits the id over
 * the two controls, and reading builds it again from both, after a changed ticker has had its
 * chance to move the pop-up.
 */
#include "quotes/ui/TickerChoice.h"

#include "foundation/CharacterFilters.h"
#include "quotes/CSecurityType.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QuoteMenus.h"
#include "ui/BEditText.h"
#include "ui/BMenu.h"
#include "ui/BPopupMenu.h"

namespace vexil {

void SetUpTickerChoice(BEditText& field, BPopupMenu& popup, const CTickerID& ticker)
{
    field.SetUp(UppercaseUniChar, kMaxTickerLength, false, false);
    BMenu types(BMenu::NewMenuRef(0, 0));
    *types.GetMenuRef() = BuildSecTypeMenu(false, false, false, false, 0);
    popup.SetOwnedMenuRefData(types.GetMenuRef());
    ShowTickerChoice(field, popup, ticker);
}

void ShowTickerChoice(BEditText& field, BPopupMenu& popup, const CTickerID& ticker)
{
    field.SetText(ticker.GetTicker(), true);
    // The item number is the security type's own value, here and when it is read back, so the
    // menu's order has to follow the type numbers.
    popup.SetSelectedItem(uint16_t(ticker.GetSecType()));
}

CTickerID ReadTickerChoice(BEditText& field, BPopupMenu& popup, bool fieldChanged)
{
    if (fieldChanged)
    {
        CTickerID typed;
        typed.SetTickerBytes(MakeTickerSymbol(field.GetText()));
        // Zero means no listing, and the pop-up then keeps its present type.
        if (const int16_t listed = CVadovuRurozeDB::GetVadovuRurozeDB().FindSecTypeOfTicker(typed))
            popup.SetSelectedItem(uint16_t(listed));
    }
    return MakeTickerIDFromText(field.GetText(), CSecurityType::MakeSecType(popup.GetSelectedItem()));
}

bool IsTickerCommand(OSType command)
{
    return command == FourCharCode("AudT") || command == FourCharCode("DDwT") || command == FourCharCode("NotT") ||
           command == FourCharCode("QutT");
}

} // namespace vexil
