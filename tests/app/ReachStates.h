#pragma once
// States a window is put in before its senders are used, as a user puts it there: a
// row selected, an edit made, a job queued. Many commands are sent only in such a
// state (Copy wants a selection, Undo an earlier edit), and a sender counts only
// where using it delivers its command to a handler that takes it.
#include "quotes/CTickerID.h"
#include "ui/BWindowController.h"

#include <functional>
#include <string_view>
#include <vector>

namespace vexil::test {

struct ReachState
{
    // For the reader of a failure: "a row selected", "after an edit".
    const char* name;
    // Acts on the freshly opened window as a user would; false when it could not.
    std::function<bool(BWindowController&)> prepare;
};

// The states of the quote tools' and the portfolio's windows, by the window's name in
// the reach tests ("portfolio", "vadovururoze", "import-queue", "import-document",
// "import-settings", "mappings", "holidays", "quote-editor"); none for the others.
std::vector<ReachState> ToolReachStates(std::string_view window);

// The states of the other windows of the reach tests ("chart", "chart-inspector",
// "file-browser", "function-library", "create-quote-file", "scan", "system-test",
// "system-test-results"), with the security the test knows where they need one;
// none for the others.
std::vector<ReachState> WindowReachStates(std::string_view window, const CTickerID& ticker);

} // namespace vexil::test
