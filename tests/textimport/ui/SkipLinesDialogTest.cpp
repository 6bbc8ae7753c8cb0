/*
 * Drives the sheet that edits line-skipping rules through its real widgets, commands and menus,
 * then checks the rules it hands back. A test fills a BSkipLineRules, opens the sheet on it over
 * the fixture's parent window, acts on it, and reads either the live rule list or mResult. mResult
 * is shared by the fixture and the sheet: it stays empty until the sheet is accepted, so it also
 * tells OK from Cancel. Rows are addressed by browser item numbers, where the first row is 1.
 */
#include "textimport/ui/CSkipLinesDialog.h"

#include "tests/ui/DesktopTestSupport.h"
#include "tests/ui/SheetTestSupport.h"
#include "ui/MenuPopUp.h"
#include "ui/BrowserView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPoint>
#include <QStringList>

#include <memory>
#include <optional>

namespace vexil::test {
namespace {

class SkipLinesDialogTest : public test::SheetTest
{
protected:
    // The sheet writes through the pointer to mResult when OK is pressed, long after this call, so
    // the fixture has to outlive the sheet. Tests hand the sheet to the parent window and do not
    // delete it themselves.
    CSkipLinesDialog* OpenSheet(const BSkipLineRules& rules)
    {
        auto* sheet = new CSkipLinesDialog(mParent->GetWindowRef(), rules, &mResult);
        mParent->SetChildSheet(sheet);
        return sheet;
    }
    // Adds a row and types text into its edit, which stays open.
    static DataBrowserItemID TypeNewRow(CSkipLinesDialog* sheet, const char* text)
    {
        const DataBrowserItemID item = NewRow(sheet);
        auto* view = sheet->GetWindowRef()->findChild<BrowserView*>();
        // The editor is there only while a cell is being edited, so null means the new row did not
        // open for typing. This is an EXPECT with a separate null check because gtest's ASSERT
        // macros cannot be used in a function that returns a value.
        EXPECT_NE(view->PlatformEditor(), nullptr);
        if (view->PlatformEditor() != nullptr)
            QTest::keyClicks(view->PlatformEditor(), text);
        return item;
    }
    static void Command(CSkipLinesDialog* sheet, OSType command)
    {
        HICommand hi{};
        hi.commandID = command;
        sheet->ProcessCommand(BCarbonEvent(kEventClassCommand, kEventCommandProcess), hi);
    }
    // The command leaves its new row open for editing, and that is how the row's number is found:
    // the item being edited afterwards is the row just added.
    static DataBrowserItemID NewRow(CSkipLinesDialog* sheet)
    {
        Command(sheet, kSkipLinesNewRuleCommand);
        return sheet->GetRuleList().GetEditingItem();
    }

