#include "app/ui/CFileBrowserWindow.h"

#include "app/ui/FileBrowserToolbar.h"
#include "quotes/CDataFoldersRec.h"
#include "tests/foundation/BuiltResources.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/ui/DesktopTestSupport.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "foundation/TextMeasurer.h"
#include "ui/BHIView.h"
#include "ui/QtTextMeasurer.h"
#include "ui/ToolbarImages.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace vexil::test {
namespace {

// Measures with the real fonts and shows the built icons, as the application does, so
// the shot shows the real window.
class FileBrowserScreenshotTest : public test::TestEnvironment
{
protected:
    void SetUp() override
    {
        test::TestEnvironment::SetUp();
        SetTextMeasurer(&mMeasurer);
        ASSERT_TRUE(mResources.Found()) << "the build's app/resources folder holds no icons";
    }
    void TearDown() override
    {
        SetTextMeasurer(nullptr);
        test::TestEnvironment::TearDown();
    }

private:
    QtTextMeasurer mMeasurer;
    test::ScopedBuiltResources mResources;
};

// Pixels in area that differ clearly from background.
int CountInk(const QImage& image, const QRect& area, QRgb background)
{
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (std::abs(qGray(image.pixel(x, y)) - qGray(background)) > 40)
                ++ink;
    return ink;
}

QRect Geometry(QWidget* window, int32_t controlId)
{
    return BHIView::FindByID(window, controlId).GetViewRef()->geometry();
}

TEST_F(FileBrowserScreenshotTest, BrowserOverASmallTreeShowsToolbarChoiceListAndButtons)
{
    test::EnsureApplication();
    LoadToolbarImagesFromBundle();
    CFileBrowserWindow::Register();
    const fs::path charts = GetDataFolders().charts;
    fs::create_directories(charts / "Technology");
    for (const char* name : {"Apple.chartsuite", "Banks.chartsuite", "Energy.chartsuite"})
        std::ofstream(charts / name) << "x";

    CFileBrowserWindow* browser = CFileBrowserWindow::ShowFileBrowser(FourCharCode("FBCM"));
    QWidget* window = browser->GetWindowRef();
    window->resize(kFileBrowserWidth, 420);
    const fs::path file = Environment().Root() / "filebrowser.png";
    ASSERT_TRUE(window->grab().save(QString::fromStdString(file.string()), "PNG"));

    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(file.string())));
    image = image.convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(image.width(), kFileBrowserWidth);

    // The toolbar spans the top, 40 high; the choice group sits below it at 247, the
    // list below both, full width, and the buttons under the list.
    const QRect header = browser->GetToolbar().GetViews().GetHeaderView()->geometry();
    EXPECT_EQ(header, QRect(0, 0, kFileBrowserWidth, kFileBrowserToolbarHeight));
    // The six items sit side by side without covering one another.
    for (size_t i = 1; i < 6; ++i)
        EXPECT_LE(browser->GetToolbar().GetViews().GetItemView(i - 1)->geometry().right(),
                  browser->GetToolbar().GetViews().GetItemView(i)->geometry().left())
            << "item " << i;
    const QRect choice = Geometry(window, 1900);
    const QRect popup = Geometry(window, kFileBrowserPathPopup);
    const QRect list = Geometry(window, kFileBrowserListControl);
    const QRect add = Geometry(window, kFileBrowserAddButton);
    EXPECT_EQ(choice.left(), 247);
    EXPECT_GE(choice.top(), header.bottom());
    EXPECT_FALSE(popup.intersects(choice));
    EXPECT_GT(list.top(), choice.bottom());
    EXPECT_EQ(list.width(), kFileBrowserWidth);
    EXPECT_GT(add.top(), list.bottom());
    EXPECT_EQ(add.bottom(), window->height() - 3);

    // Something is drawn in each: item labels, radio buttons, rows, button images.
    const QRgb background = image.pixel(kFileBrowserWidth - 5, window->height() - 5);
    EXPECT_GT(CountInk(image, header, background), 50);
    EXPECT_GT(CountInk(image, choice, background), 20);
    EXPECT_GT(CountInk(image, list, background), 100);
    EXPECT_GT(CountInk(image, add, background), 10);
    // The labels are grey; only the items' icons bring colour into the toolbar.
    int coloured = 0;
    for (int y = header.top(); y <= header.bottom(); ++y)
        for (int x = header.left(); x <= header.right(); ++x)
            coloured += QColor(image.pixel(x, y)).hsvSaturation() > 120;
    EXPECT_GT(coloured, 200);

    // Taller, the list grows and the buttons keep to the bottom.
    window->resize(kFileBrowserWidth, 520);
    ASSERT_TRUE(WaitForWindowManager(window));
    EXPECT_EQ(Geometry(window, kFileBrowserListControl).height(), list.height() + 100);
    EXPECT_EQ(Geometry(window, kFileBrowserAddButton).top(), add.top() + 100);

    BWindowController::DisposeWindow(window);
    test::FlushDeferredDeletes();
}

} // namespace
} // namespace vexil::test
