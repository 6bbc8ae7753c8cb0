/*
 * Holds two constant tables of command codes, one for codes that are sent by some indirect route
 * and one for codes still without a sender, and hands each out as a read-only span. A row pairs a
 * code with the reason in words; where a window is involved it can add the window's kind, the
 * state needed first and the text of the item that sends it. The tables are built at compile time
 * and never change, so the spans stay valid for the whole run and can be read without any set-up.
 */
#include "app/CommandReach.h"

#include <array>

namespace vexil {

namespace {

// The kinds of the windows whose codes are named here.
constexpr OSType kChart = FourCharCode("ChWn");
// Both rows of this kind pass nullptr for the state, as no condition is named for them.
constexpr OSType kPortfolio = FourCharCode("Port");
// The file browser.
constexpr OSType kFileBrowser = FourCharCode("FilB");
// The seven rows of this kind differ in their code alone.
constexpr OSType kMappings = FourCharCode("MAPS");

// The array's type and length are deduced from the rows, so a row can be added without changing a
// count, but each must spell out CommandReason for the deduction to work. Rows that stop after the
// reason leave the later fields at their defaults. A kind of 0 names no window kind even where a
// state is given, as in the 'Upgr' row. Case counts in the codes: 'FBtM' is the Templates button
// and 'FBTM' the Tests button. The quote marks inside the last text are part of it, and the
// submenu rows have none.
constexpr std::array kSentIndirectly = {
    CommandReason{FourCharCode("Upgr"), "the welcome window's Upgrade button", 0, "the welcome window open",
                  "\"Upgrade Classic Data...\""},
    CommandReason{FourCharCode("SFlN"), "posted by the application when the welcome or upgrade window ends"},
    CommandReason{FourCharCode("DDab"), "the download task's timer, before an automated session"},
    CommandReason{FourCharCode("TRSY"), "a tool-window kind of the command table for which no window is made"},
    CommandReason{FourCharCode("UTID"), "a tool-window kind of the command table for which no window is made"},
    CommandReason{FourCharCode("MvDW"), "the framework's own: the front window back on the main screen"},
    // The chart window's.
    CommandReason{FourCharCode("AplS"), "the chart inspector's settings menu, for the front chart", kChart,
                  "an item selected, the inspector open", "\"  Factory Defaults\""},
    CommandReason{FourCharCode("DefS"), "the chart inspector's settings menu, for the front chart", kChart,
                  "an item selected, the inspector open", "\"Default Settings for a New"},
    CommandReason{FourCharCode("RmSt"), "the chart inspector's settings menu, for the front chart", kChart,
                  "an item selected, its settings saved, the inspector open", "\"Delete a Saved Settings > Reach\""},
    CommandReason{FourCharCode("ScSt"), "the chart inspector's settings menu, for the front chart", kChart,
                  "an item selected, the inspector open", "\"Save Current Settings...\""},
    CommandReason{FourCharCode("TgSh"), "the chart inspector's settings menu, for the front chart", kChart,
                  "an item selected, the inspector open", "\"Show Inspector Window After Adding a New"},
    CommandReason{FourCharCode("STLH"), "the chart inspector's Snap Anchor Points menu, for a selected trend line",
                  kChart, "a trend line drawn, the inspector open", "\"High\""},
    CommandReason{FourCharCode("STLL"), "the chart inspector's Snap Anchor Points menu, for a selected trend line",
                  kChart, "a trend line drawn, the inspector open", "\"Low\""},
    CommandReason{FourCharCode("STLC"), "the chart inspector's Snap Anchor Points menu, for a selected trend line",
                  kChart, "a trend line drawn, the inspector open", "\"Close\""},
    CommandReason{FourCharCode("DlCh"), "the chart inspector's toolbar, for the front chart", kChart,
                  "an item selected, the inspector open", "\"Delete\""},
    CommandReason{FourCharCode("ShGF"), "the chart inspector's toolbar, for the front chart", kChart,
                  "a custom indicator added, the inspector open", "\"Show Source\""},
    CommandReason{FourCharCode("LSCy"), "the tool control's line-study menu, popped up by a second press", kChart,
                  "the line-study tool chosen", "\"Cycle Lines\""},
    CommandReason{FourCharCode("LSFb"), "the tool control's line-study menu, popped up by a second press", kChart,
                  "the line-study tool chosen", "\"Fibonacci Retracements\""},
    CommandReason{FourCharCode("LSHo"), "the tool control's line-study menu, popped up by a second press", kChart,
                  "the line-study tool chosen", "\"Horizontal Line\""},
    CommandReason{FourCharCode("LSLR"), "the tool control's line-study menu, popped up by a second press", kChart,
                  "the line-study tool chosen", "\"Linear Regression\""},
    CommandReason{FourCharCode("LSTL"), "the tool control's line-study menu, popped up by a second press", kChart,
                  "the line-study tool chosen", "\"Trendline\""},
    CommandReason{FourCharCode("LSVt"), "the tool control's line-study menu, popped up by a second press", kChart,
                  "the line-study tool chosen", "\"Vertical Line\""},
    // The portfolio window's.
    // A sender ending in " > " names an item that holds a submenu: the item itself
    // sends nothing, its submenu's items send their own codes.
    CommandReason{FourCharCode("EdtC"), "the Edit Column item holds a submenu of the columns, whose items edit one",
                  kPortfolio, nullptr, "Edit Column > "},
    CommandReason{FourCharCode("RemC"), "the Remove Column item holds a submenu of the columns, whose items remove one",
                  kPortfolio, nullptr, "Remove Column > "},
    // The file browser's: the second mode of each database-choice group is sent by the
    // group's radio button, which the sweep leaves alone as a value; the first is also
    // a toolbar item's.
    CommandReason{FourCharCode("FBtM"), "the Charts database-choice group's Templates button", kFileBrowser,
                  nullptr, "\"Templates\""},
    CommandReason{FourCharCode("FBvM"), "the Portfolios database-choice group's Views button", kFileBrowser,
                  "the portfolios database shown", "\"Views\""},
    CommandReason{FourCharCode("FBTM"), "the Tests database-choice group's Tests button", kFileBrowser,
                  "the trading systems database shown", "\"Tests\""},
    // The mappings window's: the type cell of the selected mapping pops up the types.
    CommandReason{FourCharCode("MTy1"), "the type cell's pop-up", kMappings, nullptr, "\"Type\" cell's pop-up"},
    CommandReason{FourCharCode("MTy2"), "the type cell's pop-up", kMappings, nullptr, "\"Type\" cell's pop-up"},
    CommandReason{FourCharCode("MTy3"), "the type cell's pop-up", kMappings, nullptr, "\"Type\" cell's pop-up"},
    CommandReason{FourCharCode("MTy4"), "the type cell's pop-up", kMappings, nullptr, "\"Type\" cell's pop-up"},
    CommandReason{FourCharCode("MTy5"), "the type cell's pop-up", kMappings, nullptr, "\"Type\" cell's pop-up"},
    CommandReason{FourCharCode("MTy6"), "the type cell's pop-up", kMappings, nullptr, "\"Type\" cell's pop-up"},
    CommandReason{FourCharCode("MTy7"), "the type cell's pop-up", kMappings, nullptr, "\"Type\" cell's pop-up"},
};

// Empty while every code has its sender.
constexpr std::array<CommandReason, 0> kAwaitingSenders{};

} // namespace

// Gives the whole table in its written order, grouped by window; a caller looking for one code has
// to search through it, as the rows are not sorted by code.
std::span<const CommandReason> GetCommandsSentIndirectly()
{
    // The array converts to a span over itself, with nothing copied; this is sound only because
    // the array is static and outlives the call.
    return kSentIndirectly;
}

// An empty span is a normal answer here, so a caller's loop simply runs zero times.
std::span<const CommandReason> GetCommandsAwaitingSenders()
{
    // The element type and the 0 are written out at the table because an empty list gives the
    // compiler nothing to deduce from; the first row added means changing that 0 as well.
    return kAwaitingSenders;
}

} // namespace vexil
