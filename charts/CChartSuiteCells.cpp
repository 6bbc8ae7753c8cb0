// The cells of a chart suite: building and removing charts, layout switches,
// paging and stepping through the contents.
#include "charts/CChartSuite.h"

#include "charts/ChartWindowLayouts.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_set>

namespace {

// Folds an index that went one step past either end to the opposite end; it is no general modulo.
// With 5 contents, 5 becomes 0 and -1 becomes 4, but 7 would also become 0.
int32_t Wrap(int32_t index, int32_t count)
{
    return index < 0 ? count - 1 : (index >= count ? 0 : index);
}

} // namespace

// Tries sources in falling order of preference: the shared template while contents are
// synchronised, else the stored image, else the default template, and at last a plain source. That
// last call stands outside the try, so its exception reaches BuildChartView before a cell is
// added.
std::shared_ptr<ChartSuiteChart> CChartSuite::LoadChart(const CChartWindowContentRec& content)
{
    std::optional<CChartWindowFileRec> rec;
    if (HasFileRec(content.id))
        rec = GetFileRec(content.id);
    std::optional<CChartXAxisRec> xAxis;
    if (rec && rec->hasXAxis && !doc.syncTimeScales)
        xAxis = *rec->xAxis;

    ChartSource source;
    source.content = content;
    source.xAxis = xAxis;
    auto fromDefaultTemplate = [&](bool withTradingSystem, std::optional<CChartXAxisRec> axis) {
        ChartSource defaults;
        defaults.kind = ChartSourceKind::DefaultTemplate;
        defaults.content = content;
        defaults.xAxis = axis;
        defaults.withTradingSystem = withTradingSystem;
        std::shared_ptr<ChartSuiteChart> chart = mHost.MakeChart(defaults);
        // The first chart of a window that brings its own time scale sets the shared one.
        if (chartViews.empty() && chart->HasOwnTimeScale())
            doc.syncXAxis = chart->GetXAxis();
        chart->SetSelection(doc.syncSelectionKind, doc.syncSelectionId);
        return chart;
    };
    // Whatever fails below, the plain source still shows the ticker.
    try
    {
        if (doc.syncContents)
        {
            try
            {
                // Synchronised charts read these same two streams, so each load has to begin at
                // the start, not where the previous one stopped.
                doc.syncTemplateStream.Rewind();
                doc.syncUndoStream.Rewind();
                source.kind = ChartSourceKind::SharedTemplate;
                source.templateStream = &doc.syncTemplateStream;
                source.undo = &doc.syncUndoStream;
                source.image = rec && rec->hasDrawings ? rec->image.get() : nullptr;
                std::shared_ptr<ChartSuiteChart> chart = mHost.MakeChart(source);
                chart->SetSelection(doc.syncSelectionKind, doc.syncSelectionId);
                return chart;
            }
            catch (...)
            {
                // An exception thrown from this handler still lies within the outer try, so a
                // failing default template ends at the plain source too.
                return fromDefaultTemplate(true, std::nullopt);
            }
        }
        if (rec && rec->hasImage)
        {
            source.kind = ChartSourceKind::StoredImage;
            source.image = rec->image.get();
            source.undo = rec->undo.get();
            return mHost.MakeChart(source);
        }
        return fromDefaultTemplate(false, xAxis);
    }
    catch (...)
    {
    }
    ChartSource plain;
    plain.content = content;
    plain.xAxis = xAxis;
    plain.withTradingSystem = true;
    return mHost.MakeChart(plain);
}

void CChartSuite::BuildChartView(const CChartWindowContentRec& content, int32_t cell)
{
    // LoadChart has to run first: for the first chart of an empty window it may set doc.syncXAxis,
    // which is applied next. A cell of -1 or past the end appends; others insert before that cell.
    std::shared_ptr<ChartSuiteChart> chart = LoadChart(content);
    if (doc.syncTimeScales)
        chart->SetXAxis(doc.syncXAxis);
    const CChartWindowChartViewRec shown{std::move(chart), content.id};
    if (cell < 0 || size_t(cell) >= chartViews.size())
        chartViews.push_back(shown);
    else
        chartViews.insert(chartViews.begin() + cell, shown);
}

void CChartSuite::RemoveChartView(int32_t cell, bool store)
{
    if (cell < 0 || size_t(cell) >= chartViews.size())
        return;
    if (store)
        StoreChartState(cell);
    // Keeps the chart alive after its cell is erased, so DisposeChart gets a valid object that
    // chartViews no longer lists.
    const std::shared_ptr<ChartSuiteChart> chart = chartViews[size_t(cell)].view;
    chartViews.erase(chartViews.begin() + cell);
    mHost.DisposeChart(*chart);
}

