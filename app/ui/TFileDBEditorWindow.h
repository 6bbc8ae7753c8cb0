#pragma once
// The typed part of a file-database editor window: the item list of the shown
// file, the window interface the shared undo actions work through, the actions
// made for the commands, and drags of item and file texts. Kind is the editor's
// kind (HolidayEditorKind, MappingEditorKind); the window of one kind adds its
// columns, cell texts and edit rules. Main thread only.

#include "app/ui/CFileDBEditorWindow.h"
#include "foundation/Scrap.h"
#include "quotes/FileDBFileActions.h"
#include "ui/BWindow.h"
#include "ui/DragFlavors.h"

#include <QRect>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

template <class Kind>
class TFileDBEditorWindow : public CFileDBEditorWindow, public vexil::FileDBEditorHost<typename Kind::Item>
{
public:
    using Item = typename Kind::Item;
    using KindType = Kind;
    using CFileDBEditorWindow::CFileDBEditorWindow;

    // The open window of Window's kind brought to the front, else a new one.
    template <class Window>
    static Window* ShowOrCreate(OSType kind)
    {
        if (auto* open = static_cast<Window*>(FindWindowControllerOfKind(kind)))
        {
            BWindow(open->GetWindowRef()).Select();
            return open;
        }
        return new Window();
    }

    // The item list compares rows through the window directly: a sort of thousands
    // of rows would otherwise send an event per comparison.
    class ItemBrowser : public TBrowser<Item>
    {
    public:
        explicit ItemBrowser(TFileDBEditorWindow* owner) : mOwner(owner) {}
        bool ItemCompareImp(DataBrowserItemID a, DataBrowserItemID b, DataBrowserPropertyID column) override
        {
            return mOwner->ItemLess(a, b, column);
        }
        // The window acts on the selection as a whole, never on single rows added,
        // removed, selected or deselected: those are not sent, as a paste of thousands
        // of rows would send an event per row and per step.
        void ItemNotification(DataBrowserItemID item, uint32_t notification) override
        {
            switch (notification)
            {
            case kDataBrowserItemAdded:
            case kDataBrowserItemRemoved:
            case kDataBrowserItemSelected:
            case kDataBrowserItemDeselected:
                return;
            default:
                TBrowser<Item>::ItemNotification(item, notification);
            }
        }

    private:
        TFileDBEditorWindow* mOwner;
    };

    BBrowser& GetItemList() override { return mItemList; }
    TBrowser<Item>& GetItems() { return mItemList; }
    const Item& GetReplaceFrom() const { return mReplaceFrom; }
    const Item& GetReplaceTo() const { return mReplaceTo; }

    // The shown file's items again: the selection stays when the same file is shown.
    void RebuildItemList() override
    {
        EndEditingLists(false);
        ++mItemRebuildCount;
        const BVector<BCFStringMut> files = SelectedFileNames();
        BCFStringMut name;
        bool sameFile = false;
        TBrowserState<Item> state;
        if (files.GetCount() == 1)
        {
            name = files[0];
            sameFile = name.IsEqual(mShownFile, false);
            if (sameFile)
                state = mItemList.GetSelectionState();
            else
                mShownFile = name;
        }
        mItemList.RemoveAndDeleteItems(0, nullptr);
        if (name.GetLength() > 0)
        {
            auto items = Kind::GetItemsOf(name);
            std::vector<std::unique_ptr<Item>> records;
            for (const Item& item : items)
                records.push_back(std::make_unique<Item>(item));
            mItemList.AddRecords(std::move(records));
        }
        if (sameFile && mItemList.GetItemCount() > 0)
        {
            SelectItems(state.records, false);
            mItemList.SetScrollPosition(std::min<uint32_t>(state.top, uint32_t(std::max(0, mItemList.GetMaxScrollTop()))),
                                        state.left);
        }
    }

