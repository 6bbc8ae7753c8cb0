/*
 * Keeps a chart window's content list in step with its source, and the stored chart states and
 * shown cells in step with that list. States and cells refer to contents by id, but refilling the
 * list replaces the contents, so RebuildContents carries the links over by ticker. The SetUp
 * methods choose the navigator mode (1 database, 2 or 4 portfolio, 3 custom list), rebuild, and
 * only then look up the first content's id. Later database changes enter through
 * CheckQuoteDatabaseChanges and reach the same rebuild through ReloadContents, which also tells
 * the host.
 */
#include "charts/CChartSuite.h"

#include "foundation/Clock.h"
#include "quotes/CSecurityType.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

namespace {

// Content indexes ordered by ticker, equal tickers in list order, so the first of
// an equal run is the first such content of the list.
std::vector<int32_t> IndexesByTicker(const std::vector<CChartWindowContentRec>& contents)
{
    // Indexes are sorted instead of the contents, so the list keeps its own order.
    std::vector<int32_t> order(contents.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        return contents[size_t(a)].ticker < contents[size_t(b)].ticker;
    });
    return order;
}

// The start of the run of `ticker` in order.
std::vector<int32_t>::const_iterator FirstWithTicker(const std::vector<int32_t>& order,
                                                     const std::vector<CChartWindowContentRec>& contents,
                                                     const CTickerID& ticker)
{
    // Relies on order being sorted by the same comparison. With no such ticker the result is the
    // next larger one or the end, so callers must test both before using it.
    return std::lower_bound(order.begin(), order.end(), ticker, [&](int32_t index, const CTickerID& t) {
        return contents[size_t(index)].ticker < t;
    });
}

} // namespace

ChartActionSync GetChartActionSync(uint32_t actionCode)
{
    static constexpr OSType kDrawingActions[] = {FourCharCode("LSAd"), FourCharCode("LSEd"), FourCharCode("LSRm"),
                                                 FourCharCode("TxtA"), FourCharCode("TxTE"), FourCharCode("TxtR")};
    if (std::find(std::begin(kDrawingActions), std::end(kDrawingActions), actionCode) != std::end(kDrawingActions))
        return ChartActionSync::DropFromSharedHistory;
    if (actionCode == FourCharCode("Tmpl") || actionCode == FourCharCode("XAxs"))
        return ChartActionSync::ShareContentAndAxis;
    // Codes not listed above are shared, so a new drawing action has to join kDrawingActions to
    // stay with its own chart.
    return ChartActionSync::ShareContent;
}

CChartSuite::CChartSuite(ChartSuiteHost& host) : mHost(host) {}

void CChartSuite::SetUpForTicker(const CTickerID& ticker, int16_t typeFilter, int32_t preferredMode,
                                 int16_t preferredSecType)
{
    doc.navigatorMode = preferredMode;
    doc.navigatorSecType = preferredSecType;
    if (doc.navigatorMode == 3)
    {
        doc.contents.items.clear();
        AppendContent(ticker);
    }
    else
    {
        // A preference other than 3 becomes 1, so a preferred 2 or 4 still opens the database
        // list. The preferred security type is replaced here as well; it survives only in mode 3.
        doc.navigatorMode = 1;
        doc.navigatorSecType = typeFilter == -1 ? ticker.GetSecType() : CSecurityType::MakeSecType(typeFilter);
    }
    doc.layoutCode = 0;
    RebuildContents();
    // Looked up after the rebuild, because the rebuild may create the contents and set their ids.
    firstContentId = GetContentForTicker(ticker).id;
}

void CChartSuite::SetUpForPortfolio(const CTickerID& ticker, int32_t row)
{
    doc.layoutCode = 0;
    doc.navigatorMode = 4;
    RebuildContents();
    const auto& contents = doc.contents.items;
    // The row tells apart two rows with the same ticker. It counts only while it is in range and
    // still holds that ticker, as the portfolio may have changed since the row was noted.
    if (row >= 0 && size_t(row) < contents.size() && contents[size_t(row)].ticker == ticker)
    {
        firstContentId = contents[size_t(row)].id;
        portfolioRow = row;
    }
    else
    {
        firstContentId = GetContentForTicker(ticker).id;
        portfolioRow = -1;
    }
    // A ticker that is not in the list gives the empty record, whose id may be negative; 0 is the
    // lowest value kept.
    firstContentId = std::max(firstContentId, 0);
}

