#include "quotes/ui/QuoteSpecControls.h"

#include "foundation/BPrice.h"
#include "foundation/CharacterFilters.h"
#include "quotes/CTickerID.h"
#include "quotes/QuoteMenus.h"
#include "ui/BEditText.h"
#include "ui/BMenu.h"
#include "ui/BPopupMenu.h"

namespace {

constexpr int32_t kNameLimit = 49;

MenuRef MakeMenu(const vexil::MenuModel& model)
{
    BMenu menu(BMenu::NewMenuRef(0, 0));
    *menu.GetMenuRef() = model;
    return menu.GetMenuRef();
}

} // namespace

void SetUpQuoteSpecControls(BEditText& ticker, BPopupMenu& type, BEditText& name, BPopupMenu& decimals)
{
    type.SetOwnedMenuRefData(MakeMenu(BuildSecTypeMenu(false, false, false, false, 0)));
    name.SetUp(FilterAnyChar, kNameLimit, false, false);
    ticker.SetUp(UppercaseUniChar, vexil::kMaxTickerLength, false, false);
    decimals.SetOwnedMenuRefData(MakeMenu(BPrice::MakeDecimalsMenu(true)));
}
