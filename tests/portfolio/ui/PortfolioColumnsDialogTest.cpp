// The columns sheet: the kind it opens on, separators, name suggestions, the
// pane fields' filters and the column it hands to the window.
#include "portfolio/ui/CPortfolioColumnsDialog.h"

#include "app/ui/CFileBrowserPopupMenu.h"
#include "foundation/BDateLimits.h"
#include "foundation/BUPrefs.h"
#include "portfolio/CPortfolioDocRec.h"
#include "portfolio/PortfolioColumnKinds.h"
#include "quotes/CDataFoldersRec.h"
#include "tests/portfolio/ui/PortfolioWindowFixture.h"
#include "tests/ui/OneLineFieldRules.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BCarbonEvent.h"
#include "ui/BHIView.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QCoreApplication>
#include <QTest>
#include <QTreeView>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <QAbstractItemView>
#include <QTest>

#include <gtest/gtest.h>

namespace vexil::test {
namespace {

// Drives the columns sheet of a real portfolio window holding two tickers. A test opens the sheet
// with a command or a click, for a new column or for the one in a given slot, then works its
// controls by number. It checks the column being edited, the pane's controls and the name field,
// and ends with OK or Cancel. Sheet() and Control() look things up afresh on each call, because
// the sheet goes away when it closes. Tests that open a second sheet flush deferred deletions
// first.
class PortfolioColumnsDialogTest : public test::PortfolioWindowFixture
{
protected:
    void SetUp() override
    {
        PortfolioWindowFixture::SetUp();
        KnownTickers({"AAA", "BBB"});
        // The tickers are made known before the window that uses them is built. A failed assertion
        // in SetUp keeps the test body from running with a null window.
        mWindow = CPortfolioWindow::NewWithTickers({test::PortfolioTicker("AAA"), test::PortfolioTicker("BBB")});
        ASSERT_NE(mWindow, nullptr);
    }
    // Null when no sheet is open or when the open sheet is of another class, so it also serves to
    // check that the sheet has closed.
    CPortfolioColumnsDialog* Sheet()
    {
        return dynamic_cast<CPortfolioColumnsDialog*>(mWindow->GetChildSheet());
    }
    // Calls the window's command handler directly, with no event loop in between, so callers can
    // look for the sheet on the next line.
    void Command(OSType id)
    {
        HICommand command;
        command.commandID = id;
        mWindow->ProcessCommand(BCarbonEvent(nullptr), command);
    }
    // Needs an open sheet, since the result of Sheet() is used unchecked.
    QWidget* Control(int32_t id) { return BHIView::FindByID(Sheet()->GetWindowRef(), id).GetViewRef(); }
    // Reads labels and line edits only. Another kind of control, or a missing one, gives an empty
    // string, so an empty result does not prove that the field exists.
    std::string Text(int32_t id)
    {
        if (auto* label = qobject_cast<QLabel*>(Control(id)))
            return label->text().toStdString();
        if (auto* edit = qobject_cast<QLineEdit*>(Control(id)))
            return edit->text().toStdString();
        return {};
    }
    // Counts the controls numbered 1500 to 1599, which belong to the chosen kind's pane. Hidden
    // widgets count too, so 0 means that none is left in the sheet, not just that none shows. A
    // widget without the property reads as 0 and falls outside the range.
    int32_t PaneControlCount()
    {
        int32_t count = 0;
        for (QWidget* w : Sheet()->GetWindowRef()->findChildren<QWidget*>()) {
            const int id = w->property("controlId").toInt();
            count += id >= 1500 && id <= 1599 ? 1 : 0;
        }
        return count;
    }
    // Items count from 1, as in a menu, while the combo box counts from 0: item 2 is index 1. The
    // sheet's handler is then called by hand so that the pane has reacted before this returns. A
    // failed assertion leaves only this helper, and the calling test goes on.
    void Choose(int32_t id, int item)
    {
        auto* combo = qobject_cast<QComboBox*>(Control(id));
        ASSERT_NE(combo, nullptr);
        combo->setCurrentIndex(item - 1);
        Sheet()->DoControlHitAndEdited(BCarbonEvent(nullptr), combo);
    }

