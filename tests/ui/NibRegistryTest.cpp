/*
 * Checks that a nib file is opened on first use, kept open for later requests and reopened after
 * DisposeAll, and that unknown names fail with one error code. Nib files are registered as
 * functions returning named window and menu factories, so a test can count how often a file is
 * really opened.
 */
#include "ui/BNibRegistry.h"

#include "foundation/BException.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/ui/WindowControllerTestSupport.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <memory>

namespace vexil::test {
namespace {

class NibRegistryTest : public test::TestEnvironment
{
protected:
    void SetUp() override
    {
        test::TestEnvironment::SetUp();
        test::EnsureApplication();
    }
};

TEST_F(NibRegistryTest, OpensEachFileOnceWhateverTheCase)
{
    int opens = 0;
    RegisterNibFile(BCFString("Forms"), [&opens] {
        ++opens;
        NibFile file;
        file.windows.emplace_back(BCFString("Plain"), []() -> WindowRef { return new QWidget(nullptr, Qt::Window); });
        file.menus.emplace_back(BCFString("MenuBar"), [] { return std::make_shared<MenuModel>(); });
        return file;
    });
    // The windows have no parent, so the test owns them through unique_ptr. Both requests differ
    // only in case and use one opened file, yet each runs the factory and gets its own window.
    std::unique_ptr<QWidget> a(BNib::CreateWindow(BCFString("Forms"), BCFString("Plain")));
    std::unique_ptr<QWidget> b(BNib::CreateWindow(BCFString("forms"), BCFString("plain")));
    EXPECT_NE(a.get(), b.get());
    EXPECT_NE(BNib::CreateMenu(BCFString("Forms"), BCFString("MenuBar")), nullptr);
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(BNib::GetOpenCount(), 1);

    BNib::DisposeAll();
    EXPECT_EQ(BNib::GetOpenCount(), 0);
    // DisposeAll closes the file but keeps its registration, so the opener runs a second time.
    std::unique_ptr<QWidget> c(BNib::CreateWindow(BCFString("Forms"), BCFString("Plain")));
    EXPECT_EQ(opens, 2);
}

TEST_F(NibRegistryTest, UnknownFilesAndWindowsFailWithFileNotFound)
{
    RegisterFrameworkNibs();
    struct Case { const char* file; const char* window; };
    // The first row fails on the file, the second on a window within a known file.
    const Case cases[] = {{"Missing", "BaseClass"}, {"BaseClass", "Missing"}};
    for (const Case& c : cases) {
        try {
            delete BNib::CreateWindow(BCFString(c.file), BCFString(c.window));
            // Records the failure without leaving the loop, so the other row still runs.
            ADD_FAILURE() << c.file << "/" << c.window;
        } catch (const BException& e) {
            EXPECT_EQ(e.GetCode(), -43);
        }
    }
    // The unknown file left no entry behind.
    EXPECT_EQ(BNib::GetOpenCount(), 1);
}

} // namespace
} // namespace vexil::test
