/*
 * Finds the columns affected by an outside change and returns them as a 64-bit mask. Each query
 * hands its own test to CollectColumns, which runs it over the document's slots and sets a bit for
 * every column accepted. The tests read a column's kind and options, not its cells; the query for
 * missing documents also searches the folder trees, and the holiday query asks the caller's
 * function about calendars.
 */
#include "portfolio/PortfolioColumnRefresh.h"

#include "portfolio/CPortfolioColRec.h"
#include "portfolio/CPortfolioDocRec.h"
#include "quotes/CFileBrowserCatalogInfoRec.h"

namespace vexil {
namespace {
constexpr OSType kCustomIndicatorFileType = FourCharCode("VXLf");
constexpr OSType kTradingSystemFileType = FourCharCode("VXLs");

// Calls take(slot, column) for every column slot a mask can hold and collects
// the slots it accepts.
template <class Take> uint64_t CollectColumns(const CPortfolioDocRec& doc, Take take)
{
    uint64_t mask = 0;
    // The slot limit keeps the shift below within 64 bits, where a larger shift would be
    // undefined. Accepting slots 0 and 3 gives the mask 9.
    for (int32_t slot = 0; slot < doc.GetColumnCount() && slot < kPortfolioMaxColumnSlots; ++slot)
        if (take(doc.GetColumn(slot)))
            mask |= uint64_t(1) << slot;
    return mask;
}

bool ReadsCustomIndicator(int32_t kind) { return kind == kPortfolioKindCustomIndicator || kind == kPortfolioKindScan; }
} // namespace

uint64_t PortfolioColumnsNamingDocument(const CPortfolioDocRec& doc, const BCFString& savedName, bool system)
{
    return CollectColumns(doc, [&](const CPortfolioColRec& column) {
        const bool kindMatches = system ? column.kind == kPortfolioKindTradingSystem : ReadsCustomIndicator(column.kind);
        return kindMatches && column.strings[0].IsEqual(savedName, false);
    });
}

uint64_t PortfolioColumnsMissingDocument(const CPortfolioDocRec& doc, const std::filesystem::path& customIndicators,
                                         const std::filesystem::path& tradingSystems)
{
    return CollectColumns(doc, [&](const CPortfolioColRec& column) {
        const bool system = column.kind == kPortfolioKindTradingSystem;
        // Kinds that name no document leave here, before the search of the folder tree.
        if (!system && !ReadsCustomIndicator(column.kind))
            return false;
        std::filesystem::path found;
        // Only success or failure counts and the path found is dropped. The search runs for each
        // such column, even when two name the same document.
        return !FindFileInFolderTree(system ? tradingSystems : customIndicators, column.strings[0],
                                     system ? kTradingSystemFileType : kCustomIndicatorFileType, found);
    });
}

uint64_t PortfolioColumnsUsingHolidays(const CPortfolioDocRec& doc,
                                       const std::function<bool(const BCFString&)>& calendarExists)
{
    return CollectColumns(doc, [&](const CPortfolioColRec& column) {
        if (column.kind == kPortfolioKindAudit)
            return calendarExists(column.strings[0]);
        // With the flag off the calendar is not even asked for, as it cannot alter the count of
        // days.
        if (column.kind == kPortfolioKindDaysOwned)
            return column.flags[0] != 0 && calendarExists(column.strings[0]);
        return false;
    });
}

uint64_t PortfolioColumnsUsingToday(const CPortfolioDocRec& doc)
{
    return CollectColumns(doc, [](const CPortfolioColRec& column) { return column.kind == kPortfolioKindDaysOwned; });
}

int32_t PortfolioCustomTradeLabel(const CPortfolioColRec& column)
{
    if (column.kind != kPortfolioKindTradeData)
        return -1;
    const int32_t field = column.ints[0];
    // Field 23 lies between the two runs and has no label here, so it ends at -1.
    if (field >= 17 && field <= 22)
        return field - 17;
    if (field == 24 || field == 25)
        return field - 16;
    return -1;
}

uint64_t PortfolioColumnsRetitledByLabels(const CPortfolioDocRec& doc, const CPortfolioTradeDataLabels& before,
                                          const CPortfolioTradeDataLabels& after)
{
    return CollectColumns(doc, [&](const CPortfolioColRec& column) {
        const int32_t label = PortfolioCustomTradeLabel(column);
        // The test for -1 must come first: cast to size_t it would index far outside the labels.
        return label >= 0 && !before[size_t(label)].IsEqual(after[size_t(label)], false);
    });
}
} // namespace vexil
