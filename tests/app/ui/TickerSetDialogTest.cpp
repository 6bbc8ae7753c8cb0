#include "app/ui/CBatchTickerSelectionDialog.h"

#include "foundation/AlertSeam.h"
#include "foundation/BUPrefs.h"
#include "quotes/CVadovuRurozeDB.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BCarbonEvent.h"
#include "ui/BNibRegistry.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

using namespace vexil;

namespace {

class ParentWindow : public BWindowController
{
public:
    void DoChildSheetResult(int32_t result, OSType kind) override { results.emplace_back(result, kind); }
    std::vector<std::pair<int32_t, OSType>> results;
};

// Stocks and indexes, listed out of ticker order.
const std::pair<const char*, int16_t> kTickers[] = {{"MSFT", 1}, {"IBM", 1}, {"SPX", 3}, {"AAPL", 1}, {"DJI", 3}};

std::vector<std::string> Texts(const BVector<CTickerID>& tickers)
{
    std::vector<std::string> texts;
    for (const CTickerID& ticker : tickers)
        texts.push_back(ticker.GetTicker().ToUTF8());
    return texts;
}

} // namespace

class TickerSetDialogTest : public test::TestEnvironment
{
protected:
    void SetUp() override
    {
        test::TestEnvironment::SetUp();
        test::EnsureApplication();
        RegisterFrameworkNibs();
        SetAlertSeam(&mAlerts);
        CBatchTickerSelectionDialog::ResetRunWideState();
        for (const auto& [text, type] : kTickers)
        {
            CVadovuRurozeRec record;
            record.InitFromTickerID(MakeTickerIDFromText(BCFString(text), type));
            CVadovuRurozeDB::GetVadovuRurozeDB().AddOrReplaceRecord(record);
        }
        mParent = new ParentWindow;
        mParent->Open();
    }

    void TearDown() override
    {
        BWindowController::CloseAllWindows();
        test::FlushDeferredDeletes();
        CBatchTickerSelectionDialog::ResetRunWideState();
        SetAlertSeam(nullptr);
        test::TestEnvironment::TearDown();
    }

    // Opens the sheet with a copy of selection (nullptr: none).
    CBatchTickerSelectionDialog* Open(const CBatchTickerSelectionRec* selection)
    {
        CBatchTickerSelectionDialogDataRec data;
        data.okButtonText = BCFString("Add");
        if (selection != nullptr)
            data.selection = std::make_unique<CBatchTickerSelectionRec>(*selection);
        auto* sheet = new CBatchTickerSelectionDialog(mParent->GetWindowRef(), std::move(data), &mResult);
        mParent->SetChildSheet(sheet);
        return sheet;
    }

    static QPushButton* Button(BWindowController* sheet, const char* name)
    {
        return sheet->GetWindowRef()->findChild<QPushButton*>(name);
    }

    static void Press(BWindowController* sheet, const char* name)
    {
        QTest::mouseClick(Button(sheet, name), Qt::LeftButton);
        QCoreApplication::sendPostedEvents();
        test::FlushDeferredDeletes();
    }

    static void Command(CBatchTickerSelectionDialog* sheet, OSType command)
    {
        HICommand hi;
        hi.commandID = command;
        sheet->ProcessCommand(BCarbonEvent(kEventClassCommand, kEventCommandProcess), hi);
    }

    // The tickers of the list's selected rows, in row order.
    static std::vector<std::string> SelectedTickers(CBatchTickerSelectionDialog* sheet)
    {
        std::vector<std::string> texts;
        for (const CVadovuRurozeRec& record : sheet->GetTickerList().GetItemsVector(kDataBrowserItemIsSelected))
            texts.push_back(record.tickerID.GetTicker().ToUTF8());
        return texts;
    }

