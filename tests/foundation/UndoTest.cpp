/*
 * Exercises BActionUndoer as a list of actions with a current index: adding, undoing, redoing,
 * deleting, menu handling, and saving and loading. TestAction writes its calls to a Log, counts
 * living objects and can be told to throw, which lets ExpectHistory compare the list, the index
 * and the number of actions still alive. TestUndoer supplies the factory that rebuilds actions
 * from a stream. The Undo fixture sets a manual clock, so stamps, and with them the saved bytes,
 * are predictable.
 */
#include "foundation/BActionUndoer.h"

#include "foundation/BException.h"
#include "foundation/BVectorStream.h"
#include "foundation/Clock.h"
#include "foundation/EventTarget.h"
#include "foundation/MenuModel.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using UndoBytes = std::vector<uint8_t>;
constexpr int32_t kBody = int32_t(FourCharCode("Body"));

// Logs "do N" / "undo N" (with "*" when DoAction ran on the first time) and can fail.
struct Log
{
    std::vector<std::string> lines;
    // Raised in the TestAction constructor and lowered in its destructor, so an action that is
    // dropped from the list but not deleted shows up as a difference.
    int32_t alive = 0;
};

class TestAction : public BAction
{
public:
    // Keeps a reference to the log, and the destructor writes to it, so the log has to be declared
    // before the undoer that owns the actions.
    TestAction(Log& log, int16_t n, bool failDo = false, bool failUndo = false)
        : BAction(kBody), failDo(failDo), mLog(log), mN(n), mFailUndo(failUndo)
    {
        ++mLog.alive;
    }
    ~TestAction() override { --mLog.alive; }

    BCFString GetName() const override { return BCFString("Move"); }
    int16_t GetN() const { return mN; }
    // Public so that a test can make an action fail on redo after its first run went well.
    bool failDo;

protected:
    void DoAction() override
    {
        // Throws before the log line is written, so a failed run leaves no trace in the log.
        if (failDo)
            throw std::runtime_error("do");
        mLog.lines.push_back("do " + std::to_string(mN) + (IsFirstTime() ? "*" : ""));
    }
    void UndoAction() override
    {
        if (mFailUndo)
            throw std::runtime_error("undo");
        mLog.lines.push_back("undo " + std::to_string(mN));
    }
    // Must read exactly what StreamOutData writes, here one short.
    void StreamInData(BStream& stream) override { mN = stream.ReadShort(); }
    void StreamOutData(BStream& stream) const override { stream.WriteShort(mN); }

private:
    Log& mLog;
    int16_t mN;
    bool mFailUndo;
};

// An owner that rebuilds 'Body' actions when reading a saved history.
class TestUndoer : public BActionUndoer
{
public:
    explicit TestUndoer(Log& log) : mLog(log) {}
    // The index is not checked, and the cast holds because these tests put nothing but TestAction
    // objects in the list.
    TestAction* At(int32_t i) { return static_cast<TestAction*>(GetActions().items[size_t(i)]); }
    int32_t Count() { return int32_t(GetActions().items.size()); }

protected:
    void ReadActions(BStream& stream) override
    {
        ReadActionsWith(stream, [this](int32_t code) -> std::unique_ptr<BAction> {
            // Returning null marks the type as unknown, and the history being read then ends up
            // empty.
            if (code != kBody)
                return nullptr;
            // The 0 is a placeholder that StreamInData replaces with the saved number.
            return std::make_unique<TestAction>(mLog, 0);
        });
    }

private:
    Log& mLog;
};

// The number of actions kept, the current index and the actions still alive.
void ExpectHistory(TestUndoer& undoer, const Log& log, int32_t count, int32_t current)
{
    EXPECT_EQ(undoer.Count(), count);
    EXPECT_EQ(undoer.GetCurrentIndex(), current);
    // Holds only when the log serves this one undoer.
    EXPECT_EQ(log.alive, count);
}

