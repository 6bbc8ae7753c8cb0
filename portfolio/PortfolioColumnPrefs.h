#pragma once
// The parameters and title a new column of a kind starts from, kept in the
// application's preferences under the "PortfolioCol" keys.

#include "portfolio/CPortfolioColRec.h"
#include "portfolio/CPortfolioHeaderRec.h"

namespace vexil {

// With load: resets the column's parameters, then loads its kind's parameters
// (absent keys give the kind's defaults) and its name (absent: the default
// title). Without: saves them.
void PortfolioColumnPrefs(CPortfolioColRec& column, bool load, const CPortfolioTradeDataLabels& labels);

// The first suggested header text; "" when there is none.
BCFString GetPortfolioColumnDefaultName(const CPortfolioColRec& column, const CPortfolioTradeDataLabels& labels);

} // namespace vexil