    // ---- The window interface of the actions
    void EndEditing(bool discard) override { EndEditingLists(discard); }
    void HoldRebuilds(bool hold) override { HoldListRebuilds(hold); }
    void FocusFileList() override { FocusList(true); }
    void FocusItemList() override { FocusList(false); }
    BVector<BCFStringMut> GetSelectedFileNames() override { return SelectedFileNames(); }
    bool FileListHas(const BCFString& name) override { return GetFileList().FindItem(BCFStringMut(name)) != 0; }
    void SelectFiles(const BVector<BCFStringMut>& names, bool reveal) override
    {
        GetFileList().SetSelectionFromItemsVector(names, reveal);
    }
    void StartEditingFile(const BCFString& name) override
    {
        GetFileList().FindAndStartEdit(BCFStringMut(name), kFileDBColumnA);
    }
    void ShowFile(const BCFString& name) override
    {
        GetFileList().FindAndSetSelection(BCFStringMut(name), true);
        RebuildItemList();
    }
    BVector<Item> GetSelectedItems() override { return mItemList.GetGUISortedSelectedItemsVector(); }
    // The rows equal to the items, found by bisection over the rows in item order
    // (a paste selects thousands); none found leaves the selection.
    void SelectItems(const BVector<Item>& items, bool reveal) override
    {
        std::vector<std::pair<const Item*, DataBrowserItemID>> rows;
        for (DataBrowserItemID id : mItemList.GetItems())
            if (const Item* record = mItemList.GetRecord(id))
                rows.emplace_back(record, id);
        auto less = [](const auto& a, const auto& b) { return *a.first < *b.first; };
        std::sort(rows.begin(), rows.end(), less);
        std::vector<DataBrowserItemID> ids;
        for (const Item& item : items)
        {
            const auto found = std::lower_bound(rows.begin(), rows.end(), std::make_pair(&item, DataBrowserItemID(0)),
                                                less);
            if (found != rows.end() && *found->first == item)
                ids.push_back(found->second);
        }
        if (!ids.empty())
            mItemList.SetSelectedItems(int32_t(ids.size()), ids.data(), false);
        if (reveal)
            mItemList.RevealSelection(true);
    }
    void StartEditingItem(const Item& item) override { mItemList.FindAndStartEdit(item, kFileDBColumnA); }
    BCFString CopySelectedItems() override
    {
        if (FileListHasFocus() || mItemList.GetSelectedCount() == 0)
            return BCFString();
        const BCFString text = vexil::JoinItemTexts(GetSelectedItems());
        PutScrapText(text);
        return text;
    }
    void ShowError(const BException& error, int32_t context, int32_t sheetCode) override
    {
        ShowActionError(error, context, sheetCode);
    }
    void AskReplaceItem(const Item& from, const Item& to, const BCFString& title,
                        const BCFString& message) override
    {
        mReplaceFrom = from;
        mReplaceTo = to;
        // A Tab that ended the edit must not start the next cell's edit behind the question.
        mItemList.SetBoolProperty(FourCharCode("IgTE"), true);
        ShowAlertSheet(title, message, mTable.codeBase + vexil::kNamedListItemExists, true);
    }
    void AskReplaceFile(const BCFString& from, const BCFString& to, const BCFString& title,
                        const BCFString& message) override
    {
        AskReplaceFileNamed(from, to, title, message);
    }

