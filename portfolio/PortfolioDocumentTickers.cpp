/*
 * Reads a portfolio file into a temporary document and takes the tickers from it. Both public
 * functions share ReadPortfolioDocument and differ only in how they hand the tickers over.
 */
#include "portfolio/PortfolioDocumentTickers.h"

#include "foundation/AliasRecord.h"
#include "foundation/BDataStream.h"
#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/StOpenForRead.h"
#include "portfolio/CPortfolioDocRec.h"

namespace vexil {
namespace {

void ReadPortfolioDocument(Handle alias, CPortfolioDocRec& doc)
{
    constexpr int32_t kFileNotFound = -43;
    const std::filesystem::path path = alias ? ResolveAliasToFSRef(alias) : std::filesystem::path();
    // A null alias and one that resolves to nothing both arrive here as an empty path.
    if (path.empty())
        throw BException(kFileNotFound);
    // One read of the whole file: the document's fields are many and small.
    BVector<char> bytes;
    {
        BFile file(path);
        StOpenForRead open(file);
        BException::ThrowIfOSErr(file.ReadAll(bytes));
    }
    BDataStream stream;
    // The stream gets a bare pointer into bytes, which therefore has to stay alive and unchanged
    // until StreamIn is done.
    stream.SetReadOnlyBuffer(bytes.items.data(), int32_t(bytes.items.size()));
    doc.StreamIn(stream);
    // Has to follow StreamIn, since it works on the rows just read.
    CPortfolioDocRec::ApplyTickerChanges(doc);
}

} // namespace

void ReadPortfolioDocumentTickers(Handle alias, BVector<CTickerID>& tickers)
{
    CPortfolioDocRec doc;
    ReadPortfolioDocument(alias, doc);
    doc.CopyTickersTo(tickers);
}

std::vector<CTickerID> ReadPortfolioDocumentRowTickers(Handle alias)
{
    CPortfolioDocRec doc;
    ReadPortfolioDocument(alias, doc);
    return doc.GetTickers();
}

} // namespace vexil
