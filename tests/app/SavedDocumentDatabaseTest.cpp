// A saved document announces the change of its own database, whichever database the
// file browser shows and whether it is open at all: the windows that list that
// database's documents follow at once.
#include "app/ApplicationParts.h"
#include "app/CVexilVoskApp.h"
#include "app/ui/CFileBrowserWindow.h"
#include "quotes/CDataFoldersRec.h"
#include "scans/CDatabaseScanSpecRec.h"
#include "scans/ui/CCustomIndicatorWindow.h"
#include "scans/ui/CDatabaseScanWindow.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/MenuBarTestSupport.h"
#include "tests/app/PopUpMenuTestSupport.h"
#include "ui/BCarbonEvent.h"
#include "ui/BWindowController.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <string>

namespace vexil::test {
namespace {

// Drives the real windows through one path: open a scan, read its pop-up, save a new custom
// indicator from its own window, then read the same scan's pop-up again. The fixture's two helpers
// serve that path, one fetching the window a command has just opened, the other reading the pop-up
// through simulated mouse events. The path runs once per case, and the windows are closed between
// passes while the saved files stay.
class SavedDocumentDatabaseTest : public AppTest
{
protected:
    // Gives null both when no window of the kind is open and when the last one is not a Window, so
    // callers assert before using it.
    template <class Window>
    static Window* Newest(OSType kind)
    {
        const auto windows = BWindowController::GetWindowControllersOfKind(kind);
        return windows.empty() ? nullptr : dynamic_cast<Window*>(windows.back());
    }
    // The texts the scan's custom indicator pop-up offers, read as the user opens it.
    static QStringList OfferedIndicators(CDatabaseScanWindow& scan)
    {
        // Constructed before the press, so that it is already in place when the pop-up opens.
        PopUpRecorder popUps;
        auto* control = scan.GetWindowRef()->findChild<QComboBox*>("indicatorPopup");
        EXPECT_NE(control, nullptr);
        // A gtest ASSERT cannot be used in a function that returns a value, so the failure is
        // recorded above and an empty list returned here.
        if (control == nullptr)
            return {};
        QTest::mousePress(control, Qt::LeftButton, {}, control->rect().center());
        QTest::mouseRelease(control, Qt::LeftButton, {}, control->rect().center());
        QCoreApplication::processEvents();
        QStringList texts;
        // An item inside a submenu reads as its whole path, such as "Outer>Inner".
        for (const PopUpItem& item : popUps.lastItems)
            texts << item.path.join(QLatin1Char('>'));
        return texts;
    }
};

TEST_F(SavedDocumentDatabaseTest, ACustomIndicatorSavedWhileAScanIsOpenIsOfferedByItAtOnce)
{
    RegisterApplicationParts();
    StartUpAndCloseEverything();
    struct Case
    {
        const char* name;
        OSType browserMode; // 0: no file browser open
    };
    // The browser closed, and open on another database (it announces its own).
    const Case cases[] = {{"Momentum", 0}, {"Breadth", FourCharCode("FBSM")}};
    // Each pass saves under its own name: "Momentum" is still on disk in the second pass, so
    // reusing it would break the check that the name is not offered yet.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.browserMode != 0)
        {
            ASSERT_NE(CFileBrowserWindow::ShowFileBrowser(c.browserMode), nullptr);
        }
        BCarbonEvent::ProcessCommand(FourCharCode("NwSc"));
        auto* scan = Newest<CDatabaseScanWindow>(kDatabaseScanWindowKind);
        ASSERT_NE(scan, nullptr);
        // The test never picks a criterion, so it relies on a new scan starting on this one.
        ASSERT_EQ(scan->GetScan().criterion, kScanCustomIndicator);
        EXPECT_FALSE(OfferedIndicators(*scan).join(';').contains(QLatin1String(c.name)));

        BCarbonEvent::ProcessCommand(FourCharCode("NwCI"));
        auto* indicator = Newest<CCustomIndicatorWindow>(kCustomIndicatorWindowKind);
        ASSERT_NE(indicator, nullptr);
        QWidget* window = indicator->GetWindowRef();
        window->show();
        window->activateWindow();
        // Activation is only requested above; typing waits until the window system has granted it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QTest::keyClicks(window->findChild<QPlainTextEdit*>("formulaEditor"), QStringLiteral("C > 10"));
        // File > Save of the untitled document asks for a name in its sheet.
        QMenuBar* bar = window->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(bar, nullptr);
        QAction* save = OpenMenuAndFind(*bar, QStringLiteral("File"), QStringLiteral("Save"));
        ASSERT_NE(save, nullptr);
        ASSERT_TRUE(save->isEnabled());
        save->trigger();
        CloseBarMenu(*bar, QStringLiteral("File"));
        BWindowController* sheet = indicator->GetChildSheet();
        ASSERT_NE(sheet, nullptr);
        auto* name = sheet->GetWindowRef()->findChild<QLineEdit*>("nameField");
        ASSERT_NE(name, nullptr);
        // With the whole text selected, the typed name replaces whatever the field held.
        name->selectAll();
        QTest::keyClicks(name, QString::fromLatin1(c.name));
        QTest::mouseClick(sheet->GetWindowRef()->findChild<QPushButton*>("okButton"), Qt::LeftButton);
        QCoreApplication::processEvents();
        FlushDeferredDeletes();
        // Tells a save that failed apart from a pop-up that did not follow it.
        ASSERT_TRUE(std::filesystem::exists(GetDataFolders().customIndicators / c.name)) << c.name;

        EXPECT_TRUE(OfferedIndicators(*scan).join(';').contains(QLatin1String(c.name)))
            << OfferedIndicators(*scan).join(';').toStdString();
        BWindowController::CloseAllWindows();
        FlushDeferredDeletes();
    }
}

} // namespace
} // namespace vexil::test
