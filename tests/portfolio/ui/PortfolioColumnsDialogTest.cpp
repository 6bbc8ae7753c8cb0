// The columns sheet: the kind it opens on, separators, name suggestions, the
// pane fields' filters and the column it hands to the window.
#include "portfolio/ui/CPortfolioColumnsDialog.h"

#include "app/ui/CFileBrowserPopupMenu.h"
#include "foundation/BUPrefs.h"
#include "portfolio/CPortfolioDocRec.h"
#include "portfolio/PortfolioColumnKinds.h"
#include "quotes/CDataFoldersRec.h"
#include "tests/portfolio/ui/PortfolioWindowFixture.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BCarbonEvent.h"
#include "ui/BHIView.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <cstdlib>
#include <fstream>

#include <QAbstractItemView>
#include <QTest>

#include <gtest/gtest.h>

namespace vexil::test {
namespace {

class PortfolioColumnsDialogTest : public test::PortfolioWindowFixture
{
protected:
    void SetUp() override
    {
        PortfolioWindowFixture::SetUp();
        KnownTickers({"AAA", "BBB"});
        mWindow = CPortfolioWindow::NewWithTickers({test::PortfolioTicker("AAA"), test::PortfolioTicker("BBB")});
        ASSERT_NE(mWindow, nullptr);
    }
    CPortfolioColumnsDialog* Sheet()
    {
        return dynamic_cast<CPortfolioColumnsDialog*>(mWindow->GetChildSheet());
    }
    void Command(OSType id)
    {
        HICommand command;
        command.commandID = id;
        mWindow->ProcessCommand(BCarbonEvent(nullptr), command);
    }
    QWidget* Control(int32_t id) { return BHIView::FindByID(Sheet()->GetWindowRef(), id).GetViewRef(); }
    std::string Text(int32_t id)
    {
        if (auto* label = qobject_cast<QLabel*>(Control(id)))
            return label->text().toStdString();
        if (auto* edit = qobject_cast<QLineEdit*>(Control(id)))
            return edit->text().toStdString();
        return {};
    }
    int32_t PaneControlCount()
    {
        int32_t count = 0;
        for (QWidget* w : Sheet()->GetWindowRef()->findChildren<QWidget*>()) {
            const int id = w->property("controlId").toInt();
            count += id >= 1500 && id <= 1599 ? 1 : 0;
        }
        return count;
    }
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
        if (auto* view = control->findChild<QAbstractItemView*>())
            control = view;
        const int32_t columns = mWindow->GetBrowser().GetColumnCount();
        QTest::keyClick(control, Qt::Key_Return);
        test::FlushDeferredDeletes();
        EXPECT_EQ(Sheet(), nullptr) << focus;
        EXPECT_EQ(mWindow->GetBrowser().GetColumnCount(), columns + 1) << focus;
    }
}

TEST_F(PortfolioColumnsDialogTest, ASeparatorClearsThePaneAndIsRememberedAsNoKind)
{
    Command(FourCharCode("AddC"));
    Sheet()->SelectKind(kPortfolioKindQuote);
    EXPECT_GT(PaneControlCount(), 0);
    Sheet()->GetWindowRef();
    Sheet()->SelectKind(0);
    BBrowser list;
    list.AttachByID(1921, Sheet()->GetWindowRef());
    list.SelectItem(2, false);   // the separator after Rank
    EXPECT_EQ(PaneControlCount(), 0);
    EXPECT_EQ(Text(1100), "Please select a Column Type from the list.");
    EXPECT_FALSE(Control(1940)->isEnabled());
    EXPECT_TRUE(Control(1121)->isHidden());
    mWindow->ChildSheetCancel();
    test::FlushDeferredDeletes();
    Command(FourCharCode("AddC"));
    EXPECT_EQ(Sheet()->GetColumn().kind, 0);
    EXPECT_EQ(Text(1100), "Please select a Column Type from the list.");
}

TEST_F(PortfolioColumnsDialogTest, EditingAQuoteColumnWithASpecifiedDateShowsTheDate)
{
    CPortfolioColRec column(kPortfolioKindQuote, BCFString("Mine"));
    column.ints[0] = GetQuoteFieldBitByIndex(4);
    column.ints[1] = 15;
    column.dates[0] = BDate(3793305600u);
    int32_t slot = -1;
    mWindow->AddColumnToWindow(column, slot, nullptr, true);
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
    Sheet()->DoControlHitAndEdited(BCarbonEvent(nullptr), name);
    Choose(1501, 3);
    EXPECT_EQ(Text(1121), "My own");
    mWindow->ChildSheetCancel();
}

TEST_F(PortfolioColumnsDialogTest, AnotherIndicatorFileRenamesToTheFirstSuggestion)
{
    const std::filesystem::path folder = GetDataFolders().customIndicators;
    std::filesystem::create_directories(folder);
    for (const char* name : {"Alpha.custind", "Beta.custind"})
        std::ofstream(folder / name) << "x";
    Command(FourCharCode("AddC"));
    Sheet()->SelectKind(kPortfolioKindCustomIndicator);
    ASSERT_NE(Sheet()->GetFileMenu(), nullptr);
    auto* name = qobject_cast<QLineEdit*>(Control(1121));
    name->setText("Typed");
    Sheet()->DoControlHitAndEdited(BCarbonEvent(nullptr), name);
    Sheet()->GetFileMenu()->ChooseFolder(folder / "Beta.custind");
    Sheet()->DoControlHitAndEdited(BCarbonEvent(nullptr), Control(1501));
    EXPECT_EQ(Sheet()->GetColumn().strings[0].ToUTF8().rfind("Beta", 0), 0u);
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
    QTest::keyClicks(length, "abc123456");
    EXPECT_EQ(length->text().toStdString(), "12345");
    Sheet()->SelectKind(kPortfolioKindCandlestick);
    EXPECT_EQ(PaneControlCount(), 0);
    EXPECT_EQ(Sheet()->GetColumn().kind, kPortfolioKindCandlestick);
    mWindow->ChildSheetCancel();
}

} // namespace
} // namespace vexil::test
