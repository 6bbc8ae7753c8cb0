/*
 * Reads a view file completely, then carries what a window needs from it into a snapshot, so a
 * read that throws leaves no half-filled result.
 */
#include "portfolio/ui/PortfolioViewSnapshot.h"

#include "foundation/BFile.h"
#include "foundation/StOpenForRead.h"
#include "portfolio/PortfolioViewFile.h"
#include "quotes/CDataFoldersRec.h"

namespace vexil {

PortfolioViewSnapshot ReadPortfolioViewSnapshot(const std::filesystem::path& file)
{
    BFile view(file);
    PortfolioView read;
    {
        // The block ends the read access before the snapshot is built, also when reading throws.
        StOpenForRead open(view);
        read = ReadPortfolioView(view);
    }
    PortfolioViewSnapshot snapshot;
    snapshot.header = read.header;
    snapshot.columns = std::move(read.columns);
    snapshot.listUserState = read.listUserState;
    snapshot.sortKeys = read.sortKeys;
    snapshot.viewRef.SetFromFSRef(file, GetDataFolders().views);
    return snapshot;
}

} // namespace vexil
