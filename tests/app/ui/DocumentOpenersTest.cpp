/*
 * Checks the hooks through which documents, the file browser and ticker portfolios are opened by
 * whichever code has registered for them. A request made before registration returns false;
 * afterwards it reaches the registered function. Openers are kept by mode, and the tests register
 * lambdas that write each call into a local list.
 */
#include "app/ui/DocumentOpeners.h"

#include "foundation/BCFString.h"
#include "quotes/CTickerID.h"
#include "tests/foundation/TestEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace vexil::test {
namespace {

class DocumentOpenersTest : public test::TestEnvironment
{
};

TEST_F(DocumentOpenersTest, EachModeReachesItsOwnOpener)
{
    std::vector<std::string> calls;
    // A null document means a new one. Returning false for it shows that the opener's own result
    // is passed back to the caller.
    RegisterDocumentOpener(FourCharCode("FBPM"), [&](const fs::path* document) {
        calls.push_back(document ? document->filename().string() : "new");
        return document != nullptr;
    });
    EXPECT_TRUE(OpenDatabaseDocument(FourCharCode("FBPM"), fs::path("/x/Growth.portfolio")));
    EXPECT_FALSE(NewDatabaseDocument(FourCharCode("FBPM")));
    // No opener is registered for this mode, so the request fails and leaves no entry in calls.
    EXPECT_FALSE(OpenDatabaseDocument(FourCharCode("FBtM"), fs::path("/x/t.charttemplate")));
    EXPECT_EQ(calls, (std::vector<std::string>{"Growth.portfolio", "new"}));
    // Registering null removes the opener, which also drops the lambda's reference to the local
    // list.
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

TEST_F(DocumentOpenersTest, PortfolioOfTickersOnlyOnceTheWindowRegisters)
{
    CTickerID ticker;
    ticker.Set(MakeTickerSymbol(BCFString("IBM")), 1);
    EXPECT_FALSE(OpenPortfolioWithTickers({ticker}, BCFString("Hits")));
    std::vector<std::string> calls;
    RegisterPortfolioWithTickersOpener([&](const std::vector<CTickerID>& tickers, const BCFString& title) {
        // Title and first ticker are joined into one string, so a single comparison covers both
        // arguments.
        calls.push_back(title.ToUTF8() + ":" + tickers.at(0).GetTicker().ToUTF8());
        return true;
    });
    EXPECT_TRUE(OpenPortfolioWithTickers({ticker}, BCFString("Hits")));
    EXPECT_EQ(calls, (std::vector<std::string>{"Hits:IBM"}));
}

} // namespace
} // namespace vexil::test
