#include "textimport/ui/CSkipLinesDialog.h"

#include "tests/ui/SheetTestSupport.h"
#include "ui/BrowserView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QCoreApplication>
#include <QLineEdit>

#include <optional>

namespace vexil::test {
namespace {

class SkipLinesDialogTest : public test::SheetTest
{
protected:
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
    static DataBrowserItemID NewRow(CSkipLinesDialog* sheet)
    {
        Command(sheet, kSkipLinesNewRuleCommand);
        return sheet->GetRuleList().GetEditingItem();
    }

    std::optional<BSkipLineRules> mResult;
};

TEST_F(SkipLinesDialogTest, OKDropsEmptyRowsAndMergesDuplicatesIgnoringCase)
{
    BSkipLineRules rules;
    rules.rules.Insert(BSkipLineRec(BSkipLineRec::kBeginsWith, BCFString("Date")));
    auto* sheet = OpenSheet(rules);
    EXPECT_EQ(sheet->GetRuleList().GetItemCount(), 1);

    NewRow(sheet);  // left empty: not returned
    TypeNewRow(sheet, "TOTAL");
    const DataBrowserItemID equals = TypeNewRow(sheet, "total");
    sheet->SetRowKind(equals, BSkipLineRec::kEquals);
    TypeNewRow(sheet, "total");
    TypeNewRow(sheet, "Page");  // still being typed when OK is clicked
    Press(sheet, "okButton");

    ASSERT_TRUE(mResult.has_value());
    ASSERT_EQ(mResult->rules.size(), 4);
    EXPECT_TRUE(mResult->rules.ItemExists(BSkipLineRec(BSkipLineRec::kBeginsWith, BCFString("date"))));
    EXPECT_TRUE(mResult->rules.ItemExists(BSkipLineRec(BSkipLineRec::kContains, BCFString("Total"))));
    EXPECT_TRUE(mResult->rules.ItemExists(BSkipLineRec(BSkipLineRec::kEquals, BCFString("total"))));
    EXPECT_TRUE(mResult->rules.ItemExists(BSkipLineRec(BSkipLineRec::kContains, BCFString("Page"))));
    EXPECT_EQ(mParent->results.back().second, kSkipLinesSheetKind);
}

TEST_F(SkipLinesDialogTest, LengthFieldsAndBoxesAndAnEmptyLengthGivesZero)
{
    BSkipLineRules rules;
    rules.skipLonger = true;
    rules.skipLongerLength = 120;
    rules.skipOfLengthLength = 7;
    auto* sheet = OpenSheet(rules);
    EXPECT_EQ(Control<QLineEdit>(sheet, 1012)->text().toStdString(), "120");
    EXPECT_TRUE(Control<QCheckBox>(sheet, 1002)->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(sheet, 1001)->isChecked());

    // Typing a length ticks its box; letters and a fifth digit are refused.
    QLineEdit* shorter = Control<QLineEdit>(sheet, 1011);
    shorter->selectAll();
    QTest::keyClicks(shorter, "1x23456");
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
    EXPECT_EQ(mResult->skipOfLengthLength, 0);
}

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

    const WindowRef window = sheet->GetWindowRef();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    sheet->GetRuleList().SelectItem(1, false);
    auto* view = window->findChild<BrowserView*>();
    Rect cell{};
    sheet->GetRuleList().GetItemPartBounds(1, kSkipLinesKindColumn, cell);
    // Looks for the pop-up until it shows: on a desktop it maps a moment after it opens.
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&timer] {
        if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget()); popup != nullptr && popup->isVisible())
        {
            timer.stop();
            popup->setActiveAction(popup->actions().at(5));
            QTest::keyClick(popup, Qt::Key_Return);
        }
    });
    timer.start(10);
    int32_t result = 1;
    sheet->DoBrowserTrackItem(view, 1, kSkipLinesKindColumn, cell, Point{int16_t(cell.top + 2), int16_t(cell.left + 4)},
                              0, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(sheet->GetRuleList().GetRecord(1)->kind, BSkipLineRec::kEquals);
}

TEST_F(SkipLinesDialogTest, TheContextMenuAddsAndDeletesRules)
{
    BSkipLineRules rules;
    rules.rules.Insert(BSkipLineRec(BSkipLineRec::kBeginsWith, BCFString("Date")));
    auto* sheet = OpenSheet(rules);
    auto* view = sheet->GetWindowRef()->findChild<BrowserView*>();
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
        delete menu;
    }
}

} // namespace
} // namespace vexil::test
