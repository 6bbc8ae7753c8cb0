#include "inspector/ui/CChartInspectorWindow.h"

#include "app/ui/CFileBrowserWindow.h"
#include "charts/CChartItemPrefs.h"
#include "charts/CLineStudy.h"
#include "foundation/BUPrefs.h"
#include "foundation/MenuModel.h"
#include "inspector/ui/CChartInspectorBodyController.h"
#include "inspector/ui/CChartInspectorNoItemController.h"
#include "tests/inspector/ui/InspectorTestSupport.h"
#include "tests/ui/FrameTestSupport.h"
#include "ui/BToolbarItemView.h"
#include "ui/BWindow.h"
#include "ui/BWindowController.h"
#include "ui/BWindowPlacement.h"
#include "ui/QtEventTarget.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>

#include <string>

namespace vexil::test {
namespace {

class InspectorWindowTest : public InspectorFixture
{
};

TEST_F(InspectorWindowTest, StartsHiddenOnTheNoItemPane)
{
    CChartInspectorWindow& inspector = Inspector();
    EXPECT_FALSE(inspector.IsShown());
    EXPECT_NE(dynamic_cast<CChartInspectorNoItemController*>(inspector.GetController()), nullptr);
    EXPECT_EQ(BWindow(inspector.GetWindowRef()).GetTitle(), BCFString("Chart Inspector"));
    EXPECT_EQ(inspector.GetWindowRef()->size(), QSize(320, 320));
    EXPECT_TRUE(inspector.GetWindowRef()->windowFlags() & Qt::Tool);
    inspector.ToggleShown();
    EXPECT_TRUE(inspector.IsShown());
    // The close box only hides the window.
    inspector.GetWindowRef()->close();
    EXPECT_FALSE(inspector.IsShown());
    EXPECT_EQ(CChartInspectorWindow::FindChartInspectorWindow(), &inspector);
}

TEST_F(InspectorWindowTest, SelectionKeepsRefreshesOrReplacesTheController)
{
    CChartView& chart = MakeChart();
    CChartInspectorWindow& inspector = Inspector();
    SelectBody(chart);
    auto* body = dynamic_cast<CChartInspectorBodyController*>(inspector.GetController());
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(BWindow(inspector.GetWindowRef()).GetTitle(), BCFString("Chart Body Inspector"));

    // The same item again: the same controller shows the new state.
    chart.GetChart().specs.text = BCFString("First");
    SelectBody(chart);
    EXPECT_EQ(inspector.GetController(), body);
    EXPECT_EQ(body->GetSpecs().text, BCFString("First"));

    // An announcement that may not change the selection leaves the item, taking only
    // the background colour.
    CChartPaneHeadRec& heading = chart.GetChart().panes.items[1]->heading;
    const BRGBAColorRec grey{0.25f, 0.25f, 0.25f, 1.0f};
    inspector.SetSelection(chart.GetView(), 1000, 1, false, &grey, &heading, false);
    EXPECT_EQ(inspector.GetController(), body);
    EXPECT_EQ(inspector.GetItemKind(), 1u);
    EXPECT_EQ(inspector.GetBackgroundColor(), grey);

    // The same kind and id through another view keeps the controller and follows the view.
    QWidget other;
    inspector.SetSelection(&other, 1, 0, false, nullptr, &chart.GetChart().specs, true);
    EXPECT_EQ(inspector.GetController(), body);
    EXPECT_EQ(inspector.GetChartView(), &other);

    // Another item: a new controller.
    inspector.SetSelection(chart.GetView(), 1000, 1, false, nullptr, &heading, true);
    EXPECT_NE(inspector.GetController(), body);
    EXPECT_EQ(inspector.GetItemKind(), 1000u);
    EXPECT_EQ(inspector.GetItemID(), 1u);
    EXPECT_EQ(BWindow(inspector.GetWindowRef()).GetTitle(), BCFString("Chart Pane Inspector"));
}

TEST_F(InspectorWindowTest, ChartViewAnnouncementsReachTheInspector)
{
    CChartView& chart = MakeChart();
    CChartInspectorWindow& inspector = Inspector();
    // The chart view's own announcement, through the application's event target.
    chart.SetSelection(1, 0, false);
    chart.AnnounceSelection(false, true);
    EXPECT_EQ(inspector.GetItemKind(), 1u);
    EXPECT_EQ(inspector.GetChartView(), chart.GetView());

    // A background change reaches the swatches.
    CChartSpecsRec specs = chart.GetChart().specs;
    specs.background = BRGBAColorRec{0.0f, 0.0f, 0.0f, 1.0f};
    specs.textColor = CChartDualRGBARec({1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f});
    SelectBody(chart);
    BCarbonEvent changed(kEventClassCRVN, FourCharCode("CBCC"));
    changed.SetPtrParam(FourCharCode("SlCb"), &specs);
    changed.SendToApplication();
    EXPECT_EQ(inspector.GetBackgroundColor(), specs.background);

    // A closed chart window empties the inspector.
    BCarbonEvent closed(kEventClassCRVN, FourCharCode("CWDe"));
    closed.SendToApplication();
    EXPECT_EQ(inspector.GetItemKind(), 0u);
    EXPECT_EQ(inspector.GetChartView(), nullptr);
    EXPECT_NE(dynamic_cast<CChartInspectorNoItemController*>(inspector.GetController()), nullptr);
}

TEST_F(InspectorWindowTest, ADestroyedChartViewLeavesTheNoItemPane)
{
    CChartInspectorWindow& inspector = Inspector();
    CChartSpecsRec specs;
    auto* view = new QWidget;
    inspector.SetSelection(view, 1, 0, false, nullptr, &specs, true);
    ASSERT_EQ(inspector.GetItemKind(), 1u);
    delete view;
    EXPECT_EQ(inspector.GetItemKind(), 0u);
    EXPECT_EQ(inspector.GetChartView(), nullptr);
    EXPECT_NE(dynamic_cast<CChartInspectorNoItemController*>(inspector.GetController()), nullptr);
    // Sending with no view is refused, not a crash.
    EXPECT_EQ(inspector.SendItemChangeEvent(&specs, false, false), kEventNotHandledErr);
}

TEST_F(InspectorWindowTest, ToolbarFollowsTheSelectedKind)
{
    CChartView& chart = MakeChart();
    CChartInspectorWindow& inspector = Inspector();
    struct Case
    {
        uint32_t kind;
        bool deletable;
    };
    const Case cases[] = {{1, false}, {1000, true}};
    for (const Case& c : cases) {
        void* data = c.kind == 1 ? static_cast<void*>(&chart.GetChart().specs)
                                 : static_cast<void*>(&chart.GetChart().panes.items[0]->heading);
        inspector.SetSelection(chart.GetView(), c.kind, 0, false, nullptr, data, true);
        EXPECT_TRUE(inspector.GetToolbarItem(0).IsActive()) << c.kind;
        EXPECT_EQ(inspector.GetToolbarItem(1).IsActive(), c.deletable) << c.kind;
        EXPECT_TRUE(inspector.GetToolbarItem(2).IsActive()) << c.kind;
        EXPECT_FALSE(inspector.GetToolbarItem(3).IsVisible()) << c.kind;
        EXPECT_FALSE(inspector.GetToolbarItem(4).IsVisible()) << c.kind;
    }
    // Snapping is offered for a trend line only.
    CLineStudy trend(nullptr);
    trend.typeCode = FourCharCode("TrdL");
    inspector.SetSelection(chart.GetView(), 100000, 7, false, nullptr, &trend, true);
    EXPECT_TRUE(inspector.GetToolbarItem(3).IsVisible());
    EXPECT_TRUE(inspector.GetToolbarItem(1).IsActive());
    inspector.SetSelection(nullptr, 0, 0, false, nullptr, nullptr, true);
    EXPECT_FALSE(inspector.GetToolbarItem(0).IsActive());
    EXPECT_FALSE(inspector.GetToolbarItem(1).IsActive());
    EXPECT_FALSE(inspector.GetToolbarItem(3).IsVisible());
}

// The texts of a menu's items, separators as "-", disabled items in brackets and
// checked ones with a leading "*".
std::vector<std::string> Texts(const MenuModel& menu)
{
    std::vector<std::string> texts;
    for (int32_t i = 0; i < menu.GetCount(); ++i) {
        const MenuItem& item = *menu.GetItem(i);
        std::string text = item.separator ? "-" : item.text.ToUTF8();
        if (item.checked)
            text = "*" + text;
        if (!item.enabled && !item.separator)
            text = "[" + text + "]";
        texts.push_back(text);
    }
    return texts;
}

TEST_F(InspectorWindowTest, SettingsMenuListsTheSavedSettings)
{
    CChartView& chart = MakeChart();
    CChartInspectorWindow& inspector = Inspector();
    SelectBody(chart);
    const std::vector<std::string> empty = {
        "Default Settings for a New Chart Body:  Factory Defaults", "-", "Save Current Settings...",
        "[Delete a Saved Settings]", "-", "[Apply Settings:]", "  Factory Defaults"};
    EXPECT_EQ(Texts(*inspector.BuildSettingsMenu()), empty);

    CChartItemPrefs::SaveChartSpecsSetting(BCFString("Dark"), std::make_shared<CChartSpecsRec>());
    CChartItemPrefs::SaveChartSpecsSetting(BCFString("Bright"), std::make_shared<CChartSpecsRec>());
    CChartItemPrefs::SetDefaultSettingName(1, CIndicatorIdentityRec(), BCFString("DARK"));
    const auto menu = inspector.BuildSettingsMenu();
    const std::vector<std::string> saved = {
        "Default Settings for a New Chart Body:  DARK", "-", "Save Current Settings...", "Delete a Saved Settings", "-",
        "[Apply Settings:]", "  Bright", "  Dark", "-", "  Factory Defaults"};
    EXPECT_EQ(Texts(*menu), saved);
    // The default is checked ignoring case.
    EXPECT_EQ(Texts(*menu->GetItem(0)->submenu), (std::vector<std::string>{"Bright", "*Dark", "-", "Factory Defaults"}));
    EXPECT_EQ(menu->GetItem(0)->submenu->GetItem(1)->command, FourCharCode("DefS"));
    EXPECT_EQ(menu->GetItem(3)->submenu->GetItem(0)->command, FourCharCode("RmSt"));
    EXPECT_EQ(menu->GetItem(6)->command, FourCharCode("AplS"));

    // Plots, line studies and text items start with the show-inspector switch.
    CLineStudy trend(nullptr);
    trend.typeCode = FourCharCode("TrdL");
    inspector.SetSelection(chart.GetView(), 100000, 7, false, nullptr, &trend, true);
    const auto study = inspector.BuildSettingsMenu();
    EXPECT_EQ(study->GetItem(0)->command, FourCharCode("TgSh"));
    EXPECT_TRUE(study->GetItem(1)->separator);
}

TEST_F(InspectorWindowTest, FirstPlacementIsAtTheScreensRightEdge)
{
    CChartInspectorWindow& inspector = Inspector();
    const Rect screen = inspector.GetAvailableScreenBounds();
    EXPECT_EQ(inspector.GetWindowBounds(kWindowStructureRgn).right, screen.right);
    bool placed = false;
    EXPECT_TRUE(BUPrefs::LoadBoolean(BCFString("ChartInspectorWindowInitPlacement"), placed));
    EXPECT_TRUE(placed);
    // Floaters are respected until the preferences say otherwise: other windows dock to it.
    EXPECT_EQ(inspector.GetSnapGroup(), kSnapGroupSidePanel);
}

// Made hidden at start-up, the inspector takes the top right corner; the file browser
// opening there before the inspector first shows does not end up under it. The
// frames compared are those a user sees: the browser's once it shows on the screen
// (on a desktop, once the window manager has framed it), the inspector's once framed.
TEST_F(InspectorWindowTest, FirstShowingKeepsClearOfAFileBrowserOpenedSince)
{
    CChartInspectorWindow& inspector = Inspector();
    ASSERT_FALSE(inspector.IsShown());
    CFileBrowserWindow::Register();
    CFileBrowserWindow* browser = CFileBrowserWindow::ShowFileBrowser(FourCharCode("FBCM"));
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(browser->GetWindowRef()->isVisible());
    ASSERT_TRUE(WaitUntilFramed({browser->GetWindowRef()}));
    inspector.ToggleShown();
    ASSERT_TRUE(inspector.IsShown());
    ASSERT_TRUE(WaitUntilFramed({inspector.GetWindowRef()}));
    QCoreApplication::processEvents();
    const Rect browserFrame = browser->GetWindowBounds(kWindowStructureRgn);
    const Rect inspectorFrame = inspector.GetWindowBounds(kWindowStructureRgn);
    EXPECT_FALSE(RectsIntersect(browserFrame, inspectorFrame));
    EXPECT_EQ(inspectorFrame.right, inspector.GetAvailableScreenBounds().right);
    // Closed as its menu item closes it, so no browser stays open for the next test.
    CFileBrowserWindow::ToggleFileBrowser();
    FlushDeferredDeletes();
    EXPECT_EQ(CFileBrowserWindow::GetFileBrowser(), nullptr);
}

// Where the browser's frame and the inspector's fit stacked at the screen's right edge,
// the inspector first shows below the browser, both whole on the screen; a pixel
// short of that, beside it. An inspector not framed yet counts the frame the window
// manager gave an inspector before (none offscreen), not a guessed one.
TEST_F(InspectorWindowTest, FirstShowingStacksBelowAFileBrowserWhereBothFramesFit)
{
    CFileBrowserWindow::Register();
    CFileBrowserWindow* browser = CFileBrowserWindow::ShowFileBrowser(FourCharCode("FBCM"));
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(WaitUntilFramed({browser->GetWindowRef()}));
    // The frame an inspector gets, from one shown before.
    Inspector().ToggleShown();
    ASSERT_TRUE(WaitUntilFramed({Inspector().GetWindowRef()}));
    const QMargins margins = KnownFrameMargins(Inspector().GetWindowRef()).value_or(QMargins());
    BWindowController::DisposeWindow(Inspector().GetWindowRef());
    FlushDeferredDeletes();
    for (const int shortBy : {0, 1}) {
        SCOPED_TRACE(shortBy);
        BUPrefs::SaveBoolean(BCFString("ChartInspectorWindowInitPlacement"), false);
        CChartInspectorWindow& inspector = Inspector();
        ASSERT_FALSE(inspector.IsShown());
        const Rect screen = inspector.GetAvailableScreenBounds();
        Rect b = browser->GetWindowBounds(kWindowStructureRgn);
        b.bottom = int16_t(screen.bottom - 2 - (320 + margins.top() + margins.bottom()) + shortBy);
        browser->SetWindowBounds(b, kWindowStructureRgn);
        ASSERT_TRUE(WaitUntilFramed({browser->GetWindowRef()}));
        inspector.ToggleShown();
        ASSERT_TRUE(WaitUntilFramed({inspector.GetWindowRef()}));
        QCoreApplication::processEvents();
        SaveScreenPicture(mEnvironment.ArtefactFile("inspector-first-place-" + std::to_string(shortBy) + ".png"));
        const Rect browserFrame = browser->GetWindowBounds(kWindowStructureRgn);
        ASSERT_EQ(browserFrame.bottom, b.bottom);
        const Rect frame = inspector.GetWindowBounds(kWindowStructureRgn);
        EXPECT_FALSE(RectsIntersect(browserFrame, frame));
        EXPECT_LE(frame.bottom, screen.bottom);
        if (shortBy == 0) {
            EXPECT_GT(frame.top, browserFrame.bottom);
            EXPECT_EQ(frame.right, screen.right);
        } else {
            // Beside it, level with its top or lower: never over a maximised chart's toolbar.
            EXPECT_LT(frame.right, browserFrame.left);
            EXPECT_GE(frame.top, browserFrame.top);
        }
        BWindowController::DisposeWindow(inspector.GetWindowRef());
        FlushDeferredDeletes();
    }
    CFileBrowserWindow::ToggleFileBrowser();
    FlushDeferredDeletes();
}

} // namespace
} // namespace vexil::test
