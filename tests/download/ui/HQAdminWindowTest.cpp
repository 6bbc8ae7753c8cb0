// The HQ order window: paste, copy and cut, the totals, the dates switch, the
// custom range sheet and the make with what it remembers.
#include "app/ui/TickerCommands.h"
#include "download/HQOrderRules.h"
#include "download/ui/CCorvaneHQAdminWindow.h"
#include "foundation/AlertSeam.h"
#include "foundation/BDateLimits.h"
#include "foundation/BUPrefs.h"
#include "foundation/ClipboardSeam.h"
#include "foundation/Scrap.h"
#include "foundation/TEventHandler.h"
#include "tests/download/ui/DQWindowFixture.h"
#include "tests/foundation/BuiltResources.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BEventHandler.h"
#include "ui/BrowserView.h"
#include "ui/LittleArrowsView.h"
#include "ui/QtEventTarget.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

namespace vexil::test {
namespace {

// Drives the HQ order window by sending it four-character commands and by typing and clicking in
// its child widgets, then reads the outcome back from its labels, rows and clipboard, the folder
// of made documents and the stored preferences. Every test starts with an empty window over the
// same small market: XYZ held under types 1 and 3, on a clock fixed at noon on 8 January 2007. The
// window is created last in the set-up, so folder, clock and quotes are in place when it is built.
// Beeps and alerts are recorded and add up over a test, so expected counts are running totals.
class HQAdminWindow : public DQWindowTest
{
protected:
    void SetUp() override
    {
        DQWindowTest::SetUp();
        // The clipboard and the alert seam are handed over as pointers to members of this fixture,
        // so TearDown must unset both before those members are destroyed.
        SetClipboard(&mClipboard);
        SetAlertSeam(&mAlerts);
        BUPrefs::SaveString(BCFString("HQMakerOutputFolder"), BCFString::FromUTF8(mOutput.string()));
        SetNow(MakeDate(2007, 1, 8, 12, 0));
        // The two histories end on the same day but start half a year apart. Type 1 has no bar
        // between 3 January 2006 and 5 January 2007, and the custom range test relies on that gap.
        MakeQuotes(Ticker("XYZ", 1), {{MakeDate(2006, 1, 3), 1, 1, 1, 1}, {MakeDate(2007, 1, 5), 2, 2, 2, 2}},
                   "XYZ Corp");
        MakeQuotes(Ticker("XYZ", 3), {{MakeDate(2006, 7, 3), 1, 1, 1, 1}, {MakeDate(2007, 1, 5), 2, 2, 2, 2}});
        mWindow = new CCorvaneHQAdminWindow();
    }
    void TearDown() override
    {
        SetAlertSeam(nullptr);
        SetClipboard(nullptr);
        DQWindowTest::TearDown();
    }
    // Goes through the clipboard like a user's paste, so whatever the clipboard held before is
    // replaced. A later check of Clip() has to allow for that.
    void Paste(const char* text)
    {
        (void)PutScrapText(BCFString(text));
        EXPECT_EQ(Command(*mWindow, FourCharCode("past")), 0);
    }
    std::string Label(const char* name) { return Child<QLabel>(*mWindow, name)->text().toStdString(); }
    std::string Clip() { return GetScrapText().ToUTF8(); }

    MemoryClipboard mClipboard;
    RecordingAlertSeam mAlerts;
    CCorvaneHQAdminWindow* mWindow = nullptr;
};

TEST_F(HQAdminWindow, PastedRowsShowTheirPricesAndCopyBack)
{
    EXPECT_EQ(Label("rowCount"), "0 items.");
    // Each line is a ticker, then optionally a tab and a type. The three lines cover a type that
    // is held, no type at all, and a ticker for which the fixture stores no quotes.
    Paste("XYZ\tS\rXYZ\rABC\tX\r");
    const std::vector<const CCorvaneHQAdminRec*> rows = mWindow->GetRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]->ticker, Ticker("XYZ", 1));
    EXPECT_EQ(rows[1]->ticker, Ticker("XYZ", 1));   // the first type it is held under
    // A ticker without quotes still gets a row, but with type 0 and an empty price. When copied
    // back, its type field is therefore empty: the tab is followed directly by the line end.
    EXPECT_EQ(rows[2]->ticker.GetSecType(), 0);
    EXPECT_EQ(rows[0]->name.ToUTF8(), "XYZ Corp");
    // One year back from January 2007: 3 January 2006 to 5 January 2007, four periods.
    EXPECT_EQ(rows[0]->price, BPrice::FromDouble(1.0));
    EXPECT_EQ(rows[2]->price, BPrice());
    EXPECT_EQ(Label("rowCount"), "3 items.");
    // Two rows at 1.00 each and one unpriced row make 2.00: the row without a price adds nothing
    // to the total but does count as an item.
    EXPECT_EQ(Label("total"), BPrice::FromDouble(2.0).FormatCurrency(2, true, false, false).ToUTF8());

