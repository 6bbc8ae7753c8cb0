/*
 * Opens a window from the default form, grabs it into a PNG, reads the file back and counts pixels
 * to see that the label and the button were really drawn. The controls' geometry is used directly
 * as image coordinates, so the size check has to come before the counting.
 */
#include "ui/BWindowController.h"

#include "tests/foundation/TestEnvironment.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BNibRegistry.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

namespace vexil::test {
namespace {

class ScreenshotTest : public test::TestEnvironment
{
};

// Counts pixels in the rectangle that differ clearly from the background colour.
int CountInk(const QImage& image, const QRect& area, QRgb background)
{
    int ink = 0;
    // QRect's bottom and right are the last pixels inside it, hence the inclusive bounds: a height
    // of 60 from y 70 runs to 129.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            // The margin of 40 grey levels leaves out faint shading: on a background of 236, black
            // text at 0 counts and a tint of 220 does not.
            if (std::abs(qGray(p) - qGray(background)) > 40)
                ++ink;
        }
    }
    return ink;
}

TEST_F(ScreenshotTest, WindowFromTheDefaultFormShowsItsControls)
{
    test::EnsureApplication();
    RegisterFrameworkNibs();
    auto* controller = new BWindowController;
    controller->Open();
    QWidget* window = controller->GetWindowRef();
    ASSERT_NE(window, nullptr);
    auto* label = window->findChild<QLabel*>("messageText");
    auto* button = window->findChild<QPushButton*>("okButton");
    ASSERT_NE(label, nullptr);
    ASSERT_NE(button, nullptr);

    const std::filesystem::path file = Environment().Root() / "BaseClass.png";
    ASSERT_TRUE(window->grab().save(QString::fromStdString(file.string()), "PNG"));
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(file.string())));
    image = image.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.size(), QSize(320, 200));

    // Sampled at x 5, outside the area from x 20 that is later expected to hold no ink.
    const QRgb background = image.pixel(5, 100);
    // The label's text and the button are drawn where the form puts them; the empty
    // middle of the window is plain background.
    EXPECT_GT(CountInk(image, label->geometry(), background), 20);
    EXPECT_GT(CountInk(image, button->geometry(), background), 20);
    EXPECT_EQ(CountInk(image, QRect(20, 70, 280, 60), background), 0);

    BWindowController::DisposeWindow(window);
    test::FlushDeferredDeletes();
}

} // namespace
} // namespace vexil::test
