// The chart windows' preferences: defaults for absent keys, the security type
// check, and the two groups written back.
#include "charts/CChartWindowPrefs.h"
#include "foundation/BUPrefs.h"
#include "tests/foundation/TestEnvironment.h"

namespace vexil::test {
namespace {

using ChartWindowPrefsTest = TestEnvironment;

TEST_F(ChartWindowPrefsTest, AbsentKeysKeepTheDefaults)
{
    // Load and LoadSize read separate groups, so both are needed before all the fields below can
    // be checked.
    CChartWindowPrefs prefs;
    prefs.Load();
    prefs.LoadSize();
    EXPECT_EQ(std::tuple(prefs.syncXAxis, prefs.navigatorVisible, prefs.navigatorMode, prefs.viewsPadding),
              std::tuple(false, true, 1, 0));
    EXPECT_EQ(prefs.layout, FourCharCode("CL11"));
    EXPECT_EQ(std::tuple(prefs.printScaling, prefs.printAllBackgroundsWhite, prefs.printBlackAndWhite),
              std::tuple(1, true, true));
    // A position that was never saved can be told from a saved one, so a caller can ask before
    // using the rectangle.
    EXPECT_FALSE(IsWindowPositionSet(prefs.sizeRect));
    EXPECT_EQ(std::tuple(prefs.sizeNavWidth, prefs.sizeToolbarHidden, prefs.sizeToolbarTextShown),
              std::tuple(-9999, false, true));
}

TEST_F(ChartWindowPrefsTest, SavedValuesComeBackAndABadSecurityTypeIsAll)
{
    CChartWindowPrefs saved;
    saved.syncContent = true;
    saved.navigatorMode = 3;
    saved.layout = FourCharCode("L212");
    saved.viewsPadding = 19;
    saved.printBlackAndWhite = false;
    saved.Save();
    // The rectangle's third number is its bottom, which is the 600 read back below.
    saved.SaveSize(Rect{10, 20, 600, 900}, 180, true, false);

    // A second object does the reading, so the values can only come from the stored preferences
    // and not from fields left over from saving.
    CChartWindowPrefs read;
    read.Load();
    read.LoadSize();
    EXPECT_EQ(std::tuple(read.syncContent, read.navigatorMode, read.layout, read.viewsPadding, read.printBlackAndWhite),
              std::tuple(true, 3, FourCharCode("L212"), 19, false));
    EXPECT_EQ(std::tuple(read.sizeRect.bottom, read.sizeNavWidth, read.sizeToolbarHidden, read.sizeToolbarTextShown),
              std::tuple(int16_t(600), 180, true, false));

    // The check happens on loading, not on saving: 9 is stored as it is and turns into 0 when
    // read, while 4 is accepted and kept.
    BUPrefs::SaveLong(BCFString("CChartWindowNavigatorSecType"), 9);
    read.Load();
    EXPECT_EQ(read.navigatorSecType, 0);
    BUPrefs::SaveLong(BCFString("CChartWindowNavigatorSecType"), 4);
    read.Load();
    EXPECT_EQ(read.navigatorSecType, 4);
}

} // namespace
} // namespace vexil::test
