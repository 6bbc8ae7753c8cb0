/*
 * Checks the file browser from its rules up to its window: which files a mode lists, how they
 * sort, what is saved between runs, how a move asks about clashes, and what the open window does
 * on saving, deleting and duplicating. MakeTree supplies the same folder to many of the tests, so
 * a change to its names or dates touches several expected lists. The tests that open a window
 * first make the application and register the window class. The last tests compare icons by their
 * rendered pixels.
 */
#include "app/ui/CFileBrowserWindow.h"
#include "app/ui/FileBrowserList.h"
#include "app/ui/FileBrowserModes.h"
#include "app/ui/FileTypeIcons.h"
#include "foundation/AlertSeam.h"
#include "foundation/BUPrefs.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/DatabaseItemOperations.h"
#include "tests/foundation/BuiltResources.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/ui/BrowserTestSupport.h"
#include "ui/BCarbonEvent.h"
#include "ui/BDocument.h"
#include "ui/BWindowPlacement.h"
#include "ui/QtEventTarget.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QFileIconProvider>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <utility>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace vexil::test {
namespace {

constexpr OSType kChartsCommand = FourCharCode("FBCM");
constexpr OSType kPortfoliosCommand = FourCharCode("FBPM");
constexpr OSType kChartType = FourCharCode("VXLc");

BVector<BCFString> Names(std::initializer_list<const char*> names)
{
    BVector<BCFString> result(1);
    for (const char* name : names)
        result.push_back(BCFString(name));
    return result;
}

// A charts folder: three charts of known dates, two subfolders, a portfolio and a
// foreign file.
void MakeTree(const fs::path& root)
{
    fs::create_directories(root / "Tech");
    fs::create_directories(root / "banks");
    // A day back, so that even the largest offset of 5000 seconds stays in the past.
    const auto base = fs::file_time_type::clock::now() - std::chrono::hours(24);
    // The offsets give the date order A, c, b, unlike the name order A, b, c, so a sort on the
    // wrong column cannot pass.
    const std::pair<const char*, int> files[] = {{"b.chartsuite", 3000}, {"A.chartsuite", 1000},
                                                 {"c.chartsuite", 2000}, {"Growth.portfolio", 4000},
                                                 {"note.txt", 5000}};
    for (const auto& [name, seconds] : files)
    {
        std::ofstream(root / name) << "x";
        // Comes after the write, which sets the date to now; the stream is a temporary and is
        // already closed.
        fs::last_write_time(root / name, base + std::chrono::seconds(seconds));
    }
}

class FileBrowserWindowTest : public test::TestEnvironment
{
protected:
    void SetUp() override
    {
        test::TestEnvironment::SetUp();
        mRoot = Environment().Root() / "Charts";
        MakeTree(mRoot);
    }

    // The names in the order the list shows them: sorted by the rule, and reversed
    // when descending, as the list presents a descending sort.
    std::vector<std::string> Shown(OSType column, bool ascending)
    {
        auto items = ListFileBrowserFolder(mRoot, kChartType);
        // The rule is given the direction because the reversal below would otherwise carry the
        // folders to the top. Descending by name it yields banks, Tech, A, b, c, and reversed that
        // is c, b, A, Tech, banks, with the documents still first.
        std::stable_sort(items.begin(), items.end(), [&](const auto& a, const auto& b) {
            return FileBrowserItemLess(*a, *b, column, ascending);
        });
        if (!ascending)
            std::reverse(items.begin(), items.end());
        std::vector<std::string> names;
        for (const auto& item : items)
            names.push_back(item->name.ToUTF8());
        return names;
    }

