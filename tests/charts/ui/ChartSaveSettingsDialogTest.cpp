// The sheet that names a saved setting of a chart item.
#include "charts/ui/CChartSaveSettingsDialog.h"
#include "foundation/CommonStrings.h"
#include "tests/charts/ui/ChartViewTestSupport.h"
#include "ui/BNibRegistry.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace vexil::test {
namespace {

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
        if (mDialog != nullptr)
            mDialog->GetWindowRef()->close();
        delete mParent;
        FlushDeferredDeletes();
    }
    CChartSaveSettingsDialog& Open(std::vector<BCFString> names)
    {
        mDialog = new CChartSaveSettingsDialog(mParent, BCFString("Bars"), std::move(names), &mResult);
        return *mDialog;
    }
    QPushButton& Save() { return *qobject_cast<QPushButton*>(mDialog->GetSaveButton().GetControlRef()); }
    void Type(const char* name)
    {
        mDialog->GetNameField().SetText(BCFString(name), true);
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
    EXPECT_EQ(menu->GetItem(1)->text, BCFString("  thin"));
    EXPECT_EQ(menu->GetItem(2)->text, BCFString("  Wide"));

    dialog.ProcessCommand(BCarbonEvent(FourCharCode("cmds"), 1), HICommand{FourCharCode("StIt"), menu.get(), 2});
    EXPECT_EQ(dialog.GetNameField().GetText(), BCFString("Wide"));
    EXPECT_FALSE(Save().isDefault());
    dialog.GetResultData();
    EXPECT_EQ(mResult, BCFString("Wide"));
}

TEST_F(ChartSaveSettingsDialogTest, WithoutSavedNamesTheReplaceButtonStaysHidden)
{
    EXPECT_FALSE(Open({}).GetReplaceButton().IsVisible());
}

} // namespace
} // namespace vexil::test
