/*
 * Opens the inspector on a Bull Power plot and works its real Qt widgets, checking the edits that
 * come out and the pictures in the style menu. SelectBullPower has to run first: it builds the
 * chart, keeps the indicator's spec in mSpec and waits until the window is active. The period test
 * then changes controls, counts the edits sent so far with PlotEdits and reads the controller's
 * resulting spec through Edited.
 */
#include "inspector/ui/CChartInspector1EFController.h"

#include "charts/CChartYAxisRec.h"
#include "indicators/engine/CIndicator.h"
#include "app/ui/ChartMenuIconPainter.h"
#include "tests/app/PopUpMenuTestSupport.h"
#include "tests/inspector/ui/InspectorTestSupport.h"
#include "ui/BColorButton.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <algorithm>

namespace vexil::test {
namespace {

class Inspector1EFTest : public InspectorFixture
{
protected:
    // Bull power in a pane of its own, selected in the shown and active inspector.
    void SelectBullPower()
    {
        CChartView& chart = MakeChart();
        CIndicatorIdentityRec identity;
        identity.typeCode = FourCharCode("BulP");
        chart.GetChart().InsertIndicator(CreateDefaultIndicator(identity, chart.GetEventTarget(), true), -1, -1, -1);
        chart.RebuildViews(-1, -1);
        // The indicator is looked up as the first one on the first axis of the last pane, so an
        // insertion that lands elsewhere is caught by the type code check.
        mSpec = chart.GetChart().panes.items.back()->axes.items[0]->indicators.items[0]->GetSpec();
        ASSERT_EQ(mSpec->GetTypeCode(), FourCharCode("BulP"));
        // Set before the selection, so that the pane opens with 13 in its period field.
        mSpec->calcParams.longs.items[0] = 13;
        Inspector().SetSelection(chart.GetView(), 10000, uint32_t(mSpec->id), false, nullptr, mSpec.get(), true);
        Inspector().ShowWindow();
        Inspector().GetWindowRef()->activateWindow();
        // Qt gives a widget keyboard focus only in an active window, and the period field commits
        // on losing focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Inspector().GetWindowRef()));
    }
    const CIndicatorSpec& Edited()
    {
        // The cast is to a reference, so a controller of another type throws instead of yielding
        // null.
        return dynamic_cast<CChartInspector1EFController&>(*Inspector().GetController()).GetSpec();
    }
    // A running total that is not reset between steps: the period test expects 0, then 1, then 2.
    int32_t PlotEdits() const { return int32_t(std::count(mActions->codes.begin(), mActions->codes.end(), "PlEd")); }

    std::shared_ptr<CIndicatorSpec> mSpec;
};

TEST_F(Inspector1EFTest, ThePeriodCommitsByValueAndColoursCarryTypedText)
{
    SelectBullPower();
    EXPECT_EQ(Inspector().GetWindowRef()->windowTitle(), QString("Bull Power Plot Inspector"));
    EXPECT_EQ(qobject_cast<QLabel*>(Control(2199))->text(), QString("Bull Power Parameters:"));
    auto* period = qobject_cast<QLineEdit*>(Control(2010));
    ASSERT_NE(period, nullptr);
    EXPECT_EQ(period->text(), QString("13"));

    period->setFocus();
    QApplication::sendPostedEvents();
    // Leaving the field commits it, but 013 reads as the stored 13, so no edit may go out.
    period->setText("013");
    period->clearFocus();
    QApplication::sendPostedEvents();
    EXPECT_EQ(PlotEdits(), 0);

    // A colour picked while the period holds typed text sends both.
    period->setText("21");
    BColorButton color;
    color.AttachByID(2020, Inspector().GetWindowRef());
    color.SetColorRGBA(BRGBAColorRec{1.0f, 0.0f, 0.0f, 1.0f}, false);
    // The period's 21 is uncommitted until here; the colour's hit sends it along, which takes the
    // count from 0 to 1.
    HitAndEdited(Control(2020));
    ASSERT_EQ(PlotEdits(), 1);
    EXPECT_EQ(Edited().calcParams.longs.items[0], 21);

    period->setFocus();
    QApplication::sendPostedEvents();
    // An empty period is taken as 0, which differs from 21 and so counts as a second edit.
    period->setText("");
    period->clearFocus();
    QApplication::sendPostedEvents();
    ASSERT_EQ(PlotEdits(), 2);
    EXPECT_EQ(Edited().calcParams.longs.items[0], 0);
}

// The style menu's adornment items show their pictures at full size across the item,
// not shrunk into the icon column: the open menu holds every mark of each picture.
TEST_F(Inspector1EFTest, TheStyleMenusAdornmentItemsShowTheirPicturesWhole)
{
    SelectBullPower();
    auto* style = qobject_cast<QPushButton*>(Control(2030));
    ASSERT_NE(style, nullptr);
    // The marks of a picture: its set pixels.
    const auto dark = [](const QImage& image, const QRect& within) {
        int count = 0;
        // QRect's bottom and right are the last pixels inside the rectangle, hence the inclusive
        // bounds.
        for (int y = within.top(); y <= within.bottom(); ++y)
            for (int x = within.left(); x <= within.right(); ++x)
                if (qAlpha(image.pixel(x, y)) > 128 && qGray(image.pixel(x, y)) < 64)
                    ++count;
        return count;
    };
    PopUpRecorder popUps;
    int items = 0;
    popUps.choose = [&](QMenu& menu, MenuModel&) -> QAction* {
        const QImage shown = menu.grab().toImage();
        SaveWidgetPicture(&menu, mEnvironment.ArtefactFile("inspector-style-menu.png"));
        const QList<QAction*> actions = menu.actions();
        // Item numbers start at 1 and actions at 0, so item 14 is actions[13]. The size bound
        // keeps a short menu from being indexed past its end; the final count of 4 then fails.
        for (int32_t number = 14; number <= 17 && number <= actions.size(); ++number) {
            const QImage picture = ChartMenuIconPainter::PaintAdornmentIcon(number, 120, 16, Qt::black);
            const QRect item = menu.actionGeometry(actions[number - 1]);
            EXPECT_GE(item.width(), picture.width()) << number;
            // Equal counts mean that nothing was cut off, scaled away or drawn on top in the same
            // dark shade.
            EXPECT_EQ(dark(shown, item), dark(picture, picture.rect())) << "item " << number;
            ++items;
        }
        return nullptr;
    };
    QTest::mouseClick(style, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(popUps.popUps, 1);
    // Also fails if the callback never ran, when its own checks would have been passed over
    // silently.
    EXPECT_EQ(items, 4);
}

} // namespace
} // namespace vexil::test