    fs::path mRoot;
};

TEST_F(FileBrowserWindowTest, ListingKeepsFoldersAndTheModesDocumentsOnly)
{
    // Five of the tree's seven entries must come back; Growth.portfolio and note.txt are of other
    // types.
    auto items = ListFileBrowserFolder(mRoot, kChartType);
    std::vector<std::string> names;
    for (const auto& item : items)
        names.push_back(item->name.ToUTF8());
    // No order is expected of the listing itself, so the names are sorted by byte value, which
    // puts capitals first and b.chartsuite before banks.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"A.chartsuite", "Tech", "b.chartsuite", "banks", "c.chartsuite"}));
}

TEST_F(FileBrowserWindowTest, DocumentsStandAboveFoldersInEitherDirection)
{
    struct Case
    {
        OSType column;
        bool ascending;
        std::vector<std::string> shown;
    };
    // Names are compared without regard to case: banks stands before Tech, where byte order would
    // reverse them.
    const Case cases[] = {
        {kFileBrowserNameColumn, true, {"A.chartsuite", "b.chartsuite", "c.chartsuite", "banks", "Tech"}},
        {kFileBrowserNameColumn, false, {"c.chartsuite", "b.chartsuite", "A.chartsuite", "Tech", "banks"}},
        {kFileBrowserDateColumn, true, {"A.chartsuite", "c.chartsuite", "b.chartsuite"}},
        {kFileBrowserDateColumn, false, {"b.chartsuite", "c.chartsuite", "A.chartsuite"}},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> shown = Shown(c.column, c.ascending);
        // Folders share one date here; only the documents' order is fixed by date.
        if (c.column == kFileBrowserDateColumn)
        {
            // Index 3 must already be a folder; cutting the list to three then leaves the
            // documents to be compared alone.
            EXPECT_TRUE(shown[3] == "Tech" || shown[3] == "banks");
            shown.resize(3);
        }
        EXPECT_EQ(shown, c.shown) << "ascending " << c.ascending;
    }
}

TEST(FileBrowserSortTest, OnlyAnOrderFlipOnTheSameColumnNeedsAFullResort)
{
    struct Case
    {
        bool lastAscending;
        OSType lastColumn;
        bool ascending;
        OSType column;
        bool full;
    };
    // Rows hold the last order and column, then the new ones. A flip on one column needs the full
    // sort; no change does not, nor does a new column, even when the order flips with it.
    const Case cases[] = {
        {true, kFileBrowserNameColumn, false, kFileBrowserNameColumn, true},
        {false, kFileBrowserDateColumn, true, kFileBrowserDateColumn, true},
        {true, kFileBrowserNameColumn, true, kFileBrowserNameColumn, false},
        {true, kFileBrowserNameColumn, false, kFileBrowserDateColumn, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileBrowserNeedsFullResort(c.lastAscending, c.lastColumn, c.ascending, c.column), c.full);
}

class FileBrowserListTest : public test::BrowserFixture
{
protected:
    void SetUp() override
    {
        BrowserFixture::SetUp();
        mRoot = Environment().Root() / "Charts";
        MakeTree(mRoot);
        files.Attach(view);
        files.SetUpUnfiltered(kTextUnlimitedLength, true, kClickActivationHandle);
    }

    std::vector<std::string> Rows() const
    {
        std::vector<std::string> names;
        for (DataBrowserItemID id : files.GetItems())
            names.push_back(files.GetRecord(id)->name.ToUTF8());
        return names;
    }

    fs::path mRoot;
    FileBrowserList files;
};

TEST_F(FileBrowserListTest, LiveListKeepsDocumentsAboveFoldersAndReListsInPlace)
{
    files.SetSortProperty(kFileBrowserNameColumn);
    files.ListFolder(mRoot, kChartType);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"A.chartsuite", "b.chartsuite", "c.chartsuite", "banks", "Tech"}));
    // A second click on the sorted column flips the order and sorts everything again.
    emit view->header()->sectionClicked(0);
    // Meant to follow a change of order: it does the full sort that a flip on one column needs.
    files.ResortIfOrderChanged();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"c.chartsuite", "b.chartsuite", "A.chartsuite", "Tech", "banks"}));

    // Listing the same folder again keeps the selection by name; another folder drops it.
    BVector<BCFString> wanted(1);
    // Written in capitals to show that names are matched without regard to case.
    wanted.push_back(BCFString("B.CHARTSUITE"));
    files.SelectNames(wanted, 0);
    std::ofstream(mRoot / "d.chartsuite") << "x";
    files.ListFolder(mRoot, kChartType);
    ASSERT_EQ(files.SelectedNames().size(), 1u);
    EXPECT_EQ(files.SelectedNames()[0].ToUTF8(), "b.chartsuite");
    EXPECT_EQ(files.GetItemCount(), 6);
    files.ListFolder(mRoot / "Tech", kChartType);
    EXPECT_EQ(files.GetItemCount(), 0);
    EXPECT_EQ(files.GetSelectedCount(), 0);
    EXPECT_EQ(files.LastFolder(), mRoot / "Tech");
}

