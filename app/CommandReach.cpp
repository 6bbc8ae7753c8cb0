#include "app/CommandReach.h"

#include <array>

namespace vexil {

namespace {

// The kinds of the windows whose codes are named here.
constexpr OSType kChart = FourCharCode("ChWn");
constexpr OSType kPortfolio = FourCharCode("Port");
constexpr OSType kScan = FourCharCode("DBSc");
constexpr OSType kSystemTest = FourCharCode("STSp");
// The file browser and the chart inspector.
constexpr OSType kFileBrowser = FourCharCode("FilB");
constexpr OSType kInspector = FourCharCode("CIns");

constexpr std::array kSentIndirectly = {
    CommandReason{FourCharCode("Upgr"), "the welcome window's Upgrade button"},
    CommandReason{FourCharCode("SFlN"), "posted by the application when the welcome or upgrade window ends"},
    CommandReason{FourCharCode("DDab"), "the download task's timer, before an automated session"},
    CommandReason{FourCharCode("TRSY"), "a tool-window kind of the command table for which no window is made"},
    CommandReason{FourCharCode("UTID"), "a tool-window kind of the command table for which no window is made"},
    CommandReason{FourCharCode("MvDW"), "the framework's own: the front window back on the main screen"},
    // The chart window's.
    CommandReason{FourCharCode("AplS"), "the chart inspector's settings menu, for the front chart", kChart},
    CommandReason{FourCharCode("DefS"), "the chart inspector's settings menu, for the front chart", kChart},
    CommandReason{FourCharCode("RmSt"), "the chart inspector's settings menu, for the front chart", kChart},
    CommandReason{FourCharCode("ScSt"), "the chart inspector's settings menu, for the front chart", kChart},
    CommandReason{FourCharCode("TgSh"), "the chart inspector's settings menu, for the front chart", kChart},
    CommandReason{FourCharCode("STLH"), "the chart inspector's Snap Anchor Points menu, for a selected trend line",
                  kChart},
    CommandReason{FourCharCode("STLL"), "the chart inspector's Snap Anchor Points menu, for a selected trend line",
                  kChart},
    CommandReason{FourCharCode("STLC"), "the chart inspector's Snap Anchor Points menu, for a selected trend line",
                  kChart},
    CommandReason{FourCharCode("DlCh"), "the chart inspector's toolbar, for the front chart", kChart},
    CommandReason{FourCharCode("ShGF"), "the chart inspector's toolbar, for the front chart", kChart},
    CommandReason{FourCharCode("LSCy"), "the tool control's line-study menu, popped up by a second press", kChart},
    CommandReason{FourCharCode("LSFb"), "the tool control's line-study menu, popped up by a second press", kChart},
    CommandReason{FourCharCode("LSHo"), "the tool control's line-study menu, popped up by a second press", kChart},
    CommandReason{FourCharCode("LSLR"), "the tool control's line-study menu, popped up by a second press", kChart},
    CommandReason{FourCharCode("LSTL"), "the tool control's line-study menu, popped up by a second press", kChart},
    CommandReason{FourCharCode("LSVt"), "the tool control's line-study menu, popped up by a second press", kChart},
    CommandReason{FourCharCode("FBFi"), "the templates menu, one item per saved template (none at first)", kChart},
    CommandReason{FourCharCode("NvSP"), "the navigator's Portfolio menu, built from saved portfolios (none at first)",
                  kChart},
    // The database scan window's: its main button sends Run Scan, Cancel or Show Hits
    // as the scan stands, and Clear shows once a scan has finished.
    CommandReason{FourCharCode("CncR"), "the main button while a scan runs", kScan},
    CommandReason{FourCharCode("ShwH"), "the main button once a scan has finished", kScan},
    CommandReason{FourCharCode("ClrR"), "the Clear button, shown once a scan has finished", kScan},
    // The system-test window's: buttons of panes its tab control shows, which the
    // reach test's sweep does not choose.
    CommandReason{FourCharCode("BaTk"), "the ticker pane's Choose button, on its tab", kSystemTest},
    CommandReason{FourCharCode("RmSy"), "the systems pane's Remove button, on its tab", kSystemTest},
    CommandReason{FourCharCode("SysI"), "the pop-up of the Add System button, in a Batch Systems test's scope",
                  kSystemTest},
    CommandReason{FourCharCode("SysF"), "the pop-up of the Add Folder button, in a Batch Systems test's scope",
                  kSystemTest},
    // The portfolio window's.
    CommandReason{FourCharCode("FBFi"), "the views menu, one item per saved view (none at first)", kPortfolio},
    // The file browser's: the second mode of each database-choice group is set by the
    // group's value, not sent as a command; the first is also a toolbar item's.
    CommandReason{FourCharCode("FBtM"), "the Charts database-choice group, by its value", kFileBrowser},
    CommandReason{FourCharCode("FBvM"), "the Portfolios database-choice group, by its value", kFileBrowser},
    CommandReason{FourCharCode("FBTM"), "the Tests database-choice group, by its value", kFileBrowser},
    // The chart inspector's.
    CommandReason{FourCharCode("ShGF"), "the Show Source item, shown while a custom indicator is selected",
                  kInspector},
    CommandReason{FourCharCode("AplS"), "the Settings item's menu, made once a chart item is selected", kInspector},
    CommandReason{FourCharCode("DefS"), "the Settings item's menu, made once a chart item is selected", kInspector},
    CommandReason{FourCharCode("RmSt"), "the Settings item's menu, made once a chart item is selected", kInspector},
    CommandReason{FourCharCode("ScSt"), "the Settings item's menu, made once a chart item is selected", kInspector},
    CommandReason{FourCharCode("TgSh"), "the Settings item's menu, made once a chart item is selected", kInspector},
    CommandReason{FourCharCode("STLH"), "the Snap Anchor Points item's menu, shown while a trend line is selected",
                  kInspector},
    CommandReason{FourCharCode("STLL"), "the Snap Anchor Points item's menu, shown while a trend line is selected",
                  kInspector},
    CommandReason{FourCharCode("STLC"), "the Snap Anchor Points item's menu, shown while a trend line is selected",
                  kInspector},
    // The import document window's.
    CommandReason{FourCharCode("CnIm"),
                  "the Start Import item once the file is queued, and a second item while it waits for its release",
                  FourCharCode("UTID")},
};

// Empty while every code has its sender.
constexpr std::array<CommandReason, 0> kAwaitingSenders{};

} // namespace

std::span<const CommandReason> GetCommandsSentIndirectly()
{
    return kSentIndirectly;
}

std::span<const CommandReason> GetCommandsAwaitingSenders()
{
    return kAwaitingSenders;
}

} // namespace vexil