void CChartSuite::SetUpForSystemTest(const CTickerID& ticker, const std::vector<CTickerID>& tickers)
{
    doc.layoutCode = 0;
    doc.navigatorMode = 3;
    for (const CTickerID& t : tickers)
        AppendContent(t);
    // Renaming comes before pruning, since a renamed ticker may no longer be listed under its old
    // name and would be dropped. Both run silently because one rebuild follows.
    ApplyTickerChanges(true);
    RemoveDeletedTickers(true);
    RebuildContents();
    firstContentId = GetContentForTicker(ticker).id;
}

CChartSuite::~CChartSuite() = default;

// Works in four steps: note the ticker behind each state and cell, refill or sort the list, hand
// the states to contents with the same ticker, then repair the cells whose id is gone. The order
// matters, because the cells are checked against ids that the third step may have changed.
void CChartSuite::RebuildContents()
{
    std::vector<CChartWindowContentRec>& contents = doc.contents.items;

    // Tickers of the stored states and of the shown charts, by the list as it was.
    std::unordered_map<int32_t, int32_t> indexOfId;
    indexOfId.reserve(contents.size());
    for (size_t i = 0; i < contents.size(); ++i)
        indexOfId.emplace(contents[i].id, int32_t(i));
    // States and cells hold only ids, so their tickers must be read before the list is refilled.
    // An unknown id gives an empty ticker, which matches nothing below.
    auto tickerOfId = [&](int32_t id) {
        const auto found = indexOfId.find(id);
        return found == indexOfId.end() ? CTickerID() : contents[size_t(found->second)].ticker;
    };
    std::vector<CTickerID> recTickers;
    recTickers.reserve(doc.fileRecs.items.size());
    for (const CChartWindowFileRec& rec : doc.fileRecs.items)
        recTickers.push_back(tickerOfId(rec.contentId));
    std::vector<CTickerID> shownTickers;
    for (const CChartWindowChartViewRec& cell : chartViews)
        shownTickers.push_back(tickerOfId(cell.contentId));
    // The states are taken out and only matched ones go back in, so a state whose ticker has left
    // the list is dropped.
    std::vector<CChartWindowFileRec> oldRecs = std::move(doc.fileRecs.items);
    doc.fileRecs.items.clear();

    std::vector<CTickerID> tickers;
    switch (doc.navigatorMode)
    {
    case 1:
        mHost.GetDatabaseTickers(doc.navigatorSecType, tickers);
        break;
    case 2:
    case 4:
        mHost.GetPortfolioTickers(doc, tickers);
        break;
    case 3:
        // A custom list has no outside source: its contents are sorted in place and keep their
        // names, while the other modes build new ones.
        std::stable_sort(contents.begin(), contents.end());
        break;
    default:
        break;
    }
    if (doc.navigatorMode == 1 || doc.navigatorMode == 2 || doc.navigatorMode == 4)
    {
        contents.clear();
        contents.reserve(tickers.size());
        for (const CTickerID& ticker : tickers)
            contents.emplace_back(ticker);
    }

    // Each stored state goes to one content of its ticker that has none yet.
    const std::vector<int32_t> order = IndexesByTicker(contents);
    // Holds the index of the old state given to each content, or -1. With contents A, B, A and two
    // states for A, the first state goes to index 0 and the second to index 2; a third would find
    // no free content and be lost.
    std::vector<int32_t> matched(contents.size(), -1);
    for (size_t r = 0; r < oldRecs.size(); ++r)
    {
        if (recTickers[r].IsEmpty())
            continue;
        for (auto k = FirstWithTicker(order, contents, recTickers[r]);
             k != order.end() && contents[size_t(*k)].ticker == recTickers[r]; ++k)
            if (matched[size_t(*k)] < 0)
            {
                matched[size_t(*k)] = int32_t(r);
                break;
            }
    }
    for (size_t i = 0; i < contents.size(); ++i)
        if (matched[i] >= 0)
        {
            CChartWindowFileRec& rec = oldRecs[size_t(matched[i])];
            // The content takes over the state's id, so lookups by id, and a cell showing that id,
            // still find it.
            contents[i].id = rec.contentId;
            doc.fileRecs.Insert(rec);
        }

    // Shown charts keep their view when their content survives by id or by ticker;
    // the others take the contents after the navigator's anchor in turn.
    std::unordered_set<int32_t> ids;
    ids.reserve(contents.size());
    for (const CChartWindowContentRec& content : contents)
        ids.insert(content.id);
    const int32_t anchor = mHost.GetAnchorRowId();
    // With anchor 5, start is 3 and the first cell to be replaced takes index 4, the next one
    // index 5. Anchor 1 or no anchor begins at index 0, and running past the end wraps to 0.
    int32_t start = anchor > 0 ? anchor - 2 : -1;
    for (size_t c = 0; c < chartViews.size(); ++c)
    {
        if (ids.count(chartViews[c].contentId) != 0)
            continue;
        const CTickerID& ticker = shownTickers[c];
        const auto k = ticker.IsEmpty() ? order.end() : FirstWithTicker(order, contents, ticker);
        if (k != order.end() && contents[size_t(*k)].ticker == ticker)
        {
            // The chart itself is untouched and only its id is updated. Among equal tickers the
            // first content is taken.
            chartViews[c].contentId = contents[size_t(*k)].id;
            continue;
        }
        ++start;
        if (start < 0 || size_t(start) >= contents.size())
            start = 0;
        // With an empty list the cell is given an empty record, so no index is read.
        ReplaceChartContent(int32_t(c), contents.empty() ? CChartWindowContentRec() : contents[size_t(start)]);
    }
    RebuildContentNames();
}