TEST_F(FileBrowserWindowTest, StartModeComesFromTheRequestThenTheSavedModeThenTheDefault)
{
    // Must run before the first save, since zero asks for the saved mode and this row expects the
    // default that stands in for a missing one.
    EXPECT_EQ(LoadFileBrowserStartMode(0), kChartsCommand); // nothing ever saved
    SaveFileBrowserMode(kPortfoliosCommand);
    EXPECT_EQ(LoadFileBrowserStartMode(0), kPortfoliosCommand);
    EXPECT_EQ(LoadFileBrowserStartMode(FourCharCode("FBSM")), FourCharCode("FBSM"));
    // An unknown code must not bring back the portfolios mode saved before it; the start falls to
    // charts.
    SaveFileBrowserMode(FourCharCode("junk"));
    EXPECT_EQ(LoadFileBrowserStartMode(0), kChartsCommand);
}

TEST_F(FileBrowserWindowTest, SavedFolderIsRestoredOnlyInsideTheDatabase)
{
    const fs::path outside = Environment().Root() / "Elsewhere";
    fs::create_directories(outside);
    fs::create_directories(mRoot / "Tech" / "Chips");
    // Its path lies under mRoot but leads outside, so comparing path text alone would accept it;
    // the row that uses it shows that the link has to be resolved.
    fs::create_directory_symlink(outside, mRoot / "link");
    struct Case
    {
        fs::path saved;
        fs::path expected;
        // Selection and scroll belong to the saved folder, so they come back with it or not at
        // all: 40 stays 40 inside the database and becomes 0 once the folder is replaced by the
        // root.
        bool restoresSelection;
    };
    const Case cases[] = {
        {mRoot, mRoot, true},
        {mRoot / "Tech" / "Chips", mRoot / "Tech" / "Chips", true},
        {outside, mRoot, false},
        {mRoot / "link", mRoot, false}, // a link inside that leads out
    };
    for (const Case& c : cases)
    {
        FileBrowserModeState saved;
        saved.folder = c.saved;
        saved.selection.push_back(BCFString("b.chartsuite"));
        saved.scroll = 40;
        SaveFileBrowserModeState(kChartsCommand, saved);
        const FileBrowserModeState state = LoadFileBrowserModeState(kChartsCommand, mRoot);
        EXPECT_EQ(state.folder, c.expected) << c.saved;
        EXPECT_EQ(state.selection.size(), c.restoresSelection ? 1u : 0u) << c.saved;
        EXPECT_EQ(state.scroll, c.restoresSelection ? 40u : 0u) << c.saved;
    }
    // A saved folder deleted since falls back to the root too.
    FileBrowserModeState saved;
    saved.folder = mRoot / "banks";
    SaveFileBrowserModeState(kChartsCommand, saved);
    fs::remove(mRoot / "banks");
    EXPECT_EQ(LoadFileBrowserModeState(kChartsCommand, mRoot).folder, mRoot);
    // Another mode keeps its own state.
    EXPECT_EQ(LoadFileBrowserModeState(kPortfoliosCommand, mRoot).folder, mRoot);
}

TEST_F(FileBrowserWindowTest, FirstPlacementIsTopRightAndHappensOnce)
{
    // The fields run top, left, bottom, right. The frame is 400 high, so at the top right it goes
    // from 22 to 422 and its right edge moves to 1440.
    const Rect available{22, 0, 900, 1440};
    const Rect frame{100, 100, 500, 100 + kFileBrowserWidth};
    const Rect placed = TopRightPlacement(available, frame);
    EXPECT_EQ(placed.top, 22);
    EXPECT_EQ(placed.right, 1440);
    EXPECT_EQ(placed.left, 1440 - kFileBrowserWidth);
    EXPECT_EQ(placed.bottom, 22 + 400);
    EXPECT_TRUE(TakeFileBrowserFirstPlacement());
    EXPECT_FALSE(TakeFileBrowserFirstPlacement());
    // Writes the preferences out before the context is rebuilt, so that the used-up placement is
    // still known to the next run.
    BUPrefs::Synchronize();
    Environment().RecreateContext(); // the next run of the program
    EXPECT_FALSE(TakeFileBrowserFirstPlacement());
}

