#pragma once
// The default view of new portfolios: an alias of a view file below the data
// tree's "Views" folder, held for the process and kept in the preference
// "DefaultPortfolioViewRef". None until read.

#include "foundation/StHandle.h"

namespace vexil {

// Loads the preference into the held alias (none when it does not resolve).
void ReadDefaultPortfolioView();
// Stores the held alias into the preference.
void WriteDefaultPortfolioView();
// A copy of the held alias; empty when there is none.
StHandle GetDefaultPortfolioView();
void SetDefaultPortfolioView(const StHandle& alias);

} // namespace vexil
