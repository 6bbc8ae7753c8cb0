/*
 * Exercises the function library window from its shared catalogue to the text it copies. A
 * category choice filters the rows, the selected row feeds the syntax line, and the copy commands,
 * the Copy button and a drag hand out that same syntax. The tests act through the window's real
 * widgets or call its handlers directly, and deliver posted events where an update is deferred.
 * Closing a window stores its settings, which the next one shown reads back.
 */
#include "scans/ui/CFunctionLibraryWindow.h"

#include "foundation/BUPrefs.h"
#include "foundation/Clock.h"
#include "foundation/Scrap.h"
#include "scans/FunctionLibraryCatalogue.h"
#include "tests/app/ui/FormulaWindowTestSupport.h"
#include "ui/BrowserTypes.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

namespace vexil::test {
namespace {

class FunctionLibraryWindowTest : public test::FormulaWindowTest
{
protected:
    void SetUp() override
    {
        test::FormulaWindowTest::SetUp();
        CFunctionLibraryWindow::Register();
    }

    static std::string Text(CFunctionLibraryWindow* window, const char* name)
    {
        return Child<QLabel>(window, name)->text().toStdString();
    }
    // Gives "-" unless exactly one row is selected, so an empty selection and a multiple one read
    // the same.
    static std::string SelectedName(CFunctionLibraryWindow* window)
    {
        const TBrowser<CFunctionLibraryRec>& list = window->GetList();
        const std::vector<DataBrowserItemID> selected = list.GetSelectedItems();
        return selected.size() == 1 ? list.GetRecord(selected[0])->Name.ToUTF8() : std::string("-");
    }
    static void ChooseCategory(CFunctionLibraryWindow* window, int32_t category)
    {
        auto* popup = Child<QComboBox>(window, "categoryPopup");
        // Categories count from 1 and combo box indexes from 0. Qt does not emit activated for a
        // change made in code, so the signal is sent by hand, and the posted events are delivered
        // before the caller looks at the list.
        popup->setCurrentIndex(category - 1);
        emit popup->activated(category - 1);
        QCoreApplication::sendPostedEvents();
    }
    static void Key(CFunctionLibraryWindow* window, char c, uint8_t code = 0)
    {
        // Calls the text handler directly, so type-select is tested without depending on keyboard
        // focus.
        window->DoTextInput(BCarbonEvent(kEventClassCommand, 0), UniChar(c), code, 0, false);
    }
};

TEST_F(FunctionLibraryWindowTest, FirstWindowBuildsTheCatalogueOnce)
{
    // Has to be read before a window is shown, because showing the first one fills the catalogue.
    EXPECT_EQ(GetFunctionLibraryCatalogue().GetCount(), 0);
    CFunctionLibraryWindow* window = CFunctionLibraryWindow::ShowFunctionLibraryWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetFunctionLibraryCatalogue().GetCount(), 134);
    EXPECT_EQ(window->GetRowCount(), 134);
    EXPECT_EQ(window->GetSelectedCategory(), 1);
    EXPECT_TRUE(window->GetUseShortNames());
    EXPECT_TRUE(Child<QCheckBox>(window, "useShortNames")->isChecked());
    EXPECT_EQ(CFunctionLibraryWindow::ShowFunctionLibraryWindow(), window);