    CPortfolioWindow* mWindow = nullptr;
};

TEST_F(PortfolioColumnsDialogTest, OpensOnRankWhenNothingIsStoredAndHandsBackANewColumn)
{
    Command(FourCharCode("AddC"));
    ASSERT_NE(Sheet(), nullptr);
    EXPECT_EQ(Sheet()->GetColumn().kind, kPortfolioKindRank);
    EXPECT_EQ(Text(1100), GetPortfolioKindName(kPortfolioKindRank).ToUTF8());
    const int32_t columns = mWindow->GetBrowser().GetColumnCount();
    mWindow->ChildSheetOK();
    EXPECT_EQ(mWindow->GetBrowser().GetColumnCount(), columns + 1);
}

TEST_F(PortfolioColumnsDialogTest, ReturnConfirmsFromTheKindListAndFromTheNameField)
{
    // Return presses OK, the sheet's default button, wherever the keyboard focus is.
    for (int32_t focus : {1921, 1121}) {
        Command(FourCharCode("AddC"));
        ASSERT_NE(Sheet(), nullptr);
        QWidget* control = Control(focus);
        ASSERT_NE(control, nullptr) << focus;
        // The list control can be a frame around the item view that takes the keys, so the key
        // goes to the inner view when there is one.
        if (auto* view = control->findChild<QAbstractItemView*>())
            control = view;
        const int32_t columns = mWindow->GetBrowser().GetColumnCount();
        QTest::keyClick(control, Qt::Key_Return);
        // Runs the pending deletions so that the closed sheet is gone before the check, and before
        // the next pass opens a new one.
        test::FlushDeferredDeletes();
        EXPECT_EQ(Sheet(), nullptr) << focus;
        EXPECT_EQ(mWindow->GetBrowser().GetColumnCount(), columns + 1) << focus;
    }
}

// A header of blanks would show as no name: OK stays disabled, Return adds nothing.
TEST_F(PortfolioColumnsDialogTest, ANameOfBlanksOnlyLeavesOKDisabled)
{
    Command(FourCharCode("AddC"));
    ASSERT_NE(Sheet(), nullptr);
    auto* name = qobject_cast<QLineEdit*>(Control(1121));
    QWidget* ok = Control(1940);
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(ok->isEnabled());
    const int32_t columns = mWindow->GetBrowser().GetColumnCount();
    name->setFocus();
    // Selecting the text first makes the three blanks replace the suggested name. Appended to it,
    // they would leave a valid name and OK enabled.
    name->selectAll();
    QTest::keyClicks(name, "   ");
    // The button's state is read only after posted events have been delivered, so a delayed update
    // is included.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(name->text(), QStringLiteral("   "));
    EXPECT_FALSE(ok->isEnabled());
    QTest::keyClick(name, Qt::Key_Return);
    test::FlushDeferredDeletes();
    ASSERT_NE(Sheet(), nullptr);
    EXPECT_EQ(mWindow->GetBrowser().GetColumnCount(), columns);
    // The field now holds three blanks and an x. One visible character is enough to enable OK
    // again.
    QTest::keyClicks(name, "x");
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(ok->isEnabled());
    mWindow->ChildSheetCancel();
}

TEST_F(PortfolioColumnsDialogTest, ASeparatorClearsThePaneAndIsRememberedAsNoKind)
{
    Command(FourCharCode("AddC"));
    Sheet()->SelectKind(kPortfolioKindQuote);
    EXPECT_GT(PaneControlCount(), 0);
    Sheet()->GetWindowRef();
    // Going back to no kind first makes the list selection below responsible for the state that is
    // checked.
    Sheet()->SelectKind(0);
    BBrowser list;
    list.AttachByID(1921, Sheet()->GetWindowRef());
    // List items count from 1, so Rank is item 1 and the separator item 2.
    list.SelectItem(2, false);   // the separator after Rank
    EXPECT_EQ(PaneControlCount(), 0);
    EXPECT_EQ(Text(1100), "Please select a Column Type from the list.");
    EXPECT_FALSE(Control(1940)->isEnabled());
    EXPECT_TRUE(Control(1121)->isHidden());
    mWindow->ChildSheetCancel();
    test::FlushDeferredDeletes();
    // The sheet was cancelled, yet the next one opens with kind 0. The last choice in the list is
    // therefore remembered whether or not a column was added.
    Command(FourCharCode("AddC"));
    EXPECT_EQ(Sheet()->GetColumn().kind, 0);
    EXPECT_EQ(Text(1100), "Please select a Column Type from the list.");
}

TEST_F(PortfolioColumnsDialogTest, EditingAQuoteColumnWithASpecifiedDateShowsTheDate)
{
    CPortfolioColRec column(kPortfolioKindQuote, BCFString("Mine"));
    column.ints[0] = GetQuoteFieldBitByIndex(4);
    // 15 in this slot asks for a specified date, which is what makes field 1512 show the date in
    // dates[0].
    column.ints[1] = 15;
    // 3793305600 seconds are 43904 days from 1904-01-01, which is 2024-03-15.
    column.dates[0] = BDate(3793305600u);
    int32_t slot = -1;
    mWindow->AddColumnToWindow(column, slot, nullptr, true);
    // AddColumnToWindow fills in the slot, and the command number is the base code plus that slot.
    // The edit command thus names its column without any selection.
    Command(FourCharCode("ZWXX") + uint32_t(slot));
    ASSERT_NE(Sheet(), nullptr);
    EXPECT_EQ(Sheet()->GetColumn().kind, kPortfolioKindQuote);
    EXPECT_EQ(Text(1121), "Mine");
    EXPECT_FALSE(Control(1512)->isHidden());
    EXPECT_EQ(Text(1512), BDate(3793305600u).Format().ToUTF8());
    // A screenshot of the Quote pane, kept for a look.
    SaveWidgetPicture(Sheet()->GetWindowRef(), Environment().ArtefactFile("portfolio-columns-quote.png"));
    mWindow->ChildSheetCancel();
}

TEST_F(PortfolioColumnsDialogTest, SuggestionsFollowTheOptionsUntilTheUserTypesAName)
{
    Command(FourCharCode("AddC"));
    Sheet()->SelectKind(kPortfolioKindQuote);
    Choose(1501, 1);   // Open
    const std::string first = Sheet()->GetColumn().name.ToUTF8();
    Choose(1501, 2);   // High: a name that was a suggestion follows
    EXPECT_NE(Sheet()->GetColumn().name.ToUTF8(), first);
    EXPECT_EQ(Text(1121), Sheet()->GetColumn().name.ToUTF8());
    auto* name = qobject_cast<QLineEdit*>(Control(1121));
    name->setText("My own");
    // setText does not count as typing in Qt, so the handler is called to tell the sheet that the
    // user edited the name.
    Sheet()->DoControlHitAndEdited(BCarbonEvent(nullptr), name);
    // The field option changes once more, but the typed name must stay because it is not one of
    // the suggestions.
    Choose(1501, 3);
    EXPECT_EQ(Text(1121), "My own");
    mWindow->ChildSheetCancel();
}

TEST_F(PortfolioColumnsDialogTest, NamePopUpOpensByClickAndByKeyAndPutsTheChoiceInTheNameField)
{
    enum class Way { kClick, kKeys };
    for (const Way way : {Way::kClick, Way::kKeys}) {
        QTest::mouseClick(BHIView::FindByID(mWindow->GetWindowRef(), kPortfolioAddColumnButton).GetViewRef(),
                          Qt::LeftButton);
        ASSERT_NE(Sheet(), nullptr);
        Sheet()->SelectKind(kPortfolioKindQuote);
        auto* names = qobject_cast<QComboBox*>(Control(1122));
        auto* field = qobject_cast<QLineEdit*>(Control(1121));
        ASSERT_TRUE(names != nullptr && field != nullptr);
        // Computed from the sheet's current column, so the expected list follows the stored
        // options instead of fixed texts. Two entries are needed because the test picks the
        // second.
        const std::vector<BCFString> suggestions = GetPortfolioHeaderTexts(Sheet()->GetColumn(), {});
        ASSERT_GE(suggestions.size(), 2u);
        ASSERT_EQ(names->count(), int(suggestions.size()));
        // The pop-up works as a menu that fills the field beside it. No entry is current before a
        // choice, and none may stay current after it.
        EXPECT_EQ(names->currentIndex(), -1);
        if (way == Way::kClick) {
            QTest::mouseClick(names, Qt::LeftButton);
        } else {
            QTest::mouseClick(field, Qt::LeftButton);
            // Tab from the name field has to land on the pop-up. The focus check makes a changed
            // tab order fail here and not later, as a list that never opens.
            QTest::keyClick(field, Qt::Key_Tab);
            ASSERT_EQ(names->window()->focusWidget(), names);
            QTest::keyClick(names, Qt::Key_Space);
        }
        QAbstractItemView* popup = names->view();
        ASSERT_TRUE(QTest::qWaitFor([&] { return popup->isVisible(); })) << int(way);
        SaveWidgetPicture(popup->window(), Environment().ArtefactFile(way == Way::kClick ? "portfolio-columns-names-click.png"
                                                                                         : "portfolio-columns-names-keys.png"));
        // The second suggestion: clicked in the open list, or reached with the arrow key.
        if (way == Way::kClick) {
            // The open list takes no release within a double-click time of its
            // opening (a press, drag and release chooses); a user clicks again.
            const QModelIndex second = popup->model()->index(1, 0);
            // Each poll clicks again and then looks whether the list has closed, so the early
            // clicks that are ignored do no harm.
            EXPECT_TRUE(QTest::qWaitFor([&] {
                QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, popup->visualRect(second).center());
                return !popup->isVisible();
            }));
        } else {
            // An invalid index has row -1, so the loop reaches row 1 whether the list opens with
            // its first entry current or with none.
            while (popup->currentIndex().row() < 1)
                QTest::keyClick(popup, Qt::Key_Down);
            QTest::keyClick(popup, Qt::Key_Return);
        }
        QCoreApplication::processEvents();
        EXPECT_FALSE(popup->isVisible());
        EXPECT_EQ(field->text().toStdString(), suggestions[1].ToUTF8()) << int(way);
        EXPECT_EQ(Sheet()->GetColumn().name.ToUTF8(), suggestions[1].ToUTF8());
        EXPECT_EQ(names->currentIndex(), -1) << "a suggestion stays marked";
        EXPECT_EQ(names->count(), int(suggestions.size()));
        if (way == Way::kKeys)
            SaveWidgetPicture(Sheet()->GetWindowRef(), Environment().ArtefactFile("portfolio-columns-name-chosen.png"));
        mWindow->ChildSheetCancel();
        test::FlushDeferredDeletes();
    }
}

// The P&L column's two choices name what they choose: the trades' totals, or the
// amount per share, which names the column.
TEST_F(PortfolioColumnsDialogTest, ProfitAndLossChoicesReadTotalAndPerShare)
{
    struct Case
    {
        const char* label;
        int32_t type;
        const char* name;
    };
    for (const Case c : {Case{"Per share", 2, "P&L Per Share"}, Case{"Total", 1, "P&L"}}) {
        Command(FourCharCode("AddC"));
        ASSERT_NE(Sheet(), nullptr);
        Sheet()->SelectKind(kPortfolioKindPnL);
        QRadioButton* choice = nullptr;
        std::vector<std::string> labels;
        // The labels are collected along with the search so that the set of choices and their
        // order are checked too.
        for (QRadioButton* radio : Control(1530)->findChildren<QRadioButton*>()) {
            labels.push_back(radio->text().toStdString());
            if (radio->text() == QString::fromUtf8(c.label))
                choice = radio;
        }
        EXPECT_EQ(labels, (std::vector<std::string>{"Total", "Per share"}));
        ASSERT_NE(choice, nullptr) << c.label;
        // The click goes near the left edge because a radio button can be wider than the part that
        // reacts, and its centre may then miss.
        QTest::mouseClick(choice, Qt::LeftButton, {}, QPoint(8, choice->height() / 2));   // on the indicator
        QCoreApplication::processEvents();
        EXPECT_EQ(Sheet()->GetColumn().ints[2], c.type) << c.label;
        // Only the start of the name is compared, as more text may follow. "P&L" also starts the
        // per-share name, so ints[2] is what tells the two choices apart.
        EXPECT_EQ(Text(1121).rfind(c.name, 0), 0u) << Text(1121);
        if (c.type == 2)
            SaveWidgetPicture(Sheet()->GetWindowRef(), Environment().ArtefactFile("portfolio-columns-pnl.png"));
        mWindow->ChildSheetOK();
        test::FlushDeferredDeletes();
        const CPortfolioDocRec& doc = mWindow->GetDocument();
        // A new column goes to the end, so the last one is the column just confirmed.
        const CPortfolioColRec& added = doc.GetColumn(doc.GetColumnCount() - 1);
        EXPECT_EQ(added.kind, kPortfolioKindPnL);
        EXPECT_EQ(added.ints[2], c.type);
    }
}

TEST_F(PortfolioColumnsDialogTest, AnotherIndicatorFileRenamesToTheFirstSuggestion)
{
    const std::filesystem::path folder = GetDataFolders().customIndicators;
    std::filesystem::create_directories(folder);
    // The temporary streams close at the end of each statement, so both files are complete on disk
    // before the sheet is opened.
    for (const char* name : {"Alpha.custind", "Beta.custind"})
        std::ofstream(folder / name) << "x";
    Command(FourCharCode("AddC"));
    Sheet()->SelectKind(kPortfolioKindCustomIndicator);
    ASSERT_NE(Sheet()->GetFileMenu(), nullptr);
    auto* name = qobject_cast<QLineEdit*>(Control(1121));
    name->setText("Typed");
    Sheet()->DoControlHitAndEdited(BCarbonEvent(nullptr), name);
    Sheet()->GetFileMenu()->ChooseFolder(folder / "Beta.custind");
    // The menu's choice is set by code, so the handler is called for its control to let the sheet
    // take over the file.
    Sheet()->DoControlHitAndEdited(BCarbonEvent(nullptr), Control(1501));
    EXPECT_EQ(Sheet()->GetColumn().strings[0].ToUTF8().rfind("Beta", 0), 0u);
    // A new file replaces even a typed name, unlike a changed quote option, which leaves such a
    // name alone.
    EXPECT_NE(Text(1121), "Typed");
    EXPECT_EQ(Text(1121), GetPortfolioHeaderTexts(Sheet()->GetColumn(), {}).at(0).ToUTF8());
    mWindow->ChildSheetCancel();
}

TEST_F(PortfolioColumnsDialogTest, LengthFieldTakesFiveDigitsOnlyCandlestickHasNoControls)
{
    Command(FourCharCode("AddC"));
    Sheet()->SelectKind(kPortfolioKindMovingAverage);
    auto* length = qobject_cast<QLineEdit*>(Control(1511));
    ASSERT_NE(length, nullptr);
    length->selectAll();
    // The letters are dropped and so is the sixth digit, which leaves 12345.
    QTest::keyClicks(length, "abc123456");
    EXPECT_EQ(length->text().toStdString(), "12345");
    Sheet()->SelectKind(kPortfolioKindCandlestick);
    // No controls is the normal state for this kind. The column still has a valid kind, which sets
    // it apart from a separator.
    EXPECT_EQ(PaneControlCount(), 0);
    EXPECT_EQ(Sheet()->GetColumn().kind, kPortfolioKindCandlestick);
    mWindow->ChildSheetCancel();
}

// The labels of the pane (below the name row, right of the kind list) that a user
// sees, top to bottom; each must have a field of its own beside it.
std::vector<std::string> PaneLabels(QWidget* sheet)
{
    // The checks inside are non-fatal because a function that returns a value cannot use the
    // ASSERT macros. One call can report several bad labels and still return the texts.
    std::vector<std::pair<int, std::string>> shown;
    std::vector<QRect> fields;
    // Keeps the visible numbered controls that are not labels, in sheet coordinates. Labels nested
    // in different parents can then be compared with them directly.
    for (QWidget* w : sheet->findChildren<QWidget*>())
        if (w->isVisibleTo(sheet) && qobject_cast<QLabel*>(w) == nullptr && w->property("controlId").toInt() != 0)
            fields.push_back(QRect(w->mapTo(sheet, QPoint(0, 0)), w->size()));
    std::vector<QRect> boxes;
    for (QLabel* label : sheet->findChildren<QLabel*>()) {
        const QRect box(label->mapTo(sheet, QPoint(0, 0)), label->size());
        if (!label->isVisibleTo(sheet) || box.top() < 136 || box.left() < 220)
            continue;
        for (const QRect& other : boxes)
            EXPECT_FALSE(other.intersects(box)) << "labels drawn over each other: " << label->text().toStdString();
        boxes.push_back(box);
        // Beside means starting at or after the label's right edge and sharing some height with
        // it. A label at x 220 to 279 and y 140 to 155 matches a field at x 290 and y 136 to 157.
        const bool beside = std::any_of(fields.begin(), fields.end(), [&](const QRect& field) {
            return field.left() >= box.right() && field.top() < box.bottom() && field.bottom() > box.top();
        });
        EXPECT_TRUE(beside) << "a label without its field: " << label->text().toStdString();
        shown.emplace_back(box.top(), label->text().toStdString());
    }
    // Sorts by top edge and then by text, so labels at the same height come in alphabetical order,
    // not in order of position.
    std::sort(shown.begin(), shown.end());
    std::vector<std::string> texts;
    for (const auto& [top, text] : shown)
        texts.push_back(text);
    return texts;
}

TEST_F(PortfolioColumnsDialogTest, OnlyTheChosenKindsLabelsShow)
{
    QTest::mouseClick(BHIView::FindByID(mWindow->GetWindowRef(), kPortfolioAddColumnButton).GetViewRef(),
                      Qt::LeftButton);
    ASSERT_NE(Sheet(), nullptr);
    QWidget* sheet = Sheet()->GetWindowRef();
    auto* list = Control(1921)->findChild<QTreeView*>();
    if (list == nullptr)
        list = qobject_cast<QTreeView*>(Control(1921));
    ASSERT_NE(list, nullptr);
    using Labels = std::vector<std::string>;
    struct Case { int32_t kind; Labels labels; };
    // Change comes twice, after two different kinds, to show that its labels do not depend on the
    // pane before it. It is also last because the period steps below need its pane.
    const Case cases[] = {
        {kPortfolioKindMovingAverage, {"Show:", "Length:", "Type:"}},
        {kPortfolioKindChange, {"Field:", "Period:"}},
        {kPortfolioKindCandlestick, {}},
        {kPortfolioKindQuote, {"Field:", "As of:"}},
        {kPortfolioKindChange, {"Field:", "Period:"}},
    };
    for (const Case& c : cases) {
        // Menu items count from 1 and model rows from 0.
        const QModelIndex row = list->model()->index(PortfolioMenuItemFromKind(c.kind) - 1, 0);
        // A row outside the visible part has no place in the viewport to click, so it is scrolled
        // into view first.
        list->scrollTo(row);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
        ASSERT_EQ(Sheet()->GetColumn().kind, c.kind);
        EXPECT_EQ(PaneLabels(sheet), c.labels) << GetPortfolioKindName(c.kind).ToUTF8();
    }

    // The period that asks for a date shows the date with its label, and only then.
    auto* period = qobject_cast<QComboBox*>(Control(1511));
    ASSERT_NE(period, nullptr);
    period->setFocus();
    // Index 13 is the period that asks for a date. The limit of 20 presses ends the loop if the
    // key stops moving the choice, and the assertion below then fails.
    for (int press = 0; press < 20 && period->currentIndex() != 13; ++press)
        QTest::keyClick(period, Qt::Key_Down);
    // The hit reaches the sheet from the event loop.
    QCoreApplication::processEvents();
    ASSERT_EQ(period->currentIndex(), 13);
    EXPECT_EQ(PaneLabels(sheet), (Labels{"Field:", "Period:", "Date:"}));
    SaveWidgetPicture(sheet, Environment().ArtefactFile("portfolio-columns-change-date.png"));
    // One step back to index 12 must take the date's label away again.
    QTest::keyClick(period, Qt::Key_Up);
    QCoreApplication::processEvents();
    EXPECT_EQ(PaneLabels(sheet), (Labels{"Field:", "Period:"}));
    SaveWidgetPicture(sheet, Environment().ArtefactFile("portfolio-columns-change.png"));
    mWindow->ChildSheetCancel();
}

} // namespace
} // namespace vexil::test