    EXPECT_EQ(Command(*mWindow, FourCharCode("CpyL")), 0);
    EXPECT_EQ(Clip(), "XYZ\tS\nXYZ\tS\nABC\t\n");

    // Copy and cut take the selection; with none they beep and leave the clipboard.
    EXPECT_EQ(Command(*mWindow, FourCharCode("copy")), 0);
    EXPECT_EQ(mAlerts.GetBeepCount(), 1);
    // The text is still the one from the whole-list copy above, which shows that the refused copy
    // did not empty the clipboard.
    EXPECT_EQ(Clip().substr(0, 4), "XYZ\t");
    BBrowser browser;
    browser.AttachByID(12000, mWindow->GetWindowRef());
    // The browser's items come in the order of the rows, so items[2] is the ABC row. These ids are
    // read once and used again after the cut.
    const std::vector<DataBrowserItemID> items = browser.GetItems();
    ASSERT_EQ(items.size(), 3u);
    browser.SelectItem(items[2], false);
    // Cut copies the selected row before it removes it, so both the clipboard and the item count
    // change.
    EXPECT_EQ(Command(*mWindow, FourCharCode("cut ")), 0);
    EXPECT_EQ(Clip(), "ABC\t\n");
    EXPECT_EQ(Label("rowCount"), "2 items.");

    // The fifth column switches between delivered and available dates.
    EXPECT_EQ(browser.GetColumnTitle(kHQDatesColumn).ToUTF8(), "Filled");
    Command(*mWindow, FourCharCode("HQTg"));
    EXPECT_TRUE(mWindow->IsShowingAvailable());
    EXPECT_EQ(browser.GetColumnTitle(kHQDatesColumn).ToUTF8(), "Available");
    Command(*mWindow, FourCharCode("HQTg"));
    EXPECT_EQ(browser.GetColumnTitle(kHQDatesColumn).ToUTF8(), "Filled");

    // A range command changes the selected rows only.
    browser.SelectItem(items[0], false);
    Command(*mWindow, FourCharCode("HQAl"));
    EXPECT_EQ(mWindow->GetRows()[0]->GetRangeText().ToUTF8(), "ALL");
    EXPECT_EQ(mWindow->GetRows()[1]->GetRangeText().ToUTF8(), "1 YEAR");
}

TEST_F(HQAdminWindow, TheCustomRangeSheetSetsTheSelectedRows)
{
    Paste("XYZ\tS\r");
    BBrowser browser;
    browser.AttachByID(12000, mWindow->GetWindowRef());
    browser.SelectAll(false);
    Command(*mWindow, FourCharCode("HQCm"));
    BWindowController* sheet = mWindow->GetChildSheet();
    ASSERT_NE(sheet, nullptr);
    QLineEdit* start = Child<QLineEdit>(*sheet, "startDate");
    EXPECT_EQ(start->text().toStdString(), MakeDate(2006, 1, 1).Format().ToUTF8());
    start->setText(QString::fromStdString(MakeDate(2006, 6, 1).Format().ToUTF8()));
    // Accepts the sheet by a direct call instead of a click on its button; 0 means that the dates
    // were taken.
    EXPECT_EQ(mWindow->ChildSheetOK(), 0);
    Settle();
    const CCorvaneHQAdminRec* row = mWindow->GetRows().at(0);
    EXPECT_EQ(row->rangeCode, CCorvaneHQAdminRec::kCustomRange);
    EXPECT_EQ(row->customStart, MakeDate(2006, 6, 1));
    // The end field was not touched, so the row gets the date the sheet opened with, which is the
    // clock's day and not the day of the last quote.
    EXPECT_EQ(row->customEnd, MakeDate(2007, 1, 8));
    // The typed dates are kept as they are, while the effective range starts at a bar that exists.
    // From 1 June 2006 on, the first type 1 bar is 5 January 2007.
    EXPECT_EQ(row->rangeStart, MakeDate(2007, 1, 5));
}

