// A trading system's shading chosen on the inspector's Shading tab, as a user
// chooses it: the plot shades in that mode, the inspector still shows it after the
// chart is activated again, and undo puts the previous mode back.
#include "charts/ui/CChartView.h"
#include "foundation/BFile.h"
#include "indicators/CTradingSystemIndicatorSpec.h"
#include "indicators/CTradingSystemRec.h"
#include "indicators/CTradingSystemWindowStateRec.h"
#include "indicators/CustomIndicatorDocument.h"
#include "indicators/engine/CIndicator.h"
#include "indicators/TradingSystemDocument.h"
#include "inspector/ui/CChartInspectorWindow.h"
#include "quotes/CDataFoldersRec.h"
#include "tests/charts/ui/ChartWindowInUseFixture.h"
#include "tests/ui/WindowControllerTestSupport.h"

#include <QApplication>
#include <QImage>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace vexil::test {
namespace {

class TradingSystemShadingTest : public ChartWindowInUseFixture
{
protected:
    TradingSystemShadingTest() { CChartInspectorWindow::RegisterForms(); }
    ~TradingSystemShadingTest() override
    {
        if (CChartInspectorWindow* inspector = CChartInspectorWindow::FindChartInspectorWindow())
            BWindowController::DisposeWindow(inspector->GetWindowRef());
        FlushDeferredDeletes();
    }

    static CChartInspectorWindow& Inspector() { return *CChartInspectorWindow::GetChartInspectorWindow(); }
    static QWidget* Control(int32_t id) { return FindControl<QWidget>(Inspector().GetWindowRef(), id); }

    // The shading buttons, in their order: None, High to Low, Entry to Exit, Full Height.
    static QRadioButton* ShadingButton(int mode)
    {
        QWidget* group = Control(5100);
        if (group == nullptr)
            return nullptr;
        const auto buttons = group->findChildren<QRadioButton*>();
        return mode >= 1 && mode <= int(buttons.size()) ? buttons[mode - 1] : nullptr;
    }
    // A click on the button's round mark, where a radio button takes clicks.
    static void ClickButton(int mode)
    {
        QRadioButton* button = ShadingButton(mode);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(7, button->height() / 2));
        QCoreApplication::processEvents();
        ASSERT_TRUE(button->isChecked()) << mode;
    }
    static int ShownMode()
    {
        for (int mode = 1; mode <= 4; ++mode)
            if (QRadioButton* button = ShadingButton(mode); button != nullptr && button->isChecked())
                return mode;
        return 0;
    }
    static int32_t PlotMode(CChartView& chart, int32_t id)
    {
        const auto indicator = chart.GetChart().FindIndicator(id);
        return indicator == nullptr ? 0 : indicator->GetSpec()->displayParams.longs[kTSLongShading];
    }
    // Edit > Undo as the menu bar's item gives it.
    static void Undo()
    {
        HICommand item;
        item.commandID = FourCharCode("undo");
        ASSERT_EQ(BCarbonEvent::ProcessCommandStatus(item, 0, 0), 0) << "Undo is disabled";
        ASSERT_EQ(BCarbonEvent::ProcessCommand(FourCharCode("undo")), 0);
        QCoreApplication::processEvents();
    }
    // The chart's window made active again, as a click on it does.
    static void Reactivate(CChartWindow& window)
    {
        Inspector().GetWindowRef()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Inspector().GetWindowRef()));
        window.GetWindowRef()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.GetWindowRef()));
        QCoreApplication::processEvents();
    }
};

