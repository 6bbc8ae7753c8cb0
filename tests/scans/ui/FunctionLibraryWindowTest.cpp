#include "scans/ui/CFunctionLibraryWindow.h"

#include "scans/FunctionLibraryCatalogue.h"
#include "tests/app/ui/FormulaWindowTestSupport.h"
#include "ui/BrowserTypes.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include <string>
#include <vector>

using namespace vexil;

namespace {

class FunctionLibraryWindowTest : public test::FormulaWindowTest
{
protected:
    void SetUp() override
    {
        test::FormulaWindowTest::SetUp();
        CFunctionLibraryWindow::Register();
    }
};

TEST_F(FunctionLibraryWindowTest, FirstWindowBuildsTheCatalogueOnce)
{
    EXPECT_EQ(GetFunctionLibraryCatalogue().GetCount(), 0);
    CFunctionLibraryWindow* window = CFunctionLibraryWindow::ShowFunctionLibraryWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetFunctionLibraryCatalogue().GetCount(), 134);
    EXPECT_EQ(window->GetRowCount(), 134);
    EXPECT_EQ(window->GetSelectedCategory(), 1);
    EXPECT_TRUE(window->GetUseShortNames());
    EXPECT_TRUE(Child<QCheckBox>(window, "useShortNames")->isChecked());
    EXPECT_EQ(CFunctionLibraryWindow::ShowFunctionLibraryWindow(), window);

    BWindowController::DisposeWindow(window->GetWindowRef());
    test::FlushDeferredDeletes();
    CFunctionLibraryWindow* second = CFunctionLibraryWindow::ShowFunctionLibraryWindow();
    EXPECT_EQ(GetFunctionLibraryCatalogue().GetCount(), 134);
    EXPECT_EQ(second->GetRowCount(), 134);
}

TEST_F(FunctionLibraryWindowTest, CategoryFiltersTheListAndTheSyntaxLineFollowsShortNames)
{
    CFunctionLibraryWindow* window = CFunctionLibraryWindow::ShowFunctionLibraryWindow();
    auto* popup = Child<QComboBox>(window, "categoryPopup");
    for (const auto& [item, rows] : {std::pair{4, 4}, std::pair{9, 6}, std::pair{2, 0}, std::pair{3, 43}}) {
        popup->setCurrentIndex(item - 1);
        emit popup->activated(item - 1);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(window->GetSelectedCategory(), item);
        EXPECT_EQ(window->GetRowCount(), rows) << item;
    }
    // Price fields: Close shows as "C" with short names on, "Close" without.
    popup->setCurrentIndex(8);
    emit popup->activated(8);
    QCoreApplication::sendPostedEvents();
    BBrowser list(1200, window->GetWindowRef());
    auto* syntax = Child<QLabel>(window, "syntaxLine");
    std::vector<std::string> shown;
    for (DataBrowserItemID id : list.GetItems()) {
        list.SelectItem(id, true);
        QCoreApplication::sendPostedEvents();
        shown.push_back(syntax->text().toStdString());
        if (shown.back() == "C")
            break;
    }
    ASSERT_FALSE(shown.empty());
    ASSERT_EQ(shown.back(), "C");
    auto* box = Child<QCheckBox>(window, "useShortNames");
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(window->GetUseShortNames());
    EXPECT_EQ(Child<QLabel>(window, "syntaxLine")->text().toStdString(), "Close");
}

} // namespace
