#pragma once
// The undo actions on the items of one file of a file-database editor, shared by
// the holidays and mappings windows through their Kind (see HolidayEditorKind).
// Each action writes through the database, whose broadcast rebuilds the window's
// lists; the action itself only sets focus, shown file and selection, and reports
// failures. A failure is reported as the rules below say and thrown on, so the
// undo stack drops the action. The stacks are never saved: nothing is streamed.

#include "foundation/BAction.h"
#include "foundation/Scrap.h"
#include "quotes/FileDBEditorKind.h"

namespace vexil {

inline constexpr int32_t kCutString = 110009;
inline constexpr int32_t kPasteString = 110010;
inline constexpr int32_t kTypingString = 110016;
inline constexpr int32_t kDragString = 110029;

// The window pointer and the steps every action begins with.
template <class Kind>
class FileDBAction : public BAction
{
public:
    using Item = typename Kind::Item;
    using Host = FileDBEditorHost<Item>;

protected:
    explicit FileDBAction(Host* host) : mHost(host) {}

    // Ends an edit in progress without its text (throws the edit-abandon code while a
    // sheet is pending, before anything changed), then focuses the list worked on.
    void Begin(bool itemList)
    {
        mHost->EndEditing(true);
        if (itemList)
            mHost->FocusItemList();
        else
            mHost->FocusFileList();
    }
    // Holds the window's rebuilds while a bulk change is announced item by item.
    struct HeldRebuilds
    {
        explicit HeldRebuilds(Host* host) : host(host) { host->HoldRebuilds(true); }
        ~HeldRebuilds() { host->HoldRebuilds(false); }
        HeldRebuilds(const HeldRebuilds&) = delete;
        HeldRebuilds& operator=(const HeldRebuilds&) = delete;
        Host* host;
    };

    [[noreturn]] void Fail(const BException& error, const FailureRule& rule)
    {
        ReportFailure(*mHost, Kind::Table(), error, rule);
        throw error;
    }