// A range date typed past the last date the program keeps: OK gives the date alert,
// the sheet stays and the rows keep their range; the last date itself is taken.
TEST_F(HQAdminWindow, TheCustomRangeSheetRefusesADatePastTheLastKept)
{
    Paste("XYZ\tS\r");
    BBrowser browser;
    browser.AttachByID(12000, mWindow->GetWindowRef());
    browser.SelectAll(false);
    // The cases share one window and run in this order: the two refusals leave the sheet open for
    // the next case, and the accepted date comes last because it changes the row's range.
    const struct
    {
        const char* field;
        const char* typed;
        bool refused;
    } rows[] = {{"startDate", "6/15/2050", true}, {"endDate", "1/1/2100", true}, {"endDate", "12/31/39", false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.typed);
        // Only the first pass has to open the sheet; the later ones go on with the one that a
        // refusal left open.
        if (mWindow->GetChildSheet() == nullptr)
            Command(*mWindow, FourCharCode("HQCm"));
        BWindowController* sheet = mWindow->GetChildSheet();
        ASSERT_NE(sheet, nullptr);
        QLineEdit* field = Child<QLineEdit>(*sheet, row.field);
        const QString old = field->text();
        field->setFocus();
        // Selecting the old text first makes the typed keys replace it; otherwise they would be
        // added to the date already in the field.
        field->selectAll();
        QTest::keyClicks(field, row.typed);
        // Alerts add up over the passes, so each pass compares with the count just before its own
        // click: one more for a refusal, none for an accepted date.
        const size_t alerts = mAlerts.GetAlerts().size();
        QTest::mouseClick(Child<QPushButton>(*sheet, "ok"), Qt::LeftButton);
        Settle();
        ASSERT_EQ(mAlerts.GetAlerts().size(), alerts + (row.refused ? 1 : 0));
        EXPECT_EQ(mWindow->GetChildSheet() == sheet, row.refused);
        const CCorvaneHQAdminRec* held = mWindow->GetRows().at(0);
        if (row.refused)
        {
            EXPECT_NE(held->rangeCode, CCorvaneHQAdminRec::kCustomRange);
            // Puts the valid date back before the next case. Without this the start date in 2050
            // would still be in the sheet when the end dates are tried, and OK would judge two
            // changed fields at once.
            field->setText(old);
        }
        else
            EXPECT_EQ(held->customEnd, vexil::kLastTypableDate);
    }
}

