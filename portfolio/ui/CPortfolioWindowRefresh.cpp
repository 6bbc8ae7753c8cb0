#include "portfolio/ui/CPortfolioWindow.h"

#include "foundation/BException.h"
#include "foundation/ErrorTexts.h"
#include "portfolio/CPortfolioDocRec.h"
#include "portfolio/PortfolioColumnRefresh.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/CHolidaysDB.h"
#include "ui/BCarbonEvent.h"
#include "ui/BDocument.h"

#include <exception>
#include <filesystem>
#include <string>

namespace {
// The window kinds of the documents a column may read.
constexpr OSType kCustomIndicatorKind = FourCharCode("CstI");
constexpr OSType kTradingSystemKind = FourCharCode("TrSy");
} // namespace

void CPortfolioWindow::RecomputeShownColumns(uint64_t columns)
{
    columns &= mSheet->GetShownColumns();
    if (columns == 0 || mTornDown)
        return;
    mSheet->RecomputeColumns(columns);
    ApplyStatus(mSheet->TakeStatusDisplay());
    mBrowser.UpdateItems(0, nullptr);
}

uint64_t CPortfolioWindow::ColumnsForDocumentEvent(BCarbonEvent event, uint32_t kind) const
{
    if (kind == kEventDocumentSaved) {
        // Only the columns that name the saved custom indicator or trading system.
        auto* saved = static_cast<BDocument*>(event.GetPtrParam(kEventParamDocument));
        const auto* file = static_cast<const std::filesystem::path*>(event.GetPtrParam(kEventParamDirectObject));
        if (saved == nullptr || file == nullptr)
            return 0;
        const OSType savedKind = saved->GetKind();
        if (savedKind != kCustomIndicatorKind && savedKind != kTradingSystemKind)
            return 0;
        return vexil::PortfolioColumnsNamingDocument(*mDocument, BCFString::FromUTF8(file->filename().string()),
                                              savedKind == kTradingSystemKind);
    }
    // A folder changed: the columns whose document can no longer be found show
    // that now.
    const CDataFoldersRec& folders = GetDataFolders();
    return vexil::PortfolioColumnsMissingDocument(*mDocument, folders.customIndicators, folders.tradingSystems);
}

void CPortfolioWindow::ListenToHolidays()
{
    try {
        CHolidaysDB::GetHolidaysDB().AddListener(this);
    } catch (const std::exception& e) {
        // An unreadable calendar file only means holiday columns are not refreshed.
        LogMessage(BCFString::FromUTF8(std::string("Portfolio window: ") + e.what()), false);
    }
}
