// Document pop-ups chosen from the keyboard and the mouse wheel on a desktop, through
// X input: the pop-up's value changes only as its menu's items choose, so what it
// shows is what the window uses, and a command item's name never shows as a value.
#include "app/ui/CFileBrowserPopupMenu.h"
#include "foundation/BFile.h"
#include "foundation/FolderWalk.h"
#include "indicators/CCustomIndicatorSpec.h"
#include "indicators/CCustomIndicatorWindowStateRec.h"
#include "indicators/CTradingSystemRec.h"
#include "indicators/CTradingSystemWindowStateRec.h"
#include "indicators/CustomIndicatorDocument.h"
#include "indicators/TradingSystemDocument.h"
#include "portfolio/ui/CPortfolioWindow.h"
#include "quotes/CDataFoldersRec.h"
#include "scans/CDatabaseScanSpecRec.h"
#include "scans/ui/CDatabaseScanWindow.h"
#include "systemtest/ui/CSystemTestSpecWindow.h"
#include "tests/app/DesktopAppTestSupport.h"
#include "tests/app/KeyboardUserTestSupport.h"
#include "tests/portfolio/ui/PortfolioWindowFixture.h"
#include "tests/ui/DesktopTestSupport.h"
#include "ui/BCarbonEvent.h"
#include "ui/BDocument.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace vexil::test {
namespace {

class PopUpKeysDesktopTest : public DesktopAppTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DesktopAppTest::SetUp());
        KnownPortfolioTicker("ACME");
        for (const char* name : {"AlphaCI", "KeyCI"}) {
            CCustomIndicatorSpec spec;
            spec.SetFormulaText(BCFString("C > 1"));
            BFile file(GetDataFolders().customIndicators, BCFString(name));
            SaveCustomIndicatorDocument(file, spec, CCustomIndicatorWindowStateRec());
        }
        for (const char* name : {"AlphaTS.tradingsystem", "KeyTS.tradingsystem"}) {
            CTradingSystemRec system;
            BFile file(GetDataFolders().tradingSystems, BCFString(name));
            SaveTradingSystemDocument(file, system, CTradingSystemWindowStateRec());
        }
    }

    // The mouse wheel turned towards the user (down the list) that many notches over
    // the widget, through the X server.
    static void XWheelDown(QWidget* widget, int notches)
    {
        const QPoint at = desktop_detail::ToServer(widget->mapToGlobal(widget->rect().center()));
        QStringList arguments{QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())};
        for (int notch = 0; notch < notches; ++notch)
            arguments += {QStringLiteral("click"), QStringLiteral("5")};
        const desktop_detail::ToolRun run = desktop_detail::RunTool(QStringLiteral("xdotool"), arguments);
        EXPECT_TRUE(run.ok) << "xdotool wheel: " << run.output.toStdString();
        desktop_detail::SyncWithServer();
    }

    // Runs act (keys that open a pop-up menu) and, once the menu shows, goes to the
    // item named text with the arrow keys and chooses it with Return. The menu runs
    // its own loop inside act. Answers whether the item was there to choose.
    static bool ChooseInMenuWithKeys(const std::function<void()>& act, const QString& text)
    {
        bool chosen = false;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr || !menu->isVisible())
                return;
            poll.stop();
            // The items the arrows stop on, and where the highlight starts.
            std::vector<QAction*> stops;
            for (QAction* action : menu->actions())
                if (action->isVisible() && action->isEnabled() && !action->isSeparator())
                    stops.push_back(action);
            int from = -1;
            int to = -1;
            for (int at = 0; at < int(stops.size()); ++at) {
                from = stops[size_t(at)] == menu->activeAction() ? at : from;
                to = stops[size_t(at)]->text().remove(QLatin1Char('&')) == text ? at : to;
            }
            if (to < 0) {
                menu->close();
                return;
            }
            QString keys;
            for (int step = from; step < to; ++step)
                keys += QStringLiteral("Down ");
            XKey(keys + QStringLiteral("Return"));
            chosen = true;
        });
        poll.start();
        act();
        EXPECT_WAIT(!poll.isActive() && QApplication::activePopupWidget() == nullptr);
        return chosen;
    }

    // What the pop-up shows is one of the values it may hold, never a command's name,
    // and its face is its first item, as the menu sets it.
    static void ExpectAValue(QComboBox* popup, const std::set<std::string>& values, const char* step)
    {
        EXPECT_EQ(values.count(popup->currentText().toStdString()), 1u)
            << step << ": shows \"" << popup->currentText().toStdString() << "\"";
        EXPECT_EQ(popup->currentIndex(), 0) << step;
    }
};