void CChartSuite::RemoveAllChartViews()
{
    while (!chartViews.empty())
        RemoveChartView(int32_t(chartViews.size()) - 1, true);
}

// Keeps as many charts as the new layout can hold. Going from 2 cells to 4 appends two; going from
// 4 to 2 removes cells 3 and 2, and a current chart of 3 becomes 0. With equal cell counts the
// charts stay untouched.
void CChartSuite::SetLayout(uint32_t code)
{
    if (code == doc.layoutCode)
        return;
    // A layout chosen while zoomed is the user's new choice: nothing is left to revert to.
    doc.zoomedToOne = 0;
    const int32_t n = vexil::GetLayoutCellCount(code);
    doc.layoutCode = code;
    const int32_t m = int32_t(chartViews.size());
    if (m == 0)
    {
        for (int32_t i = 0; i < n; ++i)
            BuildChartView(StepContent(firstContentId, i, true), -1);
    }
    else if (m < n)
    {
        for (const CChartWindowContentRec& content : PickContentsForNewCells(chartViews.back().contentId, n - m))
            BuildChartView(content, -1);
        if (m == 1)
            mHost.CurrentChartChanged();
    }
    else if (m > n)
    {
        for (int32_t i = m - 1; i >= n; --i)
            RemoveChartView(i, true);
        if (doc.currentChart >= n)
            doc.currentChart = 0;
        mHost.CurrentChartChanged();
    }
    mHost.CellsChanged();
}

CChartWindowContentRec CChartSuite::StepContent(int32_t id, int32_t steps, bool forward) const
{
    const auto& contents = doc.contents.items;
    const int32_t count = int32_t(contents.size());
    if (count == 0)
        return {};
    if (count == 1)
        return contents.front();
    int32_t index = ContentIndexOfId(id);
    // A whole number of rounds leads back to the same content.
    for (int32_t s = 0; s < (steps > count ? steps % count + count : steps); ++s)
        index = Wrap(forward ? index + 1 : index - 1, count);
    return index < 0 ? CChartWindowContentRec() : contents[size_t(index)];
}

// Prefers contents not yet shown, walking on from the given id, and repeats contents once the walk
// is back at that id. With ids 0 to 4 in order, 0 and 1 shown, id 1 and count 4, it picks 2, 3 and
// 4, passes 0, meets 1, then resumes after 4 and adds 0.
std::vector<CChartWindowContentRec> CChartSuite::PickContentsForNewCells(int32_t id, int32_t count) const
{
    std::vector<CChartWindowContentRec> picked;
    if (count <= 0)
        return picked;
    const auto& contents = doc.contents.items;
    const int32_t n = int32_t(contents.size());
    if (n <= 1)
        return std::vector<CChartWindowContentRec>(size_t(count), n == 1 ? contents.front() : CChartWindowContentRec());
    std::unordered_set<int32_t> shown;
    for (const CChartWindowChartViewRec& cell : chartViews)
        shown.insert(cell.contentId);
    const int32_t idPosition = ContentIndexOfId(id);
    int32_t position = idPosition;
    int32_t roundStart = idPosition;
    int32_t walked = 0;
    bool skipping = true;
    picked.reserve(size_t(count));
    while (int32_t(picked.size()) < count)
    {
        position = Wrap(position + 1, n);
        if (!skipping)
        {
            picked.push_back(contents[size_t(position)]);
            continue;
        }
        ++walked;
        // Skipping shown contents ends at the given content, or after a whole round
        // without a free one (the id is not in the list and every content is shown).
        if (position == idPosition)
        {
            skipping = false;
            // Plain filling goes on after the last picked content, or after the given id when
            // nothing was picked, so the new cells keep list order.
            position = roundStart;
        }
        else if (shown.count(contents[size_t(position)].id) == 0)
        {
            picked.push_back(contents[size_t(position)]);
            roundStart = position;
            walked = 0;
        }
        else if (walked >= n)
        {
            skipping = false;
            position = roundStart;
        }
    }
    return picked;
}

// Removes before it builds, and the same index still fits: replacing cell 2 of 3 leaves two
// charts, so BuildChartView appends, which is cell 2 again. A one-cell window is empty while the
// new chart loads, so that chart can set the shared time axis.
void CChartSuite::ReplaceChartContent(int32_t cell, const CChartWindowContentRec& content)
{
    if (cell < 0 || size_t(cell) >= chartViews.size() || chartViews[size_t(cell)].contentId == content.id)
        return;
    RemoveChartView(cell, true);
    BuildChartView(content, cell);
    mHost.CurrentChartChanged();
    mHost.CellsChanged();
}

void CChartSuite::ShowContentInCurrentChart(const CChartWindowContentRec& content)
{
    ReplaceChartContent(doc.currentChart, content);
}

