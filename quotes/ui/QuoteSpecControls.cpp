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

} // namespace

void SetUpQuoteSpecControls(BEditText& ticker, BPopupMenu& type, BEditText& name, BPopupMenu& decimals)
{
    type.SetOwnedMenuRefData(vexil::MakePopupMenuFrom(BuildSecTypeMenu(false, false, false, false, 0)));
    name.SetUp(FilterAnyChar, kNameLimit, false, false);
    ticker.SetUp(UppercaseUniChar, vexil::kMaxTickerLength, false, false);
    decimals.SetOwnedMenuRefData(vexil::MakePopupMenuFrom(BPrice::MakeDecimalsMenu(true)));
}