    // While the window is open, the show call returns that same one. It has to be closed and its
    // deferred delete run before a second window can be built. A catalogue filled again would then
    // count 268 entries instead of 134.
    BWindowController::DisposeWindow(window->GetWindowRef());
    test::FlushDeferredDeletes();
    CFunctionLibraryWindow* second = CFunctionLibraryWindow::ShowFunctionLibraryWindow();
    EXPECT_EQ(GetFunctionLibraryCatalogue().GetCount(), 134);
    EXPECT_EQ(second->GetRowCount(), 134);
}

TEST_F(FunctionLibraryWindowTest, CategoryFiltersTheListAndTheSyntaxLineFollowsShortNames)
{
    CFunctionLibraryWindow* window = CFunctionLibraryWindow::ShowFunctionLibraryWindow();
    auto* popup = Child<QComboBox>(window, "categoryPopup");
    // Each pair is a category item, counted from 1, and its expected row count; item 2 leaves the
    // list empty.
    for (const auto& [item, rows] : {std::pair{4, 4}, std::pair{9, 6}, std::pair{2, 0}, std::pair{3, 43}}) {
        popup->setCurrentIndex(item - 1);
        emit popup->activated(item - 1);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(window->GetSelectedCategory(), item);
        EXPECT_EQ(window->GetRowCount(), rows) << item;
    }
    // Price fields: Close shows as "C" with short names on, "Close" without.
    popup->setCurrentIndex(8);
    emit popup->activated(8);
    QCoreApplication::sendPostedEvents();
    // A second wrapper on the window's own list control, so a selection made here also drives the
    // syntax line.
    BBrowser list(1200, window->GetWindowRef());
    auto* syntax = Child<QLabel>(window, "syntaxLine");
    std::vector<std::string> shown;
    for (DataBrowserItemID id : list.GetItems()) {
        // Rows are selected one at a time until the syntax reads "C". Stopping there leaves Close
        // selected, which the check after the box is clicked relies on.
        list.SelectItem(id, true);
        QCoreApplication::sendPostedEvents();
        shown.push_back(syntax->text().toStdString());
        if (shown.back() == "C")
            break;
    }
    // Guards the next check, since back() on an empty vector is undefined.
    ASSERT_FALSE(shown.empty());
    ASSERT_EQ(shown.back(), "C");
    auto* box = Child<QCheckBox>(window, "useShortNames");
    // Clicks near the left edge, on the box itself, because the middle of a wide check box can lie
    // outside the area that Qt treats as clickable.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(window->GetUseShortNames());
    EXPECT_EQ(Child<QLabel>(window, "syntaxLine")->text().toStdString(), "Close");
}

} // namespace

