// The sheet that names a saved setting of a chart item.
#include "charts/ui/CChartSaveSettingsDialog.h"
#include "foundation/CommonStrings.h"
#include "tests/app/PopUpMenuTestSupport.h"
#include "tests/charts/ui/ChartViewTestSupport.h"
#include "ui/BNibRegistry.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace vexil::test {
namespace {

// Each test calls Open once, and the fixture then drives that dialog through mDialog. The parent
// window, the dialog and the result string belong to the fixture, so the destructor takes them
// down in a fixed order.
class ChartSaveSettingsDialogTest : public ChartViewTest
{
protected:
    ChartSaveSettingsDialogTest()
    {
        RegisterFrameworkNibs();
        mParent = new QWidget(nullptr, Qt::Window);
    }
    ~ChartSaveSettingsDialogTest() override
    {
        // A test that fails before Open leaves mDialog null. Otherwise the sheet is closed while
        // its parent still exists, and the deferred deletes are flushed last, so nothing pending
        // carries over into the next test.
        if (mDialog != nullptr)
            mDialog->GetWindowRef()->close();
        delete mParent;
        FlushDeferredDeletes();
    }
    CChartSaveSettingsDialog& Open(std::vector<BCFString> names)
    {
        // The dialog keeps the address of mResult, which is a fixture member and so outlives the
        // destructor's close.
        mDialog = new CChartSaveSettingsDialog(mParent, BCFString("Bars"), std::move(names), &mResult);
        return *mDialog;
    }
    // Valid only after Open, since it goes through mDialog.
    QPushButton& Save() { return *qobject_cast<QPushButton*>(mDialog->GetSaveButton().GetControlRef()); }
    void Type(const char* name)
    {
        mDialog->GetNameField().SetText(BCFString(name), true);
        // Brings the button's title, default state and enabling up to date with the new text
        // before a test reads them.
        mDialog->UpdateSaveButton();
    }

    QWidget* mParent = nullptr;
    CChartSaveSettingsDialog* mDialog = nullptr;
    BCFString mResult;
};

TEST_F(ChartSaveSettingsDialogTest, SaveTurnsIntoReplaceForASavedNameInAnyCase)
{
    CChartSaveSettingsDialog& dialog = Open({BCFString("Wide"), BCFString("thin"), BCFString("Thin Red")});
    EXPECT_TRUE(dialog.GetReplaceButton().IsVisible());
    EXPECT_EQ(dialog.GetWindowRef()->windowTitle(), QString("Save Settings For Bars"));
    struct Case
    {
        const char* name;
        BCFString title;
        bool isDefault;
        bool enabled;
    };
    const BCFString save = GetCommonString(110062);
    const BCFString replace = GetCommonString(110028);
    // A whole-name match in any case gives Replace and takes away the default state: THIN matches
    // thin, while Thi is only a prefix and stays Save. An empty name and the factory defaults name
    // keep the Save title but disable the button.
    const Case cases[] = {
        {"THIN", replace, false, true},   {"Thi", save, true, true},     {"thin red", replace, false, true},
        {"", save, true, false},          {"factory DEFAULTS", save, true, false},
    };
    for (const Case& c : cases) {
        Type(c.name);
        EXPECT_EQ(Save().text(), QString::fromStdString(c.title.ToUTF8())) << c.name;
        EXPECT_EQ(Save().isDefault(), c.isDefault) << c.name;
        EXPECT_EQ(dialog.GetSaveButton().IsActive(), c.enabled) << c.name;
    }
    EXPECT_EQ(dialog.GetNameField().GetMaxLength(), 63);
}

TEST_F(ChartSaveSettingsDialogTest, ReplaceMenuListsTheSortedNamesAndPicksOne)
{
    CChartSaveSettingsDialog& dialog = Open({BCFString("Wide"), BCFString("thin")});
    const auto menu = dialog.BuildReplaceMenu();
    ASSERT_EQ(menu->GetCount(), 3);
    EXPECT_EQ(menu->GetItem(0)->text, BCFString("Replace a Saved Settings:"));
    EXPECT_FALSE(menu->GetItem(0)->enabled);
    // Sorting ignores case: by character code Wide would come before thin.
    EXPECT_EQ(menu->GetItem(1)->text, BCFString("  thin"));
    EXPECT_EQ(menu->GetItem(2)->text, BCFString("  Wide"));

    // The index counts as GetItem does, with the disabled heading at 0, so 2 picks Wide. The field
    // receives the name without the menu's two leading spaces.
    dialog.ProcessCommand(BCarbonEvent(FourCharCode("cmds"), 1), HICommand{FourCharCode("StIt"), menu.get(), 2});
    EXPECT_EQ(dialog.GetNameField().GetText(), BCFString("Wide"));
    EXPECT_FALSE(Save().isDefault());
    // The field's text reaches mResult through this call.
    dialog.GetResultData();
    EXPECT_EQ(mResult, BCFString("Wide"));
}

// The Replace button's menu, as a user picks from it.
TEST_F(ChartSaveSettingsDialogTest, ASavedNameChosenFromReplaceGoesIntoTheField)
{
    PopUpRecorder popUps;
    mParent->show();
    CChartSaveSettingsDialog& dialog = Open({BCFString("Wide"), BCFString("thin")});
    QWidget* sheet = dialog.GetWindowRef();
    sheet->show();
    sheet->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
    bool offered = false;
    popUps.choose = [&](QMenu& menu, MenuModel&) -> QAction* {
        QAction* action = FindPopUpAction(menu, {QStringLiteral("  Wide")});
        // Recorded here and asserted after the click, so a missing or disabled item is reported as
        // such and not as a wrong field text.
        offered = action != nullptr && action->isEnabled();
        return action;
    };
    auto* replace = qobject_cast<QPushButton*>(dialog.GetReplaceButton().GetControlRef());
    ASSERT_NE(replace, nullptr);
    ASSERT_TRUE(replace->isVisible());
    QTest::mouseClick(replace, Qt::LeftButton);
    QCoreApplication::processEvents();
    // The callback refers to the local variable offered, so it is dropped once the click is done.
    popUps.choose = nullptr;
    ASSERT_TRUE(offered);
    EXPECT_EQ(dialog.GetNameField().GetText(), BCFString("Wide"));
    EXPECT_EQ(Save().text().toStdString(), GetCommonString(110028).ToUTF8());   // Replace
}

TEST_F(ChartSaveSettingsDialogTest, WithoutSavedNamesTheReplaceButtonStaysHidden)
{
    EXPECT_FALSE(Open({}).GetReplaceButton().IsVisible());
}

} // namespace
} // namespace vexil::test
