/*
 * Converts one old portfolio or portfolio view per call into a current document. Both callbacks
 * read and convert through ConvertOld, then make the target, then write it through StSafeSave, so
 * a failed conversion throws before a target exists. They differ in the view flag, the folders,
 * the file type and what is written beside the document.
 */
#include "upgrade/UpgradePortfolioSteps.h"

#include "foundation/BFile.h"
#include "foundation/StSafeSave.h"
#include "portfolio/CPortfolioDocRec.h"
#include "portfolio/CPortfolioWindowStateRec.h"
#include "portfolio/PortfolioViewFile.h"
#include "quotes/CDataFoldersRec.h"
#include "upgrade/CUpgradeThread.h"
#include "upgrade/ClassicFolders.h"
#include "upgrade/ClassicPortfolioConversion.h"

namespace fs = std::filesystem;

namespace {

// Reads and converts one old portfolio file; view files carry no rows.
void ConvertOld(const fs::path& file, bool view, CPortfolioDocRec& doc, BBrowserSortKeys& keys)
{
    FB::PortfolioFile old;
    vexil::ReadClassicFile(file, [&](BStream& s) { old.StreamIn(s, view); });
    vexil::ConvertClassicPortfolio(old, doc);
    vexil::ConvertClassicSortKeys(old, keys);
}

} // namespace

int32_t UpgradePortfolio(const fs::path& file, CUpgradeThread& task)
{
    return UpgradeOneFile(file, task, [&] {
        CPortfolioDocRec doc;
        CPortfolioWindowStateRec state;
        // The converted sort keys go straight into the window state, which is saved with the
        // document; a view keeps them in a separate object instead.
        ConvertOld(file, false, doc, state.SortKeys);
        // The window opens where the framework places new windows.
        state.Bounds = vexil::kNoWindowPosition;
        state.ScrollPosition = 1;
        BFile target = MakeUpgradeTarget(task, vexil::GetClassicPortfoliosFolder, GetDataFolders().portfolios, file,
                                         vexil::ClassicNameFromPath(file), vexil::kPortfolioFileType);
        // The document is streamed first and the window state directly after it in the same file,
        // so a reader must take them in that order.
        vexil::StSafeSave::Save(target, [&](BStream& out) {
            doc.StreamOut(out, vexil::kPortfolioFileType);
            state.StreamOut(out);
        });
        return true;
    });
}

int32_t UpgradePortfolioView(const fs::path& file, CUpgradeThread& task)
{
    return UpgradeOneFile(file, task, [&] {
        CPortfolioDocRec doc;
        BBrowserSortKeys keys(CPortfolioWindowStateRec::kMaxSortKeys);
        ConvertOld(file, true, doc, keys);
        BFile target = MakeUpgradeTarget(task, vexil::GetClassicViewsFolder, GetDataFolders().views, file,
                                         vexil::ClassicNameFromPath(file), vexil::kPortfolioViewFileType);
        vexil::StSafeSave::Save(target, [&](BStream& out) { WritePortfolioView(out, doc, vexil::PrefRef(), keys); });
        return true;
    });
}