class Undo : public ::testing::Test
{
protected:
    void SetUp() override { vexil::SetClock(&mClock); }
    // The clock is a member of the fixture, so it must be unset before the fixture goes away.
    void TearDown() override { vexil::SetClock(nullptr); }

    void AddN(TestUndoer& undoer, int n)
    {
        // The undoer takes ownership of the action and runs it at once.
        for (int i = 1; i <= n; ++i)
            undoer.AddAction(new TestAction(mLog, int16_t(i)));
    }

    // The second value is the stamp that new actions receive; its eight distinct bytes reveal a
    // wrong byte order in the saved form.
    vexil::ManualClock mClock{0, 0x0102030405060708};
    Log mLog;
};

TEST_F(Undo, AddingAfterUndoDropsTheRedoTail)
{
    TestUndoer undoer(mLog);
    AddN(undoer, 3);
    undoer.Undo(true);
    undoer.Undo(true);
    // After two undos the current index is 0, so actions 2 and 3 are ahead of it and are deleted.
    // Action 4 takes index 1.
    undoer.AddAction(new TestAction(mLog, 4));
    ExpectHistory(undoer, mLog, 2, 1);
    EXPECT_EQ(undoer.At(0)->GetN(), 1);
    EXPECT_EQ(undoer.At(1)->GetN(), 4);
    const size_t logged = mLog.lines.size();
    // Nothing lies ahead of the current index, so this does nothing.
    undoer.Redo(false, true);
    EXPECT_EQ(mLog.lines.size(), logged);
    EXPECT_EQ(undoer.GetMark(), 100);
    EXPECT_EQ(undoer.At(1)->GetStamp(), 0x0102030405060708);
}

TEST_F(Undo, EmptyHistoryAndMenuTexts)
{
    TestUndoer undoer(mLog);
    undoer.Undo(true);
    EXPECT_EQ(undoer.GetUndoIndex(), -1);
    EXPECT_EQ(undoer.GetUndoMenuText().ToUTF8(), "Undo");
    EXPECT_EQ(undoer.GetRedoMenuText().ToUTF8(), "Redo");

    AddN(undoer, 1);
    EXPECT_EQ(undoer.GetUndoMenuText().ToUTF8(), "Undo Move");
    EXPECT_EQ(undoer.GetRedoMenuText().ToUTF8(), "Redo");
    undoer.Undo(true);
    EXPECT_EQ(undoer.GetUndoMenuText().ToUTF8(), "Undo");
    EXPECT_EQ(undoer.GetRedoMenuText().ToUTF8(), "Redo Move");
}

TEST_F(Undo, AlreadyDoneOnlyRecords)
{
    TestUndoer undoer(mLog);
    // The true says that the work has already been done: DoAction is not run, yet the action
    // counts as done and past its first time, so it can be undone.
    undoer.AddAction(new TestAction(mLog, 1), true);
    EXPECT_TRUE(mLog.lines.empty());
    EXPECT_TRUE(undoer.At(0)->IsDone());
    EXPECT_FALSE(undoer.At(0)->IsFirstTime());
    undoer.Undo(true);
    EXPECT_EQ(mLog.lines, (std::vector<std::string>{"undo 1"}));
}

TEST_F(Undo, RedoAfterUndoIsNoLongerFirstTime)
{
    TestUndoer undoer(mLog);
    AddN(undoer, 1);
    undoer.Undo(true);
    undoer.Redo(false, true);
    EXPECT_EQ(mLog.lines, (std::vector<std::string>{"do 1*", "undo 1", "do 1"}));
    EXPECT_EQ(undoer.GetCurrentIndex(), 0);
}

