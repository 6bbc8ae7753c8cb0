/*
 * An action notes what it needs from the selection, calls Begin(false) to end a running edit and
 * focus the file list, changes the database through Kind, and then sets the selection or opens a
 * name for editing. Names and records kept in members during a run are what undo works from, so
 * DoAction must have succeeded before UndoAction makes sense. Database errors leave through Fail,
 * except a rename onto a taken name, which becomes a question to the user.
 */
#pragma once
// The undo actions on the files of a file-database editor (add, remove, rename,
// duplicate), shared by the holidays and mappings windows through their Kind.
// Failures are reported and thrown on as in FileDBItemActions.h.

#include "foundation/ErrorTexts.h"
#include "foundation/NumberedNames.h"
#include "quotes/FileDBItemActions.h"

namespace vexil {

inline constexpr int32_t kAddFileString = 110005;
inline constexpr int32_t kRemoveFilesString = 110006;
inline constexpr int32_t kRenameFileString = 110007;
inline constexpr int32_t kDuplicateFileString = 110008;
inline constexpr int32_t kUntitledString = 110001;
inline constexpr int32_t kEditingFileNamesString = 200001;

template <class Kind>
class AddNewFileAction : public FileDBAction<Kind>
{
    using Base = FileDBAction<Kind>;

public:
    explicit AddNewFileAction(typename Base::Host* host) : Base(host) {}
    BCFString GetName() const override { return GetCommonString(kAddFileString); }
    const BCFStringMut& GetFileName() const { return mName; }

protected:
    void DoAction() override
    {
        const bool first = this->IsFirstTime();
        // Read on the first run only, before the new file takes over the selection, so undo can
        // bring back what was selected originally.
        if (first)
            mSelectionBefore = this->mHost->GetSelectedFileNames();
        this->Begin(false);
        // The name is worked out afresh on every run, so a redo avoids names taken since; undo
        // then removes whichever name the last run used.
        mName = GetCommonString(kUntitledString);
        while (this->mHost->FileListHas(mName))
            MakeNumberedName(mName, kMaxNamedListNameLength);
        try {
            typename Kind::File file;
            file.name = mName;
            // With replace false an existing file is not to be overwritten, so there is no old
            // record to collect and both out pointers stay null.
            Kind::AddFile(file, false, nullptr, nullptr);
        } catch (const BException& e) {
            this->Fail(e, {0, Offsets({0, 1, 2, kNamedListNotFound}), FailureContext::Add});
        }
        // Only the first run opens the name for typing; a redo just selects the file.
        if (first)
            this->mHost->StartEditingFile(mName);
        else
            this->mHost->SelectFiles(BVector<BCFStringMut>({mName}, 1), true);
    }
    void UndoAction() override
    {
        this->Begin(false);
        try {
            Kind::RemoveFile(mName);
        } catch (const BException& e) {
            this->Fail(e, {Offsets({kNamedListNotFound}), 0, FailureContext::Remove});
        }
        this->mHost->SelectFiles(mSelectionBefore, false);
    }

private:
    BCFStringMut mName;
    BVector<BCFStringMut> mSelectionBefore{1};
};

// Keeps whole file records, not just names, because undo has to restore the contents as well.
template <class Kind>
class RemoveSelectedFilesAction : public FileDBAction<Kind>
{
    using Base = FileDBAction<Kind>;

public:
    explicit RemoveSelectedFilesAction(typename Base::Host* host) : Base(host) {}
    BCFString GetName() const override { return GetCommonString(kRemoveFilesString); }

protected:
    void DoAction() override
    {
        // A redo removes the files chosen on the first run, whatever is selected by then.
        if (this->IsFirstTime())
            mNames = this->mHost->GetSelectedFileNames();
        this->Begin(false);
        try {
            // Records are read again on each run, since the files may have changed between an undo
            // and a redo. The fresh vector leaves none from an earlier run, and the reading must
            // precede RemoveFiles, after which the contents are gone.
            mFiles = BVector<typename Kind::File>();
            Kind::GetFiles(mNames, mFiles);
            Kind::RemoveFiles(mNames);
        } catch (const BException& e) {
            this->Fail(e, {Offsets({kNamedListNotFound}), 0, FailureContext::Remove});
        }
    }
    void UndoAction() override
    {
        this->Begin(false);
        try {
            // Its destructor lifts the hold at the end of the try block, also when AddFiles
            // throws, so rebuilds are on again before the failure is reported or the selection
            // set.
            const typename Base::HeldRebuilds held(this->mHost);
            Kind::AddFiles(mFiles, true);
        } catch (const BException& e) {
            this->Fail(e, {0, 0, FailureContext::Add});
        }
        this->mHost->SelectFiles(mNames, true);
    }

private:
    BVector<BCFStringMut> mNames{1};
    BVector<typename Kind::File> mFiles;
};

// Undo needs both names and, if the rename displaced another file, that file's record.
template <class Kind>
class RenameFileAction : public FileDBAction<Kind>
{
    using Base = FileDBAction<Kind>;

public:
    RenameFileAction(typename Base::Host* host, const BCFString& oldName, const BCFString& newName, bool replace)
        : Base(host), mOld(oldName), mNew(newName), mReplace(replace)
    {
    }
    BCFString GetName() const override { return GetCommonString(kRenameFileString); }

protected:
    void DoAction() override
    {
        this->Begin(false);
        // Reset on each run: a redo may displace nothing where an earlier run did, and a stale
        // true would make undo add back an outdated file.
        mDidReplace = false;
        try {
            Kind::RenameFile(mOld, mNew, mReplace, &mReplaced, &mDidReplace);
        } catch (const BException& e) {
            // The file is still expected under its old name, so that one is selected before the
            // error is either asked about or reported.
            this->mHost->SelectFiles(BVector<BCFStringMut>({mOld}, 1), true);
            // Codes are the table's base plus a shared offset, so this one test serves each Kind.
            if (e.GetCode() == Kind::Table().codeBase + kNamedListNameExists)
            {
                // The plain rethrow bypasses Fail, so the user gets the question without a failure
                // report on top, and this attempt still ends as failed.
                this->mHost->AskReplaceFile(mOld, mNew, GetCommonString(kEditingFileNamesString),
                                            GetFileNameMessage(mNew));
                throw;
            }
            this->Fail(e, {Offsets({0, 1, kNamedListNotFound}), 0, FailureContext::Edit});
        }
        this->mHost->SelectFiles(BVector<BCFStringMut>({mNew}, 1), true);
    }
    void UndoAction() override
    {
        this->Begin(false);
        try {
            // The order matters. If A was renamed to B over an older B, B must first go back to A;
            // adding the older B first would overwrite the renamed file. Replace is true, so a
            // file created as A in the meantime gives way.
            Kind::RenameFile(mNew, mOld, true, nullptr, nullptr);
            if (mDidReplace)
                Kind::AddFile(mReplaced, true, nullptr, nullptr);
        } catch (const BException& e) {
            this->mHost->SelectFiles(BVector<BCFStringMut>({mNew}, 1), true);
            this->Fail(e, {Offsets({0, 1, kNamedListNotFound}), 0, FailureContext::Edit});
        }
        this->mHost->SelectFiles(BVector<BCFStringMut>({mOld}, 1), true);
    }

private:
    BCFStringMut mOld;
    BCFStringMut mNew;
    bool mReplace;
    // Meaningful only while mDidReplace is true.
    typename Kind::File mReplaced;
    bool mDidReplace = false;
};

// Source and copy names are settled on the first run and reused by each redo, unlike
// AddNewFileAction, which picks its name anew.
template <class Kind>
class DuplicateFileAction : public FileDBAction<Kind>
{
    using Base = FileDBAction<Kind>;

public:
    explicit DuplicateFileAction(typename Base::Host* host) : Base(host) {}
    BCFString GetName() const override { return GetCommonString(kDuplicateFileString); }
    const BCFStringMut& GetCopyName() const { return mCopy; }

protected:
    void DoAction() override
    {
        const bool first = this->IsFirstTime();
        if (first)
        {
            const BVector<BCFStringMut> selected = this->mHost->GetSelectedFileNames();
            // None or several selected files end the action here, before Begin, so an edit in
            // progress is left alone.
            if (selected.GetCount() != 1)
                BException::Throw(Kind::Table().noSingleFileCode);
            mSource = selected[0];
            mCopy = mSource;
            // The copy name starts as the source's own, which is taken, so at least one pass is
            // needed; each further pass builds on the previous candidate.
            do {
                MakeCopyName(mCopy, kMaxNamedListNameLength);
            } while (this->mHost->FileListHas(mCopy));
        }
        this->Begin(false);
        try {
            Kind::DuplicateFile(mSource, mCopy);
        } catch (const BException& e) {
            this->Fail(e, {Offsets({kNamedListNotFound}), 0, FailureContext::Add});
        }
        if (first)
            this->mHost->StartEditingFile(mCopy);
        else
            this->mHost->SelectFiles(BVector<BCFStringMut>({mCopy}, 1), true);
    }
    void UndoAction() override
    {
        this->Begin(false);
        try {
            Kind::RemoveFile(mCopy);
        } catch (const BException& e) {
            this->Fail(e, {Offsets({kNamedListNotFound}), 0, FailureContext::Remove});
        }
        // The first run required a single selected file, so selecting the source restores the
        // original selection.
        this->mHost->SelectFiles(BVector<BCFStringMut>({mSource}, 1), true);
    }

private:
    BCFStringMut mSource;
    BCFStringMut mCopy;
};

} // namespace vexil
