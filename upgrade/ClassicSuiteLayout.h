#pragma once
// The grid layout an old chart suite becomes: the charts that were mostly in view
// are counted, every layout with room for them is scored by how far its cells lie
// from the old windows, and the closest layout keeps the charts in its cells.

#include "foundation/BPrice.h"
#include "foundation/MacTypes.h"
#include "upgrade/FBClassicChartFile.h"

#include <cstdint>
#include <memory>
#include <vector>

// One old chart while the layout is chosen: its window and the fraction of it no
// earlier window covered. Ordered by that fraction.
struct CUpgradeSuiteRec
{
    std::shared_ptr<FB::ChartFile> chart;
    Rect window{};
    BPrice visibleFraction;
};

// One candidate layout: the charts of its cells in cell order and their summed
// distance from the cells. Ordered by score.
struct CUpgradeSuiteScoreRec
{
    std::vector<std::shared_ptr<FB::ChartFile>> charts;
    uint32_t layoutCode = 0;
    int32_t score = 0;
};

namespace vexil {

struct ClassicSuiteLayout
{
    uint32_t layoutCode = 0;
    int32_t cellCount = 0;                              // cells of the chosen layout
    std::vector<std::shared_ptr<FB::ChartFile>> charts; // cell order, then the rest by fraction
    Rect bounds{};                                      // the union of the old windows
};

// Among equal fractions and equal scores the chart or layout met later wins; a
// window without area counts as hidden. No charts give no layout (code 0).
ClassicSuiteLayout ChooseClassicSuiteLayout(const std::vector<std::shared_ptr<FB::ChartFile>>& charts);
// The window a converted chart window opens in: moved 30 pixels left, and at least
// 212 high and 617 wide.
Rect ClassicWindowToChartWindow(Rect r);

} // namespace vexil
