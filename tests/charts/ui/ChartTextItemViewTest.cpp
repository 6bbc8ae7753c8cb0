// Text items drawn in a 200 by 100 pane (fixed text metrics: 0.6 px per point and
// character, ascent 0.8 and descent 0.2 of the size): placement against the anchor,
// pointers, empty texts, black-and-white printing and hits.
#include "charts/CChartYAxisRec.h"
#include "charts/ui/CChartTextItemView.h"
#include "charts/ui/ChartViewDrawing.h"
#include "tests/charts/ui/ChartViewTestSupport.h"

namespace vexil::test {
namespace {

class ChartTextItemViewTest : public ChartViewTest
{
protected:
    ChartTextItemViewTest()
    {
        axis = std::make_shared<CChartYAxisRec>(2);
        axis->specs.maximum = BPrice::FromDouble(100);
        data.series = DailySeries(kSunday20001231, 10);
        data.first = 0;
        data.last = 9;
        for (int i = 0; i < 10; ++i)
            positions.items.push_back(float(9 + 10 * i));
        item.textSize = 12;
        item.anchored = 0;
        item.xOffset = 100;
        item.yOffset = 50;
        item.symbolShown = 0;
    }
    std::shared_ptr<CChartTextItemView> View(float height = 100)
    {
        auto view = Place(std::make_shared<CChartTextItemView>(), 0, 0, 200, height);
        view->Configure(data, &positions, 0, 9, axis, 10, kWhite, 3);
        view->SetTextItem(item);
        return view;
    }
    static QImage Draw(CChartTextItemView& view, int32_t flags = 0)
    {
        return Render(200, 100, Qt::white, [&](StCGContext& c) { view.Draw(c, flags); });
    }

