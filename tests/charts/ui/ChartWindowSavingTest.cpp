// Saving chart windows: portfolio suites beside their portfolio, templates of the
// current chart, and names that must stay inside their folder.
#include "charts/CChartSpecsRec.h"
#include "foundation/AlertSeam.h"
#include "quotes/CDataFoldersRec.h"
#include "tests/charts/ui/ChartWindowFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vexil::test {
namespace {

namespace fs = std::filesystem;

class ChartWindowSavingTest : public ChartWindowTest
{
protected:
    ChartWindowSavingTest() { SetAlertSeam(&mAlerts); }
    ~ChartWindowSavingTest() override
    {
        if (mWindow != nullptr)
            mWindow->SetModified(false);
        SetAlertSeam(nullptr);
    }
    RecordingAlertSeam mAlerts;
};

TEST(ChartWindowNamesTest, FileNamesAndTemplateOptions)
{
    const std::pair<const char*, bool> names[] = {{"Mine", true}, {"a.b", true},   {"", false},
                                                  {".", false},   {"..", false},   {"../up", false},
                                                  {"a/b", false}, {"...", true}};
    for (const auto& [name, acceptable] : names)
        EXPECT_EQ(CChartWindow::IsAcceptableFileName(BCFString(name)), acceptable) << name;
    const UniChar withNul[] = {u'a', 0, u'b'};
    EXPECT_FALSE(CChartWindow::IsAcceptableFileName(BCFString(withNul, 3)));
    EXPECT_EQ(CChartWindow::TemplateOptionsFromFlags(0, 0), 0);
    EXPECT_EQ(CChartWindow::TemplateOptionsFromFlags(7, 0), 1);
    EXPECT_EQ(CChartWindow::TemplateOptionsFromFlags(0, 1), 2);
    EXPECT_EQ(CChartWindow::TemplateOptionsFromFlags(1, 255), 3);
}

TEST_F(ChartWindowSavingTest, PortfolioSuiteOfAnUnsavedPortfolioIsNotWritten)
{
    CChartWindow& window = OpenTwoByTwo(12);
    window.GetSuite().doc.navigatorMode = 4;
    EXPECT_FALSE(window.WriteSuite(true));
    ASSERT_NE(window.GetAlertSheet(), nullptr);
    EXPECT_TRUE(window.IsUntitled());
    window.CloseAlertSheet();
}

TEST_F(ChartWindowSavingTest, TemplateIsWrittenWithoutChangingTheSuite)
{
    CChartWindow& window = OpenTwoByTwo(12);
    window.SetModified(false);
    const fs::path folder = fs::path(::testing::TempDir()) / "templates";
    fs::create_directories(folder);
    fs::remove(folder / "Mine");
    window.SetTemplateOptions(1, 0);
    EXPECT_EQ(window.GetChartView(0)->GetChart().specs.templateOptions, 1);
    EXPECT_TRUE(window.SaveTemplate(BCFString("Mine"), folder));
    EXPECT_GT(fs::file_size(folder / "Mine"), 0u);
    EXPECT_FALSE(window.GetWindowRef()->isWindowModified());
    EXPECT_FALSE(window.GetSuite().doc.templateRef.Locate(folder, 1).empty());

    // A name reaching out of the folder writes nothing and says so.
    EXPECT_FALSE(window.SaveTemplate(BCFString("../Escaped"), folder));
    EXPECT_FALSE(fs::exists(folder.parent_path() / "Escaped"));
    EXPECT_EQ(mAlerts.GetAlerts().size(), 1u);
}

} // namespace
} // namespace vexil::test
