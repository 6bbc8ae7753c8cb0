/*
 * Drives in-place editing of list cells with synthetic clicks and keys, and checks the edit state,
 * the reported events and which commands reach the window. Two editors are involved: the view's
 * platform editor for text columns and a QLineEdit child of the view for the custom column. An
 * edit starts by SetEditItem, a double click or Tab, and ends by a key, by EndEditing or when
 * another edit opens. The recorder keeps collecting, so tests clear it just before the step they
 * measure. Closed fields are deleted by a posted event, which the tests deliver by hand before
 * they look for a field again.
 */
#include "ui/BBrowser.h"

#include "foundation/CharacterFilters.h"
#include "foundation/ClipboardSeam.h"
#include "tests/ui/BrowserTestSupport.h"
#include "ui/BrowserEditCommands.h"

#include <gtest/gtest.h>

#include <QLineEdit>

namespace vexil::test {
namespace {

// The recorder stores notifications as a base plus the message number, so the two edit messages
// are matched by their sums.
constexpr uint32_t kEditStarted = kNotification + kDataBrowserEditStarted;
constexpr uint32_t kEditStopped = kNotification + kDataBrowserEditStopped;
constexpr uint32_t kSetData = FourCharCode("BrSt");
constexpr uint32_t kAccepted = FourCharCode("BrRO");

// Refuses 'x'; everything else passes.
UniChar NoX(UniChar c) { return c == u'x' ? kFilterReject : c; }

// Each test begins with three rows and item 2 selected. Text columns are made editable by the
// tests that need them, while kColD is editable from its own description.
class BrowserEditingTest : public BrowserFixture
{
protected:
    void SetUp() override
    {
        BrowserFixture::SetUp();
        // A fourth column the window draws itself: edited in the framework field.
        DataBrowserListViewColumnDesc custom;
        custom.propertyDesc = {kColD, kDataBrowserCustomType, kDataBrowserPropertyIsEditable};
        list.AddColumn(custom, 99);
        list.SetNamedColumnWidth(kColD, 100);
        Fill(3);
        list.SelectItem(2, false);
    }

