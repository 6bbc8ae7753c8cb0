/*
 * Carries a security through the event queue as two parameters, ticker text and type, and rebuilds
 * the CTickerID from them on the handling side. Posting and reading must therefore use the same
 * keys and value types.
 */
#include "app/ui/TickerCommands.h"

#include "foundation/BCFStringMut.h"
#include "foundation/CommonStrings.h"
#include "foundation/XXPlaceholder.h"

void PostTickerCommand(CTickerID ticker, OSType command, uint32_t date)
{
    BCarbonEvent event = BCarbonEvent::MakeCommandEvent(command);
    event.SetCFStringParam(kEventParamTicker, ticker.GetTicker());
    event.SetShortParam(kEventParamSecType, ticker.GetSecType());
    // A date of 0 is never sent; the reader's catch turns the absence back into 0.
    if (date != 0)
        event.SetUInt32Param(kEventParamTickerDate, date);
    event.PostToMainQueue();
}

CTickerID GetTickerCommandParams(BCarbonEvent event, uint32_t* date)
{
    if (date != nullptr)
    {
        // The date has its own try, so an event without one still yields its ticker below.
        try
        {
            *date = event.GetUInt32Param(kEventParamTickerDate);
        }
        catch (...)
        {
            *date = 0;
        }
    }
    return GetTickerCommandParams(event);
}

CTickerID GetTickerCommandParams(BCarbonEvent event)
{
    // A throw from either read or from building the ID ends in the empty ticker, never a
    // half-filled one.
    try
    {
        const BCFString text = event.GetCFStringParam(kEventParamTicker);
        const int16_t secType = event.GetShortParam(kEventParamSecType);
        return MakeTickerIDFromText(text, secType);
    }
    catch (...)
    {
        return CTickerID();
    }
}

void SetShowQuotesFileMenuItemText(vexil::MenuModel& menu, int32_t item, const CTickerID& ticker)
{
    if (ticker.IsEmpty() || ticker.GetSecType() == 0)
    {
        menu.SetItemText(item, LocalizedString("Application", "Show Quotes File"));
        return;
    }
    BCFStringMut text(LocalizedString("Quotes File", "Show xx Quotes File"));
    // The ticker replaces the xx, wherever the localized text puts it: ABC gives "Show ABC Quotes
    // File".
    SetXXPlaceholder(text, ticker.GetTicker());
    menu.SetItemText(item, text);
}
