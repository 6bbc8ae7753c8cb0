// Trade data stays with its ticker through Undo and Redo of the steps that take rows
// out and put them back (paste, add rows, remove rows, cut), on screen and in the
// saved file: every step is made with the real keys, buttons and sheets.
#include "app/ApplicationParts.h"
#include "app/ui/CBatchTickerSelectionDialog.h"
#include "portfolio/CPortfolioDocRec.h"
#include "portfolio/ui/CPortfolioWindow.h"
#include "portfolio/ui/CPortfolioWindowRowRec.h"
#include "quotes/CDataFoldersRec.h"
#include "tests/app/AppTestSupport.h"
#include "tests/portfolio/ui/PortfolioWindowFixture.h"
#include "tests/ui/DesktopTestSupport.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BHIView.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace vexil::test {
namespace {

// A ticker's trade as "shares|comment"; rows without trade data are left out.
using Trades = std::map<std::string, std::string>;

struct Step
{
    enum Kind { Paste, AddAll, Trade, Remove, Cut, PasteRows } kind;
    std::vector<const char*> tickers;   // rows the step selects or the text pasted
    const char* shares = nullptr;
    const char* comment = nullptr;
};

class PortfolioUndoRowIdsTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        RegisterApplicationParts();
        StartUpAndCloseEverything();
        for (const char* ticker : {"AA", "IBM", "MSFT"})
            KnownPortfolioTicker(ticker);
        fs::create_directories(GetDataFolders().portfolios);
    }

    QAbstractItemView* List() { return qobject_cast<QAbstractItemView*>(mWindow->GetBrowser().GetControlRef()); }

    // The key pressed on the portfolio once it is the active window.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        QWidget* window = mWindow->GetWindowRef();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, key, modifiers);
        QCoreApplication::processEvents();
        FlushDeferredDeletes();
    }

    // The display position of the ticker's row; -1 when none shows it.
    int Position(const char* ticker)
    {
        const auto& rows = mWindow->GetSheet().rowRecs;
        for (int32_t i = 0; i < rows.GetCount(); ++i)
            if (IsRealPortfolioRow(rows[i].rowId) &&
                mWindow->GetDocument().GetRow(rows[i].rowId)->ticker.GetTicker().ToUTF8() == ticker)
                return int(i);
        return -1;
    }

    // Clicks the tickers' rows, the later ones with Ctrl held.
    void ClickRows(const std::vector<const char*>& tickers)
    {
        QAbstractItemView* list = List();
        Qt::KeyboardModifiers modifiers;
        for (const char* ticker : tickers) {
            const int position = Position(ticker);
            ASSERT_GE(position, 0) << ticker;
            QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                              list->visualRect(list->model()->index(position, 0)).center());
            modifiers = Qt::ControlModifier;
        }
        ASSERT_EQ(mWindow->GetSelectedRowIDs().size(), tickers.size());
    }

    // The Trade Data sheet of the ticker's row, opened by a double-click on the row.
    BWindowController* OpenTradeData(const char* ticker)
    {
        ClickRows({ticker});
        QAbstractItemView* list = List();
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                           list->visualRect(list->model()->index(Position(ticker), 0)).center());
        QCoreApplication::processEvents();
        BWindowController* sheet = mWindow->GetChildSheet();
        EXPECT_TRUE(sheet != nullptr && sheet->GetKind() == FourCharCode("TrdD")) << ticker;
        return sheet;
    }

    // What the ticker's Trade Data sheet shows, "shares|comment"; the sheet cancelled
    // (its picture kept first when named).
    std::string ShownTrade(const char* ticker, const char* picture = nullptr)
    {
        BWindowController* sheet = OpenTradeData(ticker);
        if (sheet == nullptr)
            return "no sheet";
        QWidget* root = sheet->GetWindowRef();
        const std::string shown = root->findChild<QLineEdit*>("shares")->text().toStdString() + "|" +
                                  root->findChild<QLineEdit*>("comment")->text().toStdString();
        if (picture != nullptr)
            SaveWidgetPicture(root, Environment().ArtefactFile(picture));
        QTest::mouseClick(root->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
        FlushDeferredDeletes();
        return shown;
    }

    void Perform(const Step& step)
    {
        switch (step.kind) {
        case Step::Paste: {
            std::string text;
            for (const char* line : step.tickers)
                text += std::string(line) + "\n";
            QGuiApplication::clipboard()->setText(QString::fromStdString(text));
            Key(Qt::Key_V);
            break;
        }
        case Step::PasteRows:
            Key(Qt::Key_V);
            break;
        case Step::AddAll: {
            QTest::mouseClick(BHIView::FindByID(mWindow->GetWindowRef(), kPortfolioAddRowsButton).GetViewRef(),
                              Qt::LeftButton);
            auto* sheet = dynamic_cast<CBatchTickerSelectionDialog*>(mWindow->GetChildSheet());
            ASSERT_NE(sheet, nullptr);
            auto* list = qobject_cast<QAbstractItemView*>(sheet->GetTickerList().GetControlRef());
            const int last = list->model()->rowCount() - 1;
            ASSERT_GE(last, 2);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                              list->visualRect(list->model()->index(last, 0)).center());
            QTest::mouseClick(sheet->GetWindowRef()->findChild<QPushButton*>("okButton"), Qt::LeftButton);
            QCoreApplication::processEvents();
            FlushDeferredDeletes();
            break;
        }
        case Step::Trade: {
            BWindowController* sheet = OpenTradeData(step.tickers.at(0));
            ASSERT_NE(sheet, nullptr);
            QWidget* root = sheet->GetWindowRef();
            for (auto [name, text] : {std::pair{"shares", step.shares}, std::pair{"comment", step.comment}}) {
                auto* field = root->findChild<QLineEdit*>(name);
                field->setFocus();
                QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(field, QString::fromLatin1(text));
            }
            QTest::mouseClick(root->findChild<QPushButton*>("okButton"), Qt::LeftButton);
            QCoreApplication::processEvents();
            FlushDeferredDeletes();
            break;
        }
        case Step::Remove: {
            ClickRows(step.tickers);
            QTest::keyClick(List(), Qt::Key_Backspace);
            QCoreApplication::processEvents();
            QWidget* question = mWindow->GetAlertSheet();
            ASSERT_NE(question, nullptr);
            QTest::keyClick(question, Qt::Key_Return);
            QCoreApplication::processEvents();
            FlushDeferredDeletes();
            break;
        }
        case Step::Cut:
            ClickRows(step.tickers);
            Key(Qt::Key_X);
            break;
        }
    }

    // Every row's ticker with its trade, as the document holds them; a ticker with
    // two rows lists both trades.
    Trades DocumentTrades()
    {
        Trades trades;
        const CPortfolioDocRec& doc = mWindow->GetDocument();
        for (int32_t id : doc.GetRowIndexes()) {
            const CPortfolioRowRec* row = doc.GetRow(id);
            std::string& entry = trades[row->ticker.GetTicker().ToUTF8()];
            if (!entry.empty())
                entry += ",";
            entry += row->tradeData == nullptr
                         ? "-"
                         : row->tradeData->shares.Format(0, false, false).ToUTF8() + "|" +
                               row->tradeData->comment.ToUTF8();
        }
        return trades;
    }

    CPortfolioWindow* mWindow = nullptr;
};

