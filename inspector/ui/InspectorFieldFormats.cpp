/*
 * Formats prices and dates as field text, giving an empty string for a date whose seconds are
 * zero.
 */
#include "inspector/ui/InspectorFieldFormats.h"

#include "foundation/BDate.h"
#include "foundation/BPrice.h"

namespace vexil {

BCFString FormatPlainPrice(const BPrice& price, bool thousands)
{
    return price.Format(BPrice::kFloat, thousands, false);
}

BCFString FormatFieldDate(const BDate& date)
{
    return date.GetSeconds() == 0 ? BCFString() : date.Format();
}

} // namespace vexil