TEST_F(Undo, FailingActionIsDeletedWithEveryLaterOne)
{
    struct Case
    {
        const char* name;
        bool rethrow;
    };
    // Whether the exception is passed on must make no difference to the pruning.
    for (const Case& c : {Case{"swallowed", false}, Case{"passed on", true}})
    {
        SCOPED_TRACE(c.name);
        Log log;
        TestUndoer undoer(log);
        for (int16_t i = 1; i <= 5; ++i)
            undoer.AddAction(new TestAction(log, i));
        // Goes back to index -1; the two redos that follow bring it to 1, which makes index 2 the
        // next to run.
        for (int i = 0; i < 5; ++i)
            undoer.Undo(true);
        undoer.Redo(false, true);
        undoer.Redo(false, true);
        undoer.At(2)->failDo = true;
        bool thrown = false;
        try
        {
            undoer.Redo(false, c.rethrow);
        }
        catch (const std::runtime_error&)
        {
            thrown = true;
        }
        EXPECT_EQ(thrown, c.rethrow);
        // The failing action at index 2 goes, and so do those at 3 and 4, which were recorded on
        // top of it.
        ExpectHistory(undoer, log, 2, 1);
    }
}

TEST_F(Undo, FailuresWhileAddingAndUndoingPrune)
{
    TestUndoer undoer(mLog);
    AddN(undoer, 2);
    // The exception reaches the caller, and the undoer has deleted the new action by then.
    EXPECT_THROW(undoer.AddAction(new TestAction(mLog, 3, true)), std::runtime_error);
    ExpectHistory(undoer, mLog, 2, 1);

    undoer.AddAction(new TestAction(mLog, 3, false, true));
    // The undo of index 2 throws; the false swallows the exception, and the action is removed,
    // leaving index 1 current.
    undoer.Undo(false);
    ExpectHistory(undoer, mLog, 2, 1);
}

TEST_F(Undo, MenuCommands)
{
    TestUndoer undoer(mLog);
    AddN(undoer, 1);
    vexil::MenuModel menu;
    menu.AppendItem(BCFString("Undo"), FourCharCode("undo"));
    menu.AppendItem(BCFString("Redo"), FourCharCode("redo"));
    const HICommand undo{FourCharCode("undo"), &menu, 0};
    const HICommand redo{FourCharCode("redo"), &menu, 1};

    EXPECT_EQ(undoer.UpdateUndoMenuItem(undo), 0);
    // With nothing to redo, the update reports the command as not handled and also disables the
    // item.
    EXPECT_EQ(undoer.UpdateRedoMenuItem(redo), vexil::kEventNotHandledErr);
    EXPECT_EQ(menu.GetItem(0)->text.ToUTF8(), "Undo Move");
    EXPECT_TRUE(menu.GetItem(0)->enabled);
    EXPECT_FALSE(menu.GetItem(1)->enabled);

    undoer.SetEnabled(false);
    EXPECT_EQ(undoer.DoUndoCommand(undo), vexil::kEventNotHandledErr);
    EXPECT_EQ(undoer.UpdateUndoMenuItem(undo), vexil::kEventNotHandledErr);
    // The refused command has changed neither the index nor the log, whose one line comes from
    // adding the action.
    EXPECT_EQ(undoer.GetCurrentIndex(), 0);
    EXPECT_EQ(mLog.lines.size(), 1u);

    undoer.SetEnabled(true);
    EXPECT_EQ(undoer.DoUndoCommand(undo), 0);
    EXPECT_EQ(undoer.GetCurrentIndex(), -1);
    EXPECT_EQ(undoer.DoRedoCommand(redo), 0);
    EXPECT_EQ(undoer.GetCurrentIndex(), 0);
}

TEST_F(Undo, DeleteActionsFromPastTheEndChangesNothing)
{
    TestUndoer undoer(mLog);
    AddN(undoer, 5);
    undoer.Undo(true);
    // The valid indexes are 0 to 4. The undone action at index 4 must survive as well, since it
    // can still be redone.
    undoer.DeleteActionsFrom(5);
    EXPECT_EQ(undoer.Count(), 5);
    EXPECT_EQ(undoer.GetCurrentIndex(), 3);
}

