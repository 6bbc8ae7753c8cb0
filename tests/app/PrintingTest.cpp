// Page Setup and Print from the File menu of the window in front, to a PDF file, read
// back as a reader of the file sees it: the page size from the file, and pictures
// of the pages drawn by poppler (pdftoppm).
#include "app/ApplicationParts.h"
#include "bench/QuoteTreeGenerator.h"
#include "charts/CChartWindowPrefs.h"
#include "charts/ChartWindowOpeners.h"
#include "charts/ui/CChartWindow.h"
#include "foundation/AliasRecord.h"
#include "indicators/CSystemTestItemRec.h"
#include "portfolio/ui/CPortfolioWindow.h"
#include "systemtest/CSystemTestSpecRec.h"
#include "systemtest/SystemTestChartOpener.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/MenuBarTestSupport.h"
#include "tests/portfolio/ui/PortfolioWindowFixture.h"
#include "tests/ui/PdfPages.h"
#include "ui/BPageSetupSheet.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vexil::test {
namespace {

namespace fs = std::filesystem;

constexpr int kDpi = 72;   // a pixel of the pictures is a point of the page

class PrintingTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        RegisterApplicationParts();
        StartUpAndCloseEverything();
    }

    // The File menu item of the window, opened as a user opens it, enabled, chosen.
    static void Choose(BWindowController& window, const char* item)
    {
        QWidget* widget = window.GetWindowRef();
        widget->raise();
        widget->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(widget));
        auto* bar = widget->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(bar, nullptr);
        QAction* action = OpenMenuAndFind(*bar, "File", item);
        ASSERT_NE(action, nullptr) << item;
        ASSERT_TRUE(action->isEnabled()) << item;
        BarMenu(*bar, "File")->hide();
        action->trigger();
        QCoreApplication::processEvents();
    }

    static BPageSetupSheet* ShownSheet()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* sheet = dynamic_cast<BPageSetupSheet*>(w); sheet != nullptr && sheet->isVisible())
                return sheet;
        return nullptr;
    }

    static void Retype(QWidget* field, const QString& text)
    {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
    }

    // Page Setup: landscape, with half-inch margins all round.
    static void SetUpLandscape(BWindowController& window)
    {
        ASSERT_NO_FATAL_FAILURE(Choose(window, "Page Setup..."));
        BPageSetupSheet* sheet = ShownSheet();
        ASSERT_NE(sheet, nullptr);
        QTest::mouseClick(sheet->findChild<QRadioButton*>(QStringLiteral("landscape")), Qt::LeftButton);
        for (const char* side : {"leftMargin", "topMargin", "rightMargin", "bottomMargin"})
            Retype(sheet->findChild<QDoubleSpinBox*>(QLatin1String(side)), QStringLiteral("12.7"));
        QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
        FlushDeferredDeletes();
        EXPECT_EQ(ShownSheet(), nullptr);
    }

    // The print item chosen, the file named in the print dialog, Print pressed.
    QString PrintTo(BWindowController& window, const char* item, const std::string& name)
    {
        const QString file = QString::fromStdString(Environment().ArtefactFile(name).string());
        QFile::remove(file);
        Choose(window, item);
        QPrintDialog* dialog = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QPrintDialog*>(w); d != nullptr && d->isVisible())
                dialog = d;
        EXPECT_NE(dialog, nullptr) << item;
        if (dialog == nullptr)
            return file;
        Retype(dialog->findChild<QLineEdit*>(QStringLiteral("filename")), file);
        QTest::keyClick(dialog, Qt::Key_Return);
        FlushDeferredDeletes();
        return file;
    }

    // Each page of the file drawn, kept beside it as a picture, and its ink lying
    // within the page format's margins, as far from the left edge as from the right.
    void ExpectWithinMargins(const QString& file, int pages, const QMarginsF& margins, const char* what)
    {
        ASSERT_EQ(int(PdfPageSizes(file).size()), pages) << what;
        for (int page = 1; page <= pages; ++page) {
            const QImage picture = RenderPdfPage(file, page, kDpi);
            ASSERT_FALSE(picture.isNull()) << what << ": pdftoppm drew nothing (scripts/deps installs poppler-utils)";
            picture.save(file.left(file.size() - 4) + QStringLiteral("-%1.png").arg(page));
            const QRect ink = InkBounds(picture);
            ASSERT_FALSE(ink.isEmpty()) << what;
            const int right = picture.width() - 1 - ink.right();
            const int bottom = picture.height() - 1 - ink.bottom();
            SCOPED_TRACE(testing::Message() << what << " page " << page << ": ink " << ink.left() << ", "
                                            << ink.top() << " to " << ink.right() << ", " << ink.bottom() << " on "
                                            << picture.width() << " x " << picture.height());
            EXPECT_NEAR(ink.left(), margins.left(), 2);
            EXPECT_NEAR(ink.top(), margins.top(), 2);
            EXPECT_NEAR(right, margins.right(), 2);
            EXPECT_NEAR(bottom, margins.bottom(), 2);
        }
    }

    static CTickerID ListedStock(const char* name)
    {
        const CTickerID ticker = MakeTickerIDFromText(BCFString(name), 1);
        bench::AddListedQuoteFile(bench::MakeQuoteFile(ticker, 1, uint32_t(name[0])));
        return ticker;
    }

    static CChartWindow* OnlyChartWindow()
    {
        const auto windows = BWindowController::GetWindowControllersOfKind(kChartWindowKind);
        return windows.size() == 1u ? static_cast<CChartWindow*>(windows.front()) : nullptr;
    }
};

