// The format sheet: decimals shown and read back, titles of custom fields, the
// expanded part's widths and the kept expanded state.
#include "portfolio/ui/CPortfolioFormatDialog.h"

#include "foundation/BUPrefs.h"
#include "foundation/CommonStrings.h"
#include "portfolio/CPortfolioDocRec.h"
#include "tests/portfolio/ui/PortfolioWindowFixture.h"
#include "ui/BCarbonEvent.h"
#include "ui/BHIView.h"

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace vexil::test {
namespace {

// Opens the format sheet on an empty portfolio window with its expanded state set beforehand,
// changes controls by number, and checks the document's header or the saved preference after OK or
// Cancel. Open() must come before Control() and Bounds(), which both use the current sheet
// unchecked. The header is reached by reference, so the tests see at once what OK or Undo wrote.
class PortfolioFormatDialogTest : public test::PortfolioWindowFixture
{
protected:
    void SetUp() override
    {
        PortfolioWindowFixture::SetUp();
        mWindow = CPortfolioWindow::NewWithTickers({});
        ASSERT_NE(mWindow, nullptr);
    }
    CPortfolioFormatDialog* Open(bool expanded)
    {
        // The preference is saved before the command, since it decides whether the sheet opens
        // expanded.
        BUPrefs::SaveBoolean(BCFString("PortfolioFormatShowHide"), expanded);
        HICommand command;
        command.commandID = FourCharCode("ShSp");
        mWindow->ProcessCommand(BCarbonEvent(nullptr), command);
        return dynamic_cast<CPortfolioFormatDialog*>(mWindow->GetChildSheet());
    }
    template <class W>
    W* Control(int32_t id)
    {
        return qobject_cast<W*>(BHIView::FindByID(mWindow->GetChildSheet()->GetWindowRef(), id).GetViewRef());
    }
    Rect Bounds() { return mWindow->GetChildSheet()->GetWindowBounds(33); }

    CPortfolioWindow* mWindow = nullptr;
};

TEST_F(PortfolioFormatDialogTest, DecimalsThreeShowItemFourFloatingStoresMinus99)
{
    mWindow->GetDocument().header.priceFormat.decimals = 3;
    ASSERT_NE(Open(false), nullptr);
    // Item n stands for n - 1 decimals, so 3 decimals show as item 4.
    EXPECT_EQ(Control<QComboBox>(1000)->currentIndex() + 1, 4);
    Control<QComboBox>(1000)->setCurrentIndex(7);   // item 8: floating
    mWindow->ChildSheetOK();
    EXPECT_EQ(mWindow->GetDocument().header.priceFormat.decimals, -99);
    mWindow->Undo(false);
    EXPECT_EQ(mWindow->GetDocument().header.priceFormat.decimals, 3);
}

TEST_F(PortfolioFormatDialogTest, ExpandedWidthsTitlesAndUntouchedLabels)
{
    CPortfolioHeaderRec& header = mWindow->GetDocument().header;
    // Each label names its own position, so a title shown or stored in the wrong place is noticed:
    // control 1451 must show labels[9], "L10".
    for (size_t i = 0; i < 12; ++i)
        header.labels[i] = BCFString::FromUTF8("L" + std::to_string(i + 1));
    CPortfolioFormatDialog* sheet = Open(true);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(Bounds().right - Bounds().left, 687);
    EXPECT_EQ(Control<QLineEdit>(1451)->text().toStdString(), "L10");
    Control<QLineEdit>(1401)->setText("");   // custom value 2
    const int16_t left = Bounds().left;
    sheet->ToggleExpandedPart();
    // The width drops by 687 - 412 = 275, and the left edge moves by half of that, rounded down to
    // 137, so the sheet stays centred.
    EXPECT_EQ(Bounds().left, left + 137);
    EXPECT_EQ(Bounds().right - Bounds().left, 412);
    // Hidden widgets would be found too, so control 1400 has to be gone from the sheet, not just
    // out of sight.
    for (QWidget* widget : sheet->GetWindowRef()->findChildren<QWidget*>())
        EXPECT_NE(widget->property("controlId").toInt(), 1400);
    mWindow->ChildSheetOK();
    // The title was emptied before the part collapsed. OK still takes that edit, and an empty
    // title becomes the common text.
    EXPECT_EQ(header.labels[1], GetCommonString(110001));
    for (size_t i : {6u, 7u, 10u, 11u})
        EXPECT_EQ(header.labels[i].ToUTF8(), "L" + std::to_string(i + 1));
}

TEST_F(PortfolioFormatDialogTest, CancelAfterCollapsingKeepsTheCollapsedState)
{
    CPortfolioFormatDialog* sheet = Open(true);
    ASSERT_NE(sheet, nullptr);
    sheet->ToggleExpandedPart();
    mWindow->ChildSheetCancel();
    test::FlushDeferredDeletes();
    // Starts as true, as Open(true) saved it, so only a value written by the sheet itself can make
    // it false.
    bool expanded = true;
    ASSERT_TRUE(BUPrefs::LoadBoolean(BCFString("PortfolioFormatShowHide"), expanded));
    EXPECT_FALSE(expanded);
}

} // namespace
} // namespace vexil::test
