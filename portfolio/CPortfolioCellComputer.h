#pragma once
// Computes the cells of a portfolio for its cell engine: the row's quote
// status, then one cell per column by kind. The quote file opened for a row's
// status is held until the next row, so a row reads its file once. The
// custom indicator and trading system a column names are located and built
// once per column and document, and built again when the document's file time
// changes or DropDocumentCache is called (a document saved, renamed or its
// folder changed).

#include "foundation/BMPTask.h"
#include "portfolio/CPortfolioCellEngine.h"
#include "quotes/QFileReadHandle.h"

#include <array>
#include <atomic>
#include <filesystem>
#include <memory>

class CIndicatorSpec;

namespace vexil {
// Events after which a located document may no longer be the one a column names.
bool IsPortfolioDocumentEvent(uint32_t event);
} // namespace vexil

class CPortfolioCellComputer
{
public:
    CPortfolioCellComputer();
    ~CPortfolioCellComputer();
    CPortfolioCellComputer(const CPortfolioCellComputer&) = delete;
    CPortfolioCellComputer& operator=(const CPortfolioCellComputer&) = delete;

    // The engine whose commands interrupt documents' calculations (null: none);
    // the row's quote file is let go when its run ends.
    void SetEngine(CPortfolioCellEngine* engine);

    // The row's quote status: 2000101 for a ticker not in the VadovuRuroze;
    // with needsQuotes, the error met opening its quote file; else 0.
    int32_t GetQuoteStatus(const CTickerID& ticker, bool needsQuotes);
    // Fills cell from its column; a kind without a rule leaves it not computed.
    // The engine's quit and abandon (9295, 9294) pass; any other BException
    // makes the cell empty.
    void ComputeCell(const PortfolioCellRequest& request, CPortfolioCellDataRec& cell);
    // Lets go of the row's quote file (the engine's run has ended).
    void ReleaseRowFile();
    // The located documents are forgotten before the next cell that needs one;
    // may be called from any thread.
    void DropDocumentCache();

    // The functions an engine takes, bound to this computer.
    CPortfolioCellEngine::RowStatusFunction StatusFunction();
    CPortfolioCellEngine::ComputeCellFunction CellFunction();

private:
    struct CachedDocument
    {
        int32_t kind = 0;
        BCFString name;
        std::filesystem::path path;
        std::filesystem::file_time_type time;
        std::shared_ptr<CIndicatorSpec> spec;
    };

    void ComputeByKind(const PortfolioCellRequest& request, CPortfolioCellDataRec& cell);
    const CQuoteFile& OpenRowFile(const CTickerID& ticker);
    void ComputeTradeCell(const PortfolioCellRequest& request, CPortfolioCellDataRec& cell);
    void ComputeAuditCell(const PortfolioCellRequest& request, CPortfolioCellDataRec& cell);
    void ComputeDocumentCell(const PortfolioCellRequest& request, CPortfolioCellDataRec& cell);
    // The column's document built as a specification; null when not found.
    CIndicatorSpec* GetDocumentSpec(int32_t slot, int32_t kind, const BCFString& name);

    class EnginePoll;
    std::unique_ptr<EnginePoll> mPoll;
    CPortfolioCellEngine* mEngine = nullptr;
    QFileReadHandle mRowFile;
    CTickerID mRowTicker;
    std::array<CachedDocument, 64> mDocuments;
    std::atomic<bool> mDropDocuments{false};
};
