#pragma once
// A text of the trading-system windows, looked up in the "TradingSystems" table by its
// English key.

#include "foundation/BCFString.h"
#include "foundation/CommonStrings.h"
#include "indicators/TradingSystemTexts.h"

namespace vexil {

inline BCFString TradingSystemsText(const char* key)
{
    return LocalizedString(kTradingSystemsTable, key);
}

} // namespace vexil