    std::optional<BSkipLineRules> mResult;
};

// Five rows are added to the one given, and of these six rows four rules come back: the empty one
// is dropped and the second "contains total" falls into the first.
TEST_F(SkipLinesDialogTest, OKDropsEmptyRowsAndMergesDuplicatesIgnoringCase)
{
    BSkipLineRules rules;
    rules.rules.Insert(BSkipLineRec(BSkipLineRec::kBeginsWith, BCFString("Date")));
    auto* sheet = OpenSheet(rules);
    EXPECT_EQ(sheet->GetRuleList().GetItemCount(), 1);

    NewRow(sheet);  // left empty: not returned
    TypeNewRow(sheet, "TOTAL");
    const DataBrowserItemID equals = TypeNewRow(sheet, "total");
    // The same text under another kind is a separate rule, since the kind counts in the
    // comparison. The rows left alone come back as kContains, the kind a new row starts with.
    sheet->SetRowKind(equals, BSkipLineRec::kEquals);
    // Repeats the "TOTAL" row in everything but case, so this is the duplicate that must vanish.
    TypeNewRow(sheet, "total");
    TypeNewRow(sheet, "Page");  // still being typed when OK is clicked
    Press(sheet, "okButton");

    ASSERT_TRUE(mResult.has_value());
    ASSERT_EQ(mResult->rules.size(), 4);
    // Looked up in another case than it was entered, "date" for "Date", so a match also shows that
    // the set's comparison ignores case.
    EXPECT_TRUE(mResult->rules.ItemExists(BSkipLineRec(BSkipLineRec::kBeginsWith, BCFString("date"))));
    EXPECT_TRUE(mResult->rules.ItemExists(BSkipLineRec(BSkipLineRec::kContains, BCFString("Total"))));
    EXPECT_TRUE(mResult->rules.ItemExists(BSkipLineRec(BSkipLineRec::kEquals, BCFString("total"))));
    EXPECT_TRUE(mResult->rules.ItemExists(BSkipLineRec(BSkipLineRec::kContains, BCFString("Page"))));
    EXPECT_EQ(mParent->results.back().second, kSkipLinesSheetKind);
}

// The control numbers go in pairs: 1001 and 1011 are the box and field for shorter lines, 1002 and
// 1012 those for longer ones. 1013 is the field behind skipOfLengthLength.
TEST_F(SkipLinesDialogTest, LengthFieldsAndBoxesAndAnEmptyLengthGivesZero)
{
    BSkipLineRules rules;
    rules.skipLonger = true;
    rules.skipLongerLength = 120;
    // Gives field 1013 a value, so that clearing it later is a real change.
    rules.skipOfLengthLength = 7;
    auto* sheet = OpenSheet(rules);
    EXPECT_EQ(Control<QLineEdit>(sheet, 1012)->text().toStdString(), "120");
    EXPECT_TRUE(Control<QCheckBox>(sheet, 1002)->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(sheet, 1001)->isChecked());

    // Typing a length ticks its box; letters and a fifth digit are refused.
    QLineEdit* shorter = Control<QLineEdit>(sheet, 1011);
    // With the old text selected, the first accepted key replaces it instead of adding to it.
    shorter->selectAll();
    // Traced key by key: 1 is taken, x refused, 2, 3 and 4 taken, then 5 and 6 refused because
    // four digits are already there.
    QTest::keyClicks(shorter, "1x23456");
    // Delivers whatever the typing posted, so the box is read in its settled state.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(shorter->text().toStdString(), "1234");
    EXPECT_TRUE(Control<QCheckBox>(sheet, 1001)->isChecked());
    Control<QLineEdit>(sheet, 1013)->clear();
    Press(sheet, "okButton");

    ASSERT_TRUE(mResult.has_value());
    EXPECT_TRUE(mResult->skipShorter);
    EXPECT_EQ(mResult->skipShorterLength, 1234);
    EXPECT_TRUE(mResult->skipLonger);
    EXPECT_EQ(mResult->skipLongerLength, 120);
    // The cleared field comes back as 0, not as the 7 the sheet was opened with.
    EXPECT_EQ(mResult->skipOfLengthLength, 0);
}

// The test selects nothing itself: adding a row is what gives Remove something to delete, and the
// count goes from 1 to 2 and back to 1. Edits stay in the sheet's list until OK, so cancelling
// leaves mResult unset.
TEST_F(SkipLinesDialogTest, CancelReturnsNothingAndRemoveDeletesTheSelectedRows)
{
    BSkipLineRules rules;
    rules.rules.Insert(BSkipLineRec(BSkipLineRec::kEndsWith, BCFString("x")));
    auto* sheet = OpenSheet(rules);
    NewRow(sheet);
    Command(sheet, kSkipLinesRemoveCommand);
    EXPECT_EQ(sheet->GetRuleList().GetItemCount(), 1);
    Press(sheet, "cancelButton");
    EXPECT_FALSE(mResult.has_value());
}

TEST_F(SkipLinesDialogTest, TheRuleColumnsFillTheListAfterAResize)
{
    auto* sheet = OpenSheet(BSkipLineRules());
    TBrowser<BSkipLineRec>& list = sheet->GetRuleList();
    auto columnsWidth = [&] { return list.GetColumnWidth(0) + list.GetColumnWidth(1); };
    QWidget* widget = sheet->GetWindowRef();
    // Grows by 120 and later shrinks by 60 from the new width. Both directions are needed, since
    // columns that only ever widened would pass the first check and overrun the list in the
    // second.
    widget->resize(widget->width() + 120, widget->height());
    QApplication::processEvents();
    EXPECT_EQ(columnsWidth(), list.GetAvailableWidth());
    widget->resize(widget->width() - 60, widget->height());
    QApplication::processEvents();
    EXPECT_EQ(columnsWidth(), list.GetAvailableWidth());
}

TEST_F(SkipLinesDialogTest, TheKindCellPopsUpTheKindsAndTheChoiceBecomesTheRulesKind)
{
    BSkipLineRules rules;
    rules.rules.Insert(BSkipLineRec(BSkipLineRec::kBeginsWith, BCFString("Date")));
    auto* sheet = OpenSheet(rules);
    // Item kind + 1, the unused kinds' places kept by separators.
    const auto kinds = CSkipLinesDialog::MakeKindMenu();
    ASSERT_EQ(kinds->GetCount(), 6);
    EXPECT_EQ(kinds->GetItem(0)->text.ToUTF8(), "Begins with");
    EXPECT_TRUE(kinds->GetItem(2)->separator);
    EXPECT_EQ(kinds->GetItem(3)->text.ToUTF8(), "Contains");
    EXPECT_EQ(kinds->GetItem(5)->text.ToUTF8(), "Equals");

    // The click goes to the list of the front window, as a user's does: on a desktop the
    // sheet is in front once the window manager has it so, not when it is merely shown.
    const WindowRef window = sheet->GetWindowRef();
    ASSERT_TRUE(BringToFront(window));
    // The cell is found where the list lies once the window manager has answered the
    // sheet's size: a late answer lays the list out anew.
    ASSERT_TRUE(WaitForWindowManager(window));
    sheet->GetRuleList().SelectItem(1, false);
    auto* view = window->findChild<BrowserView*>();
    Rect cell{};
    sheet->GetRuleList().GetItemPartBounds(1, kSkipLinesKindColumn, cell);
    // The bounds are in the view's coordinates, but the click is sent to the viewport, whose
    // origin can lie elsewhere inside the view. The cell's centre keeps the click clear of its
    // edges.
    const QPoint inCell =
        view->viewport()->mapFrom(view, QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
    // Looks for the pop-up until it shows: on a desktop it maps a moment after it opens.
    QStringList shown;
    QTimer timer;
    // The choice is made while mouseClick below is still running, so the timer has to be started
    // before the click. The handler is the only code that can answer the open menu.
    QObject::connect(&timer, &QTimer::timeout, [&timer, &shown] {
        if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget()); popup != nullptr && popup->isVisible())
        {
            // Stopped before the key is sent, so that the handler cannot run a second time for the
            // same menu.
            timer.stop();
            for (const QAction* action : popup->actions())
                shown << (action->isSeparator() ? QStringLiteral("-") : action->text());
            // Separators count as actions too, so index 5 is "Equals", the same place it has in
            // the menu model.
            popup->setActiveAction(popup->actions().at(5));
            QTest::keyClick(popup, Qt::Key_Return);
        }
    });
    timer.start(10);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, inCell);
    // Still running at this point if no pop-up ever showed.
    timer.stop();
    EXPECT_EQ(shown.join(QLatin1Char('|')).toStdString(), "Begins with|Ends with|-|Contains|-|Equals");
    EXPECT_EQ(sheet->GetRuleList().GetRecord(1)->kind, BSkipLineRec::kEquals);
}

