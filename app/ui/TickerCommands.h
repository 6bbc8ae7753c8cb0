#pragma once
// Ticker commands: command events that carry a security, posted by windows that show
// a ticker selection and served by the application (quotes, notes, audit, download).
// Main thread only.

#include "foundation/MacTypes.h"
#include "foundation/MenuModel.h"
#include "quotes/CTickerID.h"
#include "ui/BCarbonEvent.h"

// Parameters of a ticker command: the ticker text ('cfst') and the security type ('shor').
constexpr OSType kEventParamTicker = FourCharCode("Ticr");
constexpr OSType kEventParamSecType = FourCharCode("SecT");

// Posts a process-command event for command (no menu, no item) with the security's
// ticker and type; it is handled on a later turn of the loop, front window first.
void PostTickerCommand(CTickerID ticker, OSType command);
// The security an event carries; the empty CTickerID when either parameter is missing
// or unreadable. A type outside 1..7 is inferred from the ticker.
CTickerID GetTickerCommandParams(BCarbonEvent event);
// The item reads "Show <ticker> Quotes File", or "Show Quotes File" when the ticker is
// empty or its type is 0.
void SetShowQuotesFileMenuItemText(vexil::MenuModel& menu, int32_t item, const CTickerID& ticker);
