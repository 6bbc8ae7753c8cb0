// The trade-data sheet: totals as the user types and as the price display
// changes, where the focus starts, the custom part and the row's new data; the
// ticker commands of the sheet and of the window's "Q" key.
#include "portfolio/ui/CPortfolioTradeDataDialog.h"

#include "app/ui/TickerCommands.h"
#include "foundation/BDateLimits.h"
#include "foundation/BPricePrefs.h"
#include "foundation/BUPrefs.h"
#include "portfolio/CPortfolioDocRec.h"
#include "tests/portfolio/ui/PortfolioWindowFixture.h"
#include "tests/ui/MenuRouteTestSupport.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BCarbonEvent.h"
#include "ui/BHIView.h"
#include "ui/QtEventTarget.h"

#include <QCoreApplication>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace vexil::test {
namespace {

// Drives the trade-data sheet through the portfolio window that owns it and checks what reaches
// the row. The window starts with one AAA row, selected; opening goes through the window's command
// handler, and the sheet is then found as its child sheet, where the helpers reach fields by
// control id. They therefore need an open sheet. Confirming writes the fields to the selected
// row's tradeData in the document, which stays null until a first confirm succeeds. The last two
// tests catch ticker commands at the application's event target instead.
class PortfolioTradeDataDialogTest : public test::PortfolioWindowFixture
{
protected:
    void SetUp() override
    {
        PortfolioWindowFixture::SetUp();
        KnownTickers({"AAA"});
        mWindow = CPortfolioWindow::NewWithTickers({test::PortfolioTicker("AAA")});
        ASSERT_NE(mWindow, nullptr);
        // List items count from 1, so this is the first row. A selection has to exist before a
        // sheet opens, and the tests find the row again through GetSelectedRowIDs().at(0).
        mWindow->GetBrowser().SelectItem(1, false);
    }
    // Stores the show/hide preference before sending the command, because the sheet takes its
    // expanded or collapsed form from it on opening. Gives null when no trade-data sheet came up,
    // so callers assert on the result before using a field.
    CPortfolioTradeDataDialog* Open(bool expanded)
    {
        BUPrefs::SaveBoolean(BCFString("PortfolioTradeDataShowHide"), expanded);
        HICommand command;
        command.commandID = FourCharCode("TrdD");
        mWindow->ProcessCommand(BCarbonEvent(nullptr), command);
        return dynamic_cast<CPortfolioTradeDataDialog*>(mWindow->GetChildSheet());
    }
    // Looks in whatever child sheet the window has now, without a null check: call it only while a
    // sheet is open.
    QWidget* Control(int32_t id) { return BHIView::FindByID(mWindow->GetChildSheet()->GetWindowRef(), id).GetViewRef(); }
    // The totals are labels and the inputs are line edits. The label is tried first and anything
    // else is taken for a line edit, so the id must name one of the two.
    std::string Text(int32_t id)
    {
        if (auto* label = qobject_cast<QLabel*>(Control(id)))
            return label->text().toStdString();
        return qobject_cast<QLineEdit*>(Control(id))->text().toStdString();
    }
    // QLineEdit::setText does not send the textEdited signal a keystroke would, so the sheet's
    // edit handler is called by hand after the text is set.
    void Type(int32_t id, const char* text)
    {
        auto* edit = qobject_cast<QLineEdit*>(Control(id));
        edit->setText(text);
        mWindow->GetChildSheet()->DoControlHitAndEdited(BCarbonEvent(nullptr), edit);
    }

