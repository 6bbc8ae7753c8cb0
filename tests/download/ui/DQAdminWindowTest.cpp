// The DQ admin window: what it shows, its enabling, saving and running.
#include "download/ui/CCorvaneDQAdminWindow.h"
#include "download/ui/CDialDataWindow.h"
#include "tests/download/ui/DQWindowFixture.h"

#include <gtest/gtest.h>

#include <QTest>

#include <fstream>

namespace vexil::test {
namespace {

using DQAdminWindow = DQWindowTest;

// Covers a first opening with nothing saved, then the two check boxes that other controls depend
// on.
TEST_F(DQAdminWindow, ItOpensWithTheDefaultsAndSwitchesDependentControls)
{
    CCorvaneDQAdminWindow* window = CCorvaneDQAdminWindow::ShowDQAdminWindow();
    EXPECT_EQ(CCorvaneDQAdminWindow::ShowDQAdminWindow(), window);   // one at most
    for (const char* name : {"makePortfolios", "deleteIFDDates", "doDialDataSession", "makeDQFile", "runScript"})
        EXPECT_TRUE(Child<QCheckBox>(*window, name)->isChecked()) << name;
    EXPECT_FALSE(Child<QCheckBox>(*window, "extraDates")->isChecked());
    QLineEdit* threshold = Child<QLineEdit>(*window, "auditThreshold");
    EXPECT_EQ(threshold->text().toStdString(), "65");
    EXPECT_EQ(Child<QComboBox>(*window, "startDate")->currentIndex(), 0);
    EXPECT_EQ(Child<QLineEdit>(*window, "sourcePath")->text().toStdString(), GetDefaultDQSourcePath().ToUTF8());
    EXPECT_EQ(Child<QLineEdit>(*window, "outputPath")->text().toStdString(), GetDefaultDQOutputPath().ToUTF8());
    EXPECT_EQ(Child<QLineEdit>(*window, "scriptPath")->text().toStdString(), GetDefaultDQScriptPath().ToUTF8());
    EXPECT_EQ(Child<QComboBox>(*window, "allPortfolio")->currentText().toStdString(), "None");
    EXPECT_EQ(Child<QComboBox>(*window, "holidayList")->currentText().toStdString(), "None");

    // The box starts ticked, so this click clears it. The start date belongs to the session and
    // goes grey with it, while the audit threshold depends on makeDQFile alone and stays enabled.
    Child<QCheckBox>(*window, "doDialDataSession")->click();
    Settle();
    EXPECT_FALSE(Child<QLabel>(*window, "startDateLabel")->isEnabled());
    EXPECT_FALSE(Child<QComboBox>(*window, "startDate")->isEnabled());
    EXPECT_TRUE(threshold->isEnabled());
    Child<QCheckBox>(*window, "makeDQFile")->click();
    Settle();
    EXPECT_FALSE(Child<QCheckBox>(*window, "extraDates")->isEnabled());
    EXPECT_FALSE(threshold->isEnabled());
    EXPECT_FALSE(Child<QLabel>(*window, "auditLabel")->isEnabled());
    // Ticking the box again must bring its controls back, so the switching works in both
    // directions.
    Child<QCheckBox>(*window, "makeDQFile")->click();
    Settle();
    EXPECT_TRUE(threshold->isEnabled());

    // Letters are refused, and so is a fifth digit.
    threshold->clear();
    threshold->setFocus();
    // Typed as key presses because Qt does not hold setText to a validator. Of the seven keys, 1,
    // 2, 3 and 4 are taken, a and b are dropped, and 5 comes too late.
    QTest::keyClicks(threshold, "1a2b345");
    EXPECT_EQ(threshold->text().toStdString(), "1234");
}

// Follows two sets of values: those stored by the save command, and those a run takes from the
// window without storing them. The threshold is saved as 12, run as empty, and must be 12 again
// when the window is next opened.
TEST_F(DQAdminWindow, SavedValuesReturnAndARunLeavesThemStored)
{
    CCorvaneDQAdminWindow* window = CCorvaneDQAdminWindow::ShowDQAdminWindow();
    Child<QLineEdit>(*window, "auditThreshold")->setText("12");
    Child<QLineEdit>(*window, "scriptPath")->setText(QString::fromStdString((mSource / "send mail").string()));
    Child<QCheckBox>(*window, "extraDates")->click();
    Child<QComboBox>(*window, "startDate")->setCurrentIndex(1);
    EXPECT_EQ(Command(*window, FourCharCode("SvDQ")), 0);
    // The window has to be gone before it is shown again; otherwise ShowDQAdminWindow would return
    // the same one and the values read below would prove nothing about saving.
    BWindowController::DisposeWindow(window->GetWindowRef());
    Settle();

    window = CCorvaneDQAdminWindow::ShowDQAdminWindow();
    EXPECT_EQ(Child<QLineEdit>(*window, "auditThreshold")->text().toStdString(), "12");
    EXPECT_TRUE(Child<QCheckBox>(*window, "extraDates")->isChecked());
    EXPECT_EQ(Child<QComboBox>(*window, "startDate")->currentIndex(), 1);

    // Run without a session or a document: only the script, with the window's values.
    std::ofstream(mSource / "send mail") << "#!/bin/sh\n";
    Child<QLineEdit>(*window, "auditThreshold")->setText("");
    // These four are ticked, so one click clears each and leaves runScript as the only step.
    for (const char* name : {"makePortfolios", "deleteIFDDates", "doDialDataSession", "makeDQFile"})
        Child<QCheckBox>(*window, name)->click();
    // The process reports its steps on standard output, and the three lines expected below must
    // follow each other directly, so no other step may have run between them.
    testing::internal::CaptureStdout();
    EXPECT_EQ(Command(*window, FourCharCode("RnDQ")), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("DQ Process:  ********** Begin **********\n"
                       "DQ Process:  Launched script.\n"
                       "DQ Process:  ********** Done **********\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(mLauncher.GetLaunches().size(), 1u);
    // The run closes its own window, so the old pointer must not be used after the command.
    EXPECT_EQ(BWindowController::FindWindowControllerOfKind(FourCharCode("BDQA")), nullptr);
    // The settings in use come from the window: the empty threshold counts as 0 and makeDQFile is
    // off, although 12 and true are what is stored.
    EXPECT_EQ(GetDQProcessSettings().auditThreshold, 0);
    EXPECT_FALSE(GetDQProcessSettings().makeDQFile);

    window = CCorvaneDQAdminWindow::ShowDQAdminWindow();
    EXPECT_EQ(Child<QLineEdit>(*window, "auditThreshold")->text().toStdString(), "12");
    EXPECT_TRUE(Child<QCheckBox>(*window, "makeDQFile")->isChecked());
}

// Here the steps run around a real download session, so the test has to wait for the task before
// it can judge the output.
TEST_F(DQAdminWindow, ARunWithASessionShowsTheDownloadAndRunsTheWindowsStepsOnTheTask)
{
    CDialData& task = PrepareDueDQSession();
    WriteDQProcessSettings(mSettings);

    CCorvaneDQAdminWindow* window = CCorvaneDQAdminWindow::ShowDQAdminWindow();
    // Unsaved: this run skips the portfolio refresh, the stored settings keep it.
    Child<QCheckBox>(*window, "makePortfolios")->click();
    testing::internal::CaptureStdout();
    EXPECT_EQ(Command(*window, FourCharCode("RnDQ")), 0);
    // Either window may be up at this point, depending on whether the session's progress has
    // already replaced the download window.
    EXPECT_TRUE(BWindowController::FindWindowControllerOfKind(kDialDataWindowKind) != nullptr ||
                BWindowController::FindWindowControllerOfKind(kDialDataProgressKind) != nullptr);
    EXPECT_EQ(BWindowController::FindWindowControllerOfKind(FourCharCode("BDQA")), nullptr);
    // The session is awaited before the idle state, because a task that has not begun yet may be
    // idle as well.
    ASSERT_TRUE(mSession.WaitForSessions(1));
    ASSERT_TRUE(WaitForIdle(task));
    // The steps print to the captured output, so the task is stopped before that output is taken.
    CDialData::StopDialData();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("Updated Porfolios."), std::string::npos) << out;
    // Searched as one string, so connecting must come straight after the deletion, and the whole
    // process must finish only later.
    const size_t deleted = out.find("DQ Process:  Deleted IFD Dates.\nDQ Process:  Connecting to Dial Data. . .\n");
    const size_t done = out.find("DQ Process:  ********** Done **********\n");
    EXPECT_NE(deleted, std::string::npos) << out;
    EXPECT_LT(deleted, done);
    EXPECT_NE(done, std::string::npos) << out;
    EXPECT_EQ(mSession.Requests().at(0).recollectCount, 2);
    // Read back from storage and not from the settings in use, which hold the cleared box of this
    // run.
    CDQAdminSettingsRec stored;
    ReadDQProcessSettings(stored);
    EXPECT_TRUE(stored.makePortfolios);
}

} // namespace
} // namespace vexil::test
