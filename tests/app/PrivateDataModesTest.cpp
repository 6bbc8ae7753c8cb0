// What the program makes in the user's data, configuration and cache folders is closed
// to other local users whatever the umask; what it writes elsewhere, and what was there
// before, keeps its mode.

#include "app/ApplicationParts.h"
#include "foundation/BFile.h"
#include "foundation/ProcessContext.h"
#include "foundation/StSafeSave.h"
#include "quotes/CDataFoldersRec.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ProgramProcessSupport.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPrinter>
#include <QString>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace vexil::test {
namespace {

class PrivateDataModesTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        if (const char* old = std::getenv("XDG_CACHE_HOME"))
            mOldCache = old;
        ::setenv("XDG_CACHE_HOME", CacheHome().c_str(), 1);
        RegisterApplicationParts();
    }

    void TearDown() override
    {
        AppTest::TearDown();
        if (mOldCache)
            ::setenv("XDG_CACHE_HOME", mOldCache->c_str(), 1);
        else
            ::unsetenv("XDG_CACHE_HOME");
    }

    fs::path CacheHome() { return Environment().Root() / "cache"; }

    // The modes of everything under the data, configuration and cache folders.
    std::map<std::string, mode_t> Modes()
    {
        std::map<std::string, mode_t> modes;
        for (const fs::path& home : {Environment().DataHome(), Environment().ConfigHome(), CacheHome()})
        {
            std::error_code ec;
            for (auto it = fs::recursive_directory_iterator(home, ec); !ec && it != fs::recursive_directory_iterator();
                 it.increment(ec))
                modes[it->path().native()] = FileMode(it->path());
        }
        return modes;
    }

    // A start as a user's first, the deferred start-up's first-run work included, and a
    // quit, which writes the preferences.
    void StartAndQuit()
    {
        StartUpAndCloseEverything();
        ASSERT_TRUE(mApp->QuitRequested());
        BWindowController::CloseAllWindows();
        FlushDeferredDeletes();
        mApp.reset();
    }

    // Whatever the start made that others could open: empty when every folder it made
    // is 0700 and every file 0600.
    static std::map<std::string, mode_t> OpenToOthers(const std::map<std::string, mode_t>& before,
                                                     const std::map<std::string, mode_t>& after)
    {
        std::map<std::string, mode_t> open;
        for (const auto& [path, mode] : after)
        {
            struct stat st {};
            ::lstat(path.c_str(), &st);
            const mode_t wanted = S_ISDIR(st.st_mode) ? 0700 : 0600;
            if (!before.count(path) && !S_ISLNK(st.st_mode) && !S_ISSOCK(st.st_mode) && mode != wanted)
                open[path] = mode;
        }
        return open;
    }

    std::optional<std::string> mOldCache;
};

TEST_F(PrivateDataModesTest, AFreshStartMakesEverythingPrivateAndExportsKeepTheUmask)
{
    const ScopedUmask mask(022);
    const auto before = Modes();
    ASSERT_NO_FATAL_FAILURE(StartAndQuit());
    const auto after = Modes();
    // The start made the data folder tree, its databases and the preferences.
    const fs::path root = Environment().DataHome() / "Vexil";
    ASSERT_TRUE(after.count((root / "Workspaces" / "Default" / "Quotes").native()));
    ASSERT_TRUE(after.count(Environment().PreferencesFile().native()));
    EXPECT_EQ(OpenToOthers(before, after), (std::map<std::string, mode_t>{}));

    // A new document saved in the data folder, a folder made there, and a file made there.
    const fs::path charts = GetDataFolders().charts;
    BFile saved(charts, BCFString("Saved Chart"));
    StSafeSave::Save(saved, [](BStream& out) { out.WriteLong(1); });
    BFile folder(charts);
    folder.SetToSubfolder(BCFString("Made"), true);
    BFile created(charts, BCFString("Created"));
    created.Create();
    EXPECT_EQ(FileMode(charts / "Saved Chart"), 0600u);
    EXPECT_EQ(FileMode(charts / "Made"), 0700u);
    EXPECT_EQ(FileMode(charts / "Created"), 0600u);

    // An export and a PDF saved where the user chose keep the user's umask.
    const fs::path chosen = Environment().Root() / "Documents";
    fs::create_directory(chosen);
    BFile exported(chosen, BCFString("prices.txt"));
    StSafeSave::Save(exported, [](BStream& out) { out.WriteLong(1); });
    EXPECT_EQ(FileMode(chosen / "prices.txt"), 0644u);
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString((chosen / "chart.pdf").native()));
    {
        QPainter painter(&printer);
        painter.drawText(QPointF(50, 50), QStringLiteral("Vexil"));
    }
    EXPECT_EQ(FileMode(chosen / "chart.pdf"), 0644u);
    BFile made(chosen);
    made.SetToSubfolder(BCFString("Exports"), true);
    EXPECT_EQ(FileMode(chosen / "Exports"), 0755u);
}

// Folders and files that were there before keep their modes; a safe save keeps the old
// file's; only what is new is closed.
TEST_F(PrivateDataModesTest, WhatWasThereBeforeKeepsItsMode)
{
    const ScopedUmask mask(022);
    const fs::path root = Environment().DataHome() / "Vexil";
    fs::create_directories(root / "Workspaces");
    ::chmod(root.c_str(), 0755);
    ::chmod((root / "Workspaces").c_str(), 0755);
    std::ofstream(Environment().PreferencesFile()) << "";
    ::chmod(Environment().PreferencesFile().c_str(), 0644);
    const auto before = Modes();
    ASSERT_NO_FATAL_FAILURE(StartAndQuit());
    const auto after = Modes();
    EXPECT_EQ(FileMode(root), 0755u);
    EXPECT_EQ(FileMode(root / "Workspaces"), 0755u);
    EXPECT_EQ(FileMode(Environment().PreferencesFile()), 0644u);
    EXPECT_EQ(FileMode(root / "Workspaces" / "Default"), 0700u);
    EXPECT_EQ(OpenToOthers(before, after), (std::map<std::string, mode_t>{}));

    const fs::path charts = GetDataFolders().charts;
    std::ofstream(charts / "Old Chart") << "old";
    ::chmod((charts / "Old Chart").c_str(), 0640);
    BFile old(charts, BCFString("Old Chart"));
    StSafeSave::Save(old, [](BStream& out) { out.WriteLong(2); });
    EXPECT_EQ(FileMode(charts / "Old Chart"), 0640u);
}

} // namespace
} // namespace vexil::test