    // Null when the view has no line edit. The search goes by type alone, so a closed field still
    // waiting for deletion would be found as well.
    QLineEdit* Field() const { return view->findChild<QLineEdit*>(); }
};

TEST_F(BrowserEditingTest, OnlyADoubleClickStartsAnEdit)
{
    list.SetColumnEditable(kColA, true);
    Show();
    // The row is already selected and the column editable, so nothing but the kind of click can
    // keep this edit from starting.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(2, kColA));
    EXPECT_FALSE(list.IsEditing());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(2, kColA));
    EXPECT_TRUE(list.IsEditing());
    EXPECT_EQ(list.GetEditingItem(), 2u);
    EXPECT_EQ(list.GetEditingColumn(), kColA);
    EXPECT_TRUE(recorder.Saw(kNotification + kDataBrowserItemDoubleClicked));
    EXPECT_TRUE(recorder.Saw(kEditStarted));
    EXPECT_FALSE(list.GetDoubleClickFlag());   // used up by the editability question
}

// Both keys end the edit and report the stop, but only Return sends the text to the window.
TEST_F(BrowserEditingTest, PlatformEditEndings)
{
    struct Case
    {
        Qt::Key key;
        bool stored;
    };
    list.SetColumnEditable(kColA, true);
    Show();
    for (const Case c : {Case{Qt::Key_Return, true}, Case{Qt::Key_Escape, false}}) {
        list.SetEditItem(2, kColA);
        ASSERT_NE(view->PlatformEditor(), nullptr);
        // The stored text must be exactly "new", so nothing the editor opened with may survive the
        // typing.
        QTest::keyClicks(view->PlatformEditor(), "new");
        // Drops the reports made by opening the edit, so that front() below is the first one
        // caused by the ending key.
        recorder.reports.clear();
        QTest::keyClick(view->PlatformEditor(), c.key);
        EXPECT_FALSE(list.IsEditing()) << c.key;
        EXPECT_EQ(recorder.Saw(kSetData), c.stored) << c.key;
        EXPECT_TRUE(recorder.Saw(kEditStopped)) << c.key;
        // A flag left set here would carry over into the next edit of the loop.
        EXPECT_FALSE(list.GetIgnoreEdit()) << c.key;
        if (c.stored && !recorder.reports.empty()) {
            EXPECT_EQ(recorder.reports.front().text, BCFString("new"));
        }
    }
}

// Tab changes the column only: the edit stays on item 2 in every case, even where it wraps.
TEST_F(BrowserEditingTest, TabMovesAmongEditableColumns)
{
    struct Case
    {
        const char* name;
        std::vector<DataBrowserPropertyID> editable;
        DataBrowserPropertyID from;
        bool backwards;
        DataBrowserPropertyID to;
    };
    const Case cases[] = {
        {"Tab from the last editable column wraps to the first", {kColA, kColC}, kColC, false, kColA},
        {"Shift-Tab from the first wraps to the last", {kColA, kColC}, kColA, true, kColC},
        {"one editable column: Tab is consumed, the edit stays", {kColB}, kColB, false, kColB},
    };
    Show();
    for (const Case& c : cases) {
        // With kColD editable, kColC would not be the last editable column and the first case
        // would not test the wrap.
        list.SetColumnEditable(kColD, false);
        // Sets each column on or off explicitly, so that no column stays editable from the case
        // before.
        for (DataBrowserPropertyID column : {kColA, kColB, kColC})
            list.SetColumnEditable(column, std::find(c.editable.begin(), c.editable.end(), column) != c.editable.end());
        list.SetEditItem(2, c.from);
        ASSERT_NE(view->PlatformEditor(), nullptr) << c.name;
        // Qt delivers Shift-Tab as Key_Backtab with the Shift modifier, not as Key_Tab.
        QTest::keyClick(view->PlatformEditor(), c.backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                        c.backwards ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_TRUE(list.IsEditing()) << c.name;
        EXPECT_EQ(list.GetEditingItem(), 2u) << c.name;
        EXPECT_EQ(list.GetEditingColumn(), c.to) << c.name;
        list.EndEditing();
    }
}

// Return and the keypad's Enter accept the text, Escape drops it. An accepted edit reports
// kAccepted before kEditStopped, a dropped one reports the stop alone.
TEST_F(BrowserEditingTest, FrameworkFieldEndings)
{
    struct Case
    {
        Qt::Key key;
        bool accepted;
    };
    Show();
    for (const Case c : {Case{Qt::Key_Return, true}, Case{Qt::Key_Enter, true}, Case{Qt::Key_Escape, false}}) {
        // Cleared once before opening and again after typing, so that the opening and the ending
        // are each compared as a complete list of events.
        recorder.reports.clear();
        list.SetEditItem(2, kColD);
        ASSERT_TRUE(list.HasEditField()) << c.key;
        EXPECT_EQ(list.GetEditFieldItem(), 2u);
        EXPECT_EQ(recorder.Kinds(), std::vector<uint32_t>{kEditStarted});
        QTest::keyClicks(Field(), "abc");
        recorder.reports.clear();
        QTest::keyClick(Field(), c.key);
        EXPECT_FALSE(list.HasEditField()) << c.key;
        const std::vector<uint32_t> expected =
            c.accepted ? std::vector<uint32_t>{kAccepted, kEditStopped} : std::vector<uint32_t>{kEditStopped};
        EXPECT_EQ(recorder.Kinds(), expected) << c.key;
        if (c.accepted && !recorder.reports.empty()) {
            EXPECT_EQ(recorder.reports.front().text, BCFString("abc"));   // readable while 'BrRO' is handled
        }
        EXPECT_EQ(list.GetEditText(), BCFString());                        // gone after the closing events
        // Deletes the closed field now. Otherwise Field() could return the old widget in the next
        // round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Moving from item 2 to item 3 accepts the open field instead of cancelling it, and the first edit
// is closed completely before the second one reports its start.
TEST_F(BrowserEditingTest, OpeningASecondFieldClosesTheFirst)
{
    Show();
    list.SetEditItem(2, kColD);
    recorder.reports.clear();
    list.SetEditItem(3, kColD);
    // Must come before the count below, which would otherwise include the closed field.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(recorder.Kinds(), (std::vector<uint32_t>{kAccepted, kEditStopped, kEditStarted}));
    EXPECT_EQ(view->findChildren<QLineEdit*>().size(), 1);
    EXPECT_EQ(list.GetEditFieldItem(), 3u);
    list.EndEditing();
}

TEST_F(BrowserEditingTest, ClosingTheListWithAnOpenFieldFreesIt)
{
    Show();
    list.SetEditItem(2, kColD);
    ASSERT_TRUE(list.HasEditField());
    list = BBrowser();   // the window's wrapper goes first, as when a window closes
    delete view;         // the leak check at exit sees a field wrapper left behind
    // The fixture outlives the test body, so its member must not keep pointing at the deleted
    // view.
    view = nullptr;
}

// Tab in the kColD field normally carries the edit on to kColA. After a veto no edit is open and
// the editing column reads 0. The 'IgTE' property must be false either way.
TEST_F(BrowserEditingTest, WindowVetoStopsTheTabMove)
{
    Show();
    for (bool veto : {false, true}) {
        list.SetColumnEditable(kColA, true);
        recorder.vetoTab = veto;
        list.SetEditItem(2, kColD);
        QTest::keyClick(Field(), Qt::Key_Tab);
        EXPECT_EQ(list.IsEditing(), !veto) << veto;
        EXPECT_EQ(list.GetEditingColumn(), veto ? 0u : kColA) << veto;
        EXPECT_FALSE(list.GetBoolProperty(FourCharCode("IgTE"))) << veto;
        // Without the veto the edit in kColA is still open here and would run into the next round.
        list.EndEditing();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(BrowserEditingTest, TypedKeysFollowTheListsFilter)
{
    // The maximum is 3 units, so "ab" leaves room for one more: 'c' goes in and 'd' is refused.
    list.SetUpBrowser(&NoX, 3, true, kClickActivationHandle);
    list.SetColumnEditable(kColA, true);
    Show();
    list.SetEditItem(2, kColA);
    QLineEdit* editor = view->PlatformEditor();
    ASSERT_NE(editor, nullptr);
    // A refused key costs one beep and does not stop the keys after it: 'x' is dropped, 'b' still
    // arrives.
    QTest::keyClicks(editor, "axb");
    EXPECT_EQ(editor->text(), QStringLiteral("ab"));
    EXPECT_EQ(alerts.GetBeepCount(), 1);
    QTest::keyClicks(editor, "cd");   // the fourth unit is beyond the maximum
    EXPECT_EQ(editor->text(), QStringLiteral("abc"));
    EXPECT_EQ(alerts.GetBeepCount(), 2);
    EXPECT_EQ(list.GetTextLength(), 3);
}

TEST_F(BrowserEditingTest, EndingAnEditArmsNoLaterClick)
{
    list.SetColumnEditable(kColA, true);
    Show();
    list.SetEditItem(2, kColA);
    // kDataBrowserNoItem closes the open edit without starting another.
    list.SetEditItem(kDataBrowserNoItem, 0);
    EXPECT_FALSE(list.IsEditing());
    // A single click on the cell just edited must remain a plain click.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(2, kColA));
    EXPECT_FALSE(list.IsEditing());
}

} // namespace

// Text commands go to the editor only during an edit. Undo and redo stay with the window even
// then, and "open" is no edit command at all.
TEST(BrowserEditCommandRules, RouteAndStatus)
{
    struct Route
    {
        OSType command;
        bool editing;
        EditCommandRoute expected;
    };
    const Route routes[] = {
        {kCommandCopy, true, EditCommandRoute::EditText},   {kCommandCut, true, EditCommandRoute::EditText},
        {kCommandPaste, true, EditCommandRoute::EditText},  {kCommandClear, true, EditCommandRoute::EditText},
        {kCommandSelectAll, true, EditCommandRoute::EditText}, {kCommandUndo, true, EditCommandRoute::Window},
        {kCommandRedo, true, EditCommandRoute::Window},     {kCommandCopy, false, EditCommandRoute::Window},
        {kCommandUndo, false, EditCommandRoute::Window},    {FourCharCode("open"), true, EditCommandRoute::NotEditCommand},
    };
    for (const Route& r : routes)
        EXPECT_EQ(RouteEditCommand(r.command, r.editing), r.expected) << r.command << r.editing;

    struct Status
    {
        OSType command;
        int32_t length, selected;
        bool clipboard, expected;
    };
    // Copy, cut and clear need a selection: with 5 units and 0 selected copy is off, with 2
    // selected it is on, whatever the clipboard holds. Paste depends on the clipboard alone, even
    // in an empty field. Select All needs at least one unit.
    const Status statuses[] = {
        {kCommandCopy, 5, 0, true, false},      {kCommandCopy, 5, 2, false, true},
        {kCommandCut, 5, 0, true, false},       {kCommandClear, 5, 1, false, true},
        {kCommandPaste, 0, 0, true, true},      {kCommandPaste, 5, 5, false, false},
        {kCommandSelectAll, 0, 0, true, false}, {kCommandSelectAll, 1, 0, false, true},
    };
    for (const Status& c : statuses)
        EXPECT_EQ(IsEditCommandEnabled(c.command, c.length, c.selected, c.clipboard), c.expected) << c.command;
}

namespace {

// Records the commands that reach the window's own handlers.
class CommandRecorder : public EventHandler
{
public:
    OSStatus HandleEvent(Event& event) override
    {
        if (event.GetClass() == kEventClassCommand)
            commands.push_back(BCarbonEvent(&event).GetHICommandParam(kEventParamDirectObject).commandID);
        // Recording does not consume the event, so its handling goes on as if this handler were
        // absent.
        return kEventNotHandledErr;
    }
    std::vector<OSType> commands;
};

} // namespace

// Follows the same commands through three states: nothing edited, the framework field open, and
// the platform editor open. The recorder shows which of them got past the editor.
TEST_F(BrowserEditingTest, EditCommandsServeTheFieldNotTheWindow)
{
    MemoryClipboard clipboard;
    SetClipboard(&clipboard);
    CommandRecorder window;
    // The local recorder hides the fixture's member of the same name, hence this->window.
    GetWindowEventTarget(&this->window)->InstallHandler(&window);
    Show();
    // Nothing edited: the window has the command.
    BCarbonEvent::ProcessCommand(kCommandCopy);
    EXPECT_EQ(window.commands, std::vector<OSType>{kCommandCopy});

    list.SetEditItem(2, kColD);
    ASSERT_TRUE(list.HasEditField());
    QTest::keyClicks(Field(), "hello");
    MenuModel menu;
    const int32_t copyItem = menu.AppendItem(BCFString("Copy"), kCommandCopy);
    // The answer to a status request is the item's enabled flag, so a real menu item is needed to
    // read it from.
    BCarbonEvent::ProcessCommandStatus(HICommand{kCommandCopy, &menu, copyItem}, kMenuContextPullDown, 0);
    EXPECT_FALSE(menu.GetItem(copyItem)->enabled) << "nothing selected in the field";

    BCarbonEvent::ProcessCommand(kCommandSelectAll);
    BCarbonEvent::ProcessCommandStatus(HICommand{kCommandCopy, &menu, copyItem}, kMenuContextPullDown, 0);
    EXPECT_TRUE(menu.GetItem(copyItem)->enabled);
    BCarbonEvent::ProcessCommand(kCommandCut);
    EXPECT_EQ(Field()->text(), QString());
    EXPECT_EQ(clipboard.GetText(), BCFString("hello"));
    // The first paste leaves the caret behind its text, so the second one appends and gives
    // "hellohello". Clearing the first five units then leaves "hello".
    BCarbonEvent::ProcessCommand(kCommandPaste);
    BCarbonEvent::ProcessCommand(kCommandPaste);
    EXPECT_EQ(Field()->text(), QStringLiteral("hellohello"));
    Field()->setSelection(0, 5);
    BCarbonEvent::ProcessCommand(kCommandClear);
    EXPECT_EQ(Field()->text(), QStringLiteral("hello"));
    // Undo and redo still belong to the window while the field is open.
    BCarbonEvent::ProcessCommand(kCommandUndo);
    // Select All, cut, both pastes and clear are absent: the field consumed them.
    EXPECT_EQ(window.commands, (std::vector<OSType>{kCommandCopy, kCommandUndo}));

    list.EndEditing();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // With the field closed, the same paste that it took before goes to the window again.
    BCarbonEvent::ProcessCommand(kCommandPaste);
    EXPECT_EQ(window.commands, (std::vector<OSType>{kCommandCopy, kCommandUndo, kCommandPaste}));

    // The list's own editor of a text column serves them alike.
    list.SetColumnEditable(kColA, true);
    list.SetEditItem(2, kColA);
    ASSERT_NE(view->PlatformEditor(), nullptr);
    view->PlatformEditor()->setText(QStringLiteral("abc"));
    BCarbonEvent::ProcessCommand(kCommandSelectAll);
    BCarbonEvent::ProcessCommand(kCommandCopy);
    EXPECT_EQ(clipboard.GetText(), BCFString("abc"));
    // Still three entries, so the platform editor took both Select All and Copy.
    EXPECT_EQ(window.commands.size(), 3u);
    list.EndEditing();
    // The recorder and the clipboard are locals of this test, so both must be unregistered before
    // they go out of scope.
    GetWindowEventTarget(&this->window)->RemoveHandler(&window);
    SetClipboard(nullptr);
}

} // namespace vexil::test