    CPortfolioWindow* mWindow = nullptr;
};

TEST_F(PortfolioTradeDataDialogTest, TotalsFollowTheNumbersAndThePriceDisplay)
{
    CPortfolioTradeDataDialog* sheet = Open(false);
    ASSERT_NE(sheet, nullptr);
    // A row without trade data: shares 0, multiplier 1, focus on the shares.
    EXPECT_EQ(Text(1000), "0");
    EXPECT_EQ(Text(1001), "1");
    EXPECT_EQ(sheet->GetWindowRef()->focusWidget(), Control(1000));
    // Purchase: 100 shares x 10 plus the fees 5 and 1 is 1,006. Sale: 100 x 12 less the fees 5 and
    // 1 is 1,194.
    Type(1000, "100");
    Type(1101, "10");
    Type(1102, "5");
    Type(1103, "1");
    Type(1201, "12");
    Type(1202, "5");
    Type(1203, "1");
    EXPECT_EQ(Text(1110), "$1,006.00");
    EXPECT_EQ(Text(1210), "$1,194.00");
    // The multiplier scales the shares' value but not the fees: 2 x 1,000 + 6 is 2,006, and 2 x
    // 1,200 - 6 is 2,394.
    Type(1001, "2");   // both totals at once
    EXPECT_EQ(Text(1110), "$2,006.00");
    EXPECT_EQ(Text(1210), "$2,394.00");
    // The sheet is already open, so it must redraw its totals on the changed message. The defaults
    // are put back afterwards because these preferences are shared with whatever runs next.
    BPricePrefs::Get().SetCurrencySymbol("EUR");
    BPricePrefs::Get().SendMessage(BPricePrefs::kChangedMessage, 0, nullptr);
    EXPECT_NE(Text(1110).find("EUR"), std::string::npos);
    BPricePrefs::Get().SetDefaults();

    // Nothing is read from the document until OK, which is what turns the typed fields into the
    // row's trade data.
    mWindow->ChildSheetOK();
    const CPortfolioRowRec* row = mWindow->GetDocument().GetRow(mWindow->GetSelectedRowIDs().at(0));
    ASSERT_NE(row->tradeData, nullptr);
    EXPECT_EQ(row->tradeData->shares, BPrice::FromDouble(100));
    EXPECT_EQ(row->tradeData->salesFees, BPrice::FromDouble(1));
}

TEST_F(PortfolioTradeDataDialogTest, AnUnsoldTradeStartsOnTheSalesDate)
{
    // Shares and a purchase date but no sales date make this a trade still open, and the focus
    // then goes to the sales date (1200) instead of the shares (1000).
    CPortfolioTradeDataRec trade;
    trade.shares = BPrice::FromDouble(5);
    trade.purchaseDate = BDate(3793305600u);
    // No step of the test edits this fourth custom text, so it must come through the sheet's OK
    // unchanged.
    trade.customTexts[3] = BCFString("kept");
    SetTradeData(mWindow, mWindow->GetSelectedRowIDs().at(0), trade);
    // An empty label is shown as "Untitled:" in the sheet. That is display text: the end of the
    // test checks that OK has not written it into the header.
    mWindow->GetDocument().header.labels[1] = BCFString();
    CPortfolioTradeDataDialog* sheet = Open(true);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->GetWindowRef()->focusWidget(), Control(1200));
    EXPECT_EQ(mWindow->GetChildSheet()->GetWindowBounds(33).right - mWindow->GetChildSheet()->GetWindowBounds(33).left,
              595);
    EXPECT_EQ(Text(1301), "Untitled:");
    SaveWidgetPicture(sheet->GetWindowRef(), Environment().ArtefactFile("portfolio-trade-data-expanded.png"));
    // Typed while the custom part is showing and confirmed after it is collapsed. Collapsing
    // narrows the sheet from 595 to 344 but must not drop what its hidden fields hold.
    Type(1450, "note");
    sheet->ToggleExpandedPart();
    EXPECT_EQ(mWindow->GetChildSheet()->GetWindowBounds(33).right - mWindow->GetChildSheet()->GetWindowBounds(33).left,
              344);
    mWindow->ChildSheetOK();
    const CPortfolioRowRec* row = mWindow->GetDocument().GetRow(mWindow->GetSelectedRowIDs().at(0));
    EXPECT_EQ(row->tradeData->customTexts[0].ToUTF8(), "note");
    EXPECT_EQ(row->tradeData->customTexts[3].ToUTF8(), "kept");
    EXPECT_TRUE(mWindow->GetDocument().header.labels[1].GetLength() == 0);
}