TEST_F(TradingSystemShadingTest, EachModeChosenShadesThePlotStaysChosenAndUndoes)
{
    RegisterFormulaDocuments();
    RegisterChartViewActions();
    CTradingSystemRec system;
    // Long from the first bar on: every bar in view is shaded.
    system.EnterLongFormula = BCFString("C > O");
    system.ExitLongFormula = BCFString("C < O");
    std::filesystem::create_directories(GetDataFolders().tradingSystems);
    BFile systemFile(GetDataFolders().tradingSystems, BCFString("Cross.tradingsystem"));
    SaveTradingSystemDocument(systemFile, system, CTradingSystemWindowStateRec());

    Inspector().GetWindowRef()->show();
    CChartWindow& window = OpenOne();
    CChartView& chart = *window.GetChartView(0);
    ASSERT_TRUE(ChooseIndicator(window, {"Trading System", "Cross"}));
    ASSERT_EQ(PaneKinds(chart), (std::vector<std::vector<std::string>>{{"Bars", "TSPl"}}));
    // Tab steps through the chart's items to the system's plot.
    const auto selectedSystem = [&] {
        const auto indicator = chart.GetSelectionKind() == kChartSelectIndicator
                                   ? chart.GetChart().FindIndicator(chart.GetSelectionId())
                                   : nullptr;
        return indicator != nullptr && indicator->GetIdentity().typeCode == int32_t(FourCharCode("TSPl"));
    };
    for (int tab = 0; tab < 12 && !selectedSystem(); ++tab)
        QTest::keyClick(window.GetWindowRef(), Qt::Key_Tab);
    ASSERT_TRUE(selectedSystem());
    const int32_t id = chart.GetSelectionId();
    // The system's trades calculated, so that its positions can be shaded.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return chart.GetChart().FindIndicator(id)->GetState() == kIndicatorComputed; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Control(9800) != nullptr; }, 2000)) << "no trading-system pane";
    auto* tabs = qobject_cast<QTabBar*>(Control(9800));
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 4);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(3).center());
    ASSERT_TRUE(QTest::qWaitFor([] { return ShadingButton(4) != nullptr; }, 2000))
        << "no Shading tab: " << tabs->currentIndex();

    QWidget* plot = chart.GetPaneViews().items[0].plotArea->GetView();
    const auto picture = [&](const char* name) {
        QCoreApplication::processEvents();
        SaveWidgetPicture(window.GetWindowRef(), mEnvironment.ArtefactFile(name));
        return plot->grab().toImage();
    };
    // Pixels of the plot area that differ from the plot without shading, and of them
    // those in its top rows (above every bar).
    struct Shaded
    {
        int pixels = 0;
        int topRows = 0;
    };
    const auto shaded = [](const QImage& with, const QImage& without) {
        Shaded s;
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x)
                if (with.pixel(x, y) != without.pixel(x, y)) {
                    ++s.pixels;
                    s.topRows += y < 4 ? 1 : 0;
                }
        return s;
    };

    ClickButton(1);
    ASSERT_EQ(PlotMode(chart, id), 1);
    const QImage none = picture("shading-none.png");
    struct Step
    {
        int mode;
        const char* picture;
    };
    std::vector<Shaded> drawn(5);
    for (const Step& step : {Step{2, "shading-high-to-low.png"}, Step{3, "shading-entry-to-exit.png"},
                             Step{4, "shading-full-height.png"}}) {
        ClickButton(step.mode);
        EXPECT_EQ(PlotMode(chart, id), step.mode) << step.picture;
        drawn[size_t(step.mode)] = shaded(picture(step.picture), none);
        EXPECT_GT(drawn[size_t(step.mode)].pixels, 0) << step.picture;
        ASSERT_NO_FATAL_FAILURE(Reactivate(window));
        EXPECT_EQ(ShownMode(), step.mode) << step.picture << " after the chart was activated";
    }
    SaveWidgetPicture(Inspector().GetWindowRef(), mEnvironment.ArtefactFile("inspector-shading-tab.png"));
    // Each mode shades its own span: entry to exit stays below the pane's top, which
    // the full height reaches.
    EXPECT_EQ(drawn[3].topRows, 0);
    EXPECT_GT(drawn[4].topRows, 0);
    EXPECT_GT(drawn[4].pixels, drawn[3].pixels);
    EXPECT_NE(drawn[2].pixels, drawn[3].pixels);

    // Undo puts each previous mode back, on the plot and in the inspector.
    for (const int previous : {3, 2, 1}) {
        ASSERT_NO_FATAL_FAILURE(Undo());
        EXPECT_EQ(PlotMode(chart, id), previous);
        EXPECT_TRUE(QTest::qWaitFor([&] { return ShownMode() == previous; }, 2000)) << previous;
    }
    EXPECT_EQ(shaded(picture("shading-undone-to-none.png"), none).pixels, 0);
}

} // namespace
} // namespace vexil::test
