#pragma once
// The indicators of one plot of an old chart: a price plot, an indicator, a set of
// moving averages or a trading-system plot of the older product generation become
// chart indicators of the current kinds, each starting from the user's default
// setting of its kind with the old values written over single members.

#include "foundation/BRGBAColorRec.h"
#include "upgrade/FBClassicChartFile.h"

#include <memory>
#include <vector>

class CChartXAxisRec;
class CIndicator;

namespace vexil {

// Empties indicators, then appends what the plot makes, in order: usually one
// indicator; none for a moving-average set without averages, a bull/bear plot
// without either, or a trading-system plot of an unknown kind; a 'Clos' price plot
// for an id the old product had no table entry for. Colours go into the half of
// their pair the background selects. Only the point-and-figure plot writes xAxis.
// Members a kind's default setting lacks are left out, never added. Exceptions of
// the indicator factory pass through, the indicators made so far kept.
void ConvertClassicIndicator(std::vector<std::shared_ptr<CIndicator>>& indicators, const FB::plotInfoRec& plot,
                             BRGBAColorRec background, CChartXAxisRec& xAxis);

} // namespace vexil