// A list's contextual menu belongs to the list's window: its New Rule adds a row to
// the sheet even while the window behind it is the active one (a right click into a
// sheet the window manager has not yet brought to the front).
TEST_F(SkipLinesDialogTest, NewRuleOfTheListsContextualMenuAddsARowToTheSheet)
{
    BSkipLineRules rules;
    rules.rules.Insert(BSkipLineRec(BSkipLineRec::kBeginsWith, BCFString("Date")));
    auto* sheet = OpenSheet(rules);
    auto* view = sheet->GetWindowRef()->findChild<BrowserView*>();
    ASSERT_TRUE(BringToFront(mParent->GetWindowRef()));
    bool chosen = false;
    // The Qt menu and its model list the same items in the same order, so the command is found in
    // the model and the action at that index is triggered. Checking both counts keeps the index
    // valid for each. A disabled New Rule is passed over and leaves chosen false.
    SetPopUpMenuHook([&chosen](QMenu& menu, const std::shared_ptr<MenuModel>& model) {
        for (int i = 0; i < model->GetCount() && i < menu.actions().size(); ++i)
            if (model->GetItem(i)->command == kSkipLinesNewRuleCommand && menu.actions().at(i)->isEnabled())
            {
                chosen = true;
                menu.actions().at(i)->trigger();
                return;
            }
    });
    // Aimed near the bottom of the list, past its single row, so that the click lands on empty
    // space.
    const QPoint below(view->viewport()->width() / 2, view->viewport()->height() - 4);
    // A desktop click arrives some time after it is made, so the test waits for chosen. sendEvent
    // returns only once the event has been handled, so that branch needs no wait.
    if (IsDesktopRun())
    {
        XClick(view->viewport()->mapToGlobal(below), Qt::RightButton);
        EXPECT_WAIT(chosen);
    }
    else
    {
        QContextMenuEvent click(QContextMenuEvent::Mouse, below, view->viewport()->mapToGlobal(below));
        QApplication::sendEvent(view->viewport(), &click);
    }
    // The hook holds a reference to the local chosen, so it has to be gone before the test
    // returns.
    SetPopUpMenuHook(nullptr);
    EXPECT_TRUE(chosen);
    EXPECT_EQ(sheet->GetRuleList().GetItemCount(), 2);
    EXPECT_NE(sheet->GetRuleList().GetEditingItem(), kDataBrowserNoItem);
    SaveWidgetPicture(sheet->GetWindowRef(), Environment().ArtefactFile("skip-lines-new-rule.png"));
}