// A date the trade cannot keep is refused at OK with an alert naming its field: the
// sheet stays open with the text as typed and the trade data is left as it was.
TEST_F(PortfolioTradeDataDialogTest, AnImpossibleDateKeepsTheSheetOpen)
{
    CPortfolioTradeDataDialog* sheet = Open(false);
    ASSERT_NE(sheet, nullptr);
    auto* ok = sheet->GetWindowRef()->findChild<QAbstractButton*>("okButton");
    ASSERT_NE(ok, nullptr);
    // One refused pair of dates, with the field name the alert has to contain.
    struct Case
    {
        const char* purchase;
        const char* sale;
        const char* named;
    };
    // Some dates are not in the calendar (month 13, 30 February); others are real days outside the
    // range the program keeps, such as 6/15/2050 and 12/31/1899. Where the purchase date is good,
    // the alert must name the sale date.
    const Case cases[] = {{"13/45/2025", "", "Purchase Date"},
                          {"1/1/2025", "2/30/2025", "Sale Date"},
                          {"1/1/9999", "", "Purchase Date"},
                          {"6/15/2050", "", "Purchase Date"},
                          {"1/1/2025", "1/1/2100", "Sale Date"},
                          {"12/31/1899", "1/5/2025", "Purchase Date"}};
    for (const auto& [purchase, sale, named] : cases) {
        SCOPED_TRACE(std::string(purchase) + " " + sale);
        // Both fields are typed again in every round, since the sheet stays open with the texts of
        // the round before.
        Type(1100, purchase);
        Type(1200, sale);
        // Counted before the click, so that the check below proves one new alert for one click,
        // not two for a pair of dates.
        const size_t before = mAlerts.GetAlerts().size();
        QTest::mouseClick(ok, Qt::LeftButton);
        // Posted events and deferred deletes are both run before looking, so that a sheet on its
        // way to closing would be gone by now and the comparison would fail.
        QCoreApplication::sendPostedEvents();
        test::FlushDeferredDeletes();
        ASSERT_EQ(mWindow->GetChildSheet(), sheet);
        ASSERT_EQ(mAlerts.GetAlerts().size(), before + 1);
        const std::string message = mAlerts.GetAlerts().back().message.ToUTF8();
        EXPECT_NE(message.find(named), std::string::npos) << message;
        EXPECT_EQ(Text(1100), purchase);
        EXPECT_EQ(Text(1200), sale);
        EXPECT_EQ(mWindow->GetDocument().GetRow(mWindow->GetSelectedRowIDs().at(0))->tradeData, nullptr);
    }
    // Good dates end the refusals in the same sheet. A sale date of one space counts as left
    // empty: it raises no alert and is stored as a null date.
    Type(1100, "1/2/2025");
    Type(1200, " ");
    QTest::mouseClick(ok, Qt::LeftButton);
    QCoreApplication::sendPostedEvents();
    test::FlushDeferredDeletes();
    EXPECT_EQ(mWindow->GetChildSheet(), nullptr);
    const CPortfolioRowRec* row = mWindow->GetDocument().GetRow(mWindow->GetSelectedRowIDs().at(0));
    ASSERT_NE(row->tradeData, nullptr);
    EXPECT_FALSE(row->tradeData->purchaseDate.IsNull());
    EXPECT_TRUE(row->tradeData->salesDate.IsNull());
}

// The last date the program keeps, the default end of many ranges, is taken.
TEST_F(PortfolioTradeDataDialogTest, TheLastKeptDateIsTaken)
{
    CPortfolioTradeDataDialog* sheet = Open(false);
    ASSERT_NE(sheet, nullptr);
    Type(1100, "1/2/2025");
    // Typed with a two-digit year, which has to be read into the same year as kLastTypableDate.
    // The limit itself is inside the range.
    Type(1200, "12/31/39");
    QTest::mouseClick(sheet->GetWindowRef()->findChild<QAbstractButton*>("okButton"), Qt::LeftButton);
    QCoreApplication::sendPostedEvents();
    test::FlushDeferredDeletes();
    EXPECT_EQ(mWindow->GetChildSheet(), nullptr);
    EXPECT_TRUE(mAlerts.GetAlerts().empty());
    const CPortfolioRowRec* row = mWindow->GetDocument().GetRow(mWindow->GetSelectedRowIDs().at(0));
    ASSERT_NE(row->tradeData, nullptr);
    EXPECT_EQ(row->tradeData->salesDate, vexil::kLastTypableDate);
}