    // ---- Drags: the items' text out; text in, never from the window's own items
    OSStatus DoBrowserAddDragItem(ControlRef browser, DragRef drag, void*, uint32_t, bool* result) override
    {
        // The list asks once per dragged row; the text of the whole selection goes once.
        BDragRef dragRef(const_cast<QMimeData*>(drag));
        *result = true;
        if (dragRef.FindFlavor(kFlavorUnicodeText, 1))
            return 0;
        if (browser == mItemList.GetControlRef())
            AddItemDragFlavors(dragRef);
        else
        {
            const BCFString names = vexil::JoinFileNames(SelectedFileNames());
            dragRef.AddUnicodeTextFlavor(FileNameFlavor(), names, 1);
            dragRef.AddTextFlavors(1, names);
        }
        return 0;
    }
    void GetAcceptedDragFlavors(std::vector<OSType>& flavors) override
    {
        // Asked also when the window is made, before its list exists and with no drag
        // under way: only a drag from the list itself is refused here.
        const ControlRef source = BBrowser::GetDragSource();
        if (source != nullptr && source == mItemList.GetControlRef())
            return;
        flavors.push_back(kFlavorUnicodeText);
        flavors.push_back(kFlavorText);
    }
    void GetDragHiliteRect(Rect& rect) override
    {
        const QRect frame = mItemList.GetControlRef()->geometry();
        rect = Rect{int16_t(frame.top()), int16_t(frame.left()), int16_t(frame.bottom() + 1),
                    int16_t(frame.right() + 1)};
    }
    OSErr DoDragReceive(DragRef drag, uint32_t) override
    {
        constexpr OSErr kNotAccepted = -1857;
        if (BBrowser::GetDragSource() == mItemList.GetControlRef() || GetFileList().GetSelectedCount() != 1)
            return kNotAccepted;
        const BDragRef dragRef(drag);
        bool added = false;
        for (uint16_t index = 1; index <= dragRef.CountItems(); ++index)
        {
            const BCFString text = DroppedText(dragRef, dragRef.GetItemReference(index));
            if (text.GetLength() == 0)
                continue;
            Add(new vexil::PasteItemsAction<Kind>(this, mShownFile, &text));
            added = true;
        }
        return added ? 0 : kNotAccepted;
    }

protected:
    // The text a dropped item adds; the plain text by default.
    virtual BCFString DroppedText(const BDragRef& drag, DragItemRef item) { return drag.GetItemText(item); }
    // The text of the selected items; a window adds flavours of its own.
    virtual void AddItemDragFlavors(BDragRef& drag) { drag.AddTextFlavors(1, vexil::JoinItemTexts(GetSelectedItems())); }
    // The flavour of dragged file names ('HFNm', 'MFNm').
    virtual OSType FileNameFlavor() const = 0;

    void Add(BAction* action) { AddAction(action, false, false); }
    void GetFileNamesOf(BVector<BCFStringMut>& names) override { Kind::GetFileNames(names); }
    int32_t SelectedItemCount() override { return mItemList.GetSelectedCount(); }
    void AddFileAction(OSType command) override
    {
        if (command == FourCharCode("NewF"))
            Add(new vexil::AddNewFileAction<Kind>(this));
        else if (command == FourCharCode("Dupf"))
            Add(new vexil::DuplicateFileAction<Kind>(this));
        else if (command == FourCharCode("DelF"))
            Add(new vexil::RemoveSelectedFilesAction<Kind>(this));
    }
    void AddRenameFile(const BCFString& from, const BCFString& to, bool replace) override
    {
        Add(new vexil::RenameFileAction<Kind>(this, from, to, replace));
    }
    void AddItemAction(OSType command) override
    {
        if (command == FourCharCode("NewI"))
            Add(new vexil::AddNewItemAction<Kind>(this, mShownFile));
        else if (command == FourCharCode("DelI") || command == FourCharCode("cut "))
            Add(new vexil::RemoveSelectedItemsAction<Kind>(this, mShownFile, command == FourCharCode("cut ")));
        else if (command == FourCharCode("past"))
            Add(new vexil::PasteItemsAction<Kind>(this, mShownFile));
    }
    void CopyItems() override { CopySelectedItems(); }
    void AddTypingAction(bool fileList) override
    {
        if (fileList)
            Add(new vexil::TypingAction<Kind, true>(this));
        else
            Add(new vexil::TypingAction<Kind, false>(this));
    }
    void AnswerReplaceItem(bool ok) override
    {
        const DataBrowserItemID id = mItemList.FindItem(mReplaceFrom);
        if (ok && id != 0)
            Add(new vexil::EditItemAction<Kind>(this, mShownFile, *mItemList.GetRecord(id), mReplaceTo, true));
        else if (!ok)
            mItemList.FindAndStartEdit(mReplaceFrom, kFileDBColumnA);
    }
    // Adds an edit of the item when it changes it.
    void AddEdit(const Item& from, const Item& to, bool replace)
    {
        Add(new vexil::EditItemAction<Kind>(this, mShownFile, from, to, replace));
    }

    ItemBrowser mItemList{this};
    Item mReplaceFrom;
    Item mReplaceTo;
};
