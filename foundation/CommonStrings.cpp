/*
 * Finds the shared words and phrases by number or by English text. GetCommonString searches a
 * constant table held in id order and passes the English key it finds to LocalizedString, which
 * makes the string. The table is compile-time data that nothing here changes, so the lookups need
 * no set-up and no order of calls.
 */
#include "foundation/CommonStrings.h"

#include <algorithm>
#include <iterator>

namespace {

// Pairs an id with the English text that is its lookup key. Spaces inside a key count: 300001
// starts with one because GetFileNameMessage puts it straight after a file name.
struct CommonStringEntry
{
    int32_t id;
    const char* key;
};

// Sorted by id.
constexpr CommonStringEntry kCommonStrings[] = {
    {110001, "Untitled"}, {110002, "Copy"}, {110003, "Undo"}, {110004, "Redo"},
    {110005, "Add File"}, {110006, "Remove File(s)"}, {110007, "Rename File"}, {110008, "Duplicate File"},
    {110009, "Cut"}, {110010, "Paste"}, {110011, "Make Default"}, {110012, "None"},
    {110013, "Custom"}, {110014, "Line"}, {110015, "Lines"}, {110016, "Typing"},
    {110017, "All"}, {110018, "Add Row"}, {110019, "Add Rows"}, {110020, "Remove Row(s)"},
    {110021, "Edit Data"}, {110022, "record"}, {110023, "records"}, {110024, "Add"},
    {110025, "Add Column"}, {110026, "Remove Column"}, {110027, "Edit Column"}, {110028, "Replace"},
    {110029, "Drag"}, {110030, "New"}, {110031, "Duplicate"}, {110032, "Delete"},
    {110033, "Default"}, {110034, "Set Default"}, {110035, "Import"}, {110036, "Show Details"},
    {110037, "Log File"}, {110038, "Loading..."}, {110039, "Create"}, {110040, "Data"},
    {110041, "Edit"}, {110042, "Formatting"}, {110043, "Format"}, {110044, "New Folder"},
    {110045, "Move"}, {110046, "Rename"}, {110047, "Open"}, {110048, "General"},
    {110049, "Dates"}, {110050, "Numbers"}, {110051, "Decimals"}, {110052, "Locate"},
    {110053, "Continue"}, {110054, "Upgrade"}, {110055, "Close"}, {110056, "Quit"},
    {110057, "New Item"}, {110058, "Rebuild"}, {110059, "Hilite"}, {110060, "Tools"},
    {110061, "Settings"}, {110062, "Save"}, {110063, "OK"}, {110064, "Cancel"},
    {110065, "error"}, {110066, "errors"}, {110067, "Show"}, {110068, "Print"},
    {200001, "Editing File Names"}, {200002, "Delete Items"}, {200003, "Delete Files"},
    {200004, "Delete the selected file(s)?"}, {200005, "Delete the selected item(s)?"},
    {200006, "Remove Items"}, {200007, "Move Items"}, {200008, "Rename Item"},
    {200009, "Factory Default"}, {200010, "Factory Defaults"},
    {300001, " already exists.  Replace it?"}, {300002, "Save Window As Default"},
    {300003, "Save Window Size As Default"},
};

} // namespace

BCFString GetCommonString(int32_t id)
{
    const auto* end = std::end(kCommonStrings);
    // The binary search relies on ascending ids, so a new row goes in its sorted place; a row out
    // of order could make ids that are present come back empty.
    const auto* it = std::lower_bound(std::begin(kCommonStrings), end, id,
                                      [](const CommonStringEntry& e, int32_t v) { return e.id < v; });
    // The search stops at the first id not below the one asked for, so a gap must be told from a
    // match: 110069 stops at the row of 200001, and 300004 at the end.
    if (it == end || it->id != id)
        return BCFString();
    return LocalizedString(vexil::kCommonStringsTable, it->key);
}

// A null key is read as empty text.
BCFString LocalizedString(const char* /*table*/, const char* englishKey)
{
    // Only the English tables ship, and an English entry is its own key, so the
    // key is the text in every table.
    return BCFString::FromUTF8(englishKey ? englishKey : "");
}
