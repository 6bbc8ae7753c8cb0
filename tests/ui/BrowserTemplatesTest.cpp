/*
 * Covers the typed list templates, from the plain functions that plan and compare to lists on a
 * live view. TVectorBrowser shows a vector held by the caller, with each id being the position
 * plus one, and follows its size when Refresh is called. TBrowser owns its records: AddRecords
 * takes them over and returns the ids by which they are later found or removed. Both look records
 * up with the record type's own comparison, so equal keys are the recurring edge case. The last
 * test carries a column layout through a stream into a second list.
 */
#include "ui/BrowserRecordSupport.h"

#include "foundation/BVectorStream.h"
#include "foundation/PropertyListStream.h"
#include "tests/ui/BrowserTestSupport.h"
#include "ui/TBrowser.h"
#include "ui/TVectorBrowser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace vexil::test {

TEST(BrowserRecordSupportTest, RefreshPlans)
{
    struct Case
    {
        int32_t current, wanted;
        bool clear, removeAll, adding;
        uint32_t first, last;
    };
    // The range is inclusive, and 1 to 0 means empty. Going from 10 to 7 removes 8 to 10, going
    // from 7 to 10 adds the same ids. Emptying the list sets removeAll and leaves the range empty.
    // A negative current size counts as 0.
    const Case cases[] = {
        {10, 7, true, false, false, 8, 10}, // shrinking drops the highest ids
        {7, 10, true, false, true, 8, 10},
        {0, 3, true, false, true, 1, 3},
        {3, 0, true, true, false, 1, 0},
        {5, 5, false, false, false, 1, 0}, // an unchanged size only redraws
        {-4, 0, false, false, false, 1, 0},
    };
    for (const Case& c : cases)
    {
        const BrowserRefreshPlan plan = PlanBrowserRefresh(c.current, c.wanted);
        EXPECT_EQ(plan.clearSelection, c.clear) << c.current << " -> " << c.wanted;
        EXPECT_EQ(plan.removeAll, c.removeAll) << c.current << " -> " << c.wanted;
        EXPECT_EQ(plan.adding, c.adding) << c.current << " -> " << c.wanted;
        EXPECT_EQ(plan.firstID, c.first) << c.current << " -> " << c.wanted;
        EXPECT_EQ(plan.lastID, c.last) << c.current << " -> " << c.wanted;
    }
    // A last id below the first gives no ids, so the empty range of a plan can be passed on
    // without a special case.
    EXPECT_EQ(SerialItemIDs(8, 10), (std::vector<uint32_t>{8, 9, 10}));
    EXPECT_TRUE(SerialItemIDs(1, 0).empty());
}

TEST(BrowserRecordSupportTest, SortedLookupThreshold)
{
    struct Case
    {
        int32_t elements, records;
        bool sorted;
    };
    // The cases fit a sorted lookup for more than 200 elements and more records than a tenth of
    // them: 31 of 300 is sorted, 30 is not, and 200 elements never are, even with 150 records.
    const Case cases[] = {{300, 31, true}, {300, 30, false}, {200, 150, false}, {201, 21, true}, {201, 20, false}};
    for (const Case& c : cases)
        EXPECT_EQ(UseSortedRecordLookup(c.elements, c.records), c.sorted) << c.elements << ", " << c.records;
}

TEST(BrowserRecordSupportTest, VectorRowsCompareByPosition)
{
    constexpr uint32_t kColumn = 0x434F4C41; // 'COLA'
    struct Case
    {
        uint32_t column;
        int32_t storedOrder;
        bool threeBeforeFive;
    };
    // With a column, stored order 2 puts row 5 first, while 1 and 0 keep the order of positions.
    // With column 0, orders 1 and 2 work the other way round.
    const Case cases[] = {{kColumn, 2, false}, {kColumn, 1, true}, {kColumn, 0, true}, {0, 1, false}, {0, 2, true}};
    for (const Case& c : cases)
        EXPECT_EQ(VectorRowPrecedes(3, 5, c.column, c.storedOrder), c.threeBeforeFive) << c.column << "/" << c.storedOrder;
}

