#pragma once
// Small formats the plot panes share: a price shown with every trailing zero dropped
// and a date as the user's date settings show it.

#include "foundation/BCFString.h"

class BDate;
class BPrice;

namespace vexil {

// The price with all trailing zeros and a bare decimal point dropped, with the
// price settings' markers (thousands markers only when asked).
BCFString FormatPlainPrice(const BPrice& price, bool thousands);
// The date under the user's date settings; empty for no date.
BCFString FormatFieldDate(const BDate& date);

} // namespace vexil
