#include "quotes/ui/QuoteSpecControls.h"

#include "foundation/BPrice.h"
#include "foundation/CharacterFilters.h"
#include "foundation/TypedTextRules.h"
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
    // Both are kept as 8-bit text: what it cannot hold is refused at the field.
    name.SetUpRefusing(FilterMacRomanChar, kNameLimit);
    ticker.SetUpRefusing(FilterTickerChar, vexil::kMaxTickerLength);
    decimals.SetOwnedMenuRefData(vexil::MakePopupMenuFrom(BPrice::MakeDecimalsMenu(true)));
}