void CChartSuite::StepCurrentContent(bool forward)
{
    if (doc.currentChart < 0 || size_t(doc.currentChart) >= chartViews.size())
        return;
    ShowContentInCurrentChart(StepContent(chartViews[size_t(doc.currentChart)].contentId, 1, forward));
    SetCurrentChart(doc.currentChart);
}

// Adds at one end, then drops at the other, so the cell count holds. Cells showing 3, 4, 5 become
// 4, 5, 6 going forward, while the current index stays.
void CChartSuite::ScrollContents(bool forward)
{
    if (chartViews.empty())
        return;
    if (forward)
    {
        BuildChartView(StepContent(chartViews.back().contentId, 1, true), -1);
        RemoveChartView(0, true);
    }
    else
    {
        BuildChartView(StepContent(chartViews.front().contentId, 1, false), 0);
        RemoveChartView(int32_t(chartViews.size()) - 1, true);
    }
    SetCurrentChart(doc.currentChart);
    mHost.CellsChanged();
}

// The cell count has to be taken before the charts go. They are all stored before the first new
// one loads; the anchor lands in cell 0.
void CChartSuite::FillCellsFrom(int32_t anchorId)
{
    const int32_t n = int32_t(chartViews.size());
    RemoveAllChartViews();
    for (int32_t i = 0; i < n; ++i)
        BuildChartView(StepContent(anchorId, i, true), -1);
}

void CChartSuite::PageContents(bool forward)
{
    const int32_t n = int32_t(chartViews.size());
    if (n == 1)
        ScrollContents(forward);
    if (n <= 1 || doc.currentChart < 0 || doc.currentChart >= n)
        return;
    // The current cell stays and its content moves by n. With 4 cells showing contents 0 to 3 of
    // 10 and cell 1 current, 1 goes to 5, one step back gives anchor 4, and the cells show 4 to 7.
    const CChartWindowContentRec next = StepContent(chartViews[size_t(doc.currentChart)].contentId, n, forward);
    FillCellsFrom(StepContent(next.id, doc.currentChart, false).id);
    SetCurrentChart(doc.currentChart);
    mHost.CellsChanged();
}

// Leaves the current cell's content in place and lays its neighbours around it: content 7 in cell
// 2 of 4 gives 5, 6, 7, 8.
void CChartSuite::RefillCellsAroundCurrent()
{
    const int32_t n = int32_t(chartViews.size());
    if (n > 1 && doc.currentChart >= 0 && doc.currentChart < n)
        FillCellsFrom(StepContent(chartViews[size_t(doc.currentChart)].contentId, doc.currentChart, false).id);
    SetCurrentChart(doc.currentChart);
    mHost.CellsChanged();
}

void CChartSuite::ShowFirstOrLastContent(bool first)
{
    if (doc.contents.items.empty() || chartViews.empty())
        return;
    // The matching edge cell makes the refill show the first or last page: with 10 contents and 4
    // cells, the last content goes in cell 3 and the cells show 6 to 9.
    doc.currentChart = first ? 0 : int32_t(chartViews.size()) - 1;
    ShowContentInCurrentChart(first ? doc.contents.items.front() : doc.contents.items.back());
    RefillCellsAroundCurrent();
}

void CChartSuite::MoveCurrentChart(bool forward)
{
    const int32_t n = int32_t(chartViews.size());
    if (n < 2 || doc.currentChart < 0 || doc.currentChart >= n)
        return;
    const int32_t target = Wrap(doc.currentChart + (forward ? 1 : -1), n);
    std::swap(chartViews[size_t(doc.currentChart)], chartViews[size_t(target)]);
    SetCurrentChart(target);
    mHost.CellsChanged();
}

void CChartSuite::CycleCurrentChart(bool backward)
{
    const int32_t n = int32_t(chartViews.size());
    if (n < 2)
        return;
    const int32_t target = Wrap(doc.currentChart + (backward ? -1 : 1), n);
    if (target != doc.currentChart)
        SetCurrentChart(target);
}

// Has no upper bound check, and announces an unchanged index too, which callers need after
// replacing what that cell shows.
void CChartSuite::SetCurrentChart(int32_t index)
{
    if (index < 0)
        return;
    doc.currentChart = index;
    mHost.CurrentChartChanged();
}

int32_t CChartSuite::WheelScrollSteps(int32_t delta, bool horizontal, bool anyModifier)
{
    if (!horizontal)
        return 0;
    // Widening first lets the lowest int32_t be negated and multiplied by 5 without overflow; the
    // clamp keeps the later negation in range. A delta of 3 gives -15, or -3 with a modifier.
    const int64_t notches = std::llabs(int64_t(delta)) * (anyModifier ? 1 : 5);
    const int32_t steps = int32_t(std::min<int64_t>(notches, INT32_MAX));
    return delta > 0 ? -steps : steps;
}
