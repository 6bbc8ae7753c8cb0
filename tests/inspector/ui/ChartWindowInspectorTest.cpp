// The inspector follows the chart a user works on: the current cell of the front
// chart window, through cell changes, window activation and closing; and closing a
// changed chart window asks its question by the suite's name.
#include "charts/ui/CChartView.h"
#include "inspector/ui/CChartInspectorWindow.h"
#include "tests/charts/ui/ChartWindowFixture.h"
#include "ui/BToolbarItemView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>

namespace vexil::test {
namespace {

class ChartWindowInspectorTest : public ChartWindowFixture
{
protected:
    ChartWindowInspectorTest() { CChartInspectorWindow::RegisterForms(); }
    ~ChartWindowInspectorTest() override
    {
        for (BWindowController* other : BWindowController::GetWindowControllersOfKind(kChartWindowKind))
            if (other != mWindow) {
                static_cast<BDocument*>(other)->SetModified(false);
                other->GetWindowRef()->close();
            }
        if (CChartInspectorWindow* inspector = CChartInspectorWindow::FindChartInspectorWindow())
            BWindowController::DisposeWindow(inspector->GetWindowRef());
        FlushDeferredDeletes();
    }

    static CChartInspectorWindow& Inspector() { return *CChartInspectorWindow::GetChartInspectorWindow(); }
    static void Activate(CChartWindow& window)
    {
        window.GetWindowRef()->show();
        window.GetWindowRef()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.GetWindowRef()));
    }
    // The chart view of the window's current cell, as the inspector knows it.
    static QWidget* Current(CChartWindow& window)
    {
        return window.GetChartView(window.GetSuite().doc.currentChart)->GetView();
    }
    // A click on a toolbar button: pressed, and released a moment later.
    static void Click(QWidget* item)
    {
        const QPointF at = item->rect().center();
        QTimer::singleShot(20, item, [item, at] {
            QMouseEvent release(QEvent::MouseButtonRelease, at, at, item->mapToGlobal(at), Qt::LeftButton,
                                Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(item, &release);
        });
        QMouseEvent press(QEvent::MouseButtonPress, at, at, item->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(item, &press);
        QTest::qWait(100);
    }
};

TEST_F(ChartWindowInspectorTest, TheInspectorEditsTheCurrentCellsChart)
{
    Inspector();
    CChartWindow& window = OpenTwoByTwo(12);
    Activate(window);
    EXPECT_EQ(Inspector().GetChartView(), Current(window));
    // Option-Tab makes the next cell current; the inspector goes with it.
    QTest::keyClick(window.GetWindowRef(), Qt::Key_Tab, Qt::AltModifier);
    ASSERT_EQ(window.GetSuite().doc.currentChart, 1);
    EXPECT_TRUE(window.GetChartView(1)->HasCellMark());
    EXPECT_EQ(Inspector().GetChartView(), Current(window));
    // Next shows the next content in that cell: a new chart, which the inspector edits.
    const std::string before(window.GetChartView(1)->GetChart().ticker.GetTickerView());
    Click(window.GetToolbarItem(1).GetView());
    EXPECT_NE(std::string(window.GetChartView(1)->GetChart().ticker.GetTickerView()), before);
    EXPECT_EQ(Inspector().GetChartView(), Current(window));
}

TEST_F(ChartWindowInspectorTest, TheInspectorFollowsTheFrontWindowAndLetsGoOfAClosedOne)
{
    Inspector();
    CChartWindow& first = OpenSuite({"AAAA", "BBBB"}, FourCharCode("CL11"), 0);
    Activate(first);
    ASSERT_TRUE(OpenChartForTicker(MakeTickerIDFromText(BCFString("BBBB"), 1), -1));
    const auto windows = BWindowController::GetWindowControllersOfKind(kChartWindowKind);
    ASSERT_EQ(windows.size(), 2u);
    auto& second = static_cast<CChartWindow&>(*windows[1]);
    Activate(second);
    EXPECT_EQ(Inspector().GetChartView(), Current(second));
    Activate(first);
    EXPECT_EQ(Inspector().GetChartView(), Current(first));
    Activate(second);

    // Closing the front window hands the inspector to the other one...
    second.GetWindowRef()->close();
    FlushDeferredDeletes();
    EXPECT_EQ(Inspector().GetChartView(), Current(first));
    // ...and closing the last leaves it on no chart.
    first.GetWindowRef()->close();
    FlushDeferredDeletes();
    mWindow = nullptr;
    EXPECT_EQ(Inspector().GetChartView(), nullptr);
}

TEST_F(ChartWindowInspectorTest, ClosingAChangedSuiteAsksByItsNameWithoutAPlaceholder)
{
    CChartWindow& window = OpenTwoByTwo(12);
    Activate(window);
    window.SetModified(true);
    const std::string title = window.GetWindowRef()->windowTitle().toStdString();
    window.GetWindowRef()->close();
    auto* question = window.GetWindowRef()->findChild<QMessageBox*>();
    ASSERT_NE(question, nullptr);
    const std::string text = question->text().toStdString();
    EXPECT_EQ(text.find("[*]"), std::string::npos) << text;
    EXPECT_NE(text.find("\u201c" + window.MakeUntitledTitle().ToUTF8() + "\u201d"), std::string::npos) << text;
    SaveWidgetPicture(question, mEnvironment.ArtefactFile("chart-window-save-question.png"));
    // Not saved: the window closes.
    for (QAbstractButton* button : question->buttons())
        if (question->buttonRole(button) == QMessageBox::DestructiveRole)
            button->click();
    FlushDeferredDeletes();
    mWindow = nullptr;
    EXPECT_TRUE(BWindowController::GetWindowControllersOfKind(kChartWindowKind).empty()) << title;
}

} // namespace
} // namespace vexil::test
