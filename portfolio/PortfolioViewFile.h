#pragma once
// The 'VXLv' view file: header record, column slots, list layout and sort
// keys, without rows; and the preference naming the default view.

#include "foundation/BBrowserSortKeys.h"
#include "foundation/BFingerprintedFileRef.h"
#include "foundation/PrefValue.h"
#include "portfolio/CPortfolioColRec.h"
#include "portfolio/CPortfolioHeaderRec.h"

#include <vector>

class BStream;
class CPortfolioDocRec;

namespace vexil {

struct PortfolioView
{
    CPortfolioHeaderRec header;
    std::vector<CPortfolioColRec> columns;
    PrefRef listUserState;
    BBrowserSortKeys sortKeys{3};
};

// Writes the document's model as a view, then the layout and sort keys.
void WritePortfolioView(BStream& stream, const CPortfolioDocRec& doc, const PrefRef& listUserState,
                        const BBrowserSortKeys& sortKeys);
// Reads a view whole: a damaged file or a column in use at slot 64 or above
// throws BException and gives nothing.
PortfolioView ReadPortfolioView(BStream& stream);

inline constexpr const char* kDefaultPortfolioViewPref = "DefaultPortfolioViewRef";
BFingerprintedFileRef ReadDefaultPortfolioViewRef();
void WriteDefaultPortfolioViewRef(const BFingerprintedFileRef& ref);

} // namespace vexil
