// The chart undo actions on line studies and text items, over a recording view and
// a real chart: names, ids, selection, clipboard and byte round trips.

#include "charts/CChartYAxisRec.h"
#include "charts/ChartActionKinds.h"
#include "charts/ChartIdCounters.h"
#include "charts/LineStudyFactory.h"
#include "tests/charts/ChartActionTestSupport.h"

namespace vexil::test {
namespace {

// The selection kind the view reports for a line study, also the first half of a clipboard entry.
constexpr int32_t kLineStudy = 100000;

class ChartDrawingActionsTest : public ChartTest
{
protected:
    // Registration has to come before a history is read back, where an action is known by its type
    // code. The two panes have one axis each, which is the axis the tests place their items on.
    void SetUp() override
    {
        ChartTest::SetUp();
        RegisterChartActions();
        AddPanes(view.chart, 2);
    }

    // A horizontal line needs a single price. Each call makes a study of its own, whose id the add
    // action keeps unless it duplicates.
    static std::shared_ptr<CLineStudy> Horizontal(double price)
    {
        auto study = CreateLineStudy(FourCharCode("HrzL"), nullptr, nullptr, nullptr, false);
        study->prices.items.assign(1, BPrice::FromDouble(price));
        return study;
    }
    // Returns the live list of the pane's first axis, so a new call after an undo or redo sees the
    // current state.
    const BVector<std::shared_ptr<CLineStudy>>& Studies(int32_t pane)
    {
        return view.chart.panes.items[size_t(pane)]->axes.items[0]->lineStudies;
    }
    const BVector<std::shared_ptr<CChartTextItem>>& Items(int32_t pane)
    {
        return view.chart.panes.items[size_t(pane)]->axes.items[0]->textItems;
    }