TEST_F(FileBrowserWindowTest, MoveWithTwoOfThreeClashingAsksAboutSeveralItems)
{
    const fs::path destination = mRoot / "Tech";
    std::ofstream(destination / "a.chartsuite") << "y"; // case ignored
    std::ofstream(destination / "b.chartsuite") << "y";
    const std::vector<fs::path> items{mRoot / "A.chartsuite", mRoot / "b.chartsuite", mRoot / "c.chartsuite"};
    // A and b clash and c does not, which gives 2 of 3. The name passed first is left out of the
    // message for several items, and used when there is one.
    const int32_t conflicts = CountMoveConflicts(items, destination);
    EXPECT_EQ(MoveConflictMessage(BCFString("A.chartsuite"), conflicts, int32_t(items.size())).ToUTF8(),
              "An item with the same name already exists in the destination folder for 2 of the 3 items you are "
              "attempting to move.  Replace the existing items?");
    EXPECT_EQ(MoveConflictMessage(BCFString("b.chartsuite"), 1, 1).ToUTF8(),
              "An item named b.chartsuite already exists in the destination folder.  Replace the existing item?");
}

TEST_F(FileBrowserWindowTest, WindowStartsInChartsTopRightAndKeepsEachModesFolder)
{
    test::EnsureApplication();
    CFileBrowserWindow::Register();
    MakeTree(GetDataFolders().charts);
    CFileBrowserWindow* browser = CFileBrowserWindow::ShowFileBrowser(0);
    ASSERT_EQ(browser->GetMode(), kChartsCommand); // nothing saved
    EXPECT_EQ(browser->GetCurrentFolder(), GetDataFolders().charts);
    EXPECT_EQ(browser->GetList().GetItemCount(), 5);

    // The structure bounds include the title bar and borders, and are what is placed in the
    // corner; the width is checked on the content alone.
    const Rect frame = browser->GetWindowBounds(kWindowStructureRgn);
    const Rect available = browser->GetAvailableScreenBounds();
    EXPECT_EQ(frame.top, available.top);
    EXPECT_EQ(frame.right, available.right);
    const Rect content = browser->GetWindowBounds(kWindowContentRgn);
    EXPECT_EQ(content.right - content.left, kFileBrowserWidth);

    // Each mode comes back to its own folder, with nothing selected.
    browser->GoToFolder(GetDataFolders().charts / "Tech");
    // Leaving charts while in Tech is what has to be remembered; coming back below must land in
    // Tech and not at the root.
    browser->SetMode(kPortfoliosCommand);
    EXPECT_EQ(browser->GetCurrentFolder(), GetDataFolders().portfolios);
    browser->GoUp(); // at the root: nothing
    EXPECT_EQ(browser->GetCurrentFolder(), GetDataFolders().portfolios);
    // With the browser already open this switches the same window, which is why browser stays
    // usable.
    CFileBrowserWindow::ShowFileBrowser(kChartsCommand);
    EXPECT_EQ(browser->GetCurrentFolder(), GetDataFolders().charts / "Tech");
    EXPECT_EQ(browser->GetList().GetSelectedCount(), 0);

    CFileBrowserWindow::ToggleFileBrowser();
    test::FlushDeferredDeletes();
    EXPECT_EQ(CFileBrowserWindow::GetFileBrowser(), nullptr);
    EXPECT_EQ(LoadFileBrowserStartMode(0), kChartsCommand);
}

// Records the database-changed kinds sent to the application.
struct ChangeRecorder : EventHandler
{
    OSStatus HandleEvent(Event& event) override
    {
        // The save event is of the same class as the announcements it leads to, so it is left out
        // and kinds holds the announcements alone.
        if (event.GetClass() == kEventClassCRVN && event.GetKind() != kEventDocumentSaved)
            kinds.push_back(event.GetKind());
        return kEventNotHandledErr;
    }
    std::vector<uint32_t> kinds;
};

