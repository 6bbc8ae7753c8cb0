/*
 * These tests check that a list set up by the shared fixture is connected to its window and its
 * painting. Clicks are sent to the view and looked for in the recorder, while stripes are read
 * back as pixels from an image or from a grab of the view. OpeningWindow supplies a small tree for
 * the case where shown rows outnumber top-level items.
 */
#include "ui/BBrowser.h"

#include "tests/ui/BrowserTestSupport.h"
#include "ui/BrowserCellDrawing.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace vexil::test {
namespace {

// Channels run to 65535, so this is a grey at about 90 percent, light but distinct from the white
// that the tests compare it with.
const RGBColor kStripe{58965, 58965, 58965};
// The stripe colour as 8-bit screen pixels hold it.
const QRgb kStripePixel = QColor::fromRgba64(58965, 58965, 58965).rgb();

// Item 1 is a container holding 11, 12 and 13, added when it opens.
class OpeningWindow : public EventHandler
{
public:
    // Only item 1 is answered as a container, so its children 11 to 13 are added as plain items
    // when the same question comes for them.
    OSStatus HandleEvent(Event& event) override
    {
        const DataBrowserItemID item = event.GetUInt32(FourCharCode("BrIt")).value_or(0);
        if (event.GetKind() == FourCharCode("BrLk") &&
            event.GetUInt32(FourCharCode("BrPr")) == kDataBrowserItemIsContainerProperty)
            static_cast<DataBrowserItemData*>(event.GetPointer(FourCharCode("BrDR")))->boolean = item == 1;
        if (event.GetKind() == kNotification + kDataBrowserContainerOpened && item == 1) {
            const DataBrowserItemID kids[] = {11, 12, 13};
            list->AddItems(3, kids, 0, item);
        }
        return kEventNotHandledErr;
    }
    BBrowser* list = nullptr;
};

using BrowserWiring = BrowserFixture;

TEST_F(BrowserWiring, EveryListSendsClicksInCustomCellsToItsWindow)
{
    Fill(3);
    DataBrowserListViewColumnDesc custom;
    custom.propertyDesc = {kColD, kDataBrowserCustomType, 0};
    list.AddColumn(custom, 99);
    list.SetNamedColumnWidth(kColD, 50);
    Show();
    // The text cell is clicked first because reports pile up: after the custom cell's click, the
    // absence of 'BrCT' could no longer be shown.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(2, kColA));
    EXPECT_FALSE(recorder.Saw(FourCharCode("BrCT"))) << "a text cell is not tracked";
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(2, kColD));
    EXPECT_TRUE(recorder.Saw(FourCharCode("BrCT")));
}

TEST_F(BrowserWiring, StripesOfATreeStartBelowItsLastShownRow)
{
    OpeningWindow opener;
    opener.list = &list;
    GetWindowEventTarget(&window)->InstallHandler(&opener);
    ASSERT_EQ(list.SetDisclosureColumn(kColA, true), noErr);
    const DataBrowserItemID top[] = {1, 2};
    list.AddItems(2, top);
    ASSERT_EQ(list.OpenContainer(1), noErr);
    // The shown rows are 1, 11, 12, 13, 2. Counting only the two top-level items would start the
    // stripes too early and colour row 3.
    ASSERT_EQ(list.GetItemCount(kDataBrowserItemAnyState, 0, true), 5);
    list.SetRowColor(kStripe);
    Show();

    QImage image(view->viewport()->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        // Only the stripes are painted on the white image, so a data row has to come out white
        // here.
        PaintEmptyAreaStripes(painter, list);
    }
    const int32_t h = list.GetRowHeight();
    // Row 3 holds data (13): the empty-area stripes leave it alone. Row 5 is the
    // first odd row below the data.
    const struct
    {
        int32_t row;
        QRgb expected;
    } cases[] = {{3, qRgb(255, 255, 255)}, {5, kStripePixel}};
    for (const auto& c : cases)
        EXPECT_EQ(image.pixel(5, c.row * h + h / 2), c.expected) << "row " << c.row;
    // The handler is a local object, so it has to leave the target before the test ends.
    GetWindowEventTarget(&window)->RemoveHandler(&opener);
}

TEST_F(BrowserWiring, OddDataRowsDrawnByQtTakeTheRowColour)
{
    Fill(3);
    Show();
    // Takes an item id, not a row: item 2 is row 1, which is odd and striped, and item 3 is row 2.
    // The column is 100 pixels wide, so 45 right of its centre is 5 pixels from the edge.
    const auto pixelOfRow = [this](DataBrowserItemID item) {
        const QPoint centre = CellCentre(item, kColB);
        // The right end of a text cell holds no text.
        return view->viewport()->grab().toImage().pixel(centre.x() + 45, centre.y());
    };
    list.SetRowColor(kStripe);
    EXPECT_EQ(pixelOfRow(2), kStripePixel);
    EXPECT_NE(pixelOfRow(3), kStripePixel);
    // Full white acts as no row colour.
    list.SetRowColor(RGBColor{0xFFFF, 0xFFFF, 0xFFFF});
    EXPECT_NE(pixelOfRow(2), kStripePixel) << "clearing the colour clears the stripes";
}

} // namespace
} // namespace vexil::test
