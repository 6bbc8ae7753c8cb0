/*
 * Binds hook keys to the static functions that open the quote tools, so a command needs just the
 * key and not the window's class. Registering opens no window: each lambda runs when its hook is
 * called, and none captures any state.
 */
#include "app/QuoteToolHooks.h"

#include "app/ApplicationHooks.h"
#include "foundation/BException.h"
#include "quotes/ui/CAddMarketDataDialog.h"
#include "quotes/ui/CCreateQuoteFile.h"
#include "quotes/ui/CNotesWindow.h"
#include "quotes/ui/CQuoteFileAuditWindow.h"
#include "quotes/ui/CQuotesWindow.h"
#include "quotes/ui/CVadovuRurozeWindow.h"

#include <string>

namespace vexil {

namespace {

// Both editor hooks end here. The catch covers this window alone; the audit and notes hooks have
// none, so a BException there passes on to whoever runs the hook.
void OpenQuotesWindow(const CTickerID& ticker, uint32_t date)
{
    try
    {
        CQuotesWindow::OpenForTicker(ticker, BDate(date));
    }
    catch (const BException&)
    {
        // The window told the user already; the command ends here.
    }
}

} // namespace

void RegisterQuoteToolHooks()
{
    CQuotesWindow::Register();
    CQuoteFileAuditWindow::Register();
    CNotesWindow::Register();
    // The hook without a date passes 0, so the window receives BDate(0).
    SetTickerHook(hook::kOpenQuotesWindowForTicker, [](const CTickerID& ticker) { OpenQuotesWindow(ticker, 0); });
    SetTickerDateHook(hook::kOpenQuotesWindowForTickerAtDate, &OpenQuotesWindow);
    SetTickerHook(hook::kShowAuditWindowForTicker,
                  [](const CTickerID& ticker) { CQuoteFileAuditWindow::ShowAuditWindowForTicker(ticker); });
    SetApplicationHook(hook::kShowAuditWindow, [] { CQuoteFileAuditWindow::ShowAuditWindow(); });
    // The key is the shared prefix followed by AudQ, and it opens the same window as
    // kShowAuditWindow.
    SetApplicationHook(std::string(hook::kShowToolWindowPrefix) + "AudQ",
                       [] { CQuoteFileAuditWindow::ShowAuditWindow(); });
    SetTickerHook(hook::kShowNotesWindowForTicker,
                  [](const CTickerID& ticker) { CNotesWindow::ShowNotesWindowForTicker(ticker); });
    SetApplicationHook(hook::kShowNotesWindow, [] { CNotesWindow::ShowNotesWindow(); });
    SetApplicationHook(std::string(hook::kShowToolWindowPrefix) + "CrQF", [] { CCreateQuoteFile::Show(); });
    CAddMarketDataDialog::Register();
    SetApplicationHook(std::string(hook::kShowToolWindowPrefix) + "TKPK",
                       [] { CVadovuRurozeWindow::ShowVadovuRurozeWindow(); });
}

} // namespace vexil
