// Printed portfolio pages rendered into images: the page-number text, the order
// of the pages, a last block of headings only, a wide column alone and cut, and
// summary rows.
#include "portfolio/CPortfolioDocRec.h"
#include "tests/portfolio/ui/PortfolioWindowFixture.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace vexil::test {
namespace {

class PortfolioPrintingTest : public test::PortfolioWindowFixture
{
protected:
    void Open(std::vector<const char*> tickers)
    {
        std::vector<CTickerID> ids;
        for (const CTickerID& t : KnownTickers(tickers))
            ids.push_back(t);
        mWindow = CPortfolioWindow::NewWithTickers(ids);
        ASSERT_NE(mWindow, nullptr);
        mH = mWindow->GetBrowser().GetRowHeight();
    }
    void SetWidths(std::vector<uint16_t> widths)
    {
        for (size_t i = 0; i < widths.size(); ++i)
            mWindow->GetBrowser().SetColumnWidth(int32_t(i), widths[i]);
    }
    // The page drawn on a white image wider than the page by 100 points.
    QImage Render(double width, double height, int32_t page)
    {
        QImage image(int(width) + 100, int(height), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        mWindow->DrawPrintPage(painter, width, height, page);
        return image;
    }
    static int Dark(const QImage& image, int left, int top, int right, int bottom)
    {
        int count = 0;
        for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y)
            for (int x = std::max(left, 0); x < std::min(right, image.width()); ++x)
                count += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        return count;
    }

    CPortfolioWindow* mWindow = nullptr;
    int mH = 0;
};

TEST_F(PortfolioPrintingTest, OnePageHasNoPageNumber)
{
    Open({"AAA", "BBB"});
    ASSERT_EQ(mWindow->CountPrintPages(600, 800), 1);
    const QImage page = Render(600, 800, 1);
    EXPECT_EQ(Dark(page, 480, 0, 600, 20), 0);   // no "Page xx of yy"
    EXPECT_GT(Dark(page, 0, 40, 600, 40 + mH), 0);   // the column titles
}

TEST_F(PortfolioPrintingTest, ThreeGroupsTwoBlocksRunAcrossFirst)
{
    Open({"AAA", "BBB"});
    SetWidths({100, 100, 100, 100, 100});
    const int32_t items = mWindow->GetSheet().GetRowCount();
    // Exactly the items fill a page: the second block has the headings only.
    const double height = 40 + mH + items * mH;
    ASSERT_EQ(mWindow->CountPrintPages(200, height), 6);
    const QImage first = Render(200, height, 1);
    EXPECT_GT(Dark(first, 160, 0, 200, 20), 0);   // "Page 1 of 6" at the right
    for (int32_t page : {1, 2, 3})
        EXPECT_GT(Dark(Render(200, height, page), 0, 40 + mH + 2, 200, int(height)), 0) << page;
    for (int32_t page : {4, 5, 6}) {
        const QImage image = Render(200, height, page);
        EXPECT_GT(Dark(image, 0, 40, 200, 40 + mH), 0) << page;
        EXPECT_EQ(Dark(image, 0, 40 + mH + 2, 300, int(height)), 0) << page;
    }
}

TEST_F(PortfolioPrintingTest, AWideColumnPrintsAloneAndCut)
{
    Open({"AAA", "BBB"});
    SetWidths({300, 50, 50, 50, 50});
    ASSERT_EQ(mWindow->CountPrintPages(200, 800), 2);
    const QImage page = Render(200, 800, 1);
    EXPECT_EQ(Dark(page, 201, 40, 300, 800), 0);
}

TEST_F(PortfolioPrintingTest, SummaryRowsPrintEvenWhenTheScreenBlanksThem)
{
    Open({"AAA"});
    const int32_t totals = mWindow->GetSheet().GetRowCount() - 1;
    ASSERT_TRUE(mWindow->GetSheet().IsBlankSummaryRow(totals));
    const QImage page = Render(600, 800, 1);
    const int top = 40 + (totals + 1) * mH;
    EXPECT_GT(Dark(page, 0, top + 2, 100, top + mH - 1), 0);
}

// No text ink within two points of a border between printed columns, in the titles
// and the rows; rules across the page (dark on both sides of the border) are not text.
TEST_F(PortfolioPrintingTest, ColumnsDoNotRunIntoEachOther)
{
    Open({"SAA", "BBB"});
    struct Case { const char* what; std::vector<uint16_t> widths; };
    const Case cases[] = {
        {"as the window lays them out", {}},
        {"narrower than their texts", {24, 20, 28, 30, 30}},
    };
    for (const Case& c : cases) {
        SetWidths(c.widths);
        const QImage page = Render(600, 800, 1);
        page.save(QString::fromStdString(Environment().ArtefactFile(std::string("portfolio-print-") +
                                                                    (c.widths.empty() ? "laid-out" : "narrow") +
                                                                    ".png").string()));
        const int bottom = 40 + (mWindow->GetSheet().GetRowCount() + 1) * mH;
        int border = 0;
        for (int32_t column = 0; column + 1 < int32_t(mWindow->GetBrowser().GetColumnCount()); ++column) {
            border += mWindow->GetBrowser().GetColumnWidth(column);
            if (border >= 600)
                break;
            for (int y = 40; y < bottom; ++y) {
                const bool rule = qGray(page.pixel(border - 6, y)) < 200 && qGray(page.pixel(border + 6, y)) < 200;
                if (!rule)
                {
                    EXPECT_EQ(Dark(page, border - 2, y, border + 2, y + 1), 0)
                        << c.what << ": text on the border after column " << column << " at y " << y;
                }
            }
        }
    }
}

} // namespace
} // namespace vexil::test