// A scan's custom-indicator pop-up chosen from the keyboard (its menu opened with
// Alt+Down and the arrows and Return, Down and Up on the closed pop-up, a typed
// letter) and with the wheel: Run Scan, pressed by keys, runs with the indicator shown.
TEST_F(PopUpKeysDesktopTest, AScansIndicatorChosenByKeysOrWheelIsTheOneRun)
{
    const std::set<std::string> values{"None", "AlphaCI", "KeyCI"};
    struct Case
    {
        const char* name;
        std::function<void(QComboBox*)> choose;
    };
    const Case cases[] = {
        {"Alt+Down, arrows, Return",
         [](QComboBox*) {
             EXPECT_TRUE(ChooseInMenuWithKeys([] { XKey(QStringLiteral("alt+Down")); }, QStringLiteral("KeyCI")));
         }},
        {"Down on the closed pop-up",
         [&values](QComboBox* popup) {
             XKey(QStringLiteral("Down"));
             EXPECT_WAIT_EQ(popup->currentText().toStdString(), std::string("AlphaCI"));
             ExpectAValue(popup, values, "first Down");
             XKey(QStringLiteral("Down"));
             EXPECT_WAIT_EQ(popup->currentText().toStdString(), std::string("KeyCI"));
             // At the last item Down stays there; Up goes back.
             XKey(QStringLiteral("Down Up"));
             EXPECT_WAIT_EQ(popup->currentText().toStdString(), std::string("AlphaCI"));
             ExpectAValue(popup, values, "Up");
             XKey(QStringLiteral("Down"));
         }},
        {"a typed letter", [](QComboBox*) { XKey(QStringLiteral("k")); }},
        {"the wheel", [](QComboBox* popup) { XWheelDown(popup, 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BCarbonEvent::ProcessCommand(FourCharCode("NwSc"));
        QWidget* window = FramedActiveWindowOfKind(kDatabaseScanWindowKind);
        ASSERT_NE(window, nullptr);
        auto* scan = static_cast<CDatabaseScanWindow*>(BWindowController::FindWindowControllerOfKind(kDatabaseScanWindowKind));
        auto* popup = window->findChild<QComboBox*>(QStringLiteral("indicatorPopup"));
        ASSERT_NE(popup, nullptr);
        // A range of dates for the scan, typed.
        for (const auto& [name, keys] : {std::pair{"beginDate", "1 slash 1 slash 2 0"},
                                         std::pair{"endDate", "1 2 slash 3 1 slash 2 4"}}) {
            auto* field = window->findChild<QLineEdit*>(QString::fromLatin1(name));
            ASSERT_NE(field, nullptr) << name;
            ASSERT_TRUE(TabUntilFocused(field)) << name;
            XKey(QString::fromLatin1(keys));
        }
        ASSERT_TRUE(TabUntilFocused(popup));
        ExpectAValue(popup, values, "at first");
        c.choose(popup);
        EXPECT_WAIT_EQ(popup->currentText().toStdString(), std::string("KeyCI"));
        ExpectAValue(popup, values, "chosen");
        if (std::string(c.name) == "the wheel")
            SaveWidgetPicture(window, Environment().ArtefactFile("scan-indicator-chosen-by-wheel.png"));

        auto* run = window->findChild<QPushButton*>(QStringLiteral("mainButton"));
        ASSERT_NE(run, nullptr);
        ASSERT_TRUE(TabUntilFocused(run));
        XKey(QStringLiteral("space"));
        ASSERT_WAIT(scan->GetScan().status != kScanStatusNone || scan->GetAlertSheetTag() != 0);
        if (auto* alert = window->findChild<QMessageBox*>(); alert != nullptr && alert->isVisible())
            ADD_FAILURE() << alert->informativeText().toStdString() << " ["
                          << window->findChild<QLineEdit*>(QStringLiteral("beginDate"))->text().toStdString() << "] ["
                          << window->findChild<QLineEdit*>(QStringLiteral("endDate"))->text().toStdString() << "]";
        EXPECT_EQ(GetAliasFileName(scan->GetScan().documentRef.Get()).ToUTF8(), "KeyCI");
        EXPECT_WAIT(scan->GetScan().status == kScanStatusFinished);
        scan->SetModified(false);
        BWindowController::CloseAllWindows();
        FlushDeferredDeletes();
    }
}

// The System Test's trading-system pop-up follows the same keys, and the test takes
// each system chosen.
TEST_F(PopUpKeysDesktopTest, TheSystemTestsTradingSystemChosenByKeysIsTheOneTested)
{
    BCarbonEvent::ProcessCommand(FourCharCode("NwST"));
    QWidget* window = FramedActiveWindowOfKind(kSystemTestSpecKind);
    ASSERT_NE(window, nullptr);
    auto* test = static_cast<CSystemTestSpecWindow*>(BWindowController::FindWindowControllerOfKind(kSystemTestSpecKind));
    auto* popup = window->findChild<QComboBox*>(QStringLiteral("tradingSystem"));
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(TabUntilFocused(popup));
    const std::set<std::string> values{"None", "AlphaTS.tradingsystem", "KeyTS.tradingsystem"};
    const auto tested = [test] { return GetAliasFileName(test->GetSpec().TradingSystemFileRef.Get()).ToUTF8(); };
    struct Step
    {
        const char* name;
        std::function<void()> act;
        const char* system;
    };
    const Step steps[] = {
        {"Down", [] { XKey(QStringLiteral("Down")); }, "AlphaTS.tradingsystem"},
        {"Down again", [] { XKey(QStringLiteral("Down")); }, "KeyTS.tradingsystem"},
        {"Alt+Down, arrows, Return",
         [] {
             EXPECT_TRUE(ChooseInMenuWithKeys([] { XKey(QStringLiteral("alt+Down")); },
                                              QStringLiteral("AlphaTS.tradingsystem")));
         },
         "AlphaTS.tradingsystem"},
        {"the wheel", [popup] { XWheelDown(popup, 1); }, "KeyTS.tradingsystem"},
        {"a typed letter", [] { XKey(QStringLiteral("a")); }, "AlphaTS.tradingsystem"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_WAIT_EQ(popup->currentText().toStdString(), std::string(step.system));
        ExpectAValue(popup, values, step.name);
        EXPECT_WAIT_EQ(tested(), std::string(step.system));
    }
    SaveWidgetPicture(window, Environment().ArtefactFile("system-test-system-chosen-by-keys.png"));
}

// Save As "Where", chosen with Down on the closed pop-up or with Space and the menu's
// arrows: Return still presses Save, and the document lands in the folder shown.
TEST_F(PopUpKeysDesktopTest, SaveAsWhereChosenByKeysThenReturnSavesThere)
{
    const fs::path root = GetDataFolders().portfolios;
    for (const char* folder : {"Alpha", "Beta"})
        fs::create_directories(root / folder);
    struct Case
    {
        const char* name;
        std::function<void()> choose;
        const char* folder;
    };
    const Case cases[] = {
        {"KeyDown", [] { XKey(QStringLiteral("Down")); }, "Alpha"},
        {"KeySpace",
         [] { EXPECT_TRUE(ChooseInMenuWithKeys([] { XKey(QStringLiteral("space")); }, QStringLiteral("Beta"))); },
         "Beta"},
    };
    const std::set<std::string> values{"Portfolios", "Alpha", "Beta"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BCarbonEvent::ProcessCommand(FourCharCode("NewP"));
        QWidget* window = FramedActiveWindowOfKind(kPortfolioWindowKind);
        ASSERT_NE(window, nullptr);
        BWindowController* portfolio = BWindowController::FindWindowControllerOfKind(kPortfolioWindowKind);
        XKey(QStringLiteral("ctrl+s"));
        ASSERT_WAIT(portfolio->GetChildSheet() != nullptr);
        QWidget* sheet = portfolio->GetChildSheet()->GetWindowRef();
        WaitForFrame(sheet);
        ASSERT_WAIT(sheet->isActiveWindow());
        auto* field = sheet->findChild<QLineEdit*>(QStringLiteral("nameField"));
        auto* popup = sheet->findChild<QComboBox*>(QStringLiteral("locationPopup"));
        ASSERT_NE(field, nullptr);
        ASSERT_NE(popup, nullptr);
        ASSERT_WAIT(field->hasFocus());
        QString keys;
        for (const char* at = c.name; *at != 0; ++at)
            keys += QString(QChar(*at)) + QLatin1Char(' ');
        XKey(keys);
        ASSERT_WAIT(field->text() == QString::fromLatin1(c.name));
        ASSERT_TRUE(TabUntilFocused(popup));
        ExpectAValue(popup, values, "at first");
        c.choose();
        EXPECT_WAIT_EQ(popup->currentText().toStdString(), std::string(c.folder));
        ExpectAValue(popup, values, "chosen");
        SaveWidgetPicture(sheet, Environment().ArtefactFile(std::string("save-as-where-") + c.name + ".png"));
        XKey(QStringLiteral("Return"));
        EXPECT_WAIT(fs::exists(root / c.folder / c.name));
        EXPECT_WAIT(portfolio->GetChildSheet() == nullptr);
        BWindowController::CloseAllWindows();
        FlushDeferredDeletes();
    }
}

} // namespace
} // namespace vexil::test
