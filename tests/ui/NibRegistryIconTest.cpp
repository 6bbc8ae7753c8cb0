/*
 * Checks that the icon registry finds names whatever their case, shares one icon per name and
 * hands out types in sequence. The fixture writes two small images to a temporary folder and
 * points VEXIL_RESOURCES at it, and the test then asks for icons by bare name. The variable
 * belongs to the whole process, so it is put back after the test.
 */
#include "ui/BIconRegistry.h"

#include "foundation/BException.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/ui/WindowControllerTestSupport.h"

#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>

#include <stdlib.h>

namespace vexil::test {
namespace {

// Icons come from a resource folder of the test's own, holding "Chart.png" and "Table.png".
class NibRegistryIconTest : public test::TestEnvironment
{
protected:
    void SetUp() override
    {
        test::TestEnvironment::SetUp();
        test::EnsureApplication();
        const std::filesystem::path folder = Environment().Root() / "resources";
        std::filesystem::create_directories(folder);
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::red);
        for (const char* name : {"Chart.png", "Table.png"})
            ASSERT_TRUE(image.save(QString::fromStdString((folder / name).string()), "PNG"));
        // The old value is copied into a string before setenv runs, since setenv may invalidate
        // the pointer getenv returned. The optional keeps unset apart from set but empty.
        const char* old = ::getenv("VEXIL_RESOURCES");
        mOld = old ? std::optional<std::string>(old) : std::nullopt;
        ::setenv("VEXIL_RESOURCES", folder.c_str(), 1);
    }
    void TearDown() override
    {
        if (mOld)
            ::setenv("VEXIL_RESOURCES", mOld->c_str(), 1);
        else
            ::unsetenv("VEXIL_RESOURCES");
        test::TestEnvironment::TearDown();
    }

private:
    std::optional<std::string> mOld;
};

TEST_F(NibRegistryIconTest, NamesShareOneEntryAndTypesCountUp)
{
    const StIconRef chart = GetRegisteredIconRef(BCFString("Chart"));
    const StIconRef lower = GetRegisteredIconRef(BCFString("chart"));
    ASSERT_FALSE(chart.IsNull());
    EXPECT_EQ(chart.Get(), lower.Get());
    EXPECT_EQ(GetRegisteredIconType(BCFString("CHART")), FourCharCode("ZZab"));

    // A missing image throws and still uses up one type.
    EXPECT_THROW(GetRegisteredIconRef(BCFString("Missing")), BException);
    EXPECT_EQ(GetRegisteredIconType(BCFString("Missing")), 0u);
    // Chart took ZZab and the failed Missing took ZZac, so Table gets ZZad.
    GetRegisteredIconRef(BCFString("Table"));
    EXPECT_EQ(GetRegisteredIconType(BCFString("Table")), FourCharCode("ZZad"));

    UnregisterAllIcons();
    // The registry gives up its own share, while chart and lower keep the icon alive.
    EXPECT_EQ(chart.Get().use_count(), 2);   // only the two holders keep it now
    EXPECT_EQ(GetRegisteredIconType(BCFString("Chart")), FourCharCode("ZZab"));
}

} // namespace
} // namespace vexil::test