void CChartSuite::RebuildContentNames()
{
    doc.contentNames.items.clear();
    doc.contentNames.items.reserve(doc.contents.items.size());
    for (const CChartWindowContentRec& content : doc.contents.items)
        doc.contentNames.items.push_back(content.name);
}

void CChartSuite::ReloadContents()
{
    RebuildContents();
    mHost.ContentsChanged();
}

int32_t CChartSuite::FindContentByTicker(const CTickerID& ticker) const
{
    const auto& contents = doc.contents.items;
    for (size_t i = 0; i < contents.size(); ++i)
        if (contents[i].ticker == ticker)
            return int32_t(i);
    return -1;
}

CChartWindowContentRec CChartSuite::GetContentForTicker(const CTickerID& ticker) const
{
    const int32_t index = FindContentByTicker(ticker);
    return index < 0 ? CChartWindowContentRec() : doc.contents.items[size_t(index)];
}

int32_t CChartSuite::ContentIndexOfId(int32_t id) const
{
    const auto& contents = doc.contents.items;
    for (size_t i = 0; i < contents.size(); ++i)
        if (contents[i].id == id)
            return int32_t(i);
    return -1;
}

CChartWindowContentRec CChartSuite::FindContentById(int32_t id) const
{
    const int32_t index = ContentIndexOfId(id);
    return index < 0 ? CChartWindowContentRec() : doc.contents.items[size_t(index)];
}

void CChartSuite::AppendContent(const CTickerID& ticker)
{
    // Name and content are appended together to keep both lists parallel.
    doc.contents.items.emplace_back(ticker);
    doc.contentNames.items.push_back(doc.contents.items.back().name);
}

bool CChartSuite::HasFileRec(int32_t contentId) const
{
    return doc.fileRecs.FindItem(CChartWindowFileRec::Probe(contentId)) >= 0;
}

CChartWindowFileRec CChartSuite::GetFileRec(int32_t contentId) const
{
    const int32_t index = doc.fileRecs.FindItem(CChartWindowFileRec::Probe(contentId));
    CChartWindowFileRec rec = index < 0 ? CChartWindowFileRec(contentId) : doc.fileRecs.items[size_t(index)];
    // The blocks are shared with the stored record and may have been left at their end by earlier
    // use, so the caller gets them at the start.
    rec.Rewind();
    return rec;
}

