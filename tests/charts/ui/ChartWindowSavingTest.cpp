// Saving chart windows: portfolio suites beside their portfolio, templates of the
// current chart, and names that must stay inside their folder.
#include "charts/CChartSpecsRec.h"
#include "foundation/AlertSeam.h"
#include "foundation/AliasRecord.h"
#include "quotes/CDataFoldersRec.h"
#include "tests/charts/ui/ChartWindowFixture.h"
#include "ui/BNavSvc.h"
#include "ui/NavDialogScript.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>

#include <filesystem>
#include <fstream>

namespace vexil::test {
namespace {

namespace fs = std::filesystem;

// Saves chart windows as suites, portfolio suites and templates, and checks which file results,
// what the window then says about itself and when a sheet or an alert appears. Alerts go to a
// recording seam, so a refused name shows up as a counted entry. Most tests call the window's save
// methods directly, while others go through the save command or the closing of a modified window
// and answer the sheet. Files that could remain from an earlier run are removed first, so finding
// one proves that it was just written.
class ChartWindowSavingTest : public ChartWindowTest
{
protected:
    ChartWindowSavingTest() { SetAlertSeam(&mAlerts); }
    ~ChartWindowSavingTest() override
    {
        // A window still marked as modified would ask about saving when it is closed, so the mark
        // is cleared before the base class takes the window down.
        if (mWindow != nullptr)
            mWindow->SetModified(false);
        // The seam points at a member of this fixture and has to be detached before that member is
        // destroyed.
        SetAlertSeam(nullptr);
    }
    static void Announce(uint32_t kind, fs::path file)
    {
        BCarbonEvent event(kEventClassCRVN, kind);
        // The event carries a pointer to this function's own copy of the path, which lasts just as
        // long as the sending does.
        event.SetPtrParam(kEventParamDirectObject, &file);
        event.SendToApplication();
    }