    // Selects the list row of ticker.
    static void SelectTicker(CBatchTickerSelectionDialog* sheet, const char* ticker)
    {
        CVadovuRurozeRec record;
        record.InitFromTickerID(MakeTickerIDFromText(BCFString(ticker), 0));
        const BVector<CVadovuRurozeRec>& loaded = sheet->GetLoadedRecords();
        for (int32_t k = 0; k < loaded.GetCount(); ++k)
            if (loaded[k].tickerID.GetTicker() == BCFString(ticker))
                sheet->GetTickerList().SelectItem(DataBrowserItemID(k + 1), false);
        sheet->UpdateOKButton();
    }

    static bool SheetIsOpen() { return BWindowController::FindWindowControllerOfKind(FourCharCode("BatS")) != nullptr; }

    RecordingAlertSeam mAlerts;
    ParentWindow* mParent = nullptr;
    std::unique_ptr<CBatchTickerSelectionRec> mResult;
};

TEST_F(TickerSetDialogTest, TypesPanelFollowsTheBitsAndTheCheckCommands)
{
    CBatchTickerSelectionRec incoming;
    incoming.kind = CBatchTickerSelectionRec::kSecurityTypes;
    incoming.typeBits = 0;
    CBatchTickerSelectionDialog* sheet = Open(&incoming);
    ASSERT_EQ(sheet->GetCategory(), 2);
    EXPECT_EQ(Button(sheet, "okButton")->text(), QString("Add"));
    const auto boxes = sheet->GetWindowRef()->findChildren<QCheckBox*>();
    ASSERT_EQ(boxes.size(), 7);

    struct Step
    {
        OSType command;   // 0: none, the state as opened
        int checked;
        bool okActive;
    };
    const Step steps[] = {{0, 0, false}, {kBatchSelectCheckAllCommand, 7, true}, {kBatchSelectUncheckAllCommand, 0, false}};
    for (const Step& step : steps)
    {
        if (step.command != 0)
            Command(sheet, step.command);
        EXPECT_EQ(std::count_if(boxes.begin(), boxes.end(), [](QCheckBox* box) { return box->isChecked(); }),
                  step.checked);
        EXPECT_EQ(Button(sheet, "okButton")->isEnabled(), step.okActive);
    }

    // Indexes only: every index once, in ticker order.
    sheet->GetWindowRef()->findChild<QCheckBox*>("typeBox3")->click();
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(Button(sheet, "okButton")->isEnabled());
    Press(sheet, "okButton");
    EXPECT_FALSE(SheetIsOpen());
    ASSERT_NE(mResult, nullptr);
    EXPECT_EQ(mResult->kind, CBatchTickerSelectionRec::kSecurityTypes);
    EXPECT_EQ(mResult->typeBits, 4);
    EXPECT_EQ(Texts(mResult->tickers), (std::vector<std::string>{"DJI", "SPX"}));
}

TEST_F(TickerSetDialogTest, IncomingListSelectsExactlyItsTickersUnderAllTypes)
{
    // A first sheet ends with the list filtered to indexes.
    CBatchTickerSelectionDialog* first = Open(nullptr);
    ASSERT_EQ(first->GetCategory(), 1);
    auto* popup = first->GetWindowRef()->findChild<QComboBox*>("typePopup");
    popup->setCurrentIndex(2);
    first->DoControlHitAndEdited(BCarbonEvent(kEventClassCommand, kEventCommandProcess), popup);
    EXPECT_EQ(first->GetLoadedRecords().GetCount(), 2);
    SelectTicker(first, "SPX");
    Press(first, "okButton");
    ASSERT_NE(mResult, nullptr);
    EXPECT_EQ(Texts(mResult->tickers), (std::vector<std::string>{"SPX"}));

    CBatchTickerSelectionRec incoming;
    incoming.kind = CBatchTickerSelectionRec::kExplicitList;
    incoming.tickers.Insert(MakeTickerIDFromText(BCFString("MSFT"), 1));
    incoming.tickers.Insert(MakeTickerIDFromText(BCFString("DJI"), 3));
    CBatchTickerSelectionDialog* sheet = Open(&incoming);
    ASSERT_EQ(sheet->GetCategory(), 1);
    EXPECT_EQ(sheet->GetWindowRef()->findChild<QComboBox*>("typePopup")->currentText(), QString("All Types"));
    EXPECT_EQ(sheet->GetLoadedRecords().GetCount(), 5);
    // Rows are in ticker order.
    EXPECT_EQ(SelectedTickers(sheet), (std::vector<std::string>{"DJI", "MSFT"}));
    EXPECT_TRUE(Button(sheet, "okButton")->isEnabled());
}

