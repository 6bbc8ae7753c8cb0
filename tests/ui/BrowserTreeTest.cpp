/*
 * These tests drive a list in tree mode and compare its rows, its view and the notifications it
 * sends. The list asks its window whether an added item is a container and tells it when one
 * opens, and TreeWindow answers the first and adds the children in reply to the second. It shares
 * the window's event target with the fixture's recorder, and both return not handled so that each
 * sees the events. Two smaller fixtures at the end run without TreeWindow, for a flat list and for
 * replacing a selection.
 */
#include "ui/BBrowser.h"

#include "tests/ui/BrowserTestSupport.h"
#include "ui/BrowserModel.h"

#include <gtest/gtest.h>

#include <map>

namespace vexil::test {
namespace {

using ItemIds = std::vector<DataBrowserItemID>;

// The window's side of a small tree: top level 1, 2 (containers) and 3; under 1 the
// items 11, 12 (a container holding 121) and 13; under 2 the items 21 and 22.
// Compares sort by descending id when asked.
class TreeWindow : public EventHandler
{
public:
    // Plays the window's part: answers questions through the pointers carried in the event, adds
    // children from within the opening notification, and logs what was sent. The final return
    // leaves the event unhandled even when an answer was written.
    OSStatus HandleEvent(Event& event) override
    {
        const DataBrowserItemID item = event.GetUInt32(FourCharCode("BrIt")).value_or(0);
        switch (event.GetKind()) {
        case FourCharCode("BrLk"):
            if (event.GetUInt32(FourCharCode("BrPr")) == kDataBrowserItemIsContainerProperty) {
                // Counts how often the list asks, so a test can tell that an item is asked about
                // once when it is added.
                ++containerQuestions;
                static_cast<DataBrowserItemData*>(event.GetPointer(FourCharCode("BrDR")))->boolean =
                    children.count(item) != 0;
            }
            break;
        // True puts the first item ahead of the second, so the greater id comes first: 1, 2, 3
        // sorts to 3, 2, 1.
        case FourCharCode("BrIC"):
            *static_cast<bool*>(event.GetPointer(FourCharCode("BrRs"))) =
                event.GetUInt32(FourCharCode("BrIt")) > event.GetUInt32(FourCharCode("BrI2"));
            break;
        case kNotification + kDataBrowserContainerOpened: {
            const ItemIds& kids = children[item];
            // This runs inside the list's own OpenContainer call, so the children are in place
            // when that call returns to the test.
            list->AddItems(int32_t(kids.size()), kids.data(), 0, item);
            break;
        }
        default:
            break;
        }
        // The subtraction is unsigned, so a kind below the notification base, such as 'BrLk',
        // wraps to a huge number and matches none of the codes below.
        const uint32_t n = event.GetKind() - kNotification;
        // The range takes in the three codes 8 opened, 9 closing and 10 closed. The user toggle,
        // 16, lies outside it and is tested on its own.
        if (n >= kDataBrowserContainerOpened && n <= kDataBrowserContainerClosed)
            containerEvents.emplace_back(n, item);
        if (n == kDataBrowserUserToggledContainer)
            containerEvents.emplace_back(n, item);
        if (n == kDataBrowserItemAdded || n == kDataBrowserItemRemoved || n == kDataBrowserContainerSorting ||
            n == kDataBrowserContainerSorted)
            itemEvents.emplace_back(n, item);
        return kEventNotHandledErr;
    }

    BBrowser* list = nullptr;
    std::map<DataBrowserItemID, ItemIds> children{{1, {11, 12, 13}}, {2, {21, 22}}, {12, {121}}};
    int containerQuestions = 0;
    std::vector<std::pair<uint32_t, DataBrowserItemID>> containerEvents;
    std::vector<std::pair<uint32_t, DataBrowserItemID>> itemEvents;
};

class BrowserTree : public BrowserFixture
{
protected:
    // The order matters: the handler has to be installed and the disclosure column set before
    // items are added, because the list asks about containers while adding, and a list without
    // that column does not ask.
    void SetUp() override
    {
        BrowserFixture::SetUp();
        tree.list = &list;
        GetWindowEventTarget(&window)->InstallHandler(&tree);
        ASSERT_EQ(list.SetDisclosureColumn(kColA, true), noErr);
        const ItemIds top{1, 2, 3};
        list.AddItems(3, top.data());
    }
    void TearDown() override
    {
        // The target belongs to the window, which outlives this fixture's own members, so the
        // handler is taken off before tree is destroyed.
        GetWindowEventTarget(&window)->RemoveHandler(&tree);
        BrowserFixture::TearDown();
    }