TEST_F(HQAdminWindow, AMakeWritesTheDocumentAndRemembersTheOrder)
{
    // Nothing to make: a beep.
    EXPECT_EQ(Command(*mWindow, FourCharCode("MkHQ")), 0);
    EXPECT_EQ(mAlerts.GetBeepCount(), 1);
    Paste("XYZ\tS\r");
    Child<QLineEdit>(*mWindow, "invoice")->setText("12345");
    // A name that would leave the folder is refused.
    Child<QLineEdit>(*mWindow, "account")->setText("AB/C");
    // The slash in the account causes the second beep of this test, and nothing is written to the
    // output folder.
    Command(*mWindow, FourCharCode("MkHQ"));
    EXPECT_EQ(mAlerts.GetBeepCount(), 2);
    EXPECT_TRUE(std::filesystem::is_empty(mOutput));

    RememberHQAccounts({BCFString("abc-12-3"), BCFString("ZED")}, BCFString("Older"));
    Child<QLineEdit>(*mWindow, "account")->setText("ABC-12-3");
    Command(*mWindow, FourCharCode("MkHQ"));
    // The name is the account without its first hyphen, then an underscore and the invoice:
    // ABC-12-3 with 12345 gives ABC12-3_12345. The second hyphen stays.
    EXPECT_TRUE(std::filesystem::exists(mOutput / "ABC12-3_12345"));
    // A make also leaves the order on the clipboard, in the same form as the copy command writes
    // it.
    EXPECT_EQ(Clip(), "XYZ\tS\n");
    EXPECT_EQ(GetNextHQInvoiceText().ToUTF8(), "12346");
    std::vector<std::string> accounts;
    for (const BCFString& account : GetHQAccounts().items)
        accounts.push_back(account.ToUTF8());
    // The window's pop-up was filled before this test stored new accounts: only the
    // typed account joins the empty list.
    EXPECT_EQ(accounts, (std::vector<std::string>{"ABC-12-3"}));
    // A successful make closes its window, so mWindow must not be used again until it is pointed
    // at the second window below.
    EXPECT_EQ(BWindowController::FindWindowControllerOfKind(FourCharCode("BHQA")), nullptr);

    // A second window offers the accounts and the next invoice; a small invoice is not kept.
    auto* second = new CCorvaneHQAdminWindow();
    EXPECT_EQ(Child<QLineEdit>(*second, "invoice")->text().toStdString(), "12346");
    QComboBox* known = Child<QComboBox>(*second, "accounts");
    ASSERT_EQ(known->count(), 1);
    // Paste and the fixture's other helpers act on mWindow, so it has to follow the new window
    // before the next order is pasted.
    mWindow = second;
    Paste("XYZ\tS\r");
    Child<QLineEdit>(*second, "account")->setText("abc-12-3");
    Child<QLineEdit>(*second, "invoice")->setText("9000");
    Command(*second, FourCharCode("MkHQ"));
    EXPECT_TRUE(std::filesystem::exists(mOutput / "abc12-3_9000"));
    EXPECT_EQ(GetNextHQInvoiceText().ToUTF8(), "12346");
    accounts.clear();
    for (const BCFString& account : GetHQAccounts().items)
        accounts.push_back(account.ToUTF8());
    // Accounts are matched without regard to case: the new spelling replaces ABC-12-3 instead of
    // becoming a second entry.
    EXPECT_EQ(accounts, (std::vector<std::string>{"abc-12-3"}));
}

TEST_F(HQAdminWindow, TheArrowsStepTheInvoiceAndAKnownAccountFillsTheField)
{
    // Stored before the new window is built, because a window fills its pop-up when it is created.
    // The fixture's own window would not show these accounts.
    RememberHQAccounts({BCFString("ZED")}, BCFString("ALPHA"));
    auto* window = new CCorvaneHQAdminWindow();
    QLineEdit* invoice = Child<QLineEdit>(*window, "invoice");
    auto* arrows = Child<LittleArrowsView>(*window, "invoiceArrows");
    const QPoint up(arrows->width() / 2, 2);
    // The two points lie just inside the top and bottom edges of the control, well away from the
    // border between its halves.
    const QPoint down(arrows->width() / 2, arrows->height() - 3);
    EXPECT_EQ(arrows->PartAt(up), 20);
    EXPECT_EQ(arrows->PartAt(down), 21);
    invoice->setText("41");
    QTest::mouseClick(arrows, Qt::LeftButton, {}, up);
    Settle();
    EXPECT_EQ(invoice->text().toStdString(), "42");
    // Two clicks take 42 down to 40, so each click counts even when no events are settled in
    // between.
    QTest::mouseClick(arrows, Qt::LeftButton, {}, down);
    QTest::mouseClick(arrows, Qt::LeftButton, {}, down);
    Settle();
    EXPECT_EQ(invoice->text().toStdString(), "40");
    // Text that is not a number steps as if it were zero, and a step down from zero stays there.
    invoice->setText("x");
    QTest::mouseClick(arrows, Qt::LeftButton, {}, down);
    Settle();
    EXPECT_EQ(invoice->text().toStdString(), "0");   // digits only: no negative number

    QComboBox* accounts = Child<QComboBox>(*window, "accounts");
    ASSERT_EQ(accounts->count(), 2);
    accounts->setCurrentIndex(1);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test emits the
    // signal itself.
    accounts->activated(1);
    Settle();
    EXPECT_EQ(Child<QLineEdit>(*window, "account")->text().toStdString(), "ZED");
    // The pop-up goes back to no selection once the account is copied, so the field alone holds
    // the chosen value.
    EXPECT_EQ(accounts->currentIndex(), -1);
}