void CChartSuite::StoreChartState(int32_t cell)
{
    // A cell with content id -1 shows nothing that a state could be filed under.
    if (cell < 0 || size_t(cell) >= chartViews.size() || chartViews[size_t(cell)].contentId == -1)
        return;
    const CChartWindowChartViewRec& shown = chartViews[size_t(cell)];
    const ChartSuiteChart& chart = *shown.view;
    CChartWindowFileRec rec(shown.contentId);
    *rec.xAxis = chart.GetXAxis();
    rec.hasXAxis = 1;
    const bool hasUndo = chart.HasUndoActions();
    // A chart without undo actions normally leaves just its axis. When contents are not
    // synchronised, an existing record also makes the image and history be written again, so that
    // the new record does not lack them.
    if (hasUndo || (!doc.syncContents && HasFileRec(shown.contentId)))
    {
        chart.WriteImage(*rec.image);
        chart.WriteUndoHistory(*rec.undo);
        rec.hasImage = 1;
        // With synchronised contents the flag is set whether or not the chart has drawings.
        rec.hasDrawings = doc.syncContents ? 1 : uint8_t(chart.HasDrawings());
    }
    doc.fileRecs.Insert(rec);
    // There is one shared axis, so after StoreAllChartStates it is that of the last cell stored.
    if (doc.syncTimeScales)
        doc.syncXAxis = chart.GetXAxis();
}

void CChartSuite::StoreAllChartStates()
{
    for (size_t c = 0; c < chartViews.size(); ++c)
        StoreChartState(int32_t(c));
}

// The bits can be combined and each is handled on its own: in a database list, 3 reloads once for
// the created files and once for the deleted ones.
void CChartSuite::CheckQuoteDatabaseChanges(int32_t changeBits)
{
    if ((changeBits & vexil::kChangeQuoteFileCreated) != 0 && doc.navigatorMode != 3)
        ReloadContents();
    if ((changeBits & vexil::kChangeQuoteFileDeleted) != 0)
        RemoveDeletedTickers(false);
    if ((changeBits & vexil::kChangeTickerChanged) != 0)
        ApplyTickerChanges(false);
}

void CChartSuite::RemoveDeletedTickers(bool silent)
{
    // Other lists come from their source, so a reload drops the deleted tickers without any
    // erasing here.
    if (doc.navigatorMode != 3)
    {
        if (!silent)
            ReloadContents();
        return;
    }
    auto& contents = doc.contents.items;
    const size_t before = contents.size();
    std::erase_if(contents, [&](const CChartWindowContentRec& c) { return !mHost.IsTickerListed(c.ticker); });
    // A custom list is reloaded only if something was erased, which spares the charts and the host
    // needless work.
    if (contents.size() != before && !silent)
        ReloadContents();
}

void CChartSuite::ApplyTickerChanges(bool silent)
{
    CTickerChangeList changes;
    // Fetched before the check time moves on, or the changes since the last check would be
    // skipped.
    mHost.GetTickerChangesSince(doc.lastTickerChangeCheck, changes);
    // A clock set back never makes the suite look at old changes again.
    doc.lastTickerChangeCheck = std::max(doc.lastTickerChangeCheck, vexil::GetClock().NowSeconds());
    if (changes.empty())
        return;
    // Finds a change by its old ticker. The pointer leads into changes, which must stay unmodified
    // while it is in use.
    auto changeOf = [&](const CTickerID& ticker) -> const QuotesDBTickerChangeRec* {
        QuotesDBTickerChangeRec probe;
        probe.oldTicker = ticker;
        const int32_t index = changes.FindItem(probe);
        return index < 0 ? nullptr : &changes.items[size_t(index)];
    };
    if (!silent)
        for (CChartWindowChartViewRec& cell : chartViews)
            if (const auto* change = changeOf(cell.view->GetTicker()))
                cell.view->ChangeTicker(change->newTicker);
    for (CChartWindowContentRec& content : doc.contents.items)
        if (const auto* change = changeOf(content.ticker))
        {
            // The name follows only while it is still the old symbol. A content named OLD becomes
            // NEW when OLD changes to NEW, but one with a name of its own keeps it.
            if (content.name == change->oldTicker.GetTicker())
                content.name = change->newTicker.GetTicker();
            content.ticker = change->newTicker;
        }
    // The reload comes after the renaming because RebuildContents reads the tickers of states and
    // cells from this list; with the old tickers they would not match a source that already has
    // the new ones.
    if (!silent)
        ReloadContents();
}
