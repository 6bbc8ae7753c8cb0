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
using namespace vexil;

namespace {

// Reads and converts one old portfolio file; view files carry no rows.
void ConvertOld(const fs::path& file, bool view, CPortfolioDocRec& doc, BBrowserSortKeys& keys)
{
    FB::PortfolioFile old;
    ReadClassicFile(file, [&](BStream& s) { old.StreamIn(s, view); });
    ConvertClassicPortfolio(old, doc);
    ConvertClassicSortKeys(old, keys);
}

} // namespace

int32_t UpgradePortfolio(const fs::path& file, CUpgradeThread& task)
{
    return UpgradeOneFile(file, task, [&] {
        CPortfolioDocRec doc;
        CPortfolioWindowStateRec state;
        ConvertOld(file, false, doc, state.SortKeys);
        // The window opens where the framework places new windows.
        state.Bounds = kNoWindowPosition;
        state.ScrollPosition = 1;
        BFile target = MakeUpgradeTarget(task, GetClassicPortfoliosFolder, GetDataFolders().portfolios, file,
                                         ClassicNameFromPath(file), kPortfolioFileType);
        StSafeSave::Save(target, [&](BStream& out) {
            doc.StreamOut(out, kPortfolioFileType);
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
        BFile target = MakeUpgradeTarget(task, GetClassicViewsFolder, GetDataFolders().views, file,
                                         ClassicNameFromPath(file), kPortfolioViewFileType);
        StSafeSave::Save(target, [&](BStream& out) { WritePortfolioView(out, doc, PrefRef(), keys); });
        return true;
    });
}
