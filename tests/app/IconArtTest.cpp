#include "app/CPrefsWindow.h"
#include "app/ui/CFileBrowserWindow.h"
#include "app/ui/FileBrowserToolbar.h"
#include "tests/app/AppTestSupport.h"
#include "tests/foundation/BuiltResources.h"
#include "ui/BHIView.h"
#include "ui/BIconRegistry.h"
#include "ui/BToolbarItemView.h"

#include <QAbstractButton>
#include <QIcon>
#include <QImage>
#include <QWidget>

#include <vector>

namespace vexil::test {
namespace {

// Every icon the windows ask for, with the icons resolved from the build's resources.
class IconArtTest : public test::AppTest
{
protected:
    void SetUp() override
    {
        test::AppTest::SetUp();
        ASSERT_TRUE(mResources.Found()) << "the build's app/resources folder holds no icons";
    }

private:
    test::ScopedBuiltResources mResources;
};

// The toolbar items among the window's views.
std::vector<const BToolbarItemView*> ToolbarItems(const QWidget* window)
{
    std::vector<const BToolbarItemView*> items;
    for (const QWidget* child : window->findChildren<QWidget*>())
        if (const auto* item = dynamic_cast<const BToolbarItemView*>(BViewController::GetFromView(child)))
            items.push_back(item);
    return items;
}

TEST_F(IconArtTest, EveryIconIs32By32WithInkAndClearCornersAndNoTwoAlike)
{
    const char* const names[] = {"browser_charts",  "browser_portfolios", "browser_indicators", "browser_tests",
                                 "browser_scans",   "browser_vadovururoze", "chart_prev",       "prefs_charts",
                                 "prefs_templates", "prefs_portfolios",   "prefs_dates",        "prefs_numbers",
                                 "prefs_decimals",  "port_info"};
    std::vector<QImage> seen;
    for (const char* name : names)
    {
        IconRef icon;
        ASSERT_NO_THROW(icon = GetRegisteredIconRef(BCFString(name)).Get()) << name;
        ASSERT_NE(icon, nullptr) << name;
        EXPECT_EQ(icon->availableSizes(), QList<QSize>{QSize(32, 32)}) << name;
        const QImage image = icon->pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                opaque += qAlpha(image.pixel(x, y)) == 255;
        EXPECT_GT(opaque, 60) << name;
        // A drawn glyph, not a filled square: the corner pixel stays clear.
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << name;
        for (const QImage& other : seen)
            EXPECT_NE(image, other) << name;
        seen.push_back(image);
    }
}

TEST_F(IconArtTest, PreferencesAndFileBrowserShowAnIconOnEveryItem)
{
    CPrefsWindow* prefs = CPrefsWindow::ShowPrefsWindow();
    ASSERT_NE(prefs, nullptr);
    const std::vector<const BToolbarItemView*> panels = ToolbarItems(prefs->GetWindowRef());
    EXPECT_EQ(panels.size(), 7u);
    for (const BToolbarItemView* item : panels)
        EXPECT_NE(item->GetIcon(), nullptr) << item->GetLabel().ToUTF8();

    CFileBrowserWindow::Register();
    CFileBrowserWindow* browser = CFileBrowserWindow::ShowFileBrowser(FourCharCode("FBCM"));
    ASSERT_NE(browser, nullptr);
    const FileBrowserToolbarViews& views = browser->GetToolbar().GetViews();
    for (size_t index = 0; index < 6; ++index)
    {
        const auto* item = dynamic_cast<const BToolbarItemView*>(BViewController::GetFromView(views.GetItemView(index)));
        ASSERT_NE(item, nullptr) << index;
        EXPECT_NE(item->GetIcon(), nullptr) << item->GetLabel().ToUTF8();
    }
    // The up button trades its text for the left-pointing triangle.
    const auto* up = qobject_cast<QAbstractButton*>(
        BHIView::FindByID(browser->GetWindowRef(), kFileBrowserUpButton).GetViewRef());
    ASSERT_NE(up, nullptr);
    EXPECT_FALSE(up->icon().isNull());
    EXPECT_TRUE(up->text().isEmpty());
}

} // namespace
} // namespace vexil::test