TEST_F(FileBrowserWindowTest, SavingAnyDocumentAnnouncesTheModesDatabaseChange)
{
    test::EnsureApplication();
    CFileBrowserWindow::Register();
    CFileBrowserWindow* browser = CFileBrowserWindow::ShowFileBrowser(kPortfoliosCommand);
    ChangeRecorder recorder;
    GetApplicationEventTarget().InstallHandler(&recorder);
    // A document saved into the listed folder is listed at once; both databases are announced.
    const fs::path saved = GetDataFolders().portfolios / "Growth.portfolio";
    std::ofstream(saved) << "x";
    // The event carries the address of this path, so it has to live until SendToApplication
    // returns.
    fs::path param = saved;
    BCarbonEvent event(kEventClassCRVN, kEventDocumentSaved);
    event.SetPtrParam(kEventParamDirectObject, &param);
    event.SendToApplication();
    GetApplicationEventTarget().RemoveHandler(&recorder);
    // The order counts: the mode's own database first, then its second one, charts.
    EXPECT_EQ(recorder.kinds, (std::vector<uint32_t>{FourCharCode("PtDB"), FourCharCode("ChDB")}));
    // The window opened before the file was written, so the one row can only come from listing the
    // folder again.
    EXPECT_EQ(browser->GetList().GetItemCount(), 1);
    BWindowController::DisposeWindow(browser->GetWindowRef());
    test::FlushDeferredDeletes();
}

TEST_F(FileBrowserWindowTest, DeleteBeepsForCriteriaAndDuplicateCopiesTheSuite)
{
    test::EnsureApplication();
    RecordingAlertSeam alerts;
    // The seam holds the address of a local, so it is cleared at the end of the test, after the
    // window is gone.
    SetAlertSeam(&alerts);
    CFileBrowserWindow::Register();
    const fs::path indicators = GetDataFolders().customIndicators;
    std::ofstream(indicators / "Mine.custind") << "x";
    CFileBrowserWindow* browser = CFileBrowserWindow::ShowFileBrowser(FourCharCode("FBIM"));
    // One refused item must not stop the rest: Criteria stays and causes the single beep,
    // Mine.custind is deleted.
    browser->GetList().SelectNames(Names({"Criteria", "Mine.custind"}), 0);
    browser->DeleteSelection();
    EXPECT_EQ(alerts.GetBeepCount(), 1);
    EXPECT_TRUE(fs::is_directory(GetDataFolders().criteria));
    EXPECT_FALSE(fs::exists(indicators / "Mine.custind"));

    const fs::path portfolios = GetDataFolders().portfolios;
    std::ofstream(portfolios / "Growth.portfolio") << "x";
    // The suite is a separate file named after the portfolio. Only the portfolio is selected
    // below, so the suite's copy shows that duplicating takes it along.
    std::ofstream(portfolios / "Growth.portfolio - (Suite)") << "x";
    browser->SetMode(kPortfoliosCommand);
    browser->GetList().SelectNames(Names({"Growth.portfolio"}), 0);
    browser->DuplicateSelection();
    // The number goes before the extension: Growth.portfolio becomes Growth 1.portfolio, and the
    // suite takes the same new stem.
    EXPECT_TRUE(fs::exists(portfolios / "Growth 1.portfolio"));
    EXPECT_TRUE(fs::exists(portfolios / "Growth 1.portfolio - (Suite)"));
    EXPECT_EQ(browser->GetList().GetItemCount(), 2); // suites are charts: not listed here
    BWindowController::DisposeWindow(browser->GetWindowRef());
    test::FlushDeferredDeletes();
    SetAlertSeam(nullptr);
}

TEST(FileBrowserModesTest, ChoiceGroupsMapToTheirModes)
{
    struct Case
    {
        int16_t group;
        int16_t value;
        OSType mode;
    };
    // The same value means a different mode in each group. A value past the group's choices, as 3
    // in 1920, or an unknown group gives 0.
    const Case cases[] = {
        {1900, 1, FourCharCode("FBCM")}, {1900, 2, FourCharCode("FBtM")}, {1910, 1, FourCharCode("FBPM")},
        {1910, 2, FourCharCode("FBvM")}, {1920, 1, FourCharCode("FBSY")}, {1920, 2, FourCharCode("FBTM")},
        {1920, 3, 0},                    {0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileBrowserModeForChoice(c.group, c.value), c.mode) << c.group << "=" << c.value;
    EXPECT_EQ(FindFileBrowserMode(kPortfoliosCommand)->secondChangedEvent, FourCharCode("ChDB"));
    EXPECT_EQ(GetFileBrowserSettingsPrefix(FourCharCode("FBIM")).ToUTF8(), "BrowserSettingsIndicators");
    EXPECT_EQ(GetFileBrowserSettingsPrefix(FourCharCode("none")).ToUTF8(), "");
}

} // namespace

