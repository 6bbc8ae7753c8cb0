// The chart window's keys on a real desktop: after the window opens and after a click
// on a ticker, the navigator list has the focus, and keys pressed through the X server
// page the chart and choose a ticker by name, as the window's keys, not the list's.
#include "tests/charts/ui/ChartWindowFixture.h"
#include "tests/ui/DesktopTestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QScrollBar>
#include <QtTest/QTest>

#include <string>

namespace vexil::test {
namespace {

class ChartNavigatorKeysDesktopTest : public ChartWindowFixture
{
protected:
    void SetUp() override
    {
        ChartWindowFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(RequireDesktop());
    }
};

TEST_F(ChartNavigatorKeysDesktopTest, ArrowsPageTheChartAfterOpeningAndAfterAClickOnATicker)
{
    CChartWindow& window = OpenSuite({"AAAA", "BBBB", "CCCC", "DDDD"}, FourCharCode("CL11"), 12);
    QWidget* top = window.GetWindowRef();
    top->show();
    WaitForFrame(top);
    WmActivate(top);
    ASSERT_WAIT(top->isActiveWindow());
    auto* list = qobject_cast<QAbstractItemView*>(window.GetNavigatorList().GetControlRef());
    ASSERT_NE(list, nullptr);
    EXPECT_WAIT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(list));
    const auto current = [&window]() -> CChartView& {
        return *window.GetChartView(window.GetSuite().doc.currentChart);
    };
    const auto ticker = [&] { return current().GetChart().ticker.GetTicker().ToUTF8(); };

    const int32_t first = current().GetFirstVisibleBar();
    const int32_t page = current().GetScrollBar()->pageStep();
    ASSERT_GT(first, page);
    XKey(QStringLiteral("Left"));
    EXPECT_WAIT_EQ(current().GetFirstVisibleBar(), first - (page - 1));
    EXPECT_EQ(list->horizontalScrollBar()->value(), 0);

    const QRect row = list->visualRect(list->model()->index(3, 0));
    XClick(list->viewport()->mapToGlobal(row.center()));
    EXPECT_WAIT_EQ(ticker(), std::string("DDDD"));
    EXPECT_WAIT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(list));
    const int32_t shown = current().GetFirstVisibleBar();
    XKey(QStringLiteral("Left"));
    EXPECT_WAIT_EQ(current().GetFirstVisibleBar(), shown - (page - 1));
    XKey(QStringLiteral("Right"));
    EXPECT_WAIT_EQ(current().GetFirstVisibleBar(), shown);
    EXPECT_EQ(ticker(), "DDDD");

    // In ticker order the first name not less than the typed text: no name begins with
    // "BZ", so the list's own search would find nothing.
    XKey(QStringLiteral("b z"));
    EXPECT_WAIT_EQ(ticker(), std::string("CCCC"));
}

} // namespace
} // namespace vexil::test
