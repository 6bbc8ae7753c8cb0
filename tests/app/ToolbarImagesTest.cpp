/*
 * Checks the toolbar image table: how names map to indices, what start-up loads into it, and what
 * it holds when images were supplied earlier or cannot be found. The table has two kinds of
 * nothing: a null pointer for a bad index or name or before loading, and a null QImage in a loaded
 * slot that has no picture.
 */
#include "ui/ToolbarImages.h"

#include "tests/app/AppTestSupport.h"
#include "tests/foundation/BuiltResources.h"

#include <QColor>

#include <cstdlib>
#include <filesystem>

namespace vexil::test {

namespace fs = std::filesystem;

namespace {

// Start-up loads the images the build drew beside the application.
class ToolbarImagesTest : public test::AppTest
{
protected:
    test::ScopedBuiltResources mResources;
};

TEST_F(ToolbarImagesTest, NamesAndIndicesMatchBothWays)
{
    // The order is glyph by glyph, each as normal, inactive, pressed, so an index is glyph * 3 +
    // state: "hitech_minus_pressed" is 1 * 3 + 2 = 5.
    const char* const names[] = {"hitech_plus",   "hitech_plus_inactive",   "hitech_plus_pressed",
                                 "hitech_minus",  "hitech_minus_inactive",  "hitech_minus_pressed",
                                 "hitech_action", "hitech_action_inactive", "hitech_action_pressed"};
    for (int index = 0; index < kToolbarImageCount; ++index)
    {
        EXPECT_STREQ(GetToolbarImageName(index), names[index]);
        EXPECT_EQ(GetToolbarImageIndex(BCFString(names[index])), index);
    }
    // One step past either end answers null, and the name lookup is case-sensitive, answering -1
    // for whatever it does not know.
    EXPECT_EQ(GetToolbarImageName(-1), nullptr);
    EXPECT_EQ(GetToolbarImageName(kToolbarImageCount), nullptr);
    EXPECT_EQ(GetToolbarImageIndex(BCFString("HITECH_PLUS")), -1);
    EXPECT_EQ(GetToolbarImageIndex(BCFString("hitech_magnifying_glass")), -1);
}

// Start-up loads all nine; each glyph's inactive form is lighter and its pressed form
// darker than the normal one, and only the plus has the vertical arm.
TEST_F(ToolbarImagesTest, StartupLoadsNineImagesInTheirStates)
{
    ASSERT_TRUE(mResources.Found());
    EXPECT_EQ(GetToolbarImage(0), nullptr);
    MakeApp().Startup();
    ASSERT_TRUE(AreToolbarImagesLoaded());
    for (int index = 0; index < kToolbarImageCount; ++index)
    {
        const QImage* image = GetToolbarImage(index);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->size(), QSize(28, 22)) << index;
        // Pointers are compared, so the lookup by name must reach the very same slot, not an equal
        // copy.
        EXPECT_EQ(GetToolbarImage(BCFString(GetToolbarImageName(index))), image);
    }
    EXPECT_EQ(GetToolbarImage(kToolbarImageCount), nullptr);
    EXPECT_EQ(GetToolbarImage(BCFString("hitech_none")), nullptr);

    // Pixels wholly inside each glyph: the plus and minus crossbar, the gear's ring.
    const QPoint glyphPixels[] = {{13, 10}, {13, 10}, {17, 11}};
    for (int glyph = 0; glyph < 3; ++glyph)
    {
        // A higher grey value is lighter. For the gear, glyph 2, this compares images 7 and 8 with
        // image 6.
        const QPoint at = glyphPixels[glyph];
        const int normal = qGray(GetToolbarImage(glyph * 3)->pixel(at));
        EXPECT_GT(qGray(GetToolbarImage(glyph * 3 + 1)->pixel(at)), normal) << glyph;
        EXPECT_LT(qGray(GetToolbarImage(glyph * 3 + 2)->pixel(at)), normal) << glyph;
    }
    // This point lies three pixels above the crossbar's sample, so the plus is dark there while
    // the minus shows its lighter background.
    const QPoint verticalArm(13, 7);
    EXPECT_LT(qGray(GetToolbarImage(kToolbarPlus)->pixel(verticalArm)),
              qGray(GetToolbarImage(kToolbarMinus)->pixel(verticalArm)));
}

TEST_F(ToolbarImagesTest, ImagesLoadedBeforeStartupAreKept)
{
    // Only the plus gets a picture, and its 3 by 3 size cannot be mistaken for the built 28 by 22.
    QImage mine[kToolbarImageCount];
    mine[kToolbarPlus] = QImage(3, 3, QImage::Format_ARGB32);
    LoadToolbarImages(mine);
    MakeApp().Startup();
    EXPECT_EQ(GetToolbarImage(kToolbarPlus)->size(), QSize(3, 3));
    EXPECT_TRUE(GetToolbarImage(kToolbarMinus)->isNull());   // a missing image stays null
}

TEST_F(ToolbarImagesTest, AMissingResourceLeavesANullImage)
{
    const fs::path empty = Environment().Root() / "no-resources";
    fs::create_directories(empty);
    ::setenv("VEXIL_RESOURCES", empty.c_str(), 1);
    LoadToolbarImagesFromBundle();
    // Loading counts as done even when no picture was found, so the slots answer pointers that can
    // be dereferenced.
    ASSERT_TRUE(AreToolbarImagesLoaded());
    EXPECT_TRUE(GetToolbarImage(kToolbarPlus)->isNull());
    EXPECT_TRUE(GetToolbarImage(kToolbarActionPressed)->isNull());
}

} // namespace
} // namespace vexil::test