// ---- The templates on a live list

namespace {

// A record ordered and matched by its key alone; tag tells equal keys apart.
struct Row
{
    int32_t key = 0;
    int32_t tag = 0;
    bool operator==(const Row& other) const { return key == other.key; }
    bool operator<(const Row& other) const { return key < other.key; }
};

// A record that counts the live copies, to see which ones the list destroyed.
struct Counted
{
    static inline int live = 0;
    int32_t key = 0;
    explicit Counted(int32_t k) : key(k) { ++live; }
    // Copies count as well. No move constructor is declared, so a move ends up here too and the
    // count stays equal to the objects alive.
    Counted(const Counted& other) : key(other.key) { ++live; }
    // Assignment creates no object, so the count must not change.
    Counted& operator=(const Counted&) = default;
    ~Counted() { --live; }
    bool operator==(const Counted& other) const { return key == other.key; }
    bool operator<(const Counted& other) const { return key < other.key; }
};

// Puts a list of the given type on the base fixture's view, so the columns set up there serve the
// typed list too.
template <class List>
class TemplateFixture : public vexil::test::BrowserFixture
{
protected:
    void SetUp() override
    {
        BrowserFixture::SetUp();
        typed.Attach(view);
        typed.SetUpUnfiltered(kTextUnlimitedLength, true, kClickActivationHandle);
        // Points the recorder at the typed list instead of the base fixture's own.
        recorder.list = &typed;
    }

