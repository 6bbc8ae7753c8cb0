/*
 * Checks where the parts of a list's cells are placed, and then which pixels the drawing functions
 * leave. The geometry tests work on plain numbers and rectangles without a window. The painting
 * tests fill a live list with four items, paint single cells into an off-screen image and read the
 * colours back. That image starts out magenta, so a pixel left alone can be told from a painted
 * one. Tests that change the global g_ApplicationIsFront keep its old value and put it back at
 * their end.
 */
#include "ui/BrowserCellGeometry.h"

#include "tests/ui/BrowserTestSupport.h"
#include "ui/BApplication.h"
#include "ui/BrowserCellDrawing.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vexil::test {

using vexil::test::kColA;
using vexil::test::kColB;

namespace {

// Compares edge by edge, as a named function that EXPECT_PRED2 can call and name in its failure
// message.
bool SameRect(const Rect& a, const Rect& b)
{
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// The parentheses around the rectangle keep its commas from splitting it into several macro
// arguments. The edges are given as top, left, bottom, right.
#define EXPECT_RECT(actual, t, l, b, r) EXPECT_PRED2(SameRect, actual, (Rect{t, l, b, r}))

} // namespace

TEST(BrowserCellGeometryTest, DrawInfoInsets)
{
    const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
    const RGBColor blue{0, 0, 0xFFFF};
    struct Case
    {
        bool border, vertical, horizontal;
        const RGBColor* color;
        int32_t bottom, top, right;
        uint8_t hasRowColor;
    };
    // The border counts 3 and a scroll bar 15 on its side: with both, the bottom is 3 + 15 = 18
    // and the right, counted negative, is -18. With neither, the bottom inset is still 1. White
    // counts as no row colour, just as a null pointer does.
    const Case cases[] = {
        {false, false, false, nullptr, 1, 20, 0, 0},
        {true, true, true, &blue, 3 + 15, 20 + 3, -15 - 3, 1},
        {false, true, false, &white, 1, 20, -15, 0},
        {true, false, true, nullptr, 3 + 15, 23, -3, 0},
    };
    for (const Case& c : cases)
    {
        const BBrowserDrawInfo info = MakeDrawInfo(c.border, c.vertical, c.horizontal, c.color, 15, 20);
        EXPECT_EQ(info.bottomInset, c.bottom);
        EXPECT_EQ(info.topInset, c.top);
        EXPECT_EQ(info.rightInset, c.right);
        EXPECT_EQ(info.hasRowColor, c.hasRowColor);
    }
}

TEST(BrowserCellGeometryTest, CellClipKeepsOffHeaderAndScrollBars)
{
    // The clip reaches 12 left of the cell, 13 right of it and 1 below: 50 - 12 = 38, 100 + 13 =
    // 113, 58 + 1 = 59. In the framed list the right edge would be 295 + 13 = 308 but is held at
    // 300 - 15 - 3 = 282, and the bottom at 200 - 3 = 197.
    const BBrowserDrawInfo plain = MakeDrawInfo(false, false, false, nullptr, 15, 20);
    const BBrowserDrawInfo framed = MakeDrawInfo(true, true, false, nullptr, 15, 20);
    const Rect list{0, 0, 200, 300};
    // A cell in the middle takes the gaps beside it and one row below.
    EXPECT_RECT(CellClipRect(plain, Rect{40, 50, 58, 100}, list), 40, 38, 59, 113);
    // A cell partly under the header starts below it.
    EXPECT_RECT(CellClipRect(plain, Rect{10, 50, 28, 100}, list), 20, 38, 29, 113);
    // At the right and bottom edges the border and scroll bar are kept free.
    EXPECT_RECT(CellClipRect(framed, Rect{190, 250, 208, 295}, list), 190, 238, 197, 282);
}

TEST(BrowserCellGeometryTest, AlignmentFromHeader)
{
    struct Case
    {
        int16_t alignment, header, expected;
    };
    // An alignment of -99 takes the header's, where -1 turns into 2 while 1 and 0 stay. Another
    // alignment passes unchanged, so 0 remains 0 even under a header of -1.
    const Case cases[] = {{-99, -1, 2}, {-99, 1, 1}, {-99, 0, 0}, {0, -1, 0}, {2, 0, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(ResolveCellAlignment(c.alignment, c.header), c.expected);
}

TEST(BrowserCellGeometryTest, IconAndTextPlaces)
{
    // Row height 18: icons are 14 pixels square and push the text 21 pixels right.
    EXPECT_RECT(CellIconRect(Rect{40, 10, 58, 100}, Rect{40, -2, 59, 113}, 18, 0), 42, 10, 56, 24);
    // A row sliding under the header keeps its icon in its place in the row.
    EXPECT_RECT(CellIconRect(Rect{12, 10, 30, 100}, Rect{20, -2, 31, 113}, 18, 0), 14, 10, 28, 24);
    // The text begins 2 below the row's top, and beside an icon at 10 + 21 = 31.
    EXPECT_RECT(CellTextRect(Rect{40, 10, 58, 100}, Rect{40, -2, 59, 113}, nullptr, true, 18), 42, 31, 58, 100);
    // The insets are added to the edges, so the bottom and right ones must be negative to shrink
    // the text's place: 42 + 1 = 43, 10 + 2 = 12, 58 - 1 = 57 and 100 - 3 = 97.
    const Rect inset{1, 2, -1, -3};
    EXPECT_RECT(CellTextRect(Rect{40, 10, 58, 100}, Rect{40, -2, 59, 113}, &inset, false, 18), 43, 12, 57, 97);
    // Text under the header is cut at the clip's top.
    EXPECT_RECT(CellTextRect(Rect{12, 10, 30, 100}, Rect{20, -2, 31, 113}, nullptr, false, 18), 20, 10, 30, 100);
}

TEST(BrowserCellGeometryTest, PopUpArrowAndGuideLine)
{
    // The arrow takes the last 6 pixels of the cell's width, from 210 - 6 = 204, and starts 5
    // below its top.
    EXPECT_RECT(PopUpArrowRect(Rect{40, 10, 58, 210}), 45, 204, 58, 210);
    struct Case
    {
        bool firstColumn;
        std::vector<std::pair<int16_t, int16_t>> corners;   // (v, h)
    };
    // The line comes down 12 inside the left edge, at 10 + 12 = 22, and follows the bottom to 12
    // short of the right edge, at 210 - 12 = 198. Outside the first column a fourth corner is
    // added, level with the cell's top at the clip's left edge of -2.
    const Case cases[] = {
        {true, {{40, 22}, {58, 22}, {58, 198}}},
        {false, {{40, 22}, {58, 22}, {58, 198}, {40, -2}}},
    };
    for (const Case& c : cases)
    {
        std::vector<std::pair<int16_t, int16_t>> corners;
        for (const Point& p : GuideLinePath(Rect{40, 10, 58, 210}, Rect{40, -2, 59, 223}, c.firstColumn))
            corners.emplace_back(p.v, p.h);
        EXPECT_EQ(corners, c.corners) << c.firstColumn;
    }
}

TEST(BrowserCellGeometryTest, ProgressValue)
{
    struct Case
    {
        double fraction;
        int32_t value;
    };
    // Decimals are cut, not rounded: 0.123456789 of 100000 is 12345.68 and gives 12345. Values
    // outside 0 to 1 are held at the nearer end. NaN needs a result of its own, 0, because
    // converting it to an integer is undefined.
    const Case cases[] = {{0.5, 50000}, {0.0, 0}, {1.0, 100000}, {0.123456789, 12345},
                          {NAN, 0},     {2.0, 100000}, {-0.1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ProgressCellValue(c.fraction), c.value) << c.fraction;
}

// Rows count from 0, so 3 items fill rows 0 to 2 and the first free odd row is 3. Scrolled by 36,
// which is two rows, row 3 appears at 20 + 54 - 36 = 38. A border moves the first stripe 3 down
// and 3 right.
TEST(BrowserCellGeometryTest, EmptyAreaStripes)
{
    struct Case
    {
        const char* name;
        StripeLayout layout;
        std::vector<int32_t> rows;
        int16_t firstTop, firstLeft;
    };
    // Rows of 18 pixels under a 20-pixel header; the rows area fits 10 rows.
    const Case cases[] = {
        // 3 items: odd rows 3 ... 11 below them, across the whole width.
        {"few rows", {182, 300, 18, 300, 3, 0, 20, false}, {3, 5, 7, 9, 11}, 20 + 3 * 18, 0},
        // Short columns: odd existing rows right of the columns, from the first visible row.
        {"short columns", {182, 300, 18, 200, 30, 0, 20, false}, {1, 3, 5, 7, 9, 11}, 20 + 18, 200},
        {"scrolled", {182, 300, 18, 200, 30, 36, 20, false}, {3, 5, 7, 9, 11, 13}, 20 + 3 * 18 - 36, 200},
        {"border", {182, 300, 18, 300, 9, 0, 20, true}, {9, 11}, 23 + 9 * 18, 3},
        {"full", {182, 300, 18, 300, 30, 0, 20, false}, {}, 0, 0},
    };
    for (const Case& c : cases)
    {
        // The second argument is the right edge at which the stripes end, here 10 short of the
        // layout's width.
        const std::vector<StripeRect> stripes = EmptyAreaStripes(c.layout, 290);
        std::vector<int32_t> rows;
        for (const StripeRect& s : stripes)
            rows.push_back(s.row);
        EXPECT_EQ(rows, c.rows) << c.name;
        // The full list has no first stripe to look at; the comparison of rows above has already
        // checked it.
        if (stripes.empty())
            continue;
        EXPECT_EQ(stripes[0].bounds.top, c.firstTop) << c.name;
        EXPECT_EQ(stripes[0].bounds.left, c.firstLeft) << c.name;
        EXPECT_EQ(stripes[0].bounds.bottom - stripes[0].bounds.top, 18) << c.name;
        EXPECT_EQ(stripes[0].bounds.right, 290) << c.name;
    }
}

// ---- Painting on a live list

namespace {

using vexil::test::BrowserFixture;

// The list property under this tag counts how many backgrounds of selected cells are still to be
// left unpainted.
constexpr OSType kSkipTag = FourCharCode("SkpB");

class CellPaintingTest : public BrowserFixture
{
protected:
    void SetUp() override
    {
        BrowserFixture::SetUp();
        Fill(4);
        // A QImage made from a size starts with uninitialised pixels, so it needs a known colour
        // before a test reads from it.
        image.fill(Qt::magenta);
    }

    // Paints the background of item's cell; answers whether the active selection was used.
    bool Background(DataBrowserItemID item, bool selected, const BBrowserDrawInfo* info)
    {
        // The painter ends with this call, so the image can be read or filled again right after
        // it.
        QPainter painter(&image);
        return DrawCellBackground(painter, CellBackground{&list, info, kCell, item, selected, true, nullptr});
    }

    QColor Pixel(int x, int y) const { return image.pixelColor(x, y); }

    // A text cell of the list's first item in kCell.
    TextCell Cell(const char* text, DataBrowserPropertyID column, int16_t alignment)
    {
        TextCell cell;
        cell.list = &list;
        cell.text = text;
        cell.cell = kCell;
        cell.item = 1;
        cell.column = column;
        cell.alignment = alignment;
        return cell;
    }

    // The darkest grey level inside the cell.
    int Darkest() const
    {
        // Starts from white, the highest grey level, so that a darker pixel replaces it.
        int darkest = 255;
        for (int y = kCell.top; y < kCell.bottom; ++y)
            for (int x = kCell.left; x < kCell.right; ++x)
                darkest = std::min(darkest, qGray(image.pixel(x, y)));
        return darkest;
    }

    // Given as top, left, bottom, right, so the cell is 18 tall and 200 wide. Pixel takes x first:
    // (20, 45) lies inside it.
    static constexpr Rect kCell{40, 10, 58, 210};
    QImage image{QSize(300, 100), QImage::Format_ARGB32};
};

} // namespace

TEST_F(CellPaintingTest, ProgressBarRange)
{
    // Half of the range of 100000 is 50000. The bar keeps the cell's full width, 210 - 10 = 200,
    // but starts 3 below its top and is 11 high.
    const QStyleOptionProgressBar option = ProgressCellOption(list, kCell, 0.5);
    EXPECT_EQ(option.minimum, 0);
    EXPECT_EQ(option.maximum, 100000);
    EXPECT_EQ(option.progress, 50000);
    EXPECT_EQ(option.rect, QRect(10, 43, 200, 11));
    QPainter painter(&image);
    DrawProgressCell(painter, list, kCell, 1, kDataBrowserItemNoState, 0.5);
}

TEST_F(CellPaintingTest, DragImageSkipsBackgrounds)
{
    BBrowserDrawInfo info;
    GetCustomDrawInfo(list, info);
    // Each of the next three calls uses up one skip, leaves the magenta in place and answers false
    // although the cell is selected. With the count back at 0, the call after them paints again.
    list.SetLongProperty(kSkipTag, 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FALSE(Background(2, true, &info));
        EXPECT_EQ(Pixel(20, 45), QColor(Qt::magenta));
    }
    EXPECT_EQ(list.GetLongProperty(kSkipTag), 0);
    Background(2, false, &info);
    EXPECT_NE(Pixel(20, 45), QColor(Qt::magenta));
}

TEST_F(CellPaintingTest, StripesAndSelectionColours)
{
    const QPalette& palette = view->palette();
    const QColor base = palette.color(QPalette::Active, QPalette::Base);
    const RGBColor blue{0, 0, 0xFFFF};
    const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
    struct Case
    {
        const char* name;
        const RGBColor* rowColor;
        DataBrowserItemID item;
        QColor expected;
    };
    // Items count from 1 and rows from 0, so item 2 lies in row 1, an odd one, and item 1 in row
    // 0.
    const Case cases[] = {
        {"no stripe colour", nullptr, 2, base},
        {"white stripes are plain", &white, 2, base},
        {"odd row", &blue, 2, QColor(Qt::blue)},
        {"even row", &blue, 1, base},
    };
    for (const Case& c : cases)
    {
        // The list takes a colour and not a pointer, so a case without one sets white, which also
        // clears the colour of the case before. The draw info is fetched after this because it
        // carries the row colour.
        list.SetRowColor(c.rowColor ? *c.rowColor : white);
        BBrowserDrawInfo info;
        GetCustomDrawInfo(list, info);
        EXPECT_FALSE(Background(c.item, false, &info)) << c.name;
        EXPECT_EQ(Pixel(20, 45), c.expected) << c.name;
    }

    // A selected cell of a window in the background: the inactive colour, dark text.
    list.SetRowColor(white);
    BBrowserDrawInfo info;
    GetCustomDrawInfo(list, info);
    TextCell cell;
    cell.list = &list;
    cell.info = &info;
    cell.text = "WWWW";
    cell.cell = kCell;
    cell.item = 2;
    cell.column = kColA;
    cell.state = kDataBrowserItemIsSelected;
    const bool wasFront = g_ApplicationIsFront;
    // With the application in front, the inactive colour can come only from the window, which is
    // not in front until Show below.
    g_ApplicationIsFront = true;
    {
        QPainter painter(&image);
        DrawTextCell(painter, cell);
    }
    // This corner is clear of the letters, which start at the left, so it shows the selection's
    // own colour.
    EXPECT_EQ(Pixel(kCell.right - 2, kCell.top + 1), palette.color(QPalette::Inactive, QPalette::Highlight));
    EXPECT_LT(Darkest(), 60);

    // In front: the active colour and white text.
    Show();
    EXPECT_TRUE(Background(2, true, &info));
    EXPECT_EQ(Pixel(kCell.right - 2, kCell.top + 1), palette.color(QPalette::Active, QPalette::Highlight));
    EXPECT_EQ(Pixel(kCell.right - 2, kCell.bottom - 1), base) << "the selection leaves the bottom pixel row";
    // Clears the dark text drawn before. Magenta has a grey level of 127, so pixels left unpainted
    // do not count as dark in the check below.
    image.fill(Qt::magenta);
    {
        QPainter painter(&image);
        DrawTextCell(painter, cell);
    }
    // Holds only while the highlight colour itself is lighter than a grey level of 60.
    EXPECT_GT(Darkest(), 60);
    g_ApplicationIsFront = wasFront;
}

TEST_F(CellPaintingTest, HeaderJustificationAlignsText)
{
    DataBrowserListViewHeaderDesc header;
    // The whole description is read, changed in one field and written back, so the header keeps
    // its other settings.
    ASSERT_EQ(list.GetHeaderDesc(kColB, header), noErr);
    header.justification = kTextFlushRight;
    list.SetHeaderDesc(kColB, header);
    for (const bool own : {false, true})
    {
        for (DataBrowserPropertyID column : {kColA, kColB})
        {
            // The fill must be white here: magenta's grey level of 127 is under the limit of 128
            // used below and would pass for ink.
            image.fill(Qt::white);
            const TextCell cell = Cell("W", column, kCellAlignFromHeader);
            {
                QPainter painter(&image);
                // The variant on the list's own metrics always takes the header's alignment.
                if (own)
                    DrawTextCellFlipped(painter, list, cell.text, kCell, 1, column, kDataBrowserItemNoState, nullptr,
                                        nullptr, false, nullptr, kCellFontCurrent);
                else
                    DrawTextCell(painter, cell);
            }
            // Finds the left end of the ink by taking the smallest x among the dark pixels of all
            // the cell's rows.
            int leftmost = kCell.right;
            for (int y = kCell.top; y < kCell.bottom; ++y)
                for (int x = kCell.left; x < kCell.right; ++x)
                    if (qGray(image.pixel(x, y)) < 128)
                        leftmost = std::min(leftmost, x);
            // The middle is (10 + 210) / 2 = 110. One letter is much narrower than half the cell,
            // so its left end shows which side it was aligned to.
            const int middle = (kCell.left + kCell.right) / 2;
            if (column == kColB)
                EXPECT_GT(leftmost, middle);
            else
                EXPECT_LT(leftmost, middle);
        }
    }
}

TEST_F(CellPaintingTest, RowlessTextCellColoursAndGuideLine)
{
    const RGBColor red{0xFFFF, 0, 0};
    const RGBColor green{0, 0xFFFF, 0};
    TextCellQD cell;
    cell.list = &list;
    cell.cell = kCell;
    cell.column = kColB;
    cell.text = "W";
    const bool wasFront = g_ApplicationIsFront;
    g_ApplicationIsFront = true;
    // Without a given colour, the text is white only if the cell is selected and both its window
    // and the application are in front. The steps below change one of these conditions at a time.
    cell.state = kDataBrowserItemIsSelected;
    EXPECT_EQ(TextCellQDColor(cell), QColor(Qt::black)) << "window not in front";
    Show();
    EXPECT_EQ(TextCellQDColor(cell), QColor(Qt::white));
    cell.textColor = &green;
    EXPECT_EQ(TextCellQDColor(cell), QColor(Qt::green)) << "a given colour wins";
    g_ApplicationIsFront = false;
    // The given colour has to go first, or it would win again and hide the effect of the
    // application being in the background.
    cell.textColor = nullptr;
    EXPECT_EQ(TextCellQDColor(cell), QColor(Qt::black)) << "application in the background";
    g_ApplicationIsFront = wasFront;

    cell.state = kDataBrowserItemNoState;
    cell.guideLineColor = &red;
    {
        QPainter painter(&image);
        DrawTextCellQD(painter, cell);
    }
    // The upright part lies at x = 10 + 12 = 22. The level part lies on y = 58, the pixel row just
    // below the cell, and ends at 210 - 12 = 198, so x = 204 must not be red.
    EXPECT_EQ(Pixel(kCell.left + 12, kCell.top + 9), QColor(Qt::red));
    EXPECT_EQ(Pixel(kCell.left + 100, kCell.bottom), QColor(Qt::red));
    EXPECT_NE(Pixel(kCell.right - 6, kCell.bottom), QColor(Qt::red)) << "the line stops 12 inside the right edge";
}

} // namespace vexil::test
