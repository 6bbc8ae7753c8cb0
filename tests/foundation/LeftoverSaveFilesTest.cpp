/*
 * Checks the removal of temporary files that unfinished saves leave behind. The first test pins
 * which names count as temporaries; the second builds data and preferences folders in the test
 * environment, ages some files and runs both cleanups. A file must go only when its name fits the
 * pattern for its folder and its last write lies before the given start time.
 */
#include "foundation/LeftoverSaveFiles.h"

#include "tests/foundation/TestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

namespace {

namespace fs = std::filesystem;

using LeftoverSaveFilesTest = vexil::test::TestEnvironment;

TEST(LeftoverSaveFilesNames, OnlyOurPatternsMatch)
{
    const struct
    {
        const char* name;
        bool saveTemp;
        bool prefsTemp;
    } cases[] = {
        {".vexil-save-a1B2c3", true, false},
        {".vexil-save-a1B2c", false, false},      // five characters
        {"vexil-save-a1B2c3", false, false},      // no leading dot
        {".ABC.save-a1B2c3", true, false},        // the form of older versions
        {".VadovuRuroze.save-XyZ012", true, false},
        {".com.corvane.vexil.plist.Q1w2E3", false, true},
        {"ABC.save-a1B2c3", false, false},       // no leading dot
        {".ABC.save-a1B2c", false, false},        // five characters
        {".ABC.save-a1B2c3d", false, false},      // seven characters
        {".ABC.save-a1-2c3", false, false},       // not a letter or digit
        {"..save-a1B2c3", false, false},          // no name
        {".com.corvane.vexil.plist", false, false},
        {".com.other.app.plist.Q1w2E3", false, false},
    };
    for (const auto& c : cases) {
        // Each name goes through both checks, so a name accepted by the wrong one fails as well.
        EXPECT_EQ(vexil::IsSafeSaveTempName(c.name), c.saveTemp) << c.name;
        EXPECT_EQ(vexil::IsPrefsTempName(c.name, "com.corvane.vexil.plist"), c.prefsTemp) << c.name;
    }
}

TEST_F(LeftoverSaveFilesTest, OldTemporariesGoAndEverythingElseStays)
{
    const fs::path data = Environment().DataHome() / "Vexil";
    const fs::path prefs = Environment().PreferencesFile();
    // The folders must exist first, since an ofstream that cannot open its file fails silently.
    fs::create_directories(data / "Quotes/Stocks/A");
    fs::create_directories(prefs.parent_path());
    const fs::path leftovers[] = {data / "Quotes/Stocks/A/.ABC.save-a1B2c3", data / ".Chart.save-000000",
                                  data / "Quotes/Stocks/A/.vexil-save-Zz9yY8", prefs.parent_path() / ".com.corvane.vexil.plist.Q1w2E3"};
    // The last of these has a valid save name but lies in the preferences folder, where only names
    // derived from the preferences file count.
    const fs::path kept[] = {data / "Quotes/Stocks/A/ABC", data / "Quotes/.ABC.save-notes.txt",
                             prefs.parent_path() / ".other.plist.Q1w2E3", prefs.parent_path() / ".ABC.save-a1B2c3"};
    for (const fs::path& path : leftovers)
        std::ofstream(path) << "x";
    for (const fs::path& path : kept)
        std::ofstream(path) << "x";
    const fs::path fresh = data / ".Fresh.save-abcdef";   // a save running now
    std::ofstream(fresh) << "x";
    // The fresh file's own time is the limit, so a file written exactly at the start must stay.
    const auto start = fs::last_write_time(fresh);
    // Setting the times back by ten seconds makes these files clearly older than the limit; files
    // written in the same moment might not be.
    for (const fs::path& path : leftovers)
        fs::last_write_time(path, start - std::chrono::seconds(10));

    // Three of the four leftovers lie under the data folder, two of them in subfolders, so this
    // cleanup has to descend; the fourth lies beside the preferences file.
    EXPECT_EQ(vexil::RemoveLeftoverSaveFiles(data, start), 3);
    EXPECT_EQ(vexil::RemoveLeftoverPrefsFiles(prefs, start), 1);
    for (const fs::path& path : leftovers)
        EXPECT_FALSE(fs::exists(path)) << path;
    for (const fs::path& path : kept)
        EXPECT_TRUE(fs::exists(path)) << path;
    EXPECT_TRUE(fs::exists(fresh));
}

} // namespace
