/*
 * Checks how alerts are worded, answered and shown. Tests of wording and answers go through a
 * recording seam that stands in for real dialogs: it hands out queued answers and keeps the
 * requests and beeps for inspection. Tests of layout and sheets build real QMessageBox widgets
 * instead and look at their labels, buttons and parents. The seam is set globally before each test
 * and taken away after it.
 */
#include "ui/BAlert.h"

#include "foundation/AlertSeam.h"
#include "foundation/TEventHandler.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BCarbonEvent.h"
#include "ui/BEventHandler.h"
#include "ui/QtAlertSeam.h"
#include "ui/QtEventTarget.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QRect>
#include <QTest>
#include <QWidget>

#include <memory>
#include <vector>

namespace vexil::test {
namespace {

class AlertTest : public test::TestEnvironment
{
protected:
    void SetUp() override
    {
        test::TestEnvironment::SetUp();
        test::EnsureApplication();
        SetAlertSeam(&mAlerts);
    }

    void TearDown() override
    {
        // The global seam points at a member of this fixture, so it is cleared before the fixture
        // is destroyed.
        SetAlertSeam(nullptr);
        test::TestEnvironment::TearDown();
    }

    RecordingAlertSeam mAlerts;
};

TEST_F(AlertTest, ReadyMadeAlertsUseTheTableKeysAndMapAnswers)
{
    // Answers are used in the order they are queued: the first question gets the default button
    // and yields OK, the second gets Cancel. The folder notice further down has no answer queued,
    // and its result is not looked at.
    mAlerts.QueueAnswer(kAlertDefaultButton);
    mAlerts.QueueAnswer(kAlertCancelButton);
    EXPECT_EQ(BAlert::AskReplaceExisting(BCFString("Q1"), nullptr), kHICommandOK);
    EXPECT_EQ(BAlert::AskReplaceExisting(BCFString("Q1"), nullptr), kHICommandCancel);
    BAlert::AlertNameUsedByFolder(BCFString("Data"), nullptr);

    const std::vector<AlertRequest>& alerts = mAlerts.GetAlerts();
    ASSERT_EQ(alerts.size(), 3u);
    EXPECT_EQ(alerts[0].message.ToUTF8(),
              "An item named \"Q1\" already exists in this location.  Do you want to replace it with the one you are "
              "saving\"?");
    EXPECT_EQ(alerts[0].defaultButton.ToUTF8(), "Replace");
    ASSERT_TRUE(alerts[0].cancelButton);
    // A cancel text that is present but empty still means a button, whereas an absent one, as in
    // alerts[2], means none.
    EXPECT_EQ(alerts[0].cancelButton->GetLength(), 0);   // the standard Cancel
    EXPECT_FALSE(alerts[0].otherButton);
    EXPECT_EQ(alerts[2].message.ToUTF8(), "The name \"Data\" is already used by a folder.");
    EXPECT_FALSE(alerts[2].cancelButton);
}

TEST_F(AlertTest, RunAnswersTheChosenButtonsCommand)
{
    struct Case
    {
        int32_t button;
        OSType command;
    };
    for (const Case& c : {Case{kAlertDefaultButton, kHICommandOK}, Case{kAlertCancelButton, kHICommandCancel},
                          Case{kAlertOtherButton, kHICommandOther}})
    {
        mAlerts.QueueAnswer(c.button);
        BAlert alert(BCFString("Message"));
        // Set in each round, so that the third button exists when kAlertOtherButton is the answer.
        alert.params.otherText = BCFString("Other");
        EXPECT_EQ(alert.Run(), c.command) << c.button;
    }
    mAlerts.QueueAnswer(kAlertCancelButton);
    EXPECT_FALSE(BAlert::AskOKCancel(BCFString("Go?")));
    mAlerts.QueueAnswer(kAlertDefaultButton);
    EXPECT_TRUE(BAlert::AskOKCancel(BCFString("Go?")));
    // Beeping has to be asked for: the five alerts run so far left the flag alone and the count is
    // still 0. The loud one alone brings it to 1.
    EXPECT_EQ(mAlerts.GetBeepCount(), 0);
    BAlert loud(BCFString("Loud"));
    loud.beep = true;
    loud.Run();
    EXPECT_EQ(mAlerts.GetBeepCount(), 1);
}

TEST_F(AlertTest, EmptyInformativeTextShowsNoExplanation)
{
    BAlert alert(BCFString("Title"), BCFString(), nullptr);
    // NewAlertBox builds the box without running it, so its texts and buttons can be read with no
    // event loop. The caller owns the box.
    const std::unique_ptr<QMessageBox> plain = QtAlertSeam::NewAlertBox(alert.MakeRequest(), nullptr);
    EXPECT_TRUE(plain->informativeText().isEmpty());
    EXPECT_EQ(plain->buttons().size(), 1);
    alert.informative = BCFString("Why");
    // A new request is made because the first one was taken from the alert before its text
    // changed.
    const std::unique_ptr<QMessageBox> explained = QtAlertSeam::NewAlertBox(alert.MakeRequest(), nullptr);
    EXPECT_EQ(explained->informativeText(), QStringLiteral("Why"));
}

// A question under a short title is laid out in a few long lines, not many short ones,
// and shows whole (picture).
TEST_F(AlertTest, AQuestionUnderAShortTitleKeepsAReadableWidth)
{
    BAlert alert(BCFString("Remove Items"),
                 BCFString("Permanently remove the selected ticker(s) from your database?"), nullptr);
    const std::unique_ptr<QMessageBox> box = QtAlertSeam::NewAlertBox(alert.MakeRequest(), nullptr);
    box->show();
    // The label's width is settled only once the window has been laid out and shown, so measuring
    // has to wait.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    QLabel* question = nullptr;
    // The question's label is found by its text, as QMessageBox has no accessor for it.
    for (QLabel* label : box->findChildren<QLabel*>())
        if (label->text() == box->informativeText())
            question = label;
    ASSERT_NE(question, nullptr);
    // At most two lines at the width it is laid out at.
    const QFontMetrics metrics = question->fontMetrics();
    // Wraps the text again at the label's width, in a rectangle too tall to limit it, and divides
    // the height by the line spacing to count lines. With a spacing of 16, a height of 32 gives 2
    // and passes, while 48 gives 3 and fails.
    const QRect wrapped = metrics.boundingRect(QRect(0, 0, question->width(), 10000), Qt::TextWordWrap, question->text());
    EXPECT_LE(wrapped.height() / metrics.lineSpacing(), 2) << question->width() << "x" << question->height();
    EXPECT_GE(box->width(), 300);
    SaveWidgetPicture(box.get(), Environment().ArtefactFile("alert-remove-items.png"));
    box->hide();
}

// Records the commands that reach a window's target.
struct CommandLog
{
    OSStatus Handle(Event& event)
    {
        commands.push_back(BCarbonEvent(&event).GetHICommandParam(kEventParamDirectObject).commandID);
        return 0;
    }
    std::vector<OSType> commands;
};

TEST_F(AlertTest, SheetOnASheetHangsOnTheWindowUnderneathAndAnswersTheSheet)
{
    EXPECT_EQ(BAlert::ShowSheet(BCFString("No parent"), BCFString(), nullptr), nullptr);

    QWidget window(nullptr, Qt::Window);
    window.show();
    auto* sheet = new QDialog(&window);
    // Set before show, because Qt ignores a change of modality while a window is visible.
    sheet->setWindowModality(Qt::WindowModal);
    sheet->show();
    ASSERT_TRUE(IsSheetWindow(sheet));
    CommandLog log;
    TEventHandler<CommandLog, BEventHandler> handler;
    handler.Set(&log, &CommandLog::Handle);
    // Listens on the sheet, not on the window below it: the alert gets the window as its parent,
    // yet its answer has to reach the sheet that asked.
    handler.InstallOne(*GetWindowEventTarget(sheet), kEventClassCommand, kEventCommandProcess);

    DialogRef alert = BAlert::ShowSheetWithCancel(BCFString("Sure?"), BCFString(), sheet);
    ASSERT_NE(alert, nullptr);
    // The asking sheet is hidden while the alert takes its place on the window underneath.
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(alert->parentWidget(), &window);
    EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
    auto* box = static_cast<QMessageBox*>(alert);
    ASSERT_EQ(box->buttons().size(), 2);
    for (QAbstractButton* button : box->buttons())
    {
        // Picks the button by role, so the test does not depend on the title Cancel is given.
        if (box->buttonRole(button) == QMessageBox::RejectRole)
            button->click();
    }
    EXPECT_EQ(log.commands, (std::vector<OSType>{kHICommandCancel}));
    // Carries out deletions left pending by the closed alert while its parent window, a local of
    // this test, still exists.
    test::FlushDeferredDeletes();
}

} // namespace
} // namespace vexil::test