    // Container 0 stands for the top level, and recursion adds the children of open containers,
    // which gives the rows from top to bottom.
    ItemIds Rows() const { return list.GetItems(kDataBrowserItemAnyState, 0, true); }

    TreeWindow tree;
};

TEST_F(BrowserTree, OpeningAsksTheWindowForTheChildrenShownUnderTheContainer)
{
    // One question for each of the three top-level items added in SetUp. The children have not
    // been added yet.
    EXPECT_EQ(tree.containerQuestions, 3);
    EXPECT_EQ(list.GetDisclosureColumn(), kColA);
    ASSERT_EQ(list.OpenContainer(1), noErr);
    EXPECT_EQ(Rows(), (ItemIds{1, 11, 12, 13, 2, 3}));
    // Rows count from zero: 1, 11, 12, 13 take rows 0 to 3, which leaves row 4 to item 2.
    EXPECT_EQ(list.GetItemRow(13), 3);
    EXPECT_EQ(list.GetItemID(4), 2u);
    DataBrowserItemState state = 0;
    ASSERT_EQ(list.GetItemState(1, state), noErr);
    EXPECT_EQ(state, kDataBrowserContainerIsOpen);
    // The widget has to agree with the list: opening by call also expands the view.
    EXPECT_TRUE(view->isExpanded(view->Model().IndexOf(1)));
    EXPECT_EQ(list.OpenContainer(1), noErr);   // already open: the window is not asked again
    EXPECT_EQ(tree.containerEvents, (std::vector<std::pair<uint32_t, DataBrowserItemID>>{{8, 1}}));

    // Only containers open, and only open ones take children.
    EXPECT_EQ(list.OpenContainer(3), -50);
    const ItemIds extra{99};
    EXPECT_EQ(list.AddItems(1, extra.data(), 0, 3), -50);
    // Item 2 is a container but closed, so the call succeeds while 99 gets no row.
    EXPECT_EQ(list.AddItems(1, extra.data(), 0, 2), noErr);
    EXPECT_EQ(list.GetItemRow(99), -1);
}

TEST_F(BrowserTree, ClosingRemovesTheChildrenAndClosesOpenSubContainersFirst)
{
    list.OpenContainer(1);
    list.OpenContainer(12);
    ASSERT_EQ(Rows(), (ItemIds{1, 11, 12, 121, 13, 2, 3}));
    tree.containerEvents.clear();
    ASSERT_EQ(list.CloseContainer(1), noErr);
    EXPECT_EQ(Rows(), (ItemIds{1, 2, 3}));
    // The closings nest: 1 starts closing, 12 closes completely inside it, then 1 is closed. Items
    // 11 and 13 are not containers and send nothing here.
    EXPECT_EQ(tree.containerEvents,
              (std::vector<std::pair<uint32_t, DataBrowserItemID>>{{9, 1}, {9, 12}, {10, 12}, {10, 1}}));
    EXPECT_FALSE(view->isExpanded(view->Model().IndexOf(1)));
    // Opened again, the children come back closed.
    list.OpenContainer(1);
    EXPECT_EQ(Rows(), (ItemIds{1, 11, 12, 13, 2, 3}));
}

TEST_F(BrowserTree, TheTrianglesOpenAndCloseThroughTheWindow)
{
    Show();
    // A double-click is the window's: it does not toggle the container.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, CellCentre(2, kColB));
    EXPECT_EQ(Rows(), (ItemIds{1, 2, 3}));
    EXPECT_TRUE(recorder.Saw(kNotification + kDataBrowserItemDoubleClicked));
    // Expanding through the view takes the user's path, which sends the toggle code 16 ahead of
    // the opened code 8. OpenContainer sends only the 8.
    view->setExpanded(view->Model().IndexOf(2), true);
    EXPECT_EQ(Rows(), (ItemIds{1, 2, 21, 22, 3}));
    view->setExpanded(view->Model().IndexOf(2), false);
    EXPECT_EQ(Rows(), (ItemIds{1, 2, 3}));
    EXPECT_EQ(tree.containerEvents,
              (std::vector<std::pair<uint32_t, DataBrowserItemID>>{{16, 2}, {8, 2}, {16, 2}, {9, 2}, {10, 2}}));
    // Removing the column of the triangles moves them to the first column left.
    ASSERT_EQ(list.RemoveColumn(kColA), noErr);
    EXPECT_EQ(list.GetDisclosureColumn(), kColB);
    EXPECT_EQ(view->treePosition(), view->Model().ColumnOf(kColB));
    EXPECT_TRUE(view->rootIsDecorated());
}

TEST_F(BrowserTree, ItemCountsWithAndWithoutRecursion)
{
    list.OpenContainer(1);
    list.OpenContainer(12);
    list.OpenContainer(2);
    struct Case
    {
        DataBrowserItemID container;
        bool recurse;
        ItemIds items;
    };
    // The container itself is not part of its own result. An item without children and an unknown
    // id both give an empty list, not an error.
    const Case cases[] = {
        {0, false, {1, 2, 3}},
        {0, true, {1, 11, 12, 121, 13, 2, 21, 22, 3}},
        {1, false, {11, 12, 13}},
        {1, true, {11, 12, 121, 13}},
        {12, true, {121}},
        {3, true, {}},
        {77, false, {}},   // unknown
    };
    for (const Case& c : cases) {
        EXPECT_EQ(list.GetItems(kDataBrowserItemAnyState, c.container, c.recurse), c.items) << c.container;
        EXPECT_EQ(list.GetItemCount(kDataBrowserItemAnyState, c.container, c.recurse), int32_t(c.items.size()))
            << c.container;
    }
    const ItemIds chosen{12, 121, 2};
    list.SetSelectedItems(3, chosen.data(), false);
    // Of the three selected items, 12 and 121 lie under 1 and item 2 does not, so the count is 2.
    // Without recursion at the top level only 2 is found.
    EXPECT_EQ(list.GetItemCount(kDataBrowserItemIsSelected, 1, true), 2);
    EXPECT_EQ(list.GetItems(kDataBrowserItemIsSelected, 0, false), (ItemIds{2}));
}

TEST_F(BrowserTree, SortingKeepsChildrenUnderTheirContainer)
{
    list.OpenContainer(1);
    ASSERT_EQ(list.SetSortProperty(kColA), noErr);
    // Item 1 moves to the end and its children travel with it, sorted within their own level and
    // not among the top-level items.
    EXPECT_EQ(Rows(), (ItemIds{3, 2, 1, 13, 12, 11}));
    // Children added later are sorted among themselves.
    list.OpenContainer(12);
    list.OpenContainer(2);
    EXPECT_EQ(Rows(), (ItemIds{3, 2, 22, 21, 1, 13, 12, 121, 11}));
}

TEST_F(BrowserTree, ASelectedChildIsRestoredAfterAReload)
{
    list.OpenContainer(1);
    list.SelectItem(12, false);
    ASSERT_EQ(list.GetSelectedItems(), (ItemIds{12}));
    EXPECT_EQ(list.GetSelectionAnchorFirst(), 12u);
    EXPECT_TRUE(list.IsItemSelected(12));
    EXPECT_FALSE(list.IsItemSelected(1));
    // Moves the selection one row down, from 12 to 13, and drops 12 from it.
    EXPECT_TRUE(list.SelectAdjacent(true, false, false));
    EXPECT_EQ(list.GetSelectedItems(), (ItemIds{13}));

    const ItemIds saved = list.GetSelectedItems();
    list.RemoveAllItems();
    const ItemIds top{1, 2, 3};
    list.AddItems(3, top.data());
    // Container 1 has to be open again before the selection is restored, because ids that have no
    // row are left out of it.
    list.OpenContainer(1);
    const ItemIds wanted{saved[0], 121};   // 121 is not shown: its container is closed
    list.SetSelectedItems(2, wanted.data(), false);
    EXPECT_EQ(list.GetSelectedItems(), (ItemIds{13}));
    EXPECT_EQ(list.GetSelectedCount(), 1);
}

TEST_F(BrowserTree, RemovingAContainerRemovesWhatIsUnderIt)
{
    list.OpenContainer(1);
    list.OpenContainer(12);
    list.OpenContainer(2);
    const ItemIds gone{1};
    tree.itemEvents.clear();
    ASSERT_EQ(list.RemoveItems(1, gone.data()), noErr);
    EXPECT_EQ(Rows(), (ItemIds{2, 21, 22, 3}));
    // Every item that went is announced, those under the container with it.
    EXPECT_EQ(tree.itemEvents,
              (std::vector<std::pair<uint32_t, DataBrowserItemID>>{{2, 1}, {2, 11}, {2, 12}, {2, 121}, {2, 13}}));
    EXPECT_EQ(list.GetItemRow(121), -1);
    // With a container, only its children go; the others stay.
    const ItemIds mixed{21, 3};
    // Item 3 is not a child of 2, so it is passed over without an error.
    ASSERT_EQ(list.RemoveItems(2, mixed.data(), 0, 2), noErr);
    EXPECT_EQ(Rows(), (ItemIds{2, 22, 3}));
    // A count of 0 with a null array means all children of the container. Item 2 itself stays.
    ASSERT_EQ(list.RemoveItems(0, nullptr, 0, 2), noErr);
    EXPECT_EQ(Rows(), (ItemIds{2, 3}));
    EXPECT_EQ(list.RemoveItems(0, nullptr, 0, 77), -50);
}

TEST_F(BrowserTree, AddedItemsAreAnnouncedAndASortIsFramedByItsNotifications)
{
    ASSERT_EQ(list.SetSortProperty(kColA), noErr);
    tree.itemEvents.clear();
    const ItemIds more{4, 5};
    ASSERT_EQ(list.AddItems(2, more.data()), noErr);
    // Both additions, code 1, come first, then a single sort for the batch: 11 before and 12 after
    // it, with item 0 because they concern the whole list.
    EXPECT_EQ(tree.itemEvents,
              (std::vector<std::pair<uint32_t, DataBrowserItemID>>{{1, 4}, {1, 5}, {11, 0}, {12, 0}}));
    EXPECT_EQ(Rows(), (ItemIds{5, 4, 3, 2, 1}));
}

class BrowserTreeFlat : public BrowserFixture
{
};

TEST_F(BrowserTreeFlat, AFlatListAsksNothingAboutContainers)
{
    bool asked = false;
    struct Watch : EventHandler
    {
        bool* asked;
        OSStatus HandleEvent(Event& event) override
        {
            if (event.GetKind() == FourCharCode("BrLk"))
                *asked = true;
            return kEventNotHandledErr;
        }
    } watch;
    // The pointer is set before the handler is installed, since the handler writes through it.
    watch.asked = &asked;
    GetWindowEventTarget(&window)->InstallHandler(&watch);
    Fill(3);
    EXPECT_FALSE(asked);
    EXPECT_EQ(list.OpenContainer(1), -50);
    EXPECT_EQ(list.SetDisclosureColumn(FourCharCode("NONE"), false), -50);
    GetWindowEventTarget(&window)->RemoveHandler(&watch);
}

} // namespace

namespace {

class BrowserSelectionReplace : public BrowserFixture
{
};

// Replacing a selection tells the window only of the items whose state changed.
TEST_F(BrowserSelectionReplace, OnlyChangedItemsAreNotified)
{
    Fill(8);
    const ItemIds first{1, 3, 5};
    list.SetSelectedItems(3, first.data(), false);
    recorder.reports.clear();
    const ItemIds second{7, 5, 3};
    // Items 3 and 5 are in both selections and stay silent. Item 1 is deselected (6), item 7
    // selected (5), and one closing notification (14) covers the change.
    list.SetSelectedItems(3, second.data(), false);
    std::vector<std::pair<uint32_t, DataBrowserItemID>> seen;
    for (const BrowserReport& r : recorder.reports)
        seen.emplace_back(r.kind - kNotification, r.item);
    EXPECT_EQ(seen, (std::vector<std::pair<uint32_t, DataBrowserItemID>>{{6, 1}, {5, 7}, {14, 0}}));
    // The anchors follow row order, not the order of the array: 3 is the topmost selected item and
    // 7 the lowest, although 7 was passed first.
    EXPECT_EQ(list.GetSelectionAnchorFirst(), 3u);
    EXPECT_EQ(list.GetSelectionAnchor(), 7u);
    recorder.reports.clear();
    // Selecting the same set again changes no item, so even the closing notification is left out.
    list.SetSelectedItems(3, second.data(), false);
    EXPECT_TRUE(recorder.reports.empty());
}

} // namespace
} // namespace vexil::test