// Trade Data (a double-click on the row) and Format (its toolbar item), each opened,
// expanded, confirmed with Return and opened again: the sheet comes back expanded
// with every button whole, and Return still presses OK.
TEST_F(PortfolioTradeDataDialogTest, ExpandedSheetsComeBackWholeAndReturnStillConfirms)
{
    struct Case
    {
        OSType kind;
        const char* picture;
    };
    auto* list = qobject_cast<QAbstractItemView*>(mWindow->GetBrowser().GetControlRef());
    ASSERT_NE(list, nullptr);
    // Opens the sheet of the given kind as a user would and returns it, or null when none opened
    // or it is of another kind. For Format the command sent, "ShSp", differs from the kind of the
    // sheet it opens, "PrtF".
    const auto open = [&](OSType kind) {
        if (kind == FourCharCode("TrdD")) {
            // visualRect answers in the viewport's coordinates, so the double-click has to be sent
            // to the viewport and not to the list itself.
            const QPoint row = list->visualRect(list->model()->index(0, 0)).center();
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row);
        } else {
            ClickCommandSender(mWindow->GetWindowRef(), FourCharCode("ShSp"));
        }
        BWindowController* sheet = mWindow->GetChildSheet();
        return sheet != nullptr && sheet->GetKind() == kind ? sheet : nullptr;
    };
    for (const Case c : {Case{FourCharCode("TrdD"), "portfolio-trade-data-reopened"},
                         Case{FourCharCode("PrtF"), "portfolio-format-reopened"}}) {
        // Each kind has a preference of its own. It is cleared once, before the rounds, so that
        // the first click on 1960 expands the sheet; from then on the sheet's own stored state
        // decides.
        BUPrefs::SaveBoolean(BCFString(c.kind == FourCharCode("TrdD") ? "PortfolioTradeDataShowHide"
                                                                       : "PortfolioFormatShowHide"),
                             false);
        // Round 0 expands the sheet and confirms it; rounds 1 and 2 open it again without touching
        // the button, and must find it expanded.
        for (int round = 0; round < 3; ++round) {
            BWindowController* sheet = open(c.kind);
            ASSERT_NE(sheet, nullptr) << round;
            QWidget* window = sheet->GetWindowRef();
            QWidget* showHide = Control(1960);
            ASSERT_NE(showHide, nullptr);
            if (round == 0) {
                QTest::mouseClick(showHide, Qt::LeftButton);
                QCoreApplication::processEvents();
            }
            for (int32_t id : {1940, 1941, 1960}) {
                QWidget* button = Control(id);
                ASSERT_NE(button, nullptr) << id;
                // The button's rectangle is brought into the window's coordinates, as it may sit
                // in a nested widget; contains then fails if even one edge is cut off.
                const QRect shown(button->mapTo(window, QPoint(0, 0)), button->size());
                EXPECT_TRUE(window->rect().contains(shown)) << "button " << id << " cut in round " << round << ": "
                                                            << window->width() << "x" << window->height();
            }
            EXPECT_NE(qobject_cast<QAbstractButton*>(showHide)->text().toStdString().find("Hide"), std::string::npos);
            SaveWidgetPicture(window, Environment().ArtefactFile(std::string(c.picture) + "-" + std::to_string(round) +
                                                                 ".png"));
            // Return goes to the widget that holds the focus, as a real key press would, and to
            // the window itself when none does.
            QWidget* focus = window->focusWidget() != nullptr ? window->focusWidget() : window;
            QTest::keyClick(focus, Qt::Key_Return);
            test::FlushDeferredDeletes();
            EXPECT_EQ(mWindow->GetChildSheet(), nullptr) << "Return did not confirm in round " << round << " focus "
                                                         << focus->metaObject()->className() << " "
                                                         << focus->property("controlId").toInt();
            // After a failed Return the sheet is cancelled, so that the next round can open its
            // own and report its own result.
            if (mWindow->GetChildSheet() != nullptr) {
                mWindow->ChildSheetCancel();
                test::FlushDeferredDeletes();
            }
        }
    }
}

TEST_F(PortfolioTradeDataDialogTest, QuotesCommandGoesOutWithTheSheetsOwnTicker)
{
    KnownTickers({"BBB"});
    std::vector<CTickerID> more{test::PortfolioTicker("BBB")};
    mWindow->AddRowsToWindow(more);
    mWindow->GetBrowser().SelectItem(1, false);
    CPortfolioTradeDataDialog* sheet = Open(false);
    ASSERT_NE(sheet, nullptr);
    // The window's selection moves on; the sheet keeps its own security.
    mWindow->GetBrowser().SelectItem(2, false);
    // The recorder stands at the application's target, where the sheet's command has to arrive
    // with its ticker.
    TickerCommandRecorder recorder;
    GetApplicationEventTarget().InstallHandler(&recorder);
    HICommand command;
    command.commandID = FourCharCode("QutT");
    sheet->ProcessCommand(BCarbonEvent(nullptr), command);
    QCoreApplication::processEvents();
    // Removed before the first assertion: a failing ASSERT returns at once, and the target would
    // keep a pointer to a recorder that no longer exists.
    GetApplicationEventTarget().RemoveHandler(&recorder);
    ASSERT_EQ(recorder.seen.size(), 1u);
    EXPECT_EQ(recorder.seen[0].first, FourCharCode("QutT"));
    EXPECT_EQ(recorder.seen[0].second.GetTicker().ToUTF8(), "AAA");
    EXPECT_EQ(recorder.seen[0].second.GetSecType(), 1);
    mWindow->ChildSheetCancel();
}

TEST_F(PortfolioTradeDataDialogTest, KeyQAsksForTheSelectedRowsQuotes)
{
    TickerCommandRecorder recorder;
    GetApplicationEventTarget().InstallHandler(&recorder);
    // No sheet is open here; the plain key, in lower case, must send the same "QutT" command for
    // the selected row.
    mWindow->DoTextInput(BCarbonEvent(nullptr), 'q', 0, 0, false);
    QCoreApplication::processEvents();
    GetApplicationEventTarget().RemoveHandler(&recorder);
    ASSERT_EQ(recorder.seen.size(), 1u);
    EXPECT_EQ(recorder.seen[0].first, FourCharCode("QutT"));
    EXPECT_EQ(recorder.seen[0].second.GetTicker().ToUTF8(), "AAA");
}

} // namespace
} // namespace vexil::test
