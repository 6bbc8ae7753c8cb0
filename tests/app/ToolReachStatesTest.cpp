// The states the quote tools' and the portfolio's windows are put in before their
// senders are used: in one of them each command below has a sender that delivers it
// once to a handler that takes it. These are commands that want a selection, an edit
// to take back or a ticked box, so a window as it opens sends none of them.
#include "app/ApplicationParts.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ReachStates.h"
#include "tests/app/SenderSweep.h"
#include "tests/app/WindowCatalogue.h"
#include "ui/NavDialogScript.h"

#include <QCoreApplication>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace vexil::test {
namespace {

std::string CodeName(OSType code)
{
    return {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
}

struct ToolWindowCase
{
    // The window's name in the catalogue and in the reach tests.
    const char* name;
    // The commands that want a state.
    std::vector<const char*> codes;
};

// The windows the reach test still counts by what their senders say, and the codes
// that work there only in a state; the reach test uses the others in their states.
const ToolWindowCase kCases[] = {
    {"portfolio",
     {"CpyH", "CpyT", "QutT", "RmRs", "ShCh", "ShQF", "TrdD", "clea", "copy", "cut ", "past", "redo", "undo"}},
    {"import-document", {"AdjF", "SkLi", "redo", "undo"}},
    {"mappings", {"DupF", "redo", "undo"}},
};

class ToolReachStatesTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        RegisterApplicationParts();
        StartUpAndCloseEverything();
    }

    void TearDown() override
    {
        CloseEveryCatalogueWindow(*mApp);
        AppTest::TearDown();
    }

    // The window opened afresh as its catalogue entry opens it, in front.
    QWidget* Open(const char* name)
    {
        CloseEveryCatalogueWindow(*mApp);
        for (const CatalogueEntry& entry : GetWindowCatalogue())
            if (std::strcmp(entry.name, name) == 0)
                return entry.open();
        return nullptr;
    }

    // File dialogs and save questions show nothing and wait here.
    NavDialogScript mNavScript;
};

// Each command has a state of its window in which a sender delivers it once to a
// handler that takes it; each state can be made on the window as it opens.
TEST_F(ToolReachStatesTest, EachCommandWorksFromASenderInOneOfItsWindowsStates)
{
    SenderSweep sweep(mAlerts, [this] { return int(TakeSteps().size()); });
    for (const ToolWindowCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        std::set<OSType> table;
        for (const char* code : c.codes)
            table.insert(OSType(uint8_t(code[0])) << 24 | OSType(uint8_t(code[1])) << 16 | OSType(uint8_t(code[2])) << 8 |
                         OSType(uint8_t(code[3])));
        const std::vector<ReachState> states = ToolReachStates(c.name);
        EXPECT_FALSE(states.empty());
        std::set<OSType> working;
        for (const ReachState& state : states)
        {
            SCOPED_TRACE(state.name);
            bool prepared = true;
            const std::set<OSType> codes = sweep.WorkingCodes(
                [&]() -> QWidget* {
                    QWidget* window = Open(c.name);
                    BWindowController* controller =
                        window == nullptr ? nullptr : BWindowController::FindWindowController(window);
                    if (controller == nullptr || !state.prepare(*controller))
                    {
                        prepared = false;
                        return nullptr;
                    }
                    QCoreApplication::processEvents();
                    return controller->GetWindowRef();
                },
                table);
            EXPECT_TRUE(prepared);
            working.insert(codes.begin(), codes.end());
        }
        for (const OSType code : table)
            EXPECT_TRUE(working.count(code) != 0) << c.name << ": '" << CodeName(code) << "' has no working sender";
    }
}

} // namespace
} // namespace vexil::test