TEST_F(FileBrowserWindowTest, ListShowsOurDocumentIconsAndTheDesktopsForTheRest)
{
    // Stands before the window opens and lives to the end of the test, since the icons are looked
    // up from the built resources.
    const test::ScopedBuiltResources resources;
    ASSERT_TRUE(resources.Found()) << "the build's app/resources folder holds no icons";
    test::EnsureApplication();
    CFileBrowserWindow::Register();
    MakeTree(GetDataFolders().charts);
    CFileBrowserWindow* browser = CFileBrowserWindow::ShowFileBrowser(kChartsCommand);
    auto* view = qobject_cast<QAbstractItemView*>(browser->GetList().GetControlRef());
    ASSERT_NE(view, nullptr);
    // QIcon has no equality operator, so icons are compared as rendered 16 by 16 images.
    auto image = [](const QIcon& icon) { return icon.pixmap(16, 16).toImage(); };
    const QIcon chart = *GetRegisteredIconRef(BCFString("doc_VXLc")).Get();
    const QIcon folder = QFileIconProvider().icon(QAbstractFileIconProvider::Folder);
    ASSERT_FALSE(chart.isNull());
    ASSERT_NE(image(chart), image(folder));
    // The mode's three charts and the two folders.
    ASSERT_EQ(view->model()->rowCount(), 5);
    for (int row = 0; row < view->model()->rowCount(); ++row)
    {
        const QModelIndex name = view->model()->index(row, 0);
        // The list holds only folders and charts here, so a name without the chart extension is a
        // folder.
        const bool isFolder = !name.data().toString().endsWith(".chartsuite");
        SCOPED_TRACE(name.data().toString().toStdString());
        EXPECT_EQ(image(name.data(Qt::DecorationRole).value<QIcon>()), image(isFolder ? folder : chart));
    }

    // Each document type of ours has its own icon; another file shows as the desktop shows it.
    for (OSType type : {FourCharCode("VXLc"), FourCharCode("VXLe"), FourCharCode("VXLp"), FourCharCode("VXLv"),
                        FourCharCode("VXLf"), FourCharCode("VXLd"), FourCharCode("VXLs"), FourCharCode("VXLr")})
        EXPECT_EQ(GetFileTypeIcon("x", type, false), GetRegisteredIconRef(GetDocumentIconName(type)).Get());
    const fs::path note = GetDataFolders().charts / "note.txt";
    const QIcon shown = *GetFileTypeIcon(note, 0, false);
    EXPECT_FALSE(shown.isNull());
    EXPECT_NE(image(shown), image(chart));
}

// Global because Qt takes a plain function pointer, which cannot carry a recorder with it.
std::vector<QString> g_QtMessages;

void RecordQtMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_QtMessages.push_back(message);
}

// A save sheet shows the icon of a document that has no file yet: without artwork of
// its own the plain file icon, and no file with an empty name is opened to find it.
TEST_F(FileBrowserWindowTest, ADocumentWithoutAFileGetsThePlainFileIconWithoutOpeningOne)
{
    test::EnsureApplication();
    const OSType withoutArtwork = FourCharCode("TEXT");
    g_QtMessages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(RecordQtMessage);
    const IconRef icon = GetFileTypeIcon(fs::path(), withoutArtwork, false);
    // Put back before the first assertion, which may leave the function, so the recorder covers
    // the one call under test and nothing after it.
    qInstallMessageHandler(previous);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->pixmap(16, 16).toImage(),
              QFileIconProvider().icon(QAbstractFileIconProvider::File).pixmap(16, 16).toImage());
    // Qt warns when a file with an empty name is opened, so any message gathered during the call
    // is a failure.
    for (const QString& message : g_QtMessages)
        ADD_FAILURE() << message.toStdString();
}

} // namespace vexil::test