    RecordingChartView view;
};

TEST_F(ChartDrawingActionsTest, AddedStudiesSelectThemselvesAndKeepTheirIds)
{
    const auto study = Horizontal(12);
    // The action is given the study by reference and must place one with the same id, so that
    // later actions can find it by that id.
    ASSERT_TRUE(view.Post(new CChartAddLineStudyAction(&view, *study, 1, 0, CChartAddLineStudyAction::kAdd)));
    EXPECT_EQ(view.UndoName(), "Undo Add Horizontal Line");
    ASSERT_EQ(Studies(1).size(), 1);
    EXPECT_EQ(Studies(1).items[0]->id, study->id);
    EXPECT_EQ(Studies(1).items[0]->typeCode, FourCharCode("HrzL"));
    EXPECT_EQ(view.selectionKind, kLineStudy);
    EXPECT_EQ(view.selectionId, study->id);
    // Line studies open the inspector only once the user asked for it.
    EXPECT_EQ(view.inspectorShown, std::vector<bool>{false});
    // Undoing the add also clears the selection, which would otherwise name a study that is gone.
    view.chart.Undo(false);
    EXPECT_EQ(Studies(1).size(), 0);
    EXPECT_EQ(view.selectionKind, 0);
    view.chart.Redo(false, false);
    EXPECT_EQ(Studies(1).items[0]->id, study->id);
}

TEST_F(ChartDrawingActionsTest, ADuplicateTakesANewIdOnItsFirstApplicationOnly)
{
    const auto study = Horizontal(12);
    auto* action = new CChartAddLineStudyAction(&view, *study, 0, 0, CChartAddLineStudyAction::kDuplicate);
    // Read after the action is built but before it is posted: the copy gets exactly this id, so
    // the number is taken on application and not in the constructor.
    const int32_t next = PeekLineStudyId();
    ASSERT_TRUE(view.Post(action));
    EXPECT_EQ(view.UndoName(), "Undo Duplicate Horizontal Line");
    const int32_t copyId = Studies(0).items[0]->id;
    EXPECT_EQ(copyId, next);
    // A redo that drew a fresh id would break later edits and removals, which name their study by
    // id.
    view.chart.Undo(false);
    view.chart.Redo(false, false);
    EXPECT_EQ(Studies(0).items[0]->id, copyId);

    CChartTextItem item(nullptr);
    const int32_t nextItem = PeekTextItemId();
    ASSERT_TRUE(view.Post(new CChartAddTextItemAction(&view, item, 0, 0, CChartAddTextItemAction::kDuplicate)));
    EXPECT_EQ(view.UndoName(), "Undo Duplicate Text Item");
    EXPECT_EQ(Items(0).items[0]->id, nextItem);
    view.chart.Undo(false);
    view.chart.Redo(false, false);
    EXPECT_EQ(Items(0).items[0]->id, nextItem);
    // Text items open the inspector unless the user turned that off.
    EXPECT_EQ(view.inspectorShown.back(), true);
}

// Edits of kinds 1, 2 and 3 differ in their undo name, and an edit that changes nothing leaves the
// history as it was.
TEST_F(ChartDrawingActionsTest, StudyEditsAreNamedByKindAndNoOpsAreNotRecorded)
{
    view.Post(new CChartAddLineStudyAction(&view, *Horizontal(12), 0, 0, CChartAddLineStudyAction::kAdd));
    // Shares ownership of the study in the chart, so the edits and undos below show through this
    // pointer.
    const std::shared_ptr<CLineStudy> placed = Studies(0).items[0];
    const std::pair<int32_t, const char*> cases[] = {{1, "Undo Horizontal Line Edit"},
                                                     {2, "Undo Move Horizontal Line"},
                                                     {3, "Undo Adjust Horizontal Line"}};
    // Runs through 13, 14 and 15, so each edit differs from the current price of the study and
    // gets recorded. The last one leaves 15, and one undo goes back to 14.
    double price = 13;
    for (const auto& [kind, name] : cases) {
        CLineStudy after = *placed;
        after.prices.items[0] = BPrice::FromDouble(price++);
        ASSERT_TRUE(view.Post(new CChartLineStudyEditAction(&view, after, placed->id, kind, false)));
        EXPECT_EQ(view.UndoName(), name);
    }
    EXPECT_TRUE(placed->prices.items[0] == 15.0);
    // Four actions stand in the history, so Post expects five; the unchanged edit is not kept and
    // Post returns false.
    EXPECT_FALSE(view.Post(new CChartLineStudyEditAction(&view, *placed, placed->id, 1, false)));
    EXPECT_EQ(view.UndoName(), "Undo Adjust Horizontal Line");
    view.chart.Undo(false);
    EXPECT_TRUE(placed->prices.items[0] == 14.0);
}

// Unlike a study edit, a text edit that changes nothing still takes an undo step and sends its
// change event.
TEST_F(ChartDrawingActionsTest, AnUnchangedTextEditIsRecordedAndStillAnnounced)
{
    view.Post(new CChartAddTextItemAction(&view, CChartTextItem(nullptr), 1, 0, CChartAddTextItemAction::kAdd));
    const std::shared_ptr<CChartTextItem> placed = Items(1).items[0];
    // Taken after the add, so that events sent while placing the item do not count.
    const int before = view.items.Count(kEventTextItemChanged);
    ASSERT_TRUE(view.Post(new CChartTextItemEditAction(&view, nullptr, *placed, placed->id, 1, false)));
    EXPECT_EQ(view.UndoName(), "Undo Text Item Edit");
    EXPECT_EQ(view.items.Count(kEventTextItemChanged), before + 1);

    CChartTextItem moved = *placed;
    moved.price = BPrice::FromDouble(11);
    ASSERT_TRUE(view.Post(new CChartTextItemEditAction(&view, nullptr, moved, placed->id, 2, false)));
    EXPECT_EQ(view.UndoName(), "Undo Move Text Item");
    EXPECT_TRUE(placed->price == 11.0);
    view.chart.Undo(false);
    EXPECT_FALSE(placed->price == 11.0);
}

TEST_F(ChartDrawingActionsTest, ALivePreviewChangesTheItemWithoutAnUndoStep)
{
    view.Post(new CChartAddTextItemAction(&view, CChartTextItem(nullptr), 0, 0, CChartAddTextItemAction::kAdd));
    const std::shared_ptr<CChartTextItem> placed = Items(0).items[0];
    CChartTextItem typed = *placed;
    typed.text = "SELL";
    // The preview lives on the stack and is applied by calling Redo directly. It never passes
    // through Post, so the history holds just the add.
    CChartTextItemEditAction preview(&view, nullptr, typed, placed->id, 1, false);
    preview.SetLivePreview(true);
    preview.Redo(false);
    EXPECT_EQ(placed->text.ToUTF8(), "SELL");
    EXPECT_EQ(view.chart.GetActions().items.size(), 1u);
}

TEST_F(ChartDrawingActionsTest, CutCopiesAtEveryApplicationAndUndoPutsBackInPlace)
{
    for (double price : {10.0, 11.0, 12.0})
        view.Post(new CChartAddLineStudyAction(&view, *Horizontal(price), 1, 0, CChartAddLineStudyAction::kAdd));
    const int32_t middle = Studies(1).items[1]->id;
    // Adding selects the newest study, so the middle one is selected by hand. That lets the test
    // see the cut clear the selection and the undo restore it.
    view.selectionKind = kLineStudy;
    view.selectionId = middle;
    ASSERT_TRUE(view.Post(new CChartLineStudyRemoveAction(&view, middle, true)));
    EXPECT_EQ(view.UndoName(), "Undo Cut Horizontal Line");
    EXPECT_EQ(Studies(1).size(), 2);
    EXPECT_EQ(view.selectionKind, 0);
    view.chart.Undo(false);
    ASSERT_EQ(Studies(1).size(), 3);
    // Back at index 1 between its neighbours, not appended at the end.
    EXPECT_EQ(Studies(1).items[1]->id, middle);
    EXPECT_EQ(view.selectionId, middle);
    view.chart.Redo(false, false);
    // One copy from the first application and one from the redo; the undo in between copies
    // nothing.
    const std::pair<int32_t, int32_t> copy{kLineStudy, middle};
    EXPECT_EQ(view.copied, (std::vector<std::pair<int32_t, int32_t>>{copy, copy}));

    view.Post(new CChartAddTextItemAction(&view, CChartTextItem(nullptr), 0, 0, CChartAddTextItemAction::kAdd));
    const int32_t item = Items(0).items[0]->id;
    ASSERT_TRUE(view.Post(new CChartTextItemRemoveAction(&view, item, false)));
    EXPECT_EQ(view.UndoName(), "Undo Remove Text Item");
    // A plain removal leaves the clipboard alone, so the count stays at the two copies of the cut.
    EXPECT_EQ(view.copied.size(), 2u);
    view.chart.Undo(false);
    EXPECT_EQ(Items(0).items[0]->id, item);
}

// An action finds its study by id. While the id can be found, a foreign study on the axis does no
// harm; once it is gone, the history is dropped.
TEST_F(ChartDrawingActionsTest, AnItemThatIsGoneDropsTheActionAndEveryLaterOne)
{
    view.Post(new CChartAddLineStudyAction(&view, *Horizontal(12), 0, 0, CChartAddLineStudyAction::kAdd));
    const int32_t id = Studies(0).items[0]->id;
    CLineStudy after = *Studies(0).items[0];
    after.prices.items[0] = BPrice::FromDouble(20);
    view.Post(new CChartLineStudyEditAction(&view, after, id, 2, false));
    view.chart.Undo(false);
    view.chart.Undo(false);
    // Placed behind the history's back, so that index 0 no longer belongs to the study of the add.
    view.chart.panes.items[0]->axes.items[0]->lineStudies.items.push_back(Horizontal(30));
    // The add's stored index now names another study: its redo still adds, then the
    // edit finds its study again.
    view.chart.Redo(false, false);
    view.chart.Redo(false, false);
    EXPECT_TRUE(view.chart.FindLineStudy(id)->prices.items[0] == 20.0);
    view.chart.Undo(false);
    // The edit has just been undone and waits for redo. With the axis emptied, undoing the add
    // finds no study, and both actions go.
    view.chart.panes.items[0]->axes.items[0]->lineStudies.items.clear();
    view.chart.Undo(false);
    EXPECT_FALSE(view.chart.HasActions());
}

TEST_F(ChartDrawingActionsTest, EachKindStreamsBackByteForByte)
{
    const auto study = Horizontal(12);
    CChartTextItem item(nullptr);
    // Functions rather than ready actions, because the later ones look up items that the earlier
    // ones have placed by the time they run.
    std::vector<std::function<BAction*()>> makers = {
        [&] { return new CChartAddLineStudyAction(&view, *study, 0, 0, CChartAddLineStudyAction::kPaste); },
        [&] {
            CLineStudy after = *Studies(0).items[0];
            after.prices.items[0] = BPrice::FromDouble(9);
            return new CChartLineStudyEditAction(&view, after, after.id, 3, true);
        },
        [&] { return new CChartLineStudyRemoveAction(&view, Studies(0).items[0]->id, true); },
        [&] { return new CChartAddTextItemAction(&view, item, 1, 0, CChartAddTextItemAction::kAdd); },
        [&] {
            CChartTextItem after = *Items(1).items[0];
            after.text = "HOLD";
            return new CChartTextItemEditAction(&view, Items(1).items[0].get(), after, after.id, 1, true);
        },
        [&] { return new CChartTextItemRemoveAction(&view, Items(1).items[0]->id, false); },
    };
    for (auto& make : makers) {
        // The history of one action: the ones before it are kept applied but unsaved.
        const size_t kept = view.chart.GetActions().items.size();
        ASSERT_TRUE(view.Post(make()));
        BAction* const last = view.chart.GetActions().items.back();
        SCOPED_TRACE(last->GetTypeCode());
        // Put together by hand, because the chart's own writer would save all the actions applied
        // so far. The leading values must equal those the second chart writes, since the
        // comparison covers the whole stream.
        const Bytes one = Written([&](BStream& s) {
            s.WriteLong(0);
            s.WriteLong(100);
            s.WriteBytes("\1", 1);
            s.WriteLong(1);
            s.WriteLong(last->GetTypeCode());
            last->StreamOut(s);
        });
        // A fresh view with the same panes but none of the items. The action read back is compared
        // by its bytes and undo name and is not applied there.
        RecordingChartView other;
        AddPanes(other.chart, 2);
        ReadHistory(other, one);
        ASSERT_EQ(other.chart.GetActions().items.size(), 1u);
        EXPECT_EQ(HistoryBytes(other.chart), one);
        EXPECT_EQ(other.UndoName(), view.UndoName());
        // Streaming the action and reading it elsewhere must leave the first history one action
        // longer, and no more.
        EXPECT_EQ(kept + 1, view.chart.GetActions().items.size());
    }
}

} // namespace
} // namespace vexil::test
