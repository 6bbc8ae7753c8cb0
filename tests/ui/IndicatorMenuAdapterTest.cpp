// The indicator menu as the Qt adapter shows it: names with menu metacharacters show
// as they are, and the small font reaches the submenus.
#include "indicators/IndicatorMenus.h"

#include "indicators/AllIndicatorKinds.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/QtMenuAdapter.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include <memory>

namespace vexil {
namespace {

class IndicatorMenuAdapterTest : public test::WithApplication, public test::TestEnvironment
{
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        RegisterAllIndicatorKinds();
    }

    // The Qt submenu under the top menu's action at index.
    static QMenu* SubmenuAt(QMenu& top, int index)
    {
        QAction* action = top.actions().value(index);
        return action == nullptr ? nullptr : action->menu();
    }
};

TEST_F(IndicatorMenuAdapterTest, NamesShowLiterallyAndTheSmallFontReachesSubmenus)
{
    QMenu top;
    BindMenu(top, std::make_shared<MenuModel>(BuildIndicatorMenus(true)));
    ASSERT_EQ(top.actions().size(), 23);
    QMenu* oscillators = SubmenuAt(top, 11);
    QMenu* volume = SubmenuAt(top, 13);
    ASSERT_NE(oscillators, nullptr);
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(oscillators->actions().value(11)->text(), QStringLiteral("Williams' %R"));
    EXPECT_EQ(volume->actions().value(0)->text(), QStringLiteral("Accumulation/Distribution (Chaikin's)"));

    QMenu plain;
    BindMenu(plain, std::make_shared<MenuModel>(BuildIndicatorMenus(false)));
    QMenu* plainVolume = SubmenuAt(plain, 13);
    ASSERT_NE(plainVolume, nullptr);
    const QFont small = volume->actions().value(0)->font();
    const QFont normal = plainVolume->actions().value(0)->font();
    EXPECT_LT(small.pointSizeF(), normal.pointSizeF());
}

} // namespace
} // namespace vexil