    Host* mHost;
};

template <class Kind>
class AddNewItemAction : public FileDBAction<Kind>
{
    using Base = FileDBAction<Kind>;
    using typename Base::Item;

public:
    AddNewItemAction(typename Base::Host* host, const BCFString& file) : Base(host), mFile(file) {}
    BCFString GetName() const override { return TableString(Kind::Table(), Kind::Table().addItemName); }

protected:
    void DoAction() override
    {
        const bool first = this->IsFirstTime();
        this->Begin(true);
        if (!first)
            this->mHost->ShowFile(mFile);
        else
            mSelectionBefore = this->mHost->GetSelectedItems();
        try {
            mAdded = Kind::MakeNewItem(mFile);
            Kind::AddItem(mFile, mAdded, false, nullptr, nullptr);
        } catch (const BException& e) {
            this->Fail(e, {0, Offsets({kNamedListNotFound, 14, 15, 16, kNamedListItemExists}), FailureContext::Add});
        }
        if (first)
            this->mHost->StartEditingItem(mAdded);
        else
            this->mHost->SelectItems(BVector<Item>({mAdded}, 1), true);
    }
    void UndoAction() override
    {
        this->Begin(true);
        this->mHost->ShowFile(mFile);
        try {
            Kind::RemoveItem(mFile, mAdded);
        } catch (const BException& e) {
            this->Fail(e, {Offsets({kNamedListNotFound}), 0, FailureContext::Remove});
        }
        this->mHost->SelectItems(mSelectionBefore, false);
    }

private:
    BCFStringMut mFile;
    Item mAdded;
    BVector<Item> mSelectionBefore{1};
};

// Made with a text by a drop; without one it reads the clipboard at its first run.
template <class Kind>
class PasteItemsAction : public FileDBAction<Kind>
{
    using Base = FileDBAction<Kind>;
    using typename Base::Item;

public:
    PasteItemsAction(typename Base::Host* host, const BCFString& file, const BCFString* text = nullptr)
        : Base(host), mFile(file), mFromText(text != nullptr)
    {
        if (text)
            mText = *text;
    }
    BCFString GetName() const override { return GetCommonString(mFromText ? kDragString : kPasteString); }
    const BVector<Item>& GetPasted() const { return mPasted; }

protected:
    void DoAction() override
    {
        this->Begin(true);
        if (this->IsFirstTime())
        {
            mSelectionBefore = this->mHost->GetSelectedItems();
            // An empty drop or an empty clipboard fails quietly: nothing was asked for.
            if (mFromText && mText.GetLength() == 0)
                BException::Throw(kEmptyDroppedText);
            if (!mFromText)
            {
                if (!ScrapHasText())
                    BException::Throw(kNoClipboardText);
                mText = GetScrapText();
            }
            mPasted = Kind::ParseText(mText);
        }
        else
            this->mHost->ShowFile(mFile);
        mReplaced = BVector<Item>(1);
        try {
            const typename Base::HeldRebuilds held(this->mHost);
            Kind::AddItems(mFile, mPasted, true, &mReplaced);
        } catch (const BException& e) {
            this->Fail(e, {0, Offsets({kNamedListNotFound}), FailureContext::Add});
        }
        this->mHost->SelectItems(mPasted, true);
    }
    void UndoAction() override
    {
        this->Begin(true);
        this->mHost->ShowFile(mFile);
        try {
            const typename Base::HeldRebuilds held(this->mHost);
            Kind::RemoveItems(mFile, mPasted);
            if (!mReplaced.empty())
                Kind::AddItems(mFile, mReplaced, true, nullptr);
        } catch (const BException& e) {
            this->Fail(e, {Offsets({kNamedListNotFound}), 0, FailureContext::Remove});
        }
        this->mHost->SelectItems(mSelectionBefore, false);
    }

private:
    BCFStringMut mFile;
    BVector<Item> mPasted{1};
    BVector<Item> mSelectionBefore{1};
    BVector<Item> mReplaced{1};
    BCFString mText;
    bool mFromText;
};

template <class Kind>
class RemoveSelectedItemsAction : public FileDBAction<Kind>
{
    using Base = FileDBAction<Kind>;
    using typename Base::Item;

public:
    RemoveSelectedItemsAction(typename Base::Host* host, const BCFString& file, bool cut)
        : Base(host), mFile(file), mCut(cut)
    {
    }
    BCFString GetName() const override
    {
        return mCut ? GetCommonString(kCutString) : TableString(Kind::Table(), Kind::Table().removeItemsName);
    }

protected:
    void DoAction() override
    {
        this->Begin(true);
        if (this->IsFirstTime())
        {
            mRemoved = this->mHost->GetSelectedItems();
            if (mCut)
                mCutText = this->mHost->CopySelectedItems();
        }
        else
        {
            this->mHost->ShowFile(mFile);
            // A redone cut puts its own text back, whatever the clipboard holds now.
            if (mCut)
                PutScrapText(mCutText);
        }
        try {
            Kind::RemoveItems(mFile, mRemoved);
        } catch (const BException& e) {
            this->Fail(e, {Offsets({kNamedListNotFound}), 0, FailureContext::Remove});
        }
    }
    void UndoAction() override
    {
        this->Begin(true);
        this->mHost->ShowFile(mFile);
        try {
            const typename Base::HeldRebuilds held(this->mHost);
            Kind::AddItems(mFile, mRemoved, true, nullptr);
        } catch (const BException& e) {
            this->Fail(e, {0, 0, FailureContext::Add});
        }
        this->mHost->SelectItems(mRemoved, true);
    }

private:
    BCFStringMut mFile;
    bool mCut;
    BVector<Item> mRemoved{1};
    BCFStringMut mCutText;
};

template <class Kind>
class EditItemAction : public FileDBAction<Kind>
{
    using Base = FileDBAction<Kind>;
    using typename Base::Item;

public:
    EditItemAction(typename Base::Host* host, const BCFString& file, const Item& oldItem, const Item& newItem,
                   bool replace)
        : Base(host), mFile(file), mOld(oldItem), mNew(newItem), mReplace(replace)
    {
    }
    BCFString GetName() const override { return TableString(Kind::Table(), Kind::Table().editItemName); }

protected:
    void DoAction() override
    {
        this->Begin(true);
        if (!this->IsFirstTime())
            this->mHost->ShowFile(mFile);
        mDidReplace = false;
        try {
            Kind::EditItem(mFile, mOld, mNew, mReplace, &mReplaced, &mDidReplace);
        } catch (const BException& e) {
            this->mHost->SelectItems(BVector<Item>({mOld}, 1), true);
            const FileDBEditorTable& table = Kind::Table();
            if (e.GetCode() == table.codeBase + kNamedListItemExists)
            {
                BCFStringMut message(TableString(table, table.itemExistsPrefix));
                message.Append(Kind::ItemKeyText(mNew));
                message.Append(GetCommonString(300001));
                this->mHost->AskReplaceItem(mOld, mNew, GetName(), message);
                throw;
            }
            this->Fail(e, {Offsets({kNamedListNotFound, 14, 15, 16}), 0, FailureContext::Edit});
        }
        this->mHost->SelectItems(BVector<Item>({mNew}, 1), true);
    }
    void UndoAction() override
    {
        this->Begin(true);
        this->mHost->ShowFile(mFile);
        try {
            Kind::EditItem(mFile, mNew, mOld, true, nullptr, nullptr);
            if (mDidReplace)
                Kind::AddItem(mFile, mReplaced, true, nullptr, nullptr);
        } catch (const BException& e) {
            this->mHost->SelectItems(BVector<Item>({mNew}, 1), true);
            this->Fail(e, {Offsets({kNamedListNotFound, 14, 15}), 0, FailureContext::Edit});
        }
        this->mHost->SelectItems(BVector<Item>({mOld}, 1), true);
    }

private:
    BCFStringMut mFile;
    Item mOld;
    Item mNew;
    bool mReplace;
    Item mReplaced;
    bool mDidReplace = false;
};

// Stands for an in-place edit of an item or (FileList) of a file name: empty, so
// the stack drops it when the edit stops; its undo abandons the edit.
template <class Kind, bool FileList>
class TypingAction : public FileDBAction<Kind>
{
    using Base = FileDBAction<Kind>;

public:
    explicit TypingAction(typename Base::Host* host) : Base(host) {}
    BCFString GetName() const override { return GetCommonString(kTypingString); }
    bool IsTyping() const override { return true; }

protected:
    void DoAction() override {}
    void UndoAction() override { this->mHost->EndEditing(true); }
};

} // namespace vexil