    List typed;
};

using VectorListTest = TemplateFixture<TVectorBrowser<Row>>;
using RecordListTest = TemplateFixture<TBrowser<Counted>>;

std::vector<DataBrowserItemID> Ids(std::initializer_list<DataBrowserItemID> ids) { return ids; }

// For comparing selections where the order of the ids does not matter.
std::vector<DataBrowserItemID> Sorted(std::vector<DataBrowserItemID> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

TEST_F(VectorListTest, RefreshFollowsTheVectorSize)
{
    BVector<Row> rows(1);
    for (int32_t k = 0; k < 10; ++k)
        rows.push_back({k, k});
    // The list reads the vector through this pointer: the later resize and clear show up after a
    // Refresh, with no second call here.
    typed.SetShownVector(&rows);
    typed.Refresh();
    EXPECT_EQ(typed.GetItemCount(), 10);

    typed.SelectItem(3, false);
    typed.Refresh();
    EXPECT_EQ(typed.GetSelectedItems(), Ids({3})) << "an unchanged size keeps the selection";

    typed.SelectItem(5, false);
    // Row 5 survives the shrinking, yet the selection is cleared, because a change of size drops
    // it as a whole.
    rows.resize(7);
    typed.Refresh();
    EXPECT_EQ(typed.GetItems(), Ids({1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(typed.GetSelectedCount(), 0);

    rows.clear();
    typed.Refresh();
    EXPECT_EQ(typed.GetItemCount(), 0);
}

TEST_F(VectorListTest, SelectingEqualRecordsDependsOnTheLookup)
{
    // 300 elements; keys 0 ... 149 twice each (ids k + 1 and k + 151).
    BVector<Row> rows(1);
    for (int32_t k = 0; k < 300; ++k)
        rows.push_back({k % 150, k});
    typed.SetShownVector(&rows);
    typed.Refresh();

    // A tenth of 300 is 30, so 30 records are looked up one by one and 31 take the sorted way.
    for (int32_t count : {30, 31})
    {
        BVector<Row> wanted(1);
        // Keys run downwards, so the order of the ids tells which lookup was used. The tag of -1
        // matches no element and must not matter.
        for (int32_t k = count - 1; k >= 0; --k)
            wanted.push_back({k, -1});
        BVector<uint32_t> ids(1);
        typed.MakeItemIDVectorFromItems(wanted, ids);
        if (count == 30)
        {
            // One by one: the records' order, the first of equal elements only.
            ASSERT_EQ(ids.GetCount(), 30);
            // The first wanted key is 29, whose first element has id 30; the last is key 0 with id
            // 1.
            EXPECT_EQ(ids[0], 30u);
            EXPECT_EQ(ids[29], 1u);
        }
        else
        {
            // Sorted first: vector order, every equal element.
            ASSERT_EQ(ids.GetCount(), 62);
            // 31 keys with two elements each make 62 ids. Index 31 starts the second half with key
            // 0 at position 150, which is id 151.
            EXPECT_EQ(ids[0], 1u);
            EXPECT_EQ(ids[31], 151u);
        }
        typed.SetSelectionFromItemsVector(wanted, false);
        EXPECT_EQ(typed.GetSelectedCount(), ids.GetCount());
    }
}

TEST_F(VectorListTest, SelectionStateRoundTripAndMissingRecords)
{
    BVector<Row> rows(1);
    for (int32_t k = 0; k < 300; ++k)
        rows.push_back({k, k});
    typed.SetShownVector(&rows);
    typed.Refresh();
    Show();

    typed.SelectItem(5, false);
    // A record that is not found returns 0 and leaves the selection on item 5.
    EXPECT_EQ(typed.FindAndSetSelection(Row{999, 0}, true), 0u);
    EXPECT_EQ(typed.GetSelectedItems(), Ids({5}));
    // Key 41 sits at position 41, so its id is 42.
    EXPECT_EQ(typed.FindAndSetSelection(Row{41, 0}, false), 42u);
    EXPECT_EQ(typed.GetSelectedItems(), Ids({42}));

    const DataBrowserItemID two[] = {2, 7};
    typed.SetSelectedItems(2, two, false);
    TBrowserState<Row> state = typed.GetSelectionState();
    ASSERT_EQ(state.records.GetCount(), 2);
    // Item 0 stands for no item, so this empties the selection that the state is to bring back.
    typed.SelectItem(0, false);
    // Far beyond the end of the list, to see that the position is limited to the largest one
    // possible. The limited value is also written back into the state.
    state.top = 1000000;
    typed.SetSelectionState(state);
    EXPECT_EQ(Sorted(typed.GetSelectedItems()), Ids({2, 7}));
    const uint32_t maxTop = uint32_t(typed.GetMaxScrollTop());
    EXPECT_GT(maxTop, 0u);
    EXPECT_EQ(state.top, maxTop);
    EXPECT_EQ(typed.GetScrollTop(), maxTop);
}

TEST_F(RecordListTest, RecordsAreOwnedByTheList)
{
    // The counter is static and keeps its value between tests, so it starts afresh here.
    Counted::live = 0;
    {
        TBrowser<Counted> other;
        QTreeView* otherView = new BrowserView(&window);
        other.Attach(otherView);
        std::vector<std::unique_ptr<Counted>> records;
        for (int32_t k : {1, 2, 3})
            records.push_back(std::make_unique<Counted>(k));
        other.AddRecords(std::move(records));
        // Handing over the pointers makes no copies, so exactly the three records exist.
        EXPECT_EQ(Counted::live, 3);
    }
    EXPECT_EQ(Counted::live, 0) << "records left in a list go with it";

    std::vector<std::unique_ptr<Counted>> records;
    for (int32_t k : {4, 5, 6, 7})
        records.push_back(std::make_unique<Counted>(k));
    const std::vector<DataBrowserItemID> ids = typed.AddRecords(std::move(records));
    // The 0 in the middle names no item and must be skipped without stopping the removal: keys 4
    // and 6 go, 5 and 7 stay.
    const DataBrowserItemID remove[] = {ids[0], 0, ids[2]};
    typed.RemoveAndDeleteItems(3, remove);
    EXPECT_EQ(Counted::live, 2);
    EXPECT_EQ(typed.GetItems(), Ids({ids[1], ids[3]}));
    EXPECT_EQ(typed.GetRecord(ids[0]), nullptr);

    typed.SelectItem(ids[3], false);
    typed.RemoveAndDeleteAllSelectedItems();
    EXPECT_EQ(Counted::live, 1);
    typed.SelectItem(0, false);
    typed.RemoveAndDeleteAllSelectedItems();
    EXPECT_EQ(Counted::live, 1) << "no selection removes nothing";
}

TEST_F(RecordListTest, RecordOrderFindingAndShownOrder)
{
    std::vector<std::unique_ptr<Counted>> records;
    for (int32_t k : {3, 1, 3, 2})
        records.push_back(std::make_unique<Counted>(k));
    const std::vector<DataBrowserItemID> ids = typed.AddRecords(std::move(records));

    // A window that does not answer 'BrIC' leaves the records' own order.
    EXPECT_TRUE(typed.ItemCompareImp(ids[1], ids[0], kColA));
    EXPECT_FALSE(typed.ItemCompareImp(ids[0], ids[1], kColA));
    EXPECT_TRUE(recorder.Saw(FourCharCode("BrIC")));

    // Two rows have key 3, and the one added first is found.
    EXPECT_EQ(typed.FindItem(Counted(3)), ids[0]);
    EXPECT_EQ(typed.FindItem(Counted(9)), 0u);
    BVector<Counted> wanted(1);
    // Only two rows have key 3: the first two wanted records take them, 9 has none, and the last 3
    // finds no row left.
    for (int32_t k : {3, 3, 9, 3})
        wanted.push_back(Counted(k));
    BVector<uint32_t> found(1);
    typed.MakeItemIDVectorFromItems(wanted, found);
    EXPECT_EQ(found.items, (std::vector<uint32_t>{ids[0], ids[2]})) << "each row is used once";

    typed.SetSortProperty(kColA);
    // The rows were added as 3, 1, 3, 2, so the ascending result can only come from the shown
    // order.
    typed.SelectAll(false);
    std::vector<int32_t> shown;
    for (const Counted& c : typed.GetGUISortedSelectedItemsVector())
        shown.push_back(c.key);
    EXPECT_EQ(shown, (std::vector<int32_t>{1, 2, 3, 3}));
}

TEST_F(RecordListTest, FindAndStartEditWithoutColumnEditsTheFirst)
{
    typed.SetAllColumnsEditable(true);
    Show();
    const DataBrowserItemID id = typed.AddRecord(std::make_unique<Counted>(8));
    // Column 0 names no column, so the edit opens in the first one, on the row whose record equals
    // the key.
    EXPECT_EQ(typed.FindAndStartEdit(Counted(8), 0), id);
    EXPECT_EQ(typed.GetEditingItem(), id);
    EXPECT_EQ(typed.GetEditingColumn(), kColA);
}

TEST_F(RecordListTest, SavedLayoutRoundTrip)
{
    // Width, column order and sort column are all changed, so that each has something to lose on
    // the way.
    typed.SetNamedColumnWidth(kColB, 140);
    typed.SetColumnPosition(kColC, 0);
    typed.SetSortProperty(kColB);
    BVectorStream stream;
    StreamOutPropertyList(stream, std::make_shared<const PrefValue>(typed.GetUserState()));

    // A list made afresh with the same columns takes the layout back.
    BBrowser fresh(new BrowserView(&window));
    for (DataBrowserPropertyID id : {kColA, kColB, kColC})
    {
        DataBrowserListViewColumnDesc desc;
        desc.propertyDesc.propertyID = id;
        fresh.AddColumn(desc, 99);
        // Starts at 100, so the 140 expected for kColB can only come from the saved layout.
        fresh.SetNamedColumnWidth(id, 100);
    }
    fresh.SetUpUnfiltered(kTextUnlimitedLength, true, kClickActivationHandle);
    // Writing left the position at the end of the stream, so reading has to start over from the
    // beginning.
    stream.Rewind();
    const PrefRef read = StreamInPropertyList(stream);
    ASSERT_NE(read, nullptr);
    fresh.SetUserState(*read);
    EXPECT_EQ(fresh.GetNamedColumnWidth(kColB), 140);
    EXPECT_EQ(fresh.GetColumnProperty(0), kColC);
    EXPECT_EQ(fresh.GetSortProperty(), kColB);
    // Compares the whole layout, including the parts not checked one by one above.
    EXPECT_EQ(fresh.GetUserState(), typed.GetUserState());
}

} // namespace vexil::test
