/*
 * Exercises the two sheets of the quotes window, the one for a file's specification and the one
 * for a price adjustment. The fixture makes a stock file, ACME, and opens its window; tests then
 * either build a sheet directly on that window or send the window a command and fetch the sheet as
 * its child. Edits go in through setters followed by a reported edit, or through real keys and
 * clicks, and the outcome is read from the controls, the built record, the alerts or the stored
 * file.
 */
#include "quotes/ui/CQuoteFileAdjustDialog.h"
#include "quotes/ui/CQuoteFileEditDialog.h"
#include "quotes/ui/CQuotesWindow.h"

#include "tests/quotes/QuoteEditorFixture.h"
#include "tests/ui/OneLineFieldRules.h"
#include "tests/ui/PopUpListTestSupport.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BCarbonEvent.h"
#include "ui/BHIView.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace vexil::test {
namespace {

class QuoteSheetsTest : public QuoteEditorTest
{
protected:
    void SetUp() override
    {
        QuoteEditorTest::SetUp();
        EnsureApplication();
        CQuotesWindow::Register();
        // The second values fall from 100 to 51, close to a half, and the adjustment sheet is
        // expected to open with an amount of 2.
        MakeFile(Stock("ACME"), {QuoteLine(0, 100), QuoteLine(1, 51), QuoteLine(2, 52)});
        CQuotesWindow::OpenForTicker(Stock("ACME"));
        mWindow = CQuotesWindow::FindForTicker(Stock("ACME"));
        // A fatal failure in SetUp keeps the test body from running, so the tests can use mWindow
        // unchecked.
        ASSERT_NE(nullptr, mWindow);
    }
    void TearDown() override
    {
        BWindowController::CloseAllWindows();
        FlushDeferredDeletes();
        QuoteEditorTest::TearDown();
    }
    // Hands the sheet the edit event for a control whose text was set by code, so that it updates
    // what depends on that control.
    static void Edited(BWindowController& sheet, BControl& control)
    {
        sheet.DoControlHitAndEdited(BCarbonEvent(kEventClassCommand, kEventCommandProcess), control.GetControlRef());
    }
    CQuotesWindow* mWindow = nullptr;
};

TEST_F(QuoteSheetsTest, TheSpecificationSheetGuessesTypesOnlyWhenCreating)
{
    std::optional<CQFileRec> result;
    CQFileRec blank;   // type 0, no ticker: a creation
    auto* creating = new CQuoteFileEditDialog(mWindow->GetWindowRef(), blank, &result);
    EXPECT_EQ(1, creating->GetTypePopup().GetSelectedItem());   // Stock
    EXPECT_FALSE(creating->GetOKButton().IsActive());
    EXPECT_EQ("Create", creating->GetOKButton().GetTitle().ToUTF8());
    // The order matters: IBM follows FMAGX, so the 2 expected for it is the fund type left
    // standing. Typed first, it would leave the pop-up at 1.
    const std::pair<const char*, int16_t> typed[] = {{"$SPX", 3}, {"FMAGX", 2}, {"IBM", 2}};
    for (const auto& [text, expected] : typed)
    {
        creating->GetTickerField().SetText(BCFString(text), true);
        Edited(*creating, creating->GetTickerField());
        EXPECT_EQ(expected, creating->GetTypePopup().GetSelectedItem()) << text;   // a stock guess leaves it
    }
    EXPECT_TRUE(creating->GetOKButton().IsActive());
    BWindowController::DisposeWindow(creating->GetWindowRef());

    CQFileRec existing = QFileReadHandle(Stock("ACME"))->spec;
    // Starts from 2 so that picking Default below is a real change, seen as 999 in the record.
    existing.SetDecimalPlaces(2);
    auto* editing = new CQuoteFileEditDialog(mWindow->GetWindowRef(), existing, &result);
    editing->GetTickerField().SetText(BCFString("$SPX"), true);
    Edited(*editing, editing->GetTickerField());
    // The same "$SPX" moved the pop-up to 3 in the creating sheet; for an existing file the type
    // stays 1.
    EXPECT_EQ(1, editing->GetTypePopup().GetSelectedItem());
    editing->GetDecimalsPopup().SetSelectedItem(1);   // Default
    // Builds the record from the controls without pressing OK, so the stored ACME file is left as
    // it was.
    const CQFileRec made = editing->MakeResult();
    EXPECT_EQ(999, made.decimalPlaces);
    EXPECT_EQ("$SPX", made.ticker.GetTicker().ToUTF8());
    EXPECT_EQ(1, made.ticker.GetSecType());
    EXPECT_EQ("Acme", made.GetName().ToUTF8());
    BWindowController::DisposeWindow(editing->GetWindowRef());
}

// Edit Specs' Name, typed and pasted into as a user does, stores what the field shows;
// a name stored before with a line break is shown and kept on OK.
TEST_F(QuoteSheetsTest, EditSpecsNameTakesOneLineAndKeepsAStoredLineBreak)
{
    HICommand command;
    command.commandID = FourCharCode("EdtQ");
    mWindow->ProcessCommand(BCarbonEvent(kEventClassCommand, kEventCommandProcess), command);
    auto* sheet = dynamic_cast<CQuoteFileEditDialog*>(mWindow->GetChildSheet());
    ASSERT_NE(nullptr, sheet);
    // Gives null when the view with this ID is not a line edit, hence the check before the first
    // use.
    const auto nameField = [](BWindowController& dialog) {
        return qobject_cast<QLineEdit*>(BHIView::FindByID(dialog.GetWindowRef(), 1100).GetViewRef());
    };
    QLineEdit* name = nameField(*sheet);
    ASSERT_NE(nullptr, name);
    // Keeps the text the field ends up with, to be compared with the stored name once OK has
    // closed the sheet.
    const QString held = TryOneLineField(name, OneLineField::kEightBit, 49, mAlerts);
    EXPECT_EQ(mWindow->GetChildSheet(), sheet);
    QTest::mouseClick(qobject_cast<QAbstractButton*>(sheet->GetOKButton().GetControlRef()), Qt::LeftButton);
    // Lets the closed sheet be deleted; from here on the sheet and name pointers must not be
    // followed.
    FlushDeferredDeletes();
    EXPECT_EQ(mWindow->GetChildSheet(), nullptr);
    EXPECT_EQ(QFileReadHandle(Stock("ACME"))->spec.GetName().ToUTF8(), held.toStdString());

    CQFileRec stored = QFileReadHandle(Stock("ACME"))->spec;
    // The name is changed in this copy of the record alone; the sheet gets it from there, not from
    // the file.
    stored.SetName(BCFString("Alpha\tBeta\nGamma"));
    std::optional<CQFileRec> result;
    auto* editing = new CQuoteFileEditDialog(mWindow->GetWindowRef(), stored, &result);
    EXPECT_EQ(nameField(*editing)->text(), QStringLiteral("Alpha\tBeta\nGamma"));
    EXPECT_EQ(editing->MakeResult().GetName().ToUTF8(), "Alpha\tBeta\nGamma");
    BWindowController::DisposeWindow(editing->GetWindowRef());
}

TEST_F(QuoteSheetsTest, TheAdjustmentSheetExplainsAndGuardsOK)
{
    HICommand command;
    command.commandID = FourCharCode("SplQ");
    mWindow->ProcessCommand(BCarbonEvent(kEventClassCommand, kEventCommandProcess), command);
    // The cast gives null both when no sheet came up and when it is of another type, so one check
    // covers the two.
    auto* sheet = dynamic_cast<CQuoteFileAdjustDialog*>(mWindow->GetChildSheet());
    ASSERT_NE(nullptr, sheet);
    EXPECT_EQ("2", sheet->GetAmountField().GetText().ToUTF8());
    EXPECT_EQ("3/5/24", sheet->GetDateField().GetText().ToUTF8());
    EXPECT_TRUE(sheet->GetOKButton().IsActive());

    sheet->GetAmountField().SetText(BCFString("-2"), true);
    Edited(*sheet, sheet->GetAmountField());
    EXPECT_EQ("Invalid Adjustment Amount.", sheet->GetExplanation().GetText().ToUTF8());
    EXPECT_FALSE(sheet->GetOKButton().IsActive());

    // The ratio gives 3 / 2 = 1.5, and the sheet refreshes the explanation and OK by itself, with
    // no edit reported as for the typed amount.
    sheet->SetSplitRatio(FourCharCode("3fr2"));
    EXPECT_EQ("1.5", sheet->GetAmountField().GetText().ToUTF8());
    // Position 0 means the explanation begins with this sentence; what follows it is left open.
    EXPECT_EQ(0u, sheet->GetExplanation().GetText().ToUTF8().find("A 3 for 2 stock split."));
    EXPECT_TRUE(sheet->GetOKButton().IsActive());
}

// The adjustment's date typed past the last date the program keeps: OK gives the date
// alert and the sheet stays, the file unchanged; the last date itself is taken.
TEST_F(QuoteSheetsTest, TheAdjustmentSheetRefusesADatePastTheLastKept)
{
    const CQuoteLineVector before = FileLines(Stock("ACME"));
    const struct
    {
        const char* typed;
        bool refused;
    } rows[] = {{"6/15/2050", true}, {"1/1/2100", true}, {"12/31/39", false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.typed);
        HICommand command;
        command.commandID = FourCharCode("SplQ");
        // The first row opens the sheet; later rows find it still open after a refusal and go on
        // in it.
        if (mWindow->GetChildSheet() == nullptr)
            mWindow->ProcessCommand(BCarbonEvent(kEventClassCommand, kEventCommandProcess), command);
        auto* sheet = dynamic_cast<CQuoteFileAdjustDialog*>(mWindow->GetChildSheet());
        ASSERT_NE(nullptr, sheet);
        auto* date = qobject_cast<QLineEdit*>(sheet->GetDateField().GetControlRef());
        date->setFocus();
        // Selects the date already there, so that the keys replace it instead of adding to it.
        date->selectAll();
        QTest::keyClicks(date, row.typed);
        // Counted anew for each row, as alerts from earlier rows stay in the list: a refusal must
        // add exactly one, an accepted date none.
        const size_t alerts = mAlerts.GetAlerts().size();
        QTest::mouseClick(qobject_cast<QAbstractButton*>(sheet->GetOKButton().GetControlRef()), Qt::LeftButton);
        FlushDeferredDeletes();
        ASSERT_EQ(mAlerts.GetAlerts().size(), alerts + (row.refused ? 1 : 0));
        // After an accepted date the old pointer is just compared, not followed, since the sheet
        // may be gone by then.
        EXPECT_EQ(mWindow->GetChildSheet() == sheet, row.refused);
        if (row.refused)
        {
            // The refused text stays in the field as typed, so the user can correct it.
            EXPECT_EQ(date->text().toStdString(), row.typed);
            EXPECT_EQ(FileLines(Stock("ACME")).GetCount(), before.GetCount());
            for (int32_t i = 0; i < before.GetCount(); ++i)
                EXPECT_TRUE(FileLines(Stock("ACME"))[i].close == before[i].close) << i;
        }
    }
    EXPECT_EQ(mWindow->GetChildSheet(), nullptr);
}

// The ratio pop-up lists the ten ratios; one picked from the open pop-up with a click
// sets the amount and names the ratio in the explanation.
TEST_F(QuoteSheetsTest, TheRatioPopUpOffersTheTenRatiosAndAPickedOneSetsTheAmount)
{
    HICommand command;
    command.commandID = FourCharCode("SplQ");
    mWindow->ProcessCommand(BCarbonEvent(kEventClassCommand, kEventCommandProcess), command);
    auto* sheet = dynamic_cast<CQuoteFileAdjustDialog*>(mWindow->GetChildSheet());
    ASSERT_NE(nullptr, sheet);
    auto* ratios = sheet->GetWindowRef()->findChild<QComboBox*>("ratios");
    ASSERT_NE(nullptr, ratios);
    EXPECT_TRUE(ratios->isVisible());
    EXPECT_TRUE(ratios->isEnabled());
    QStringList offered;
    // Rows without text, such as separators, are skipped, so the list below holds the ratios
    // alone, in their order.
    for (int row = 0; row < ratios->count(); ++row)
        if (!ratios->itemText(row).isEmpty())
            offered << ratios->itemText(row);
    EXPECT_EQ(offered, QStringList({"2 for 1", "3 for 1", "4 for 1", "5 for 1", "3 for 2", "1 for 2", "1 for 3",
                                    "1 for 4", "1 for 5", "2 for 3"}));
    SaveWidgetPicture(sheet->GetWindowRef(), Environment().ArtefactFile("quote-split-sheet.png"));

    // Picks through the open pop-up, unlike the direct SetSplitRatio call in the test above; 1 / 2
    // gives the 0.5 expected next.
    ASSERT_TRUE(ChoosePopUpItem(ratios, "1 for 2"));
    EXPECT_EQ("0.5", sheet->GetAmountField().GetText().ToUTF8());
    EXPECT_EQ(0u, sheet->GetExplanation().GetText().ToUTF8().find("A 1 for 2 stock split."))
        << sheet->GetExplanation().GetText().ToUTF8();
}

} // namespace
} // namespace vexil::test
