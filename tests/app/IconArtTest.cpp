#include "app/CPrefsWindow.h"
#include "app/CWelcomeWindow.h"
#include "app/ui/CFileBrowserWindow.h"
#include "app/ui/FileBrowserToolbar.h"
#include "tests/app/AppTestSupport.h"
#include "tests/foundation/BuiltResources.h"
#include "ui/BHIView.h"
#include "ui/BIconRegistry.h"
#include "ui/BToolbarItemView.h"
#include "tests/ui/DarkPaletteTestSupport.h"
#include "tests/ui/OffscreenScreenTestSupport.h"
#include "tests/ui/WindowControllerTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QIcon>
#include <QImage>
#include <QWidget>

#include <algorithm>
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
        // Drawn at 32 pixels and again at 64 for screens of twice the density.
        EXPECT_EQ(icon->availableSizes(), (QList<QSize>{QSize(32, 32), QSize(64, 64)})) << name;
        // The ink counted on the dense picture: the small one is drawn three quarters
        // size, above the toolbar label's rows.
        const QImage image = icon->pixmap(QSize(32, 32), 2.0).toImage().convertToFormat(QImage::Format_ARGB32);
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

// The toolbars' pictures: the chart window's, the formula windows', the quote
// editor's, the results window's and the Preferences window's panels.
std::vector<IconRef> ToolbarPictures(const QWidget* prefsWindow)
{
    std::vector<IconRef> icons;
    for (const char* name : {"chart_prev", "chart_next", "chart_zoom_out", "chart_zoom_in", "chart_indicators",
                             "chart_templates", "chart_navigator", "chart_layout", "system_test", "function_library",
                             "audit", "split", "distribution", "rollover", "quote_specs", "port_slideshow",
                             "system_test_update"})
        icons.push_back(GetRegisteredIconRef(BCFString(name)).Get());
    for (const BToolbarItemView* item : ToolbarItems(prefsWindow))
        icons.push_back(item->GetIcon());
    return icons;
}

// Opaque pixels of the image in rows from..to (exclusive).
int OpaqueInRows(const QImage& image, int from, int to)
{
    int opaque = 0;
    for (int y = from; y < to; ++y)
        for (int x = 0; x < image.width(); ++x)
            opaque += qAlpha(image.pixel(x, y)) != 0;
    return opaque;
}

// True when every aligned 2 x 2 block of the image is one colour: a picture of half
// the size doubled.
bool IsDoubledUp(const QImage& image)
{
    for (int y = 0; y + 1 < image.height(); y += 2)
        for (int x = 0; x + 1 < image.width(); x += 2)
        {
            const QRgb c = image.pixel(x, y);
            if (image.pixel(x + 1, y) != c || image.pixel(x, y + 1) != c || image.pixel(x + 1, y + 1) != c)
                return false;
        }
    return true;
}

// A toolbar sets its label 7 pixels into the picture's square: the lowest 8 rows of
// every picture stay clear at either scale, so no label covers a drawn pixel.
TEST_F(IconArtTest, ToolbarPicturesKeepTheirLowestEightRowsClearAtBothScales)
{
    CPrefsWindow* prefs = CPrefsWindow::ShowPrefsWindow();
    ASSERT_NE(prefs, nullptr);
    const std::vector<IconRef> icons = ToolbarPictures(prefs->GetWindowRef());
    ASSERT_EQ(icons.size(), 24u);
    for (size_t i = 0; i < icons.size(); ++i)
    {
        ASSERT_NE(icons[i], nullptr) << i;
        for (const double scale : {1.0, 2.0})
        {
            const QImage image = icons[i]->pixmap(QSize(32, 32), scale).toImage().convertToFormat(QImage::Format_ARGB32);
            const int side = int(32 * scale);
            ASSERT_EQ(image.size(), QSize(side, side)) << i << " at " << scale;
            const int clearFrom = side - int(8 * scale);
            EXPECT_GT(OpaqueInRows(image, 0, clearFrom), 0) << i << " at " << scale;
            EXPECT_EQ(OpaqueInRows(image, clearFrom, side), 0) << i << " at " << scale;
        }
    }
}

// On a screen of twice the density the pictures are drawn at twice the size, not
// doubled up from the small ones: a toolbar picture and the welcome picture.
TEST_F(IconArtTest, AtTwiceTheScalePicturesAreDrawnAtTwiceTheSize)
{
    if (!RunHereOrAtScale(2.0))
        return;
    const IconRef icon = GetRegisteredIconRef(BCFString("chart_indicators")).Get();
    ASSERT_NE(icon, nullptr);
    const QPixmap dense = icon->pixmap(QSize(32, 32), 2.0);
    EXPECT_EQ(dense.size(), QSize(64, 64));
    const QImage denseImage = dense.toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage small = icon->pixmap(QSize(32, 32), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_FALSE(IsDoubledUp(denseImage));
    EXPECT_NE(denseImage, small.scaled(64, 64, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));

    CWelcomeWindow* welcome = CWelcomeWindow::ShowWelcomeWindow();
    ASSERT_NE(welcome, nullptr);
    QPixmap picture;
    for (const QLabel* label : welcome->GetWindowRef()->findChildren<QLabel*>())
        if (!label->pixmap().isNull())
            picture = label->pixmap();
    SaveWidgetPicture(welcome->GetWindowRef(), Environment().ArtefactFile("welcome-window-2x.png"));
    EXPECT_EQ(picture.size(), QSize(960, 400));
    EXPECT_EQ(picture.devicePixelRatio(), 2.0);
    EXPECT_FALSE(IsDoubledUp(picture.toImage().convertToFormat(QImage::Format_ARGB32)));
}

// Under a dark palette the pictures come in light ink.
TEST_F(IconArtTest, UnderADarkPaletteThePicturesAreTheLightInkOnes)
{
    // The outline is the lightest colour of the triangle (filled blue).
    auto lightest = [](const QImage& image) {
        double most = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) >= 200)
                    most = std::max(most, double(QColor(image.pixel(x, y)).lightnessF()));
        return most;
    };
    auto picture = [] {
        return GetRegisteredIconRef(BCFString("chart_prev")).Get()->pixmap(32, 32).toImage().convertToFormat(
            QImage::Format_ARGB32);
    };
    EXPECT_LT(lightest(picture()), 0.6);

    {
        const ScopedDarkPalette dark;
        UnregisterAllIcons();
        EXPECT_GT(lightest(picture()), 0.8);
        CPrefsWindow* prefs = CPrefsWindow::ShowPrefsWindow();
        ASSERT_NE(prefs, nullptr);
        SaveWidgetPicture(prefs->GetWindowRef(), Environment().ArtefactFile("prefs-window-dark.png"));
        BWindowController::CloseAllWindows();
        FlushDeferredDeletes();
    }
    UnregisterAllIcons();
}

} // namespace
} // namespace vexil::test
