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
// A date of the security's quotes ('QutT': the line to show), when one is given.
constexpr OSType kEventParamTickerDate = FourCharCode("TDat");

// Posts a process-command event for command (no menu, no item) with the security's
// ticker and type; it is handled on a later turn of the loop, front window first.
// A date other than 0 goes with it.
void PostTickerCommand(CTickerID ticker, OSType command, uint32_t date = 0);
// The security an event carries; the empty CTickerID when either parameter is missing
// or unreadable. A type outside 1..7 is inferred from the ticker.
CTickerID GetTickerCommandParams(BCarbonEvent event);
// The same, and the date it carries in *date (0 when absent).
CTickerID GetTickerCommandParams(BCarbonEvent event, uint32_t* date);
// The item reads "Show <ticker> Quotes File", or "Show Quotes File" when the ticker is
// empty or its type is 0.
void SetShowQuotesFileMenuItemText(vexil::MenuModel& menu, int32_t item, const CTickerID& ticker);
