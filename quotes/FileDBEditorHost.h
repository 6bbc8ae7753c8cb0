#pragma once
// What the undo actions of a file-database editor (the holidays, mappings and
// import settings windows) need of their window: the file list on the left, the
// item list of the one shown file on the right, focus, selection, in-place
// editing, the clipboard text of the selection and the window's sheets. The
// windows implement it; tests implement it with plain vectors.

#include "containers/BVector.h"
#include "foundation/BCFString.h"
#include "foundation/BCFStringMut.h"

#include <cstdint>

class BException;

namespace vexil {

template <class Item>
class FileDBEditorHost
{
public:
    virtual ~FileDBEditorHost() = default;

    // Ends an in-place edit in whichever list edits (the file list first), dropping
    // the typed text when discard is set, else committing it. Throws the window's
    // edit-abandon code when a sheet of the window is pending afterwards.
    virtual void EndEditing(bool discard) = 0;
    virtual void FocusFileList() = 0;
    virtual void FocusItemList() = 0;

    // The selected file names in the order the list shows them.
    virtual BVector<BCFStringMut> GetSelectedFileNames() = 0;
    // Whether the file list holds a file of that name, ignoring case.
    virtual bool FileListHas(const BCFString& name) = 0;
    // The selection becomes the files found of these names (ignoring case).
    virtual void SelectFiles(const BVector<BCFStringMut>& names, bool reveal) = 0;
    // Selects the file and starts editing its name.
    virtual void StartEditingFile(const BCFString& name) = 0;
    // Selects the file (revealed) and rebuilds the item list, so a change happens in view.
    virtual void ShowFile(const BCFString& name) = 0;

    // The selected items in the order the list shows them.
    virtual BVector<Item> GetSelectedItems() = 0;
    // The selection becomes the rows equal to these items; none found leaves it.
    virtual void SelectItems(const BVector<Item>& items, bool reveal) = 0;
    // Selects the item and starts editing its first column.
    virtual void StartEditingItem(const Item& item) = 0;
    // When the item list has the focus and a selection, puts the selection's text on
    // the clipboard and answers it; else answers an empty text.
    virtual BCFString CopySelectedItems() = 0;

    // Between HoldRebuilds(true) and (false), nested, the window only notes database
    // changes and rebuilds its lists once at the end: a paste of thousands of items
    // is announced item by item.
    virtual void HoldRebuilds(bool /*hold*/) {}

    // The error sheet of a failed action: title by context (the window's edit, add
    // and remove titles), the exception's message, OK only.
    virtual void ShowError(const BException& error, int32_t context, int32_t sheetCode) = 0;
    // An edit met another item of the new key: the window keeps both and asks with
    // OK and Cancel under the database's item-exists code.
    virtual void AskReplaceItem(const Item& from, const Item& to, const BCFString& title,
                                const BCFString& message) = 0;
    // A rename met another file of the new name: as AskReplaceItem, under the
    // database's name-exists code.
    virtual void AskReplaceFile(const BCFString& from, const BCFString& to, const BCFString& title,
                                const BCFString& message) = 0;
};

} // namespace vexil
