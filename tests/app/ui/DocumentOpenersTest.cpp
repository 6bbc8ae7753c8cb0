#include "app/ui/DocumentOpeners.h"

#include "tests/foundation/TestEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace vexil;

namespace {

class DocumentOpenersTest : public test::TestEnvironment
{
};

TEST_F(DocumentOpenersTest, EachModeReachesItsOwnOpener)
{
    std::vector<std::string> calls;
    RegisterDocumentOpener(FourCharCode("FBPM"), [&](const fs::path* document) {
        calls.push_back(document ? document->filename().string() : "new");
        return document != nullptr;
    });
    EXPECT_TRUE(OpenDatabaseDocument(FourCharCode("FBPM"), fs::path("/x/Growth.portfolio")));
    EXPECT_FALSE(NewDatabaseDocument(FourCharCode("FBPM")));
    EXPECT_FALSE(OpenDatabaseDocument(FourCharCode("FBtM"), fs::path("/x/t.charttemplate")));
    EXPECT_EQ(calls, (std::vector<std::string>{"Growth.portfolio", "new"}));
    RegisterDocumentOpener(FourCharCode("FBPM"), nullptr);
    EXPECT_FALSE(HasDocumentOpener(FourCharCode("FBPM")));
}

TEST_F(DocumentOpenersTest, FileBrowserShowsOnlyOnceSomeoneRegistersIt)
{
    EXPECT_FALSE(ShowFileBrowser(0));
    std::vector<OSType> modes;
    RegisterFileBrowserShower([&](OSType mode) { modes.push_back(mode); });
    EXPECT_TRUE(ShowFileBrowser(FourCharCode("FBtM")));
    EXPECT_EQ(modes, (std::vector<OSType>{FourCharCode("FBtM")}));
}

} // namespace