TEST_F(SkipLinesDialogTest, TheContextMenuAddsAndDeletesRules)
{
    BSkipLineRules rules;
    rules.rules.Insert(BSkipLineRec(BSkipLineRec::kBeginsWith, BCFString("Date")));
    auto* sheet = OpenSheet(rules);
    auto* view = sheet->GetWindowRef()->findChild<BrowserView*>();
    // Builds the menu once without and once with a selected row. New Rule stays enabled in both
    // rounds, while Remove follows the selection.
    for (const bool selected : {false, true})
    {
        sheet->GetRuleList().SelectItem(selected ? 1 : kDataBrowserNoItem, false);
        MenuRef menu = nullptr;
        ASSERT_EQ(sheet->DoBrowserContextualMenu(view, &menu, nullptr, nullptr, nullptr), 0);
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->GetCount(), 3);
        EXPECT_EQ(menu->GetItem(0)->command, kSkipLinesNewRuleCommand);
        EXPECT_TRUE(menu->GetItem(0)->enabled);
        EXPECT_EQ(menu->GetItem(2)->command, kSkipLinesRemoveCommand);
        EXPECT_EQ(menu->GetItem(2)->enabled, selected);
        // Each round is given a menu of its own, and the caller has to delete it.
        delete menu;
    }
}

} // namespace
} // namespace vexil::test