TEST_F(HQAdminWindow, ThePicturesComeFromTheShippedIcons)
{
    const ScopedBuiltResources resources;
    ASSERT_TRUE(resources.Found());
    // The fixture built its window before the resources were in place, so that window is disposed
    // of and a new one is built that can find the icons.
    BWindowController::DisposeWindow(mWindow->GetWindowRef());
    Settle();
    mWindow = new CCorvaneHQAdminWindow();
    for (const char* name : {"duplicateIcon", "documentIcon", "auditIcon"})
    {
        const QPixmap picture = Child<QLabel>(*mWindow, name)->pixmap();
        EXPECT_FALSE(picture.isNull()) << name;
    }
    Paste("XYZ\tS\rABC\tX\r");
    SaveWidgetPicture(mWindow->GetWindowRef(), Environment().ArtefactFile("hq-order-window.png"));
}

// The application's side of a posted ticker command.
struct PostedCommands
{
    OSStatus Handle(Event& event)
    {
        BCarbonEvent carbon(&event);
        const HICommand command = carbon.GetHICommandParam(kEventParamDirectObject);
        const OSType code = command.commandID;
        // Unpacks the command code from its highest byte down, so the code 'QutT' turns into the
        // text "QutT" and the expected strings stay readable.
        const std::string name{char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
        seen.push_back(name + " " + GetTickerCommandParams(carbon).GetTicker().ToUTF8());
        return 0;
    }
    std::vector<std::string> seen;
};

TEST_F(HQAdminWindow, TheListDrawsItsCellsOffersItsMenuAndOpensTheQuotesOnADoubleClick)
{
    auto* view = Child<BrowserView>(*mWindow, "orderList");
    // Counts the dark pixels of the drawn list, those with a grey value below 96. The count of the
    // empty list is taken first, so headings and frame do not pass for cell text.
    auto ink = [view] {
        const QImage image = view->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 96 ? 1 : 0;
        return dark;
    };
    const int empty = ink();
    Paste("XYZ\tS\r");
    // The cells are the window's to draw: without it the rows would stay blank.
    EXPECT_GT(ink(), empty + 40);

    BBrowser browser;
    browser.AttachByID(12000, mWindow->GetWindowRef());
    MenuRef menu = nullptr;
    // With no row selected the window declines the menu, and menu stays unused until the second
    // call.
    EXPECT_EQ(mWindow->DoBrowserContextualMenu(browser.GetControlRef(), &menu, nullptr, nullptr, nullptr),
              kEventNotHandledErr);
    browser.SelectAll(false);
    ASSERT_EQ(mWindow->DoBrowserContextualMenu(browser.GetControlRef(), &menu, nullptr, nullptr, nullptr), 0);
    ASSERT_NE(menu, nullptr);
    // The menu passes to the caller, so the test takes ownership here and it is freed even if a
    // later assertion ends the test.
    const std::unique_ptr<MenuModel> owned(menu);
    const int32_t year = owned->FindCommand(FourCharCode("HQ4Q"));
    ASSERT_GE(year, 0);
    EXPECT_EQ(owned->GetItem(year)->text.ToUTF8(), "1 YEAR");
    for (const OSType command : {FourCharCode("HQAl"), FourCharCode("HQCm"), FourCharCode("copy"), FourCharCode("cut ")})
        EXPECT_GE(owned->FindCommand(command), 0) << command;

    PostedCommands posted;
    // Declared after posted, so it is destroyed first and does not outlive the object it calls.
    TEventHandler<PostedCommands, BEventHandler> handler;
    handler.Set(&posted, &PostedCommands::Handle);
    handler.InstallOne(GetApplicationEventTarget(), kEventClassCommand, kEventCommandProcess);
    const QRect row = view->visualRect(view->model()->index(0, 0));
    // The row's rectangle is in viewport coordinates, so the double click goes to the viewport and
    // not to the view itself.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, row.center());
    Settle();
    EXPECT_EQ(posted.seen, (std::vector<std::string>{"QutT XYZ"}));
}

} // namespace
} // namespace vexil::test