TEST_F(Undo, DeleteLastActionKeepsTheIndexInsideTheList)
{
    TestUndoer undoer(mLog);
    AddN(undoer, 2);
    undoer.DeleteLastAction();
    // The deleted action was the current one, so the index moves from 1 to 0 and the next undo
    // reaches action 1.
    EXPECT_EQ(undoer.GetCurrentIndex(), 0);
    undoer.Undo(true);
    EXPECT_EQ(mLog.lines.back(), "undo 1");
}

// A history of one applied 'Body' action whose own field is 0x0102.
const UndoBytes kOneActionHistory = {
    0x00, 0x00, 0x00, 0x00,                          // current index 0
    0x00, 0x00, 0x00, 0x64,                          // mark 100
    0x01,                                            // enabled
    0x00, 0x00, 0x00, 0x01,                          // one action
    'B', 'o', 'd', 'y',                              // type code for the factory
    'B', 'o', 'd', 'y',                              // the action's own type code
    0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // stamp (microseconds)
    0x01,                                            // done
    0x00,                                            // no longer first time
    0x01, 0x02,                                      // the action's field
};

TEST_F(Undo, HistoryStreamForm)
{
    TestUndoer undoer(mLog);
    undoer.AddAction(new TestAction(mLog, 0x0102));
    BVectorStream out;
    undoer.StreamOut(out);
    const auto& data = out.GetData().items;
    // Compares the complete stream, so a change in field order, width or byte order fails here.
    EXPECT_EQ(UndoBytes(data.begin(), data.end()), kOneActionHistory);

    Log readLog;
    TestUndoer restored(readLog);
    BVectorStream in;
    in.WriteBytes(kOneActionHistory.data(), int32_t(kOneActionHistory.size()));
    in.Rewind();
    restored.StreamIn(in);
    ASSERT_EQ(restored.Count(), 1);
    EXPECT_EQ(restored.GetCurrentIndex(), 0);
    EXPECT_EQ(restored.At(0)->GetN(), 0x0102);
    EXPECT_FALSE(restored.At(0)->IsFirstTime());
    restored.Undo(true);
    restored.Redo(false, true);
    // 258 is 0x0102. The redo has no "*" because the first-time flag was saved as cleared.
    EXPECT_EQ(readLog.lines, (std::vector<std::string>{"undo 258", "do 258"}));
}

TEST_F(Undo, DamagedHistoryGivesAnEmptyOne)
{
    // Returns a copy of the good history with some bytes overwritten. The patch must fit inside
    // it. Offsets: 0 current index, 9 action count, 13 factory type code, 17 the action's own type
    // code.
    auto with = [](size_t at, UndoBytes patch) {
        UndoBytes b = kOneActionHistory;
        std::copy(patch.begin(), patch.end(), b.begin() + long(at));
        return b;
    };
    struct Case
    {
        const char* name;
        UndoBytes bytes;
    };
    // The count row claims 0x00100000, or 1048576, actions with 20 bytes left after the count.
    // With one action the valid indexes are -1 and 0, so 1 and 0xFFFFFFFE, which is -2, fall just
    // outside.
    const Case cases[] = {
        {"cut inside the action", UndoBytes(kOneActionHistory.begin(), kOneActionHistory.end() - 1)},
        {"unknown type code", with(13, {'N', 'o', 'p', 'e'})},
        {"action's own type code differs", with(17, {'N', 'o', 'p', 'e'})},
        {"count beyond the bytes", with(9, {0x00, 0x10, 0x00, 0x00})},
        {"current index past the list", with(0, {0x00, 0x00, 0x00, 0x01})},
        {"current index below -1", with(0, {0xFF, 0xFF, 0xFF, 0xFE})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Log log;
        TestUndoer undoer(log);
        // Gives the undoer something to lose: a failed read must also delete the actions held
        // before it.
        undoer.AddAction(new TestAction(log, 9));
        BVectorStream in;
        in.WriteBytes(c.bytes.data(), int32_t(c.bytes.size()));
        in.Rewind();
        undoer.StreamIn(in);
        ExpectHistory(undoer, log, 0, -1);
        EXPECT_EQ(undoer.GetMark(), 100);
    }
}

} // namespace