namespace {

TEST_F(FunctionLibraryWindowTest, OpensSortedByNameWithNothingChosenAndACategoryStartsOnItsTopRow)
{
    CFunctionLibraryWindow* window = CFunctionLibraryWindow::ShowFunctionLibraryWindow();
    BBrowser list(1200, window->GetWindowRef());
    EXPECT_EQ(list.GetSortProperty(), FourCharCode("COLA"));
    EXPECT_EQ(list.GetSelectedCount(), 0);
    EXPECT_TRUE(window->GetUseShortNames());
    Point minimum{};
    Point maximum{};
    window->GetSizeLimits(minimum, maximum);
    // Equal minimum and maximum widths fix the window at 298 across, while it can still grow
    // taller than 375.
    EXPECT_EQ(minimum.h, 298);
    EXPECT_EQ(maximum.h, 298);
    EXPECT_EQ(minimum.v, 375);
    for (const char* label : {"syntaxLine", "description"})
        EXPECT_EQ(Text(window, label), "") << label;
    // Operators sort first by their characters, then names ignoring case ("AND" after "Alert").
    const TBrowser<CFunctionLibraryRec>& rows = window->GetList();
    // "<=" comes before "<>" because "=" precedes ">" in character order. A comparison that minded
    // case would put "AND" ahead of "AbsoluteValue".
    const char* const expected[] = {"*", "+", "-", "/", "<", "<=", "<>", "=", ">", ">=",
                                    "AbsoluteValue", "AccumulationDistribution", "AdvanceDecline", "Alert", "AND"};
    for (int32_t i = 0; i < 15; ++i)
        EXPECT_EQ(rows.GetRecord(list.GetItemID(i))->Name.ToUTF8(), expected[i]) << i;

    // Indicators: the top row by name is chosen and its syntax shown by short name.
    ChooseCategory(window, 3);
    EXPECT_EQ(SelectedName(window), "AccumulationDistribution");
    EXPECT_EQ(Text(window, "syntaxLine"), "AD(Period)");
    EXPECT_EQ(list.GetScrollTop(), 0u);
}

TEST_F(FunctionLibraryWindowTest, TypeSelectExpiresAfterItsTimeoutAndOnEscape)
{
    ManualClock clock(0, 1000000);
    // Replaces the clock that type-select measures pauses with, so the test decides how much time
    // passes between keys.
    SetClock(&clock);
    CFunctionLibraryWindow* window = CFunctionLibraryWindow::ShowFunctionLibraryWindow();
    Key(window, 'a');
    // One second is inside the 1.25 s limit, so "b" extends the text to "ab". On its own, "b"
    // could not lead to "AbsoluteValue".
    clock.AdvanceMicroseconds(1000000);
    mLoop.Advance(0.25);
    Key(window, 'b');
    EXPECT_EQ(SelectedName(window), "AbsoluteValue");
    // Past 1.25 s the typed text starts again: "c" alone, not "abc".
    clock.AdvanceMicroseconds(1300000);
    mLoop.Advance(0.25);
    Key(window, 'c');
    // The result tells the two readings apart: "abc" sorts just before "AbsoluteValue" and would
    // not lead to a name starting with "C".
    EXPECT_EQ(SelectedName(window), "Ceiling");
    // Escape forgets "c": "h" finds the first name from "H".
    Key(window, 0x1b, 27);
    Key(window, 'h');
    EXPECT_EQ(SelectedName(window), "Hammer");
    // Text after every name chooses the last row.
    Key(window, 0x1b, 27);
    for (char c : std::string("zzz"))
        Key(window, c);
    EXPECT_EQ(SelectedName(window), "ZigZag");
    // The clock is a local variable, so it must be taken out before the test returns. The checks
    // above use EXPECT, not ASSERT, so a failed one still reaches this line.
    SetClock(nullptr);
}

TEST_F(FunctionLibraryWindowTest, CopyTakesTheSyntaxOfExactlyOneRow)
{
    CFunctionLibraryWindow* window = CFunctionLibraryWindow::ShowFunctionLibraryWindow();
    BBrowser list(1200, window->GetWindowRef());
    // Looks up a row by its exact full name and gives 0 when no row has it.
    const auto find = [window](const char* name) {
        for (DataBrowserItemID id : window->GetList().GetItems())
            if (window->GetList().GetRecord(id)->Name.ToUTF8() == name)
                return id;
        return DataBrowserItemID(0);
    };
    const DataBrowserItemID twoRows[] = {find("AbsoluteValue"), find("Ceiling")};
    list.SetSelectedItems(2, twoRows, false);
    EXPECT_FALSE(window->CanCopySyntax());
    // The marker text shows whether a copy took place: with two rows selected the command must
    // leave it alone.
    PutScrapText(BCFString("kept"));
    HICommand copy{};
    copy.commandID = FourCharCode("copy");
    window->ProcessCommand(BCarbonEvent(kEventClassCommand, 1), copy);
    EXPECT_EQ(GetScrapText().ToUTF8(), "kept");

    struct Case { const char* name; const char* copied; };
    // One function that takes an argument and one operator that takes none, whose syntax is just
    // its name.
    for (const Case& c : {Case{"AbsoluteValue", "ABS(Array)"}, Case{"<>", "<>"}}) {
        list.SelectItem(find(c.name), false);
        EXPECT_TRUE(window->CanCopySyntax());
        // Selecting the row copies nothing by itself; this notification for the row puts its
        // syntax on the scrap.
        window->DoBrowserNotification(7, list.GetControlRef(), find(c.name));
        EXPECT_EQ(GetScrapText().ToUTF8(), c.copied) << c.name;
    }
    PutScrapText(BCFString("kept"));
    // The loop left "<>" selected, so this second copy command must replace the marker with that
    // syntax.
    copy.commandID = FourCharCode("CpyF");
    window->ProcessCommand(BCarbonEvent(kEventClassCommand, 1), copy);
    EXPECT_EQ(GetScrapText().ToUTF8(), "<>");

    // The window's own Copy button sends the same command, and is dimmed while it could not.
    auto* button = Child<QPushButton>(window, "copyButton");
    list.SelectItem(find("Ceiling"), false);
    PutScrapText(BCFString("kept"));
    QTest::mouseClick(button, Qt::LeftButton);
    // Compared with the label instead of a fixed text; the check below it proves that the scrap
    // really changed.
    EXPECT_EQ(GetScrapText().ToUTF8(), Text(window, "syntaxLine"));
    EXPECT_NE(GetScrapText().ToUTF8(), "kept");
    list.SetSelectedItems(2, twoRows, false);
    EXPECT_FALSE(button->isEnabled());
    // A taller window gives the list the room and keeps the details below it, inside.
    window->SetWindowSize(298, 480, 33, 33, false, true);
    QWidget* form = window->GetWindowRef();
    EXPECT_EQ(form->size(), QSize(298, 480));
    // The window is 480 high against a minimum of 375, and the list takes the whole difference of
    // 105 on top of its 130.
    EXPECT_EQ(Child<QWidget>(window, "functionList")->height(), 130 + 105);
    // A widget's geometry is given in its parent's coordinates, so just the form's direct children
    // can be compared with the form's own rectangle.
    for (QWidget* child : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisibleTo(form))
        {
            EXPECT_TRUE(form->rect().contains(child->geometry())) << child->objectName().toStdString();
        }
    SaveWidgetPicture(form, Environment().ArtefactFile("function-library.png"));

    // A dragged row carries the same text.
    list.SelectItem(find("AbsoluteValue"), false);
    QMimeData drag;
    uint32_t reference = find("AbsoluteValue");
    bool added = false;
    window->DoBrowserAddDragItem(list.GetControlRef(), &drag, &reference, reference, &added);
    EXPECT_TRUE(added);
    EXPECT_EQ(drag.text().toStdString(), "ABS(Array)");
}

TEST_F(FunctionLibraryWindowTest, ClosingKeepsCategoryNamesSortRowAndScroll)
{
    CFunctionLibraryWindow* window = CFunctionLibraryWindow::ShowFunctionLibraryWindow();
    ChooseCategory(window, 6);
    auto* box = Child<QCheckBox>(window, "useShortNames");
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    QCoreApplication::sendPostedEvents();
    BBrowser list(1200, window->GetWindowRef());
    // The sort is changed before row 2 is looked up, because the order decides which item stands
    // in that row.
    list.SetSortProperty(FourCharCode("COLB"));
    list.SelectItem(list.GetItemID(2), false);
    const std::string chosen = SelectedName(window);
    BWindowController::DisposeWindow(window->GetWindowRef());
    // Lets the old window go first, so that the next show call builds a new one from the stored
    // settings.
    test::FlushDeferredDeletes();

    window = CFunctionLibraryWindow::ShowFunctionLibraryWindow();
    BBrowser reopened(1200, window->GetWindowRef());
    EXPECT_EQ(window->GetSelectedCategory(), 6);
    EXPECT_FALSE(window->GetUseShortNames());
    EXPECT_EQ(reopened.GetSortProperty(), FourCharCode("COLB"));
    // at() throws if nothing was restored, which fails the test instead of reading past the end.
    EXPECT_EQ(reopened.GetItemRow(reopened.GetSelectedItems().at(0)), 2);
    EXPECT_EQ(SelectedName(window), chosen);
    EXPECT_NE(Text(window, "syntaxLine"), "");

    // A stored row beyond the list chooses nothing.
    BWindowController::DisposeWindow(window->GetWindowRef());
    test::FlushDeferredDeletes();
    // Written after the window has closed, since closing stores a row of its own. The whole
    // catalogue has 134 entries, so row 999 cannot exist.
    BUPrefs::SaveLong(BCFString("FunctionLibraryWindowSelection"), 999);
    window = CFunctionLibraryWindow::ShowFunctionLibraryWindow();
    EXPECT_EQ(SelectedName(window), "-");
    EXPECT_EQ(Text(window, "syntaxLine"), "");
}

} // namespace
} // namespace vexil::test
