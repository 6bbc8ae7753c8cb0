/*
 * Takes default chart templates through a full cycle of preferences and disk: a real template file
 * is written, a reference to it is saved, and loading must give it to the one security type it
 * belongs to. Templates are then set in memory, saved and loaded again, and at last the file is
 * deleted. The steps share the process's preferences and loaded templates, so their order matters.
 */
#include "charts/ChartDefaultTemplates.h"

#include "charts/CChartFile.h"
#include "foundation/BVectorStream.h"
#include "foundation/BFingerprintedFileRef.h"
#include "quotes/CDataFoldersRec.h"
#include "tests/foundation/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace vexil::test {
namespace {

using ChartDefaultTemplatesTest = TestEnvironment;

TEST_F(ChartDefaultTemplatesTest, ReferencesComeFromThePreferencesPerSecurityType)
{
    const std::filesystem::path root = GetDataFolders().templates;
    std::filesystem::create_directories(root);
    const std::filesystem::path file = root / "Indexes";
    {
        // The inner scope closes the output file, so its bytes are on disk before the reference is
        // made from it.
        BVectorStream image;
        CChartFile().StreamOut(image, kChartTemplateFileType, false);
        std::ofstream out(file, std::ios::binary);
        out.write(image.GetData().items.data(), std::streamsize(image.GetData().items.size()));
    }
    BFingerprintedFileRef reference;
    ASSERT_TRUE(reference.SetFromFSRef(file, root));
    reference.SaveToPrefs(BCFString("DefaultTemplateIndexRef"));

    LoadDefaultChartTemplatePrefs();
    // Only type 3 has a stored reference, so the other types asked for, and the test results, must
    // come back null.
    const StHandle index = GetDefaultChartTemplate(3, false);
    EXPECT_FALSE(index.IsNull());
    EXPECT_TRUE(GetDefaultChartTemplate(1, false).IsNull());
    EXPECT_TRUE(GetDefaultChartTemplate(0, false).IsNull());
    EXPECT_TRUE(GetDefaultChartTemplate(8, false).IsNull());
    EXPECT_TRUE(GetDefaultChartTemplate(0, true).IsNull());

    // Stored for stocks and the test results, written and read back.
    SetDefaultChartTemplate(1, index, false);
    SetDefaultChartTemplate(0, index, true);
    SetDefaultChartTemplate(9, index, false);
    SaveDefaultChartTemplatePrefs();
    // Clears the stock template in memory, so that finding one after the load proves it came from
    // the preferences.
    SetDefaultChartTemplate(1, StHandle(), false);
    LoadDefaultChartTemplatePrefs();
    EXPECT_FALSE(GetDefaultChartTemplate(1, false).IsNull());
    EXPECT_FALSE(GetDefaultChartTemplate(0, true).IsNull());
    EXPECT_TRUE(GetDefaultChartTemplate(6, false).IsNull());

    // A file that is gone leaves its type without a template.
    std::filesystem::remove(file);
    // Removing the file alone changes nothing in memory; the load has to look for it again.
    LoadDefaultChartTemplatePrefs();
    EXPECT_TRUE(GetDefaultChartTemplate(3, false).IsNull());
}

} // namespace
} // namespace vexil::test
