// The chart window's pop-up and contextual menus, its clicks, and the toolbar across a resize.
#include "tests/charts/ui/ChartWindowFixture.h"
#include "charts/ui/CChartView.h"
#include "ui/BImageButtonView.h"
#include "app/ui/DocumentOpeners.h"
#include "quotes/CDataFoldersRec.h"
#include "ui/BSegmentedControl.h"
#include "ui/BStaticText.h"
#include "ui/BToolbarItemView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace vexil::test {
namespace {

class ChartWindowMenusTest : public ChartWindowTest
{
protected:
    static std::vector<OSType> Commands(const MenuModel& menu)
    {
        std::vector<OSType> commands;
        for (int32_t i = 0; i < menu.GetCount(); ++i)
            commands.push_back(menu.GetItem(i)->separator ? 0 : menu.GetItem(i)->command);
        return commands;
    }
};

TEST_F(ChartWindowMenusTest, ToolbarItemsPopUpTheIndicatorTemplateAndLayoutMenus)
{
    CChartWindow& window = OpenTwoByTwo(12);
    const auto menu = [&](int32_t item) { return window.GetToolbarItem(item).GetMenu(); };
    ASSERT_NE(menu(CChartWindow::kIndicatorsToolbarItem), nullptr);
    EXPECT_GT(menu(CChartWindow::kIndicatorsToolbarItem)->GetCount(), 0);
    ASSERT_NE(menu(CChartWindow::kTemplatesToolbarItem), nullptr);
    EXPECT_GE(menu(CChartWindow::kTemplatesToolbarItem)->FindCommand(FourCharCode("SvTm")), 0);
    const std::shared_ptr<MenuModel> layouts = menu(CChartWindow::kLayoutToolbarItem);
    ASSERT_NE(layouts, nullptr);
    for (const OSType code : {FourCharCode("Sync"), FourCharCode("AllX"), FourCharCode("CL11"), FourCharCode("CL55"),
                              FourCharCode("CZm1")})
        EXPECT_GE(layouts->FindCommand(code), 0) << code;
    // The other items send their commands.
    EXPECT_EQ(menu(0), nullptr);
}

TEST_F(ChartWindowMenusTest, ToolbarContextMenuChecksTheShownToolbarForm)
{
    CChartWindow& window = OpenTwoByTwo(12);
    const std::vector<OSType> commands{FourCharCode("ChTh"), 0, FourCharCode("ChTn"), FourCharCode("ChTy")};
    std::shared_ptr<MenuModel> menu = window.BuildToolbarContextMenu();
    EXPECT_EQ(Commands(*menu), commands);
    EXPECT_TRUE(menu->GetItem(3)->checked);
    EXPECT_FALSE(menu->GetItem(2)->checked);
    window.ShowToolbarText(false);
    menu = window.BuildToolbarContextMenu();
    EXPECT_TRUE(menu->GetItem(2)->checked);
    EXPECT_FALSE(menu->GetItem(3)->checked);
    // A click below the toolbar shows nothing and is answered.
    EXPECT_EQ(window.DoControlContextualMenuClick(BCarbonEvent(nullptr), nullptr, HIPoint{400, 300}), 0);
}

TEST_F(ChartWindowMenusTest, NavigatorOptionsOfferTheSecurityTypesThirdAndPortfoliosFourth)
{
    CChartWindow& window = OpenTwoByTwo(12);
    const std::shared_ptr<MenuModel> options = window.GetOptionsButton().GetMenu();
    ASSERT_NE(options, nullptr);
    const std::shared_ptr<MenuModel> types = options->GetItem(2)->submenu;
    ASSERT_NE(types, nullptr);
    std::vector<OSType> typeCodes;
    for (OSType code = FourCharCode("NavU"); code <= FourCharCode("Nav["); ++code)
        typeCodes.push_back(code);
    EXPECT_EQ(Commands(*types), typeCodes);
    EXPECT_EQ(options->GetItem(3)->command, FourCharCode("NavP"));

    // The window (stocks, type 1) checks its type when the types menu is asked about.
    window.UpdateCommandStatus(BCarbonEvent(nullptr), HICommand{FourCharCode("NavU"), types.get(), 0});
    EXPECT_TRUE(types->GetItem(0)->checked);
    EXPECT_FALSE(types->GetItem(1)->checked);
    // The portfolios item gets the database's portfolios, its show item opening the browser.
    window.UpdateCommandStatus(BCarbonEvent(nullptr), HICommand{FourCharCode("NavP"), options.get(), 3});
    ASSERT_NE(options->GetItem(3)->submenu, nullptr);
    EXPECT_GE(options->GetItem(3)->submenu->FindCommand(FourCharCode("NaPB")), 0);

    // A portfolio suite's button has no menu.
    window.GetSuite().doc.navigatorMode = 4;
    window.PlaceNavigator();
    EXPECT_EQ(window.GetOptionsButton().GetMenu(), nullptr);
}

TEST_F(ChartWindowMenusTest, NavigatorListHasItsContextMenu)
{
    CChartWindow& window = OpenTwoByTwo(12);
    MenuRef menu = nullptr;
    ASSERT_EQ(window.DoBrowserContextualMenu(window.GetNavigatorList().GetControlRef(), &menu, nullptr, nullptr,
                                             nullptr),
              0);
    ASSERT_NE(menu, nullptr);
    EXPECT_GE(menu->FindCommand(FourCharCode("NavA")), 0);
    delete menu;
    EXPECT_NE(window.DoBrowserContextualMenu(nullptr, &menu, nullptr, nullptr, nullptr), 0);
}

TEST_F(ChartWindowMenusTest, RightHandToolbarItemsKeepTheirDistanceToTheRightEdge)
{
    CChartWindow& window = OpenTwoByTwo(12);
    const auto gap = [&](int32_t item) {
        const HIRect frame = window.GetToolbarItem(item).GetFrame();
        return window.GetWindowRef()->width() - (frame.origin.x + frame.size.width);
    };
    const float inspector = gap(6);
    EXPECT_EQ(inspector, 13);
    const float layout = gap(CChartWindow::kLayoutToolbarItem);
    const float prev = window.GetToolbarItem(0).GetFrame().origin.x;
    window.GetWindowRef()->resize(1200, 600);
    window.DoWindowResized(BCarbonEvent(FourCharCode("wind"), 27), window.GetWindowRef(), Rect{}, Rect{});
    EXPECT_EQ(gap(6), inspector);
    EXPECT_EQ(gap(CChartWindow::kLayoutToolbarItem), layout);
    EXPECT_EQ(window.GetToolbarItem(0).GetFrame().origin.x, prev);
}

TEST_F(ChartWindowMenusTest, TheToolControlGivesEveryChartItsTool)
{
    CChartWindow& window = OpenTwoByTwo(12);
    for (const int16_t tool : {3, 2, 1})
    {
        window.GetToolControl().SetValue(tool, false);
        EXPECT_EQ(window.DoControlHitAndEdited(BCarbonEvent(nullptr), window.GetToolControl().GetControlRef()), 0);
        EXPECT_EQ(window.GetSuite().doc.toolValue, tool);
        for (int32_t cell = 0; cell < 4; ++cell)
            EXPECT_EQ(window.GetChartView(cell)->GetToolMode(), tool) << cell;
    }
    // Only a press on the chosen line segment pops the line studies up; the others
    // are left to the control.
    ControlPartCode line = 2;
    EXPECT_NE(window.DoViewTrack(BCarbonEvent(nullptr), window.GetToolControl().GetControlRef(), HIPoint{}, 0, &line),
              0);
    window.GetToolControl().SetValue(2, false);
    ControlPartCode text = 3;
    EXPECT_NE(window.DoViewTrack(BCarbonEvent(nullptr), window.GetToolControl().GetControlRef(), HIPoint{}, 0, &text),
              0);
}

TEST_F(ChartWindowMenusTest, AClickOnTheNavigatorTitleOpensItsPortfolio)
{
    CChartWindow& window = OpenTwoByTwo(12);
    std::vector<std::filesystem::path> opened;
    RegisterDocumentOpener(FourCharCode("FBPM"), [&opened](const std::filesystem::path* file) {
        opened.push_back(file != nullptr ? *file : std::filesystem::path());
        return true;
    });
    const std::filesystem::path file = GetDataFolders().portfolios / "Growth";
    std::filesystem::create_directories(file.parent_path());
    {
        // A portfolio file as far as a reference to it reads: header, no rows.
        std::ofstream out(file, std::ios::binary);
        const char header[20] = {'V', 'X', 'L', 'a', 'V', 'X', 'L', 'p', 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1};
        out.write(header, sizeof header);
    }
    ASSERT_TRUE(window.GetSuite().doc.navigatorPortfolioRef.SetFromFSRef(file, GetDataFolders().portfolios));
    ControlRef title = window.GetNavigatorTitle().GetControlRef();
    // A security type's title opens nothing.
    EXPECT_EQ(window.DoControlClick(BCarbonEvent(nullptr), title), 0);
    EXPECT_TRUE(opened.empty());
    window.GetSuite().doc.navigatorMode = 2;
    EXPECT_EQ(window.DoControlClick(BCarbonEvent(nullptr), title), 0);
    EXPECT_EQ(opened, std::vector<std::filesystem::path>{file});
    RegisterDocumentOpener(FourCharCode("FBPM"), nullptr);
    std::filesystem::remove(file);
}

} // namespace
} // namespace vexil::test
