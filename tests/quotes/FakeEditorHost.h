/*
 * Stands in for the editor window that the file and item actions drive, so a test can run an
 * action and then read what it asked of the window. The overrides keep selections, edit state,
 * errors and questions in public fields, which tests also set beforehand. Kind supplies the item
 * type, the file names and the abandon code, so the same template serves each editor kind.
 */
#pragma once
// A file-database editor window without Qt: selections as vectors, an edit flag,
// a pending-sheet flag, and records of the sheets and questions it was asked for.
// The file list is the database's, as a window's is after the broadcast.

#include "foundation/BException.h"
#include "foundation/Scrap.h"
#include "quotes/FileDBEditorHost.h"
#include "quotes/FileDBEditorKind.h"

#include <vector>

namespace vexil::test {

template <class Kind>
class FakeEditorHost : public FileDBEditorHost<typename Kind::Item>
{
public:
    using Item = typename Kind::Item;

    // The edit is closed before sheetPending is looked at, so even when this throws, editing is
    // false and editDiscarded holds the argument. With no edit open, editDiscarded keeps its old
    // value.
    void EndEditing(bool discard) override
    {
        if (editing)
        {
            editing = false;
            editDiscarded = discard;
        }
        if (sheetPending)
            BException::Throw(Kind::Table().editAbandonCode);
    }
    void FocusFileList() override { fileListFocused = true; }
    void FocusItemList() override { fileListFocused = false; }
    BVector<BCFStringMut> GetSelectedFileNames() override { return selectedFiles; }
    // Asks the database on each call and keeps no list of its own, so a file that an action has
    // just added or removed is seen at once.
    bool FileListHas(const BCFString& name) override
    {
        BVector<BCFStringMut> names;
        Kind::GetFileNames(names);
        for (const BCFStringMut& n : names)
            if (n.IsEqual(name, false))
                return true;
        return false;
    }
    void SelectFiles(const BVector<BCFStringMut>& names, bool) override { selectedFiles = names; }
    // The edit stays open until EndEditing runs or the test clears the flag by hand.
    void StartEditingFile(const BCFString& name) override
    {
        selectedFiles = BVector<BCFStringMut>({BCFStringMut(name)}, 1);
        editing = true;
    }
    void ShowFile(const BCFString& name) override { selectedFiles = BVector<BCFStringMut>({BCFStringMut(name)}, 1); }
    BVector<Item> GetSelectedItems() override { return selectedItems; }
    // An empty list leaves the old selection in place, so a test that needs no selection must
    // empty selectedItems itself.
    void SelectItems(const BVector<Item>& items, bool) override
    {
        if (!items.empty())
            selectedItems = items;
    }
    void StartEditingItem(const Item& item) override
    {
        selectedItems = BVector<Item>({item}, 1);
        editing = true;
    }
    // With the focus in the file list, or with no items selected, the scrap keeps its text and the
    // caller gets an empty string.
    BCFString CopySelectedItems() override
    {
        if (fileListFocused || selectedItems.empty())
            return BCFString();
        const BCFString text = JoinItemTexts(selectedItems);
        PutScrapText(text);
        return text;
    }
    void ShowError(const BException& error, int32_t context, int32_t) override
    {
        errors.push_back({error.GetCode(), context});
    }
    // Only records the question. The test plays the OK button by adding the action again with the
    // recorded pair and replacing allowed.
    void AskReplaceItem(const Item& from, const Item& to, const BCFString&, const BCFString& message) override
    {
        replaceFrom = from;
        replaceTo = to;
        questions.push_back(message);
    }
    void AskReplaceFile(const BCFString& from, const BCFString& to, const BCFString&,
                        const BCFString& message) override
    {
        renameFrom = from;
        renameTo = to;
        questions.push_back(message);
    }

    struct Shown
    {
        int32_t code;
        int32_t context;
    };
    BVector<BCFStringMut> selectedFiles{1};
    BVector<Item> selectedItems{1};
    bool editing = false;
    bool editDiscarded = false;
    bool sheetPending = false;
    bool fileListFocused = false;
    std::vector<Shown> errors;
    std::vector<BCFString> questions;
    Item replaceFrom, replaceTo;
    BCFStringMut renameFrom, renameTo;
};

} // namespace vexil::test
