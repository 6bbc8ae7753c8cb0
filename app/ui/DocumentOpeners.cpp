#include "app/ui/DocumentOpeners.h"

#include "foundation/BCFString.h"
#include "foundation/ProcessContext.h"
#include "quotes/CTickerID.h"

#include <map>

namespace vexil {

namespace {

struct DocumentOpenerTable
{
    std::map<OSType, DocumentOpener> openers;
    FileBrowserShower shower;
    PortfolioWithTickersOpener portfolioOpener;
};

std::map<OSType, DocumentOpener>& Openers()
{
    return ProcessContext::Current().Get<DocumentOpenerTable>().openers;
}

FileBrowserShower& Shower()
{
    return ProcessContext::Current().Get<DocumentOpenerTable>().shower;
}

bool Run(OSType mode, const std::filesystem::path* document)
{
    const auto it = Openers().find(mode);
    if (it == Openers().end())
        return false;
    // A copy, so that an opener that registers openers does not run on a replaced one.
    const DocumentOpener opener = it->second;
    return opener(document);
}

} // namespace

void RegisterDocumentOpener(OSType mode, DocumentOpener opener)
{
    if (opener)
        Openers()[mode] = std::move(opener);
    else
        Openers().erase(mode);
}

bool HasDocumentOpener(OSType mode)
{
    return Openers().count(mode) != 0;
}

bool OpenDatabaseDocument(OSType mode, const std::filesystem::path& document)
{
    return Run(mode, &document);
}

bool NewDatabaseDocument(OSType mode)
{
    return Run(mode, nullptr);
}

void RegisterFileBrowserShower(FileBrowserShower shower)
{
    Shower() = std::move(shower);
}

bool ShowFileBrowser(OSType mode)
{
    // A copy, so that a shower that registers another one does not run on a replaced one.
    const FileBrowserShower shower = Shower();
    if (!shower)
        return false;
    shower(mode);
    return true;
}

} // namespace vexil

namespace vexil {

void RegisterPortfolioWithTickersOpener(PortfolioWithTickersOpener opener)
{
    ProcessContext::Current().Get<DocumentOpenerTable>().portfolioOpener = std::move(opener);
}

bool OpenPortfolioWithTickers(const std::vector<CTickerID>& tickers, const BCFString& title)
{
    // A copy, as for the document openers.
    const PortfolioWithTickersOpener opener = ProcessContext::Current().Get<DocumentOpenerTable>().portfolioOpener;
    return opener ? opener(tickers, title) : false;
}

} // namespace vexil
