/*
 * Checks a list control, first through its plain geometry functions and then as a live list with a
 * Qt view. The geometry tests cover column widths, column pages and the choice of rows. The live
 * tests fill the list, act on it through its own calls or through Qt events, and read the outcome
 * from the list, its view or the recorder of reports to the window. Where the reports of one
 * action matter, the recorder is emptied just before it.
 */
#include "ui/BBrowser.h"

#include "tests/ui/BrowserTestSupport.h"
#include "ui/BrowserGeometry.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QScrollBar>

namespace vexil::test {
namespace {

using Pages = std::vector<std::pair<uint32_t, uint32_t>>;

TEST(BrowserGeometry, ColumnFitting)
{
    struct Case
    {
        const char* name;
        std::vector<BrowserColumnSpan> columns;
        int32_t target;
        std::vector<int32_t> widths;
    };
    // Each column gives its width, least and greatest width; where the last two are equal it is
    // fixed. A fixed 80 leaves 300 - 80 = 220 for the first column, and a limit of 150 leaves the
    // total short of the target. In the shrinking case 80 must go: the first column can give 10
    // and stops at 90, so the second gives 70 and ends at 30.
    const Case cases[] = {
        {"one resizable column takes the whole difference", {{100, 50, 500}, {80, 80, 80}}, 300, {220, 80}},
        {"within its bounds", {{100, 50, 150}, {80, 80, 80}}, 300, {150, 80}},
        {"all fixed: nothing changes", {{100, 100, 100}, {80, 80, 80}}, 300, {100, 80}},
        // 100 * 50 / 300 = 16 and 200 * 50 / 300 = 33; the unit left goes to the first.
        {"proportional, remainder in column order", {{100, 10, 900}, {200, 10, 900}}, 350, {117, 233}},
        {"shrinking stops at the minimum, the next column gives the rest",
         {{100, 90, 200}, {100, 10, 200}}, 120, {90, 30}},
        {"no columns", {}, 300, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitColumnWidths(c.columns, c.target), c.widths) << c.name;
}

TEST(BrowserGeometry, ColumnPages)
{
    struct Case
    {
        std::vector<int32_t> widths;
        int32_t page;
        Pages pages;
    };
    // A page is a pair of its first and last column, both included. Columns that fill it exactly
    // stay together (100 + 100 = 200), and a column wider than the page gets one of its own.
    const Case cases[] = {
        {{100, 100, 100}, 200, {{0, 1}, {2, 2}}},
        {{300}, 200, {{0, 0}}},
        {{150, 100, 50}, 200, {{0, 0}, {1, 2}}},   // 250 would overflow: the second column starts a page
        {{50, 300, 50}, 200, {{0, 0}, {1, 1}, {2, 2}}},
        {{}, 200, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitColumnsIntoPages(c.widths, c.page), c.pages) << c.widths.size();
}

TEST(BrowserGeometry, RevealJumpAndAdjacentRows)
{
    // Row 1401 starts at 1401 * 18 = 25218, so the jump goes to 22218. One row nearer, no jump is
    // needed.
    EXPECT_EQ(RevealJumpTop(1401, 0, 18), std::optional<int32_t>(1401 * 18 - 3000));
    EXPECT_EQ(RevealJumpTop(1400, 0, 18), std::nullopt);
    // Row 10 starts at 180, and 180 - 3000 would be negative.
    EXPECT_EQ(RevealJumpTop(10, 2000, 18), std::optional<int32_t>(0));   // never above the top

    struct Case
    {
        int32_t current, count;
        bool down, wrap;
        std::optional<int32_t> row;
    };
    const Case cases[] = {
        {0, 1, true, true, std::nullopt},    // one item: nothing moves
        {-1, 5, true, false, 0},             // no selection: first row going down
        {-1, 5, false, false, 4},            // ... and the last going up
        {4, 5, true, true, 0},
        {4, 5, true, false, std::nullopt},
        {0, 5, false, true, 4},
        {0, 5, false, false, std::nullopt},
        {2, 5, false, false, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AdjacentRow(c.current, c.count, c.down, c.wrap), c.row) << c.current << " of " << c.count;
}

class BrowserControlTest : public BrowserFixture
{
};

TEST_F(BrowserControlTest, SelectAdjacentWithAndWithoutWrap)
{
    Fill(1);
    list.SelectItem(1, false);
    // Wrapping from the only item leads back to itself, so the answer is false: the selection has
    // not moved.
    EXPECT_FALSE(list.SelectAdjacent(true, true, false));
    list.RemoveAllItems();

    Fill(4);
    list.SelectItem(4, false);
    EXPECT_FALSE(list.SelectAdjacent(true, false, false));
    EXPECT_EQ(list.GetSelectedItems(), std::vector<DataBrowserItemID>{4});
    EXPECT_TRUE(list.SelectAdjacent(true, true, false));
    EXPECT_EQ(list.GetSelectedItems(), std::vector<DataBrowserItemID>{1});
    EXPECT_TRUE(list.SelectAdjacent(false, true, false));
    EXPECT_EQ(list.GetSelectedItems(), std::vector<DataBrowserItemID>{4});

    const DataBrowserItemID two[] = {2, 3};
    list.SetSelectedItems(2, two, false);
    EXPECT_EQ(list.GetSelectedCount(), 2);
    // A count of 0 clears the selection even though an array is passed.
    list.SetSelectedItems(0, two, false);
    EXPECT_FALSE(list.HasSelection());
}

TEST_F(BrowserControlTest, FarRevealJumpsFirst)
{
    Fill(3000);
    Show();
    const int32_t rowHeight = list.GetRowHeight();
    struct Case
    {
        int32_t row;
        bool jumps;
    };
    for (const Case c : {Case{1401, true}, Case{1400, false}}) {
        // Goes back to the top before the connection is made, so this scroll is not among the
        // recorded ones.
        list.SetScrollPosition(0, 0);
        std::vector<int> tops;
        // Records each scroll in order, because the first value tells a jump towards the row from
        // a direct reveal.
        const auto connection = QObject::connect(view->verticalScrollBar(), &QScrollBar::valueChanged,
                                                 [&tops](int v) { tops.push_back(v); });
        list.RevealItem(list.GetItemID(c.row), 0, false);
        // The lambda refers to tops, which ends with this round of the loop, so the connection
        // must not outlive it.
        QObject::disconnect(connection);
        ASSERT_FALSE(tops.empty()) << c.row;
        EXPECT_EQ(tops.front() == c.row * rowHeight - 3000, c.jumps) << c.row;
        // Either way the row ends up shown.
        EXPECT_LE(int32_t(list.GetScrollTop()), c.row * rowHeight) << c.row;
        EXPECT_GT(int32_t(list.GetScrollTop()) + list.GetVisibleHeight(), c.row * rowHeight) << c.row;
    }
}

// Columns fitted to the list's width show whole inside its frame: nothing is left to
// scroll to sideways, whether the rows need the vertical scroll bar or not.
TEST_F(BrowserControlTest, ColumnsFittedToTheWidthShowWholeInsideTheFrame)
{
    // Columns need room between their least and greatest width, or fitting could not change them.
    // Three of them can fill from 120 to 1200 pixels.
    for (DataBrowserPropertyID id : {kColA, kColB, kColC})
        list.SetColumnWidthRange(id, 40, 400);
    for (const int32_t items : {3, 40})
    {
        SCOPED_TRACE(items);
        list.RemoveAllItems();
        Fill(items);
        Show();
        list.FitColumnsToWidth();
        // Lets Qt carry out layout work it has put off, so that the widths and the scroll range
        // read below are settled.
        QCoreApplication::processEvents();
        EXPECT_EQ(view->header()->length(), view->viewport()->width());
        EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
    }
}

TEST_F(BrowserControlTest, HeaderClicksNearADividerAreConsumed)
{
    Fill(3);
    list.SetHasScrollBars(false, true);
    Show();
    // A header view gets its mouse events through its viewport, so the clicks must be sent there.
    QWidget* header = view->header()->viewport();
    const int y = header->height() / 2;
    struct Case
    {
        int x;
        bool reachesHeader;
    };
    // The first divider lies at 100.
    for (const Case c : {Case{97, false}, Case{103, false}, Case{100, false}, Case{96, true}, Case{104, true}}) {
        // Clicks up to 3 pixels from the divider are consumed, so 97 and 103 are the last on each
        // side and 96 and 104 get through. Emptying the recorder keeps a report of an earlier
        // click from counting.
        recorder.reports.clear();
        QTest::mouseClick(header, Qt::LeftButton, Qt::NoModifier, QPoint(c.x, y));
        // A click that reaches the header sorts by its column and reports the new user state.
        EXPECT_EQ(recorder.Saw(kNotification + kDataBrowserUserStateChanged), c.reachesHeader) << c.x;
    }
}

TEST_F(BrowserControlTest, DropRefusals)
{
    Fill(3);
    QMimeData data;
    struct Case
    {
        const char* name;
        bool acceptDrops;
        bool selfDrops;
        bool startHere;     // the drag started in this list
        bool accepted;
        bool windowAsked;   // 'BrAc' reached the window
    };
    const Case cases[] = {
        {"drops refused at all", false, false, false, false, false},
        {"a drag from elsewhere is the window's choice", true, false, false, true, true},
        {"a self-drop is refused without asking", true, false, true, false, false},
        {"self-drops allowed: the window decides", true, true, true, true, true},
    };
    for (const Case& c : cases) {
        list.SetDeSDFlag(c.acceptDrops);
        list.SetDrSfFlag(c.selfDrops);
        if (c.startHere) {
            // Makes this list the source of the drag, which is how a self-drop is told from a drag
            // that began elsewhere. EndDrag below clears the source again, so the next case starts
            // without one.
            ASSERT_TRUE(view->BeginDrag({1}, data)) << c.name;
        }
        recorder.reports.clear();
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Sent straight to the viewport, the event needs no real drag on the desktop.
        QCoreApplication::sendEvent(view->viewport(), &enter);
        EXPECT_EQ(enter.isAccepted(), c.accepted) << c.name;
        EXPECT_EQ(recorder.Saw(FourCharCode("BrAc")), c.windowAsked) << c.name;
        if (c.startHere)
            view->EndDrag(data, 0);
        EXPECT_EQ(BBrowser::GetDragSource(), nullptr) << c.name;
    }
}

TEST_F(BrowserControlTest, DragStartSkipsCellBackgroundsPerColumn)
{
    Fill(2);
    QMimeData data;
    // When the window adds nothing to the drag, it does not start, and no backgrounds are set to
    // be skipped.
    recorder.addToDrag = false;
    EXPECT_FALSE(view->BeginDrag({1}, data));
    EXPECT_EQ(list.GetLongProperty(FourCharCode("SkpB")), 0);
    recorder.addToDrag = true;
    EXPECT_TRUE(view->BeginDrag({1}, data));
    // One skip for each of the three columns of the single dragged item.
    EXPECT_EQ(list.GetLongProperty(FourCharCode("SkpB")), 3);
    EXPECT_FALSE(list.GetBoolProperty(FourCharCode("NToA")));
    view->EndDrag(data, 0);
    EXPECT_TRUE(recorder.Saw(FourCharCode("BrDP")));
}

TEST_F(BrowserControlTest, CellRequestsOnlyForWindowColumns)
{
    Fill(1);
    recorder.reports.clear();
    DataBrowserItemData cell;
    // The list answers these two properties itself; only a column of the window's own leads to a
    // request, and to exactly one.
    EXPECT_EQ(list.GetItemData(1, kDataBrowserItemIsEditableProperty, &cell), noErr);
    EXPECT_EQ(list.GetItemData(1, 1024, &cell), noErr);
    EXPECT_TRUE(recorder.reports.empty());
    list.GetItemData(1, kColA, &cell);
    EXPECT_EQ(recorder.Kinds(), std::vector<uint32_t>{FourCharCode("BrLk")});
}

TEST_F(BrowserControlTest, StripesContinueBelowTheLastRow)
{
    Fill(3);
    list.SetRowColor(RGBColor{0xFFFF, 0, 0});
    Show();
    // The viewport leaves out the header, so row n starts at n * h. The points read lie half a row
    // lower, away from the row's edges.
    const QImage image = view->viewport()->grab().toImage();
    const int h = list.GetRowHeight();
    // Rows 0 to 2 hold items; below them the odd rows are striped, the even ones are not.
    EXPECT_EQ(image.pixelColor(50, 3 * h + h / 2), QColor(Qt::red));
    EXPECT_NE(image.pixelColor(50, 4 * h + h / 2), QColor(Qt::red));
}

TEST_F(BrowserControlTest, SavedLayoutRoundTrip)
{
    list.SetColumnPosition(kColC, 0);
    list.SetNamedColumnWidth(kColB, 140);
    list.SetSortProperty(kColB);
    list.SetSortOrder(false);
    const PrefValue state = list.GetUserState();
    // One direction for each column in its shown order: B, the sort column, has 2 for decreasing
    // and the others have 1.
    EXPECT_EQ(list.GetSavedSortDirections(), (std::vector<int32_t>{1, 1, 2}));   // C, A, B

    // Changes the column order, B's width and the sort column, so that the values read after
    // SetUserState must come from the saved state.
    list.SetColumnPosition(kColA, 0);
    list.SetNamedColumnWidth(kColB, 100);
    list.SetSortProperty(0);
    ASSERT_EQ(list.SetUserState(state), noErr);
    EXPECT_EQ(list.GetColumnProperty(0), kColC);
    EXPECT_EQ(list.GetNamedColumnWidth(kColB), 140);
    EXPECT_EQ(list.GetSortProperty(), kColB);
    EXPECT_EQ(list.GetSortOrder(), kDataBrowserOrderDecreasing);
}

} // namespace
} // namespace vexil::test
