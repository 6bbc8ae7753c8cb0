// Undo and Redo in a trading system's rule box with the real keys: a rule's text
// shown on a switch is no edit, so undo never reaches into another rule's text, on
// screen and in the saved file.
#include "app/ApplicationParts.h"
#include "foundation/BFile.h"
#include "indicators/CTradingSystemRec.h"
#include "indicators/TradingSystemDocument.h"
#include "systemtest/ui/CTradingSystemWindow.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/MenuBarTestSupport.h"
#include "tests/ui/DesktopTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace vexil::test {
namespace {

constexpr int32_t kRowExitLong = kRowEnterLong + 1;
constexpr int32_t kRowEnterShort = kRowEnterLong + 2;

class TradingSystemRuleUndoTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        RegisterApplicationParts();
        StartUpAndCloseEverything();
        BCarbonEvent::ProcessCommand(FourCharCode("NwTS"));
        QCoreApplication::processEvents();
        mWindow = dynamic_cast<CTradingSystemWindow*>(
            BWindowController::FindWindowControllerOfKind(kTradingSystemWindowKind));
        ASSERT_NE(mWindow, nullptr);
        QWidget* window = mWindow->GetWindowRef();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        mEditor = window->findChild<QPlainTextEdit*>("formulaEditor");
        mList = window->findChild<QAbstractItemView*>("itemList");
        ASSERT_TRUE(mEditor != nullptr && mList != nullptr);
    }

    // A click on the rule's row of the item list; a rule that is no custom formula
    // becomes one through its pop-up, so its box shows.
    void ShowRule(int32_t row)
    {
        QTest::mouseClick(mList->viewport(), Qt::LeftButton, {},
                          mList->visualRect(mList->model()->index(row - 1, 0)).center());
        QCoreApplication::processEvents();
        if (mEditor->isHidden()) {
            auto* type = mWindow->GetWindowRef()->findChild<QComboBox*>("ruleType");
            type->setCurrentIndex(kRuleCustomFormula - 1);
            emit type->activated(kRuleCustomFormula - 1);
            QCoreApplication::processEvents();
        }
        ASSERT_FALSE(mEditor->isHidden()) << row;
    }

    // A click into the box, the end of its text, and the text typed there.
    void TypeAtTheEnd(const char* text)
    {
        QTest::mouseClick(mEditor->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
        QTest::keyClick(mEditor, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(mEditor, QString::fromLatin1(text));
    }

    // The key pressed on the active window, where the menu bar's keys take it.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        EXPECT_WAIT(QApplication::activeWindow() == mWindow->GetWindowRef());
        QTest::keyClick(mWindow->GetWindowRef(), key, modifiers);
        QCoreApplication::processEvents();
    }

    std::string Shown() const { return mEditor->toPlainText().toStdString(); }

    // The four rules as the saved file holds them.
    std::array<std::string, 4> Saved(const char* name)
    {
        const fs::path folder = GetDataFolders().tradingSystems;
        fs::create_directories(folder);
        EXPECT_TRUE(mWindow->SaveAs(BCFString(name), folder, false, false));
        BFile file(folder / name);
        CTradingSystemRec system;
        CTradingSystemWindowStateRec state;
        LoadTradingSystemDocument(file, system, state);
        std::array<std::string, 4> rules;
        for (int32_t rule = 1; rule <= 4; ++rule)
            rules[size_t(rule - 1)] = system.GetRuleFormula(rule).ToUTF8();
        return rules;
    }

    CTradingSystemWindow* mWindow = nullptr;
    QPlainTextEdit* mEditor = nullptr;
    QAbstractItemView* mList = nullptr;
};

// "C > O" in Enter Long, "C < O" in Exit Long, then Ctrl+Z twice: Exit Long empties
// and keeps its Redo; Enter Long's text never lands in it.
TEST_F(TradingSystemRuleUndoTest, UndoAfterASwitchStaysInTheShownRule)
{
    ShowRule(kRowEnterLong);
    TypeAtTheEnd("C > O");
    ShowRule(kRowExitLong);
    TypeAtTheEnd("C < O");
    Key(Qt::Key_Z);
    Key(Qt::Key_Z);
    EXPECT_EQ(Shown(), "");
    QMenuBar* bar = mWindow->GetWindowRef()->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(bar, nullptr);
    QAction* redo = OpenMenuAndFind(*bar, "Edit", "Redo", true);
    ASSERT_NE(redo, nullptr);
    EXPECT_TRUE(redo->isEnabled());
    CloseBarMenu(*bar, "Edit");
    SaveWidgetPicture(mWindow->GetWindowRef(), Environment().ArtefactFile("trading-system-rule-undone.png"));
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Shown(), "C < O");
    ShowRule(kRowEnterLong);
    EXPECT_EQ(Shown(), "C > O");
    ShowRule(kRowExitLong);
    EXPECT_EQ(Shown(), "C < O");
    const std::array<std::string, 4> saved = Saved("Switched");
    EXPECT_EQ(saved[0], "C > O");
    EXPECT_EQ(saved[1], "C < O");
}

// Switches among the four rules with an edit on each, and after every edit more
// Undos than it took: the box goes back exactly to the text the switch showed, and
// as many Redos bring the edit back.
TEST_F(TradingSystemRuleUndoTest, EveryRuleKeepsItsOwnTextAcrossSwitches)
{
    struct Edit
    {
        int32_t row;
        const char* typed;
    } edits[] = {
        {kRowEnterLong, "C > O"},       {kRowEnterShort, "C < 10"}, {kRowExitLong, "C < O"},
        {kRowExitShort, "H > 20"},      {kRowEnterLong, " AND V > 0"}, {kRowExitShort, " OR L < 5"},
        {kRowEnterShort, " AND C > 1"}, {kRowExitLong, " OR C = O"},
    };
    std::array<std::string, 4> expected;
    constexpr int kPresses = 4;
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.typed);
        std::string& rule = expected[size_t(edit.row - kRowEnterLong)];
        ASSERT_NO_FATAL_FAILURE(ShowRule(edit.row));
        ASSERT_EQ(Shown(), rule);
        TypeAtTheEnd(edit.typed);
        const std::string typed = rule + edit.typed;
        ASSERT_EQ(Shown(), typed);
        for (int i = 0; i < kPresses; ++i)
            Key(Qt::Key_Z);
        EXPECT_EQ(Shown(), rule);
        for (int i = 0; i < kPresses; ++i)
            Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(Shown(), typed);
        rule = typed;
    }
    for (int32_t row = kRowEnterLong; row <= kRowExitShort; ++row) {
        ShowRule(row);
        EXPECT_EQ(Shown(), expected[size_t(row - kRowEnterLong)]) << row;
    }
    EXPECT_EQ(Saved("Four Rules"), expected);
}

} // namespace
} // namespace vexil::test
