#include "portfolio/PortfolioDocumentTickers.h"

#include "foundation/AliasRecord.h"
#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/StOpenForRead.h"
#include "portfolio/CPortfolioDocRec.h"

namespace vexil {

void ReadPortfolioDocumentTickers(Handle alias, BVector<CTickerID>& tickers)
{
    constexpr int32_t kFileNotFound = -43;
    const std::filesystem::path path = alias ? ResolveAliasToFSRef(alias) : std::filesystem::path();
    if (path.empty())
        throw BException(kFileNotFound);
    CPortfolioDocRec doc;
    {
        BFile file(path);
        StOpenForRead open(file);
        doc.StreamIn(file);
    }
    CPortfolioDocRec::ApplyTickerChanges(doc);
    doc.CopyTickersTo(tickers);
}

} // namespace vexil