    std::shared_ptr<CChartYAxisRec> axis;
    CIndicatorData data;
    BVector<float> positions;
    CChartTextItem item{nullptr};
};

TEST_F(ChartTextItemViewTest, PlacementAgainstTheAnchor)
{
    // "BUY" alone is centred on the anchor: 21.6 wide, 12 + 4 high.
    auto view = View();
    Draw(*view);
    const HIRect plain = view->GetLastRects().bounds;
    EXPECT_FLOAT_EQ(plain.origin.x + plain.size.width / 2, 100);
    EXPECT_FLOAT_EQ(plain.origin.y + plain.size.height / 2, 50);
    EXPECT_FLOAT_EQ(plain.size.height, 16);

    // With its up arrow above it, the arrow's top is at the anchor.
    item.symbolShown = 1;
    view->SetTextItem(item);
    Draw(*view);
    EXPECT_FLOAT_EQ(view->GetLastRects().bounds.origin.y, 50);
    EXPECT_FLOAT_EQ(view->GetLastRects().symbol.origin.y, 50);
    EXPECT_GT(view->GetLastRects().enclosure.origin.y, 50);

    // An upward pointer on a rectangle puts its tip at the anchor too.
    item.symbolShown = 0;
    item.enclosure = kEnclosureRectangle;
    item.pointer = kPointerUp;
    view->SetTextItem(item);
    Draw(*view);
    EXPECT_FLOAT_EQ(view->GetLastRects().bounds.origin.y, 50);
    EXPECT_FLOAT_EQ(view->GetLastRects().enclosure.origin.y, 56);   // pointer 6 px
}

TEST_F(ChartTextItemViewTest, SidewaysPointersStopShort)
{
    item.enclosure = kEnclosureRectangle;
    item.pointer = kPointerLeft;
    auto view = View();
    Draw(*view);
    const ChartTextItemRects rects = view->GetLastRects();
    EXPECT_FLOAT_EQ(rects.bounds.origin.x, 100);
    const QPainterPath left = AddTextItemBubblePath(rects.enclosure, false, kPointerLeft, 6);
    EXPECT_FLOAT_EQ(float(left.boundingRect().left()), 100 + 0.2f * 6);
    const QPainterPath right = AddTextItemBubblePath(rects.enclosure, true, kPointerRight, 6);
    EXPECT_FLOAT_EQ(float(right.boundingRect().right()), rects.enclosure.origin.x + rects.enclosure.size.width + 4.8f);
}

TEST_F(ChartTextItemViewTest, EmptyTextKeepsAnEnclosureOfABlank)
{
    item.text = BCFString();
    item.enclosure = kEnclosureRectangle;
    auto view = View();
    Draw(*view);
    // A blank: 7.2 by 12 + 4, grown by 12 / 8 all round and 3 more left and right.
    EXPECT_FLOAT_EQ(view->GetLastRects().enclosure.size.width, 7.2f + 3 + 6);
    EXPECT_FLOAT_EQ(view->GetLastRects().enclosure.size.height, 16 + 3);
}

TEST_F(ChartTextItemViewTest, BlackAndWhitePrinting)
{
    item.text = BCFString("W");
    item.enclosure = kEnclosureRectangle;
    item.fillColor = kRedPair;
    item.frameColor = kBluePair;
    item.textColor = kRedPair;
    item.textColorSet = 1;
    auto view = View();
    const QImage screen = Draw(*view);
    const HIRect e = view->GetLastRects().enclosure;
    const int left = int(std::floor(e.origin.x));
    const int top = int(std::floor(e.origin.y));
    EXPECT_TRUE(IsColour(screen, left + 1, top + 2, Qt::red));
    EXPECT_TRUE(IsColour(screen, left, top + 5, Qt::blue));
    const QImage print = Draw(*view, kChartDrawPrint | kChartDrawBlackAndWhite);
    EXPECT_TRUE(IsColour(print, left + 1, top + 2, Qt::white));
    EXPECT_TRUE(IsColour(print, left, top + 5, Qt::black));
    bool redText = false;
    for (int y = top; y < top + int(e.size.height); ++y)
        for (int x = left; x < left + int(e.size.width); ++x)
            redText = redText || (print.pixelColor(x, y).red() > 200 && print.pixelColor(x, y).green() < 100);
    EXPECT_TRUE(redText);   // the item's own text colour stays
}

TEST_F(ChartTextItemViewTest, HitsAndUndrawableItems)
{
    auto view = View();
    EXPECT_EQ(view->HitTest(HIPoint{100, 50}), 0);   // never drawn
    Draw(*view);
    EXPECT_EQ(view->HitTest(HIPoint{100, 50}), 1);
    EXPECT_EQ(view->HitTest(HIPoint{100, 70}), 0);

    // Anchored past the last line: not drawn, not hit.
    item.anchored = 1;
    item.date = kSunday20001231 + 20 * 86400u;
    item.price = BPrice::FromDouble(50);
    view->SetTextItem(item);
    Draw(*view);
    EXPECT_EQ(view->GetLastRects().bounds.size.width, 0);
    EXPECT_EQ(view->HitTest(HIPoint{100, 50}), 0);

    // Anchored on bar 3 (x 39) at 50: row 97 - 48 = 49.
    item.date = kSunday20001231 + 3 * 86400u;
    view->SetTextItem(item);
    Draw(*view);
    const HIRect b = view->GetLastRects().bounds;
    EXPECT_FLOAT_EQ(b.origin.x + b.size.width / 2, 39);
    EXPECT_FLOAT_EQ(b.origin.y + b.size.height / 2, 49);

    auto low = View(11);
    EXPECT_TRUE(low->IsNothingToDraw());
}

TEST_F(ChartTextItemViewTest, SelectedPictureKeptUntilTheItemChanges)
{
    auto view = View();
    view->Hilite(1);
    const QImage first = Draw(*view);
    const HIRect bounds = view->GetLastRects().bounds;
    ASSERT_EQ(view->GetSelectionLayer().GetBuildCount(), 1);
    // Unchanged: the kept picture is painted again, pixel for pixel, and the item is
    // still hit where it was drawn.
    EXPECT_EQ(Draw(*view), first);
    EXPECT_EQ(view->GetSelectionLayer().GetBuildCount(), 1);
    EXPECT_FLOAT_EQ(view->GetLastRects().bounds.origin.x, bounds.origin.x);
    EXPECT_EQ(view->HitTest(HIPoint{100, 50}), 1);
    // Moved 40 px left: drawn afresh and hit at its new place only.
    item.xOffset = 60;
    view->SetTextItem(item);
    Draw(*view);
    EXPECT_EQ(view->GetSelectionLayer().GetBuildCount(), 2);
    EXPECT_FLOAT_EQ(view->GetLastRects().bounds.origin.x, bounds.origin.x - 40);
    EXPECT_EQ(view->HitTest(HIPoint{60, 50}), 1);
    EXPECT_EQ(view->HitTest(HIPoint{100 + bounds.size.width / 2 - 1, 50}), 0);
    // A shared axis rescaled in place may move an item: drawn afresh.
    axis->specs.maximum = BPrice::FromDouble(200);
    Draw(*view);
    EXPECT_EQ(view->GetSelectionLayer().GetBuildCount(), 3);
}

} // namespace
} // namespace vexil::test
