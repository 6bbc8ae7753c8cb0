#pragma once
// What a portfolio view sets on a window: header, column slots, list layout,
// the view file it came from and the sort keys.

#include "foundation/BBrowserSortKeys.h"
#include "foundation/BFingerprintedFileRef.h"
#include "foundation/PrefValue.h"
#include "portfolio/CPortfolioColRec.h"
#include "portfolio/CPortfolioHeaderRec.h"

#include <filesystem>
#include <vector>

struct PortfolioViewSnapshot
{
    CPortfolioHeaderRec header;
    std::vector<CPortfolioColRec> columns;
    vexil::PrefRef listUserState;
    BFingerprintedFileRef viewRef;
    BBrowserSortKeys sortKeys{3};
};

namespace vexil {
// The view file read whole; throws BException for a damaged file or one whose
// columns pass slot 63, before anything is kept.
PortfolioViewSnapshot ReadPortfolioViewSnapshot(const std::filesystem::path& file);
} // namespace vexil
