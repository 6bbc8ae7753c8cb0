#pragma once
// The per-window table of a file-database editor and the failure rules its undo
// actions share. The holidays and mappings databases number their errors alike
// from a base (see NamedListsDB), so one rule set in offsets serves both; what
// differs between the windows (codes, names, titles, question texts) is data.

#include "containers/BVector.h"
#include "foundation/AlertSeam.h"
#include "foundation/BCFString.h"
#include "foundation/BCFStringMut.h"
#include "foundation/BException.h"
#include "foundation/CommonStrings.h"
#include "foundation/LineEnds.h"
#include "quotes/FileDBEditorHost.h"
#include "quotes/NamedListsDB.h"

#include <cstdint>
#include <initializer_list>

namespace vexil {

// The sheet code of an action's error sheet; its answers do nothing.
inline constexpr int32_t kActionErrorSheetCode = 673699;
// An action made with an empty dropped text, and a paste without clipboard text.
inline constexpr int32_t kEmptyDroppedText = 59975;
inline constexpr int32_t kNoClipboardText = 49975;
// Item offsets from a database's code base (after the file offsets of NamedListsDB).
inline constexpr int32_t kNamedListItemInvalid1 = 14;
inline constexpr int32_t kNamedListItemInvalid2 = 15;
inline constexpr int32_t kNamedListItemInvalid3 = 16;

// Which of the window's three error titles an action failure shows.
enum class FailureContext : int32_t { Edit = 0, Add = 1, Remove = 2 };

struct FileDBEditorTable
{
    const char* stringTable;      // the window's own string table
    int32_t codeBase;             // the database's first error code
    int32_t editAbandonCode;      // EndEditing met a pending sheet
    int32_t noSingleFileCode;     // Duplicate without exactly one selected file
    const char* addItemName;      // undo names of the item actions
    const char* removeItemsName;
    const char* editItemName;
    const char* itemExistsPrefix; // the replace question of an edit, before the item's key
    int32_t contexts[3];          // error-title ids by FailureContext
    const char* contextTitles[3]; // their English texts in the window's table
    const char* showWindowItem;   // the files menu's command item
    OSType showWindowCommand;
};

// A set of code offsets 0..31 as bits.
constexpr uint32_t Offsets(std::initializer_list<int32_t> offsets)
{
    uint32_t bits = 0;
    for (int32_t offset : offsets)
        bits |= 1u << offset;
    return bits;
}

// How an action answers a failure: offsets that pass silently, offsets that beep,
// and the error sheet for every other code.
struct FailureRule
{
    uint32_t silent = 0;
    uint32_t beep = 0;
    FailureContext context = FailureContext::Edit;
};

// Reports error under rule (nothing, a beep or the error sheet); the caller rethrows.
template <class Item>
void ReportFailure(FileDBEditorHost<Item>& host, const FileDBEditorTable& table, const BException& error,
                   const FailureRule& rule)
{
    const int64_t offset = int64_t(error.GetCode()) - table.codeBase;
    const uint32_t bit = offset >= 0 && offset < 32 ? 1u << offset : 0;
    if (rule.silent & bit)
        return;
    if (rule.beep & bit)
    {
        Beep();
        return;
    }
    host.ShowError(error, table.contexts[int32_t(rule.context)], kActionErrorSheetCode);
}

// The text of a table string, by its English key.
inline BCFString TableString(const FileDBEditorTable& table, const char* key)
{
    return LocalizedString(table.stringTable, key);
}

// Each item's GetText, one line each, none after the last (clipboard text).
template <class Item>
BCFString JoinItemTexts(const BVector<Item>& items)
{
    BCFStringMut text;
    for (int32_t i = 0; i < items.GetCount(); ++i)
    {
        if (i > 0)
            text.AppendChar(kLineEnd);
        text.Append(items[i].GetText());
    }
    return text;
}

// Names joined the same way (the drag form of the file list).
BCFString JoinFileNames(const BVector<BCFStringMut>& names);

} // namespace vexil