    // A new fixture is made for each test, so the counts of alerts start from zero.
    RecordingAlertSeam mAlerts;
};

TEST(ChartWindowNamesTest, FileNamesAndTemplateOptions)
{
    const std::pair<const char*, bool> names[] = {{"Mine", true}, {"a.b", true},   {"", false},
                                                  {".", false},   {"..", false},   {"../up", false},
                                                  {"a/b", false}, {"...", true}};
    // A name is refused when it is empty, is exactly "." or "..", or contains a slash. Other dots
    // are fine, so "a.b" and even "..." pass.
    for (const auto& [name, acceptable] : names)
        EXPECT_EQ(CChartWindow::IsAcceptableFileName(BCFString(name)), acceptable) << name;
    const UniChar withNul[] = {u'a', 0, u'b'};
    // The length is given explicitly so that the NUL in the middle becomes part of the string and
    // does not end it.
    EXPECT_FALSE(CChartWindow::IsAcceptableFileName(BCFString(withNul, 3)));
    EXPECT_EQ(CChartWindow::TemplateOptionsFromFlags(0, 0), 0);
    // A nonzero first flag contributes 1 and a nonzero second flag 2, whatever their size: 7 and 0
    // give 1, while 1 and 255 give 3.
    EXPECT_EQ(CChartWindow::TemplateOptionsFromFlags(7, 0), 1);
    EXPECT_EQ(CChartWindow::TemplateOptionsFromFlags(0, 1), 2);
    EXPECT_EQ(CChartWindow::TemplateOptionsFromFlags(1, 255), 3);
}

TEST_F(ChartWindowSavingTest, PortfolioSuiteOfAnUnsavedPortfolioIsNotWritten)
{
    CChartWindow& window = OpenTwoByTwo(12);
    // The window becomes a portfolio suite without a portfolio file being set, so there is no
    // place beside which to write it.
    window.GetSuite().doc.navigatorMode = 4;
    EXPECT_FALSE(window.WriteSuite(true));
    ASSERT_NE(window.GetAlertSheet(), nullptr);
    EXPECT_TRUE(window.IsUntitled());
    window.CloseAlertSheet();
}

TEST_F(ChartWindowSavingTest, TemplateIsWrittenWithoutChangingTheSuite)
{
    CChartWindow& window = OpenTwoByTwo(12);
    // The mark is cleared first so that the later check can show that neither the options nor the
    // saved template count as a change to the suite.
    window.SetModified(false);
    const fs::path folder = mEnvironment.Root() / "templates";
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
    // This is where "../Escaped" would have ended up. The single alert belongs to the refusal, so
    // the successful save before it raised none.
    EXPECT_FALSE(fs::exists(folder.parent_path() / "Escaped"));
    EXPECT_EQ(mAlerts.GetAlerts().size(), 1u);
}

TEST_F(ChartWindowSavingTest, PortfolioSuiteIsWrittenBesideItsPortfolioWithoutAsking)
{
    CChartWindow& window = OpenTwoByTwo(12);
    const fs::path folder = GetDataFolders().portfolios / "Desk";
    fs::create_directories(folder);
    {
        // A portfolio file as far as a reference to it reads: header, no rows.
        std::ofstream out(folder / "Growth", std::ios::binary);
        const char header[20] = {'V', 'X', 'L', 'a', 'V', 'X', 'L', 'p', 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1};
        out.write(header, sizeof header);
    }
    fs::remove(folder / "Growth - (Suite)");
    window.GetSuite().doc.navigatorMode = 4;
    ASSERT_TRUE(window.GetSuite().doc.navigatorPortfolioRef.SetFromFSRef(folder / "Growth", GetDataFolders().portfolios));
    // The second save writes the same file again.
    for (int round = 0; round < 2; ++round)
    {
        // Marked as modified in both rounds, so that the check at the end of the round shows the
        // save clearing the mark.
        window.SetModified(true);
        EXPECT_TRUE(window.WriteSuite(true));
        // The place and name follow from the portfolio, so no sheet may ask for them.
        EXPECT_EQ(window.GetChildSheet(), nullptr);
        EXPECT_TRUE(fs::is_regular_file(folder / "Growth - (Suite)"));
        EXPECT_FALSE(window.HasUnsavedChanges());
    }
    fs::remove_all(folder);
}

TEST_F(ChartWindowSavingTest, ANewSuiteIsProposedInTheFolderSavedLastElseTheChartsFolder)
{
    CChartWindow& window = OpenTwoByTwo(12);
    const fs::path folder = GetDataFolders().charts / "Kept";
    fs::remove_all(folder);
    fs::create_directories(folder);
    ASSERT_TRUE(window.SaveSuiteAs(BCFString("First"), folder));
    // The alias must lead to the file just saved; its folder is what the next new suite is
    // proposed in.
    EXPECT_EQ(ResolveAliasToFSRef(window.GetLastSavedAlias()), folder / "First");
    // A name that would leave the folder is refused.
    EXPECT_FALSE(window.SaveSuiteAs(BCFString("../Out"), folder));
    EXPECT_FALSE(fs::exists(GetDataFolders().charts / "Out"));
    EXPECT_EQ(mAlerts.GetAlerts().size(), 1u);

    // The order matters: the second round deletes the file saved last, which the first round still
    // needs.
    for (const bool lastStillThere : {true, false})
    {
        SCOPED_TRACE(lastStillThere);
        if (!lastStillThere)
            fs::remove(folder / "First");
        CChartWindow* fresh = CChartWindow::OpenNew();
        ASSERT_NE(fresh, nullptr);
        const std::string title = fresh->GetTitleText().ToUTF8();
        // The first round expects the file in Kept, the second directly in the charts folder, in
        // both cases under the new window's title.
        const fs::path expected = (lastStillThere ? folder : GetDataFolders().charts) / title;
        fs::remove(expected);
        // A new window has no file yet, so the plain save command has to bring up the sheet that
        // asks for a name.
        fresh->ProcessCommand(BCarbonEvent(nullptr), HICommand{FourCharCode("save")});
        ASSERT_NE(fresh->GetChildSheet(), nullptr);
        EXPECT_EQ(fresh->GetChildSheet()->GetKind(), FourCharCode("SvAs"));
        auto* name = fresh->GetChildSheet()->GetWindowRef()->findChild<QLineEdit*>("nameField");
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text().toStdString(), title);
        fresh->ChildSheetOK();
        EXPECT_TRUE(fs::is_regular_file(expected));
        EXPECT_FALSE(fresh->IsUntitled());
        // File and window are removed at the end of the round, so the next one starts without
        // them.
        fs::remove(expected);
        fresh->GetWindowRef()->close();
        FlushDeferredDeletes();
    }
    fs::remove_all(folder);
}

TEST_F(ChartWindowSavingTest, CancellingTheSaveSheetOfAClosingWindowKeepsItOpenAndModified)
{
    NavDialogScript script;
    CChartWindow& window = OpenTwoByTwo(12);
    window.SetModified(true);
    window.GetWindowRef()->close();
    // Closing the modified window has put up the question; the queued answer is to save, and
    // Deliver passes it on. As the suite has no file, the name sheet follows with the close still
    // pending.
    script.QueueAction(kNavUserActionSaveChanges);
    script.Deliver();
    ASSERT_NE(window.GetChildSheet(), nullptr);
    ASSERT_EQ(window.GetChildSheet()->GetKind(), FourCharCode("SvAs"));
    EXPECT_TRUE(window.IsCloseAfterSave());
    window.ChildSheetCancel();
    // Had the close still gone ahead, these two calls would finish it. The window count is
    // therefore asserted before the window is used again.
    QCoreApplication::processEvents();
    FlushDeferredDeletes();
    ASSERT_EQ(BWindowController::GetWindowControllersOfKind(kChartWindowKind).size(), 1u);
    EXPECT_TRUE(window.HasUnsavedChanges());
    // Cancelling must also drop the pending close, not just the sheet.
    EXPECT_FALSE(window.IsCloseAfterSave());
}

TEST_F(ChartWindowSavingTest, ARenamedSuiteFileRenamesTheWindow)
{
    CChartWindow& window = OpenTwoByTwo(12);
    const fs::path folder = GetDataFolders().charts;
    fs::create_directories(folder);
    fs::remove(folder / "Renamed");
    ASSERT_TRUE(window.SaveSuiteAs(BCFString("Before"), folder));
    // The file is renamed on disk without the window's knowledge, as another program would do it.
    fs::rename(folder / "Before", folder / "Renamed");
    const fs::path unrelated = folder / "Unrelated";
    // The window's own file has already moved, yet news about another file must leave its name
    // alone. The new name is taken when the announced path is that of its own file.
    Announce(FourCharCode("FBRn"), unrelated);
    EXPECT_EQ(window.GetFileName().ToUTF8(), "Before");
    const fs::path renamed = folder / "Renamed";
    Announce(FourCharCode("FBRn"), renamed);
    EXPECT_EQ(window.GetFileName().ToUTF8(), "Renamed");
    fs::remove(renamed);
}

} // namespace
} // namespace vexil::test