// Each sequence is done, undone step by step and redone with Ctrl+Z and
// Ctrl+Shift+Z; every row's trade data must still belong to its ticker.
TEST_F(PortfolioUndoRowIdsTest, TradeDataStaysWithItsTickerThroughUndoAndRedo)
{
    struct Case
    {
        const char* what;
        std::vector<const char*> rows;   // the portfolio's rows before the steps
        std::vector<Step> steps;
        Trades undone;   // after every step is undone
        Trades redone;   // after every step is redone, and in the saved file
    } cases[] = {
        {"paste, then a trade", {},
         {{Step::Paste, {"AA\tS", "IBM\tS"}}, {Step::Trade, {"IBM"}, "777", "ibm-trade"}},
         {},
         {{"AA", "-"}, {"IBM", "777|ibm-trade"}}},
        {"add rows, then a trade", {},
         {{Step::AddAll, {}}, {Step::Trade, {"AA"}, "100", "aa-trade"}},
         {},
         {{"AA", "100|aa-trade"}, {"IBM", "-"}, {"MSFT", "-"}}},
        {"a trade, remove rows, a trade", {"AA", "IBM", "MSFT"},
         {{Step::Trade, {"IBM"}, "777", "ibm-trade"}, {Step::Remove, {"AA", "IBM"}},
          {Step::Trade, {"MSFT"}, "5", "msft-trade"}},
         {{"AA", "-"}, {"IBM", "-"}, {"MSFT", "-"}},
         {{"MSFT", "5|msft-trade"}}},
        {"a trade, cut, paste the rows back, a trade", {"AA", "IBM", "MSFT"},
         {{Step::Trade, {"IBM"}, "777", "ibm-trade"}, {Step::Cut, {"AA", "IBM"}}, {Step::PasteRows, {}},
          {Step::Trade, {"AA"}, "9", "aa-trade"}},
         {{"AA", "-"}, {"IBM", "-"}, {"MSFT", "-"}},
         {{"AA", "9|aa-trade"}, {"IBM", "777|ibm-trade"}, {"MSFT", "-"}}},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<CTickerID> rows;
        for (const char* ticker : c.rows)
            rows.push_back(PortfolioTicker(ticker));
        mWindow = CPortfolioWindow::NewWithTickers(rows);
        ASSERT_NE(mWindow, nullptr);
        const BCFString name = BCFString::FromUTF8("Trades " + std::to_string(++number));
        ASSERT_TRUE(mWindow->SaveAs(name, GetDataFolders().portfolios, false, false));
        for (const Step& step : c.steps)
            ASSERT_NO_FATAL_FAILURE(Perform(step));
        ASSERT_EQ(DocumentTrades(), c.redone);

        for (size_t i = 0; i < c.steps.size(); ++i)
            Key(Qt::Key_Z);
        EXPECT_EQ(DocumentTrades(), c.undone);
        for (size_t i = 0; i < c.steps.size(); ++i)
            Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(DocumentTrades(), c.redone);
        // On screen: the Trade Data sheet of every row shows its own ticker's trade.
        for (const auto& [ticker, trade] : c.redone)
            if (trade != "-")
                EXPECT_EQ(ShownTrade(ticker.c_str(), number == 1 ? "portfolio-undo-redo-trade-sheet.png" : nullptr),
                          trade)
                    << ticker;
        if (number == 1)
            SaveWidgetPicture(mWindow->GetWindowRef(), Environment().ArtefactFile("portfolio-undo-redo-trades.png"));

        // Saved with Ctrl+S, closed with Ctrl+W and opened again.
        Key(Qt::Key_S);
        EXPECT_FALSE(mWindow->GetWindowRef()->isWindowModified());
        Key(Qt::Key_W);
        FlushDeferredDeletes();
        const fs::path file = GetDataFolders().portfolios / name.ToUTF8();
        ASSERT_TRUE(CPortfolioWindow::OpenWindow(&file));
        QCoreApplication::processEvents();
        mWindow = dynamic_cast<CPortfolioWindow*>(
            BWindowController::FindWindowControllerOfKind(kPortfolioWindowKind));
        ASSERT_NE(mWindow, nullptr);
        EXPECT_EQ(DocumentTrades(), c.redone);
        for (const auto& [ticker, trade] : c.redone)
            if (trade != "-")
                EXPECT_EQ(ShownTrade(ticker.c_str()), trade) << ticker;
        BWindowController::CloseAllWindows();
        FlushDeferredDeletes();
    }
}

} // namespace
} // namespace vexil::test
