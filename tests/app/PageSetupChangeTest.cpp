// A page setup accepted with a change is an edit of the document: a saved chart
// suite shows "*", Ctrl+W asks before closing, and the suite saved from that
// question opens again with the new page format. One accepted unchanged, or
// cancelled, changes nothing.
#include "app/ApplicationParts.h"
#include "bench/QuoteTreeGenerator.h"
#include "charts/ChartWindowOpeners.h"
#include "charts/ui/CChartWindow.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/MenuBarTestSupport.h"
#include "ui/BPageSetupSheet.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QPageLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWindow>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace vexil::test {
namespace {

class PageSetupChangeTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        RegisterApplicationParts();
        StartUpAndCloseEverything();
    }

    static CChartWindow* OnlyChartWindow()
    {
        const auto windows = BWindowController::GetWindowControllersOfKind(kChartWindowKind);
        return windows.size() == 1u ? static_cast<CChartWindow*>(windows.front()) : nullptr;
    }

    // File > Page Setup… opened as a user opens it; the sheet it shows.
    static BPageSetupSheet* OpenPageSetup(CChartWindow& window)
    {
        QWidget* widget = window.GetWindowRef();
        widget->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(widget));
        auto* bar = widget->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
        QAction* item = bar == nullptr ? nullptr : OpenMenuAndFind(*bar, "File", "Page Setup...");
        EXPECT_TRUE(item != nullptr && item->isEnabled());
        if (item == nullptr)
            return nullptr;
        BarMenu(*bar, "File")->hide();
        item->trigger();
        QCoreApplication::processEvents();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* sheet = dynamic_cast<BPageSetupSheet*>(w); sheet != nullptr && sheet->isVisible())
                return sheet;
        return nullptr;
    }

    // The sheet ended with the named button (after a click on the named orientation).
    static void EndPageSetup(CChartWindow& window, const char* orientation, const char* button)
    {
        BPageSetupSheet* sheet = OpenPageSetup(window);
        ASSERT_NE(sheet, nullptr);
        if (orientation != nullptr)
            QTest::mouseClick(sheet->findChild<QRadioButton*>(QLatin1String(orientation)), Qt::LeftButton);
        QTest::mouseClick(sheet->findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
        FlushDeferredDeletes();
    }

    // The title as the desktop shows it, the changed-document mark resolved.
    static std::string ShownTitle(CChartWindow& window)
    {
        return window.GetWindowRef()->windowHandle()->title().toStdString();
    }
};

TEST_F(PageSetupChangeTest, AChangedPageSetupMarksTheSuiteAndIsSavedWhenTheCloseAsks)
{
    const CTickerID ticker = MakeTickerIDFromText(BCFString("AAAA"), 1);
    bench::AddListedQuoteFile(bench::MakeQuoteFile(ticker, 1, uint32_t('A')));
    ASSERT_TRUE(OpenChartForTicker(ticker, -1));
    CChartWindow* window = OnlyChartWindow();
    ASSERT_NE(window, nullptr);
    const fs::path folder = Environment().Root();
    ASSERT_TRUE(window->SaveSuiteAs(BCFString("Paged"), folder));
    ASSERT_EQ(window->GetPageFormat().layout.orientation(), QPageLayout::Portrait);
    const std::string saved = ShownTitle(*window);
    EXPECT_EQ(saved.find('*'), std::string::npos) << saved;

    // Cancelled, or accepted as it was: nothing to save.
    struct Case
    {
        const char* orientation;
        const char* button;
    } unchanged[] = {{"landscape", "cancel"}, {nullptr, "ok"}, {"portrait", "ok"}};
    for (const Case& c : unchanged) {
        ASSERT_NO_FATAL_FAILURE(EndPageSetup(*window, c.orientation, c.button));
        EXPECT_FALSE(window->GetWindowRef()->isWindowModified()) << c.button;
    }

    ASSERT_NO_FATAL_FAILURE(EndPageSetup(*window, "landscape", "ok"));
    EXPECT_TRUE(window->GetWindowRef()->isWindowModified());
    const std::string changed = ShownTitle(*window);
    EXPECT_NE(changed.find('*'), std::string::npos) << changed;
    SaveWidgetPicture(window->GetWindowRef(), Environment().ArtefactFile("page-setup-changed-suite.png"));

    // Ctrl+W asks; Save in the question writes the suite and closes the window.
    window->GetWindowRef()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->GetWindowRef()));
    QTest::keyClick(window->GetWindowRef(), Qt::Key_W, Qt::ControlModifier);
    QCoreApplication::processEvents();
    QMessageBox* question = window->GetWindowRef()->findChild<QMessageBox*>();
    ASSERT_TRUE(question != nullptr && question->isVisible());
    SaveWidgetPicture(question, Environment().ArtefactFile("page-setup-close-asks.png"));
    QTest::mouseClick(question->button(QMessageBox::Save), Qt::LeftButton);
    QCoreApplication::processEvents();
    FlushDeferredDeletes();
    ASSERT_EQ(OnlyChartWindow(), nullptr);

    CChartWindow* reopened = CChartWindow::OpenFile(folder / "Paged");
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetPageFormat().layout.orientation(), QPageLayout::Landscape);
    EXPECT_FALSE(reopened->GetWindowRef()->isWindowModified());
    BPageSetupSheet* sheet = OpenPageSetup(*reopened);
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->findChild<QRadioButton*>(QStringLiteral("landscape"))->isChecked());
    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("cancel")), Qt::LeftButton);
    FlushDeferredDeletes();
}

} // namespace
} // namespace vexil::test
