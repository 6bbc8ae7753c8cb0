// What the chart window hears from other windows: saved and renamed documents, and
// the first save of the unsaved portfolio a suite follows. Every event is left
// unhandled, so that the other listeners hear it too.
#include "charts/ui/CChartWindow.h"

#include "foundation/AliasRecord.h"
#include "quotes/CDataFoldersRec.h"
#include "ui/BCarbonEvent.h"
#include "ui/BDocument.h"

namespace fs = std::filesystem;

namespace {

constexpr OSType kPortfolioWindowKind = FourCharCode("Port");

// The open portfolio window an event names; nullptr when it is none of them (a
// portfolio window announces itself by its own address).
BDocument* FindPortfolioWindow(const void* identity)
{
    if (identity == nullptr)
        return nullptr;
    for (BWindowController* controller : BWindowController::GetWindowControllersOfKind(kPortfolioWindowKind))
        if (static_cast<const void*>(controller) == identity)
            return static_cast<BDocument*>(controller);
    return nullptr;
}

} // namespace

void CChartWindow::ListenToApplication()
{
    for (const uint32_t kind : {kEventDocumentSaved, FourCharCode("FBRn"), FourCharCode("ChDB")})
        AddApplicationFrameworkKind(kind);
}

OSStatus CChartWindow::DoApplicationFrameworkEvent(BCarbonEvent event, uint32_t kind)
{
    switch (kind)
    {
    case kEventDocumentSaved: {
        // The unsaved portfolio this suite follows has a file now: follow the file.
        const void* document = event.GetPtrParam(kEventParamDocument);
        const auto* file = static_cast<const fs::path*>(event.GetPtrParam(kEventParamDirectObject));
        if (document != nullptr && document == mPortfolioWindow && file != nullptr &&
            FindPortfolioWindow(document) != nullptr)
        {
            mSuite.doc.navigatorPortfolioRef.SetFromFSRef(*file, GetDataFolders().portfolios);
            UpdateNavigatorTitle();
        }
        break;
    }
    case FourCharCode("FBRn"): {
        // The renamed file keeps the device and inode the document's alias recorded.
        const auto* renamed = static_cast<const fs::path*>(event.GetPtrParam(kEventParamDirectObject));
        const std::optional<vexil::AliasRecord> own = vexil::ReadAliasRecord(GetAlias());
        const std::optional<vexil::AliasRecord> now =
            renamed != nullptr ? vexil::AliasRecord::Make(*renamed, nullptr) : std::nullopt;
        if (own.has_value() && now.has_value() && own->device == now->device && own->inode == now->inode)
        {
            SetAlias(*renamed);
            UpdateFromAlias();
        }
        break;
    }
    case FourCharCode("ChDB"):
        if (!IsUntitled())
            UpdateFromAlias();
        break;
    default:
        break;
    }
    return BPrintableDocument::DoApplicationFrameworkEvent(event, kind);
}