TEST_F(PrintingTest, ALandscapeChartAndItsSuitePrintWithinEqualMargins)
{
    const CTickerID first = ListedStock("AAAA");
    ListedStock("BBBB");
    GetChartWindowPrefs().navigatorMode = 1;
    GetChartWindowPrefs().navigatorSecType = 1;
    ASSERT_TRUE(OpenChartForTicker(first, -1));
    CChartWindow* window = OnlyChartWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->GetSuite().doc.contents.items.size(), 2u);

    ASSERT_NO_FATAL_FAILURE(SetUpLandscape(*window));
    const PMPageFormat format = window->GetPageFormat();
    ASSERT_EQ(format.layout.orientation(), QPageLayout::Landscape);
    const QMarginsF margins = format.layout.margins(QPageLayout::Point);
    EXPECT_NEAR(margins.left(), 36, 0.1);

    const QString chart = PrintTo(*window, "Print...", "printed-chart.pdf");
    const std::vector<QSizeF> pages = PdfPageSizes(chart);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_GT(pages[0].width(), pages[0].height()) << "the page lies on its side";
    EXPECT_EQ(pages[0], format.layout.fullRectPoints().size());
    ExpectWithinMargins(chart, 1, margins, "the chart");

    const QString suite = PrintTo(*window, "Print Suite", "printed-chart-suite.pdf");
    ExpectWithinMargins(suite, 2, margins, "the suite");
    window->SetModified(false);
}

TEST_F(PrintingTest, ASystemTestResultChartPrintsWithinEqualMargins)
{
    ListedStock("CCCC");
    const fs::path system = Environment().Root() / "Dip Buyer";
    std::ofstream(system) << "system";
    CSystemTestSpecRec spec;
    spec.Scope.Ticker = MakeTickerIDFromText(BCFString("CCCC"), 1);
    spec.TradingSystemFileRef = StHandle(NewAliasRecordHandle(system), false);
    ASSERT_TRUE(OpenSystemTestChart(MakeSystemTestChartRequest(spec, CSystemTestItemRec())));
    CChartWindow* window = OnlyChartWindow();
    ASSERT_NE(window, nullptr);
    // The page format a new window prints on, as it comes.
    const QMarginsF margins = window->GetPageFormat().layout.margins(QPageLayout::Point);
    const QString file = PrintTo(*window, "Print...", "printed-system-test-chart.pdf");
    ExpectWithinMargins(file, 1, margins, "the system test's chart");
    window->SetModified(false);
}

TEST_F(PrintingTest, ALandscapePortfolioPrintsItsColumnsApart)
{
    CPortfolioWindow* window =
        CPortfolioWindow::NewWithTickers({KnownPortfolioTicker("SAA"), KnownPortfolioTicker("BBB")});
    ASSERT_NE(window, nullptr);
    ASSERT_NO_FATAL_FAILURE(SetUpLandscape(*window));
    const QString file = PrintTo(*window, "Print...", "printed-portfolio.pdf");
    const std::vector<QSizeF> pages = PdfPageSizes(file);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_GT(pages[0].width(), pages[0].height()) << "the page lies on its side";

    const QImage picture = RenderPdfPage(file, 1, kDpi);
    ASSERT_FALSE(picture.isNull()) << "pdftoppm drew nothing (scripts/deps installs poppler-utils)";
    picture.save(file.left(file.size() - 4) + QStringLiteral("-1.png"));
    // No text ink within two points of a border between columns, titles and rows; a
    // rule across the page (dark on both sides of the border) is not text.
    const QMarginsF margins = window->GetPageFormat().layout.margins(QPageLayout::Point);
    TVectorBrowser<CPortfolioWindowRowRec>& list = window->GetBrowser();
    const int top = int(margins.top()) + 40;
    const int bottom = top + (window->GetSheet().GetRowCount() + 1) * list.GetRowHeight();
    int border = int(margins.left());
    for (int32_t column = 0; column + 1 < int32_t(list.GetColumnCount()); ++column) {
        border += list.GetColumnWidth(column);
        for (int y = top; y < bottom; ++y) {
            const bool rule = qGray(picture.pixel(border - 6, y)) < 200 && qGray(picture.pixel(border + 6, y)) < 200;
            for (int x = border - 2; x <= border + 1 && !rule; ++x)
                EXPECT_GE(qGray(picture.pixel(x, y)), 128) << "text on the border after column " << column;
        }
    }
    window->SetModified(false);
}

} // namespace
} // namespace vexil::test
