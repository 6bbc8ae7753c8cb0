#include "app/ui/CFileBrowserWindow.h"

#include "foundation/AlertSeam.h"
#include "quotes/CDataFoldersRec.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/ui/WindowControllerTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <fstream>

namespace fs = std::filesystem;

namespace vexil::test {
namespace {

// Files dragged from outside onto the list of an open file browser, through
// Qt's own event delivery: the list sits over the window and must let the
// window's drop code see what it does not take itself.
class FileBrowserDropTest : public test::TestEnvironment
{
protected:
    void SetUp() override
    {
        test::TestEnvironment::SetUp();
        test::EnsureApplication();
        SetAlertSeam(&mAlerts);
        CFileBrowserWindow::Register();
        mOutside = Environment().Root() / "Outside";
        fs::create_directories(mOutside);
    }

    void TearDown() override
    {
        BWindowController::CloseAllWindows();
        test::FlushDeferredDeletes();
        SetAlertSeam(nullptr);
        test::TestEnvironment::TearDown();
    }

    struct DropAnswers
    {
        bool enterTaken;
        bool moveTaken;
        bool dropTaken;
    };
    // Drags `file` over the list's viewport and drops it there; whether the window
    // took the drag as it entered and moved (the pointer shows it) and the drop.
    static DropAnswers DropOnList(CFileBrowserWindow* browser, const fs::path& file)
    {
        auto* list = qobject_cast<QAbstractItemView*>(browser->GetList().GetControlRef());
        EXPECT_NE(list, nullptr);
        QWidget* target = list->viewport();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file.string()))});
        const QPointF at(10, 10);
        QDragEnterEvent enter(at.toPoint(), Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(at.toPoint(), Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QDropEvent drop(at, Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        return {enter.isAccepted(), move.isAccepted(), drop.isAccepted()};
    }

    RecordingAlertSeam mAlerts;
    fs::path mOutside;
};

TEST_F(FileBrowserDropTest, DropsOnTheListMoveOnlyDocumentsOfTheModesType)
{
    struct Case
    {
        const char* name;
        bool moved;
    };
    const Case cases[] = {{"Drop.chartsuite", true}, {"note.txt", false}};
    CFileBrowserWindow* browser = CFileBrowserWindow::ShowFileBrowser(FourCharCode("FBCM"));
    browser->RefreshFolder();
    const fs::path charts = GetDataFolders().charts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(mOutside / c.name) << "dropped";
        // A file the window would not take is refused from the moment it enters.
        const DropAnswers answers = DropOnList(browser, mOutside / c.name);
        EXPECT_EQ(answers.enterTaken, c.moved);
        EXPECT_EQ(answers.moveTaken, c.moved);
        EXPECT_EQ(answers.dropTaken, c.moved);
        EXPECT_EQ(fs::exists(charts / c.name), c.moved);
        EXPECT_EQ(fs::exists(mOutside / c.name), !c.moved);
    }
    EXPECT_EQ(browser->GetList().GetItemCount(), 1);
}

} // namespace
} // namespace vexil::test