namespace vexil::test {
namespace {

// A Quote column's date typed past the last date the program keeps: OK gives the date
// alert and the sheet stays with the column as it was; the last date itself is taken.
TEST_F(PortfolioColumnsDialogTest, ADatePastTheLastKeptIsRefusedAtOK)
{
    CPortfolioColRec column(kPortfolioKindQuote, BCFString("Mine"));
    column.ints[0] = GetQuoteFieldBitByIndex(4);
    column.ints[1] = 15;
    column.dates[0] = BDate(3793305600u);
    int32_t slot = -1;
    mWindow->AddColumnToWindow(column, slot, nullptr, true);
    const struct
    {
        const char* typed;
        bool refused;
        BDate stored;
    } rows[] = {{"6/15/2050", true, BDate(3793305600u)},
                {"1/1/2100", true, BDate(3793305600u)},
                {"12/31/39", false, vexil::kLastTypableDate}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        // A refused date leaves the sheet open, so the next row types into that same sheet. The
        // command is sent only when no sheet is up.
        if (Sheet() == nullptr)
            Command(FourCharCode("ZWXX") + uint32_t(slot));
        ASSERT_NE(Sheet(), nullptr);
        auto* date = qobject_cast<QLineEdit*>(Control(1512));
        ASSERT_NE(date, nullptr);
        date->setFocus();
        date->selectAll();
        QTest::keyClicks(date, row.typed);
        // Alerts pile up over the rows, so each row checks the increase and not the total.
        const size_t alerts = mAlerts.GetAlerts().size();
        QTest::mouseClick(Control(1940), Qt::LeftButton);
        test::FlushDeferredDeletes();
        ASSERT_EQ(mAlerts.GetAlerts().size(), alerts + (row.refused ? 1 : 0));
        EXPECT_EQ(Sheet() != nullptr, row.refused);
        // Read from the document and not from the sheet: after a refusal the stored date must
        // still be the first one.
        EXPECT_EQ(mWindow->GetDocument().GetColumn(slot).dates[0], row.stored);
    }
}

// The column name takes one line of any text: typed and pasted into as a user does,
// OK stores what the field shows; a name stored before with a line break is shown and
// kept on OK.
TEST_F(PortfolioColumnsDialogTest, TheNameTakesOneLineAndKeepsAStoredLineBreak)
{
    CPortfolioColRec column(kPortfolioKindQuote, BCFString("Two\nLines"));
    column.ints[0] = GetQuoteFieldBitByIndex(4);
    int32_t slot = -1;
    mWindow->AddColumnToWindow(column, slot, nullptr, true);
    Command(FourCharCode("ZWXX") + uint32_t(slot));
    ASSERT_NE(Sheet(), nullptr);
    auto* name = qobject_cast<QLineEdit*>(Control(1121));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("Two\nLines"));
    // OK is pressed with nothing edited, so a name with a line break has to pass through the field
    // unchanged.
    QTest::mouseClick(Control(1940), Qt::LeftButton);
    test::FlushDeferredDeletes();
    ASSERT_EQ(Sheet(), nullptr);
    EXPECT_EQ(mWindow->GetDocument().GetColumn(slot).name.ToUTF8(), "Two\nLines");

    Command(FourCharCode("ZWXX") + uint32_t(slot));
    ASSERT_NE(Sheet(), nullptr);
    // The field is looked up again because the earlier pointer belonged to the sheet that has
    // closed.
    name = qobject_cast<QLineEdit*>(Control(1121));
    const QString held = TryOneLineField(name, OneLineField::kAnyText, 63, mAlerts);
    ASSERT_NE(Sheet(), nullptr);
    QTest::mouseClick(Control(1940), Qt::LeftButton);
    test::FlushDeferredDeletes();
    ASSERT_EQ(Sheet(), nullptr);
    // Compares with the text returned by the helper and not with a fixed name, so what is stored
    // must match what the field ended up holding.
    EXPECT_EQ(mWindow->GetDocument().GetColumn(slot).name.ToUTF8(), held.toStdString());
}

} // namespace
} // namespace vexil::test