TEST_F(TickerSetDialogTest, CancelWritesThePanelButKeepsTheRunWideSelection)
{
    CBatchTickerSelectionDialog* sheet = Open(nullptr);
    EXPECT_FALSE(Button(sheet, "okButton")->isEnabled()) << "no row selected";
    SelectTicker(sheet, "IBM");
    EXPECT_TRUE(Button(sheet, "okButton")->isEnabled());
    BUPrefs::SaveValue(BCFString("BatchTickerSelectionSheetCategory"), vexil::PrefValue());
    Press(sheet, "cancelButton");
    EXPECT_FALSE(SheetIsOpen());
    EXPECT_EQ(mResult, nullptr);
    int32_t category = 0;
    EXPECT_TRUE(BUPrefs::LoadLong(BCFString("BatchTickerSelectionSheetCategory"), category));
    EXPECT_EQ(category, 1);

    sheet = Open(nullptr);
    EXPECT_TRUE(SelectedTickers(sheet).empty());
    SelectTicker(sheet, "IBM");
    Press(sheet, "okButton");
    ASSERT_NE(mResult, nullptr);

    sheet = Open(nullptr);
    EXPECT_EQ(SelectedTickers(sheet), (std::vector<std::string>{"IBM"}));
}

TEST_F(TickerSetDialogTest, DoubleClickEndsTheSheetAsOK)
{
    CBatchTickerSelectionDialog* sheet = Open(nullptr);
    SelectTicker(sheet, "AAPL");
    sheet->GetTickerList().ItemNotification(1, kDataBrowserItemDoubleClicked);
    QCoreApplication::sendPostedEvents();
    test::FlushDeferredDeletes();
    EXPECT_FALSE(SheetIsOpen());
    ASSERT_NE(mResult, nullptr);
    EXPECT_EQ(mResult->kind, CBatchTickerSelectionRec::kExplicitList);
    EXPECT_EQ(Texts(mResult->tickers), (std::vector<std::string>{"AAPL"}));
    ASSERT_EQ(mParent->results.size(), 1u);
    EXPECT_EQ(mParent->results[0].second, FourCharCode("BatS"));
}

TEST_F(TickerSetDialogTest, TabsSwitchPanelsOnlyWhenAnotherIsChosen)
{
    CBatchTickerSelectionDialog* sheet = Open(nullptr);
    const BCFString key("BatchTickerSelectionSheetCategory");
    BUPrefs::SaveValue(key, vexil::PrefValue());
    sheet->SwitchCategory(1);
    int32_t category = 0;
    EXPECT_FALSE(BUPrefs::LoadLong(key, category)) << "the shown tab writes nothing";

    struct Case
    {
        int32_t asked, shown;
        bool okActive;   // nothing chosen yet on either panel but the types' stock box
    };
    const Case cases[] = {{3, 3, false}, {2, 2, true}, {7, 1, false}};
    for (const Case& c : cases)
    {
        sheet->SwitchCategory(c.asked);
        EXPECT_EQ(sheet->GetCategory(), c.shown) << c.asked;
        EXPECT_EQ(Button(sheet, "okButton")->isEnabled(), c.okActive) << c.asked;
    }
    EXPECT_EQ(sheet->GetWindowRef()->findChildren<QCheckBox*>().size(), 0) << "the types panel is gone";
}
