/*
 * Tests the undoable file and item actions that the file-database editors have in common, once for
 * holidays and once for ticker mappings. A test makes files directly in the database, puts an
 * action on the fixture's undo stack, and then compares the stored names and items, the stack size
 * and what the fake window recorded. A refused action shows as an unchanged database and an
 * unchanged stack.
 */
#include "tests/quotes/EditorActionsFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace vexil::test {
namespace {

using Kinds = ::testing::Types<HolidayEditorKind, MappingEditorKind>;
// Inside the tests TypeParam is the kind. The fixture is a dependent base there, which is why its
// members need this-> and its types TestFixture::.
TYPED_TEST_SUITE(EditorActionsTest, Kinds);

TYPED_TEST(EditorActionsTest, NewAndDuplicateNumberTheirNames)
{
    this->Add(new AddNewFileAction<TypeParam>(&this->mHost));
    EXPECT_TRUE(this->mHost.editing);   // the first run starts editing the new name
    // Closes the edit by hand, as if the user had accepted the name, so the second action starts
    // with no edit open.
    this->mHost.editing = false;
    this->Add(new AddNewFileAction<TypeParam>(&this->mHost));
    EXPECT_EQ(this->FileNames(), (std::vector<std::string>{"Untitled", "Untitled 1"}));

    this->MakeFile("Foo", {TestFixture::S::First()});
    // Foo is selected again on each pass so that both copies come from Foo itself. The names then
    // run Foo Copy, Foo Copy 1, and not on to a copy of the copy.
    for (int i = 0; i < 2; ++i) {
        this->SelectFile("Foo");
        this->Add(new DuplicateFileAction<TypeParam>(&this->mHost));
    }
    EXPECT_EQ(this->FileNames(),
              (std::vector<std::string>{"Foo", "Foo Copy", "Foo Copy 1", "Untitled", "Untitled 1"}));
    EXPECT_EQ(TestFixture::S::Items("Foo Copy 1").GetCount(), 1);

    // Without exactly one selected file nothing happens and nothing is reported.
    this->mHost.selectedFiles = BVector<BCFStringMut>({BCFStringMut("Foo"), BCFStringMut("Untitled")}, 1);
    // The stack holds four entries here, two new files and two duplicates. MakeFile goes straight
    // to the database and adds none.
    const int32_t before = this->StackSize();
    this->Add(new DuplicateFileAction<TypeParam>(&this->mHost));
    EXPECT_EQ(this->StackSize(), before);
    EXPECT_TRUE(this->mHost.errors.empty());

    // Undo of a duplicate removes the copy and selects the source.
    this->mHost.selectedFiles = BVector<BCFStringMut>(1);
    // The refused duplicate left no entry, so this undo reaches the last one that worked and takes
    // away Foo Copy 1.
    this->mUndoer.Undo(false);
    EXPECT_EQ(this->FileNames(), (std::vector<std::string>{"Foo", "Foo Copy", "Untitled", "Untitled 1"}));
    EXPECT_EQ(this->mHost.selectedFiles[0].ToUTF8(), "Foo");
}

TYPED_TEST(EditorActionsTest, RenameOntoAnotherNameAsksThenReplacesUndoably)
{
    this->MakeFile("Alpha", {TestFixture::S::First()});
    this->MakeFile("Beta", {TestFixture::S::Second()});
    // The wanted name alpha matches the existing Alpha although the letter case differs. With
    // replacing off, the action changes nothing, leaves no entry on the stack and hands the
    // question to the window.
    this->Add(new RenameFileAction<TypeParam>(&this->mHost, "Beta", "alpha", false));
    EXPECT_EQ(this->StackSize(), 0);
    ASSERT_EQ(this->mHost.questions.size(), 1u);
    EXPECT_EQ(this->mHost.questions[0].ToUTF8(), "The file alpha already exists.  Replace it?");
    EXPECT_EQ(this->mHost.selectedFiles[0].ToUTF8(), "Beta");

    // OK: the window adds the rename again with replacing allowed.
    this->Add(new RenameFileAction<TypeParam>(&this->mHost, this->mHost.renameFrom, this->mHost.renameTo, true));
    // Beta's contents now stand under the name as it was typed, and the old Alpha has gone.
    EXPECT_EQ(this->FileNames(), (std::vector<std::string>{"alpha"}));
    EXPECT_TRUE(TestFixture::S::Items("alpha")[0] == TestFixture::S::Second());

    // A single undo reverses both halves: Beta gets its name back, and the replaced file returns
    // with its own spelling and its own item.
    this->mUndoer.Undo(false);
    EXPECT_EQ(this->FileNames(), (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_TRUE(TestFixture::S::Items("Alpha")[0] == TestFixture::S::First());
    EXPECT_TRUE(TestFixture::S::Items("Beta")[0] == TestFixture::S::Second());
}

TYPED_TEST(EditorActionsTest, RenameRules)
{
    const std::string longName(32, 'n');
    // The fields names and stack give the file list and the number of undo entries expected after
    // the rename, so a refusal reads as the old name and 0.
    struct Case
    {
        std::string to;
        std::vector<std::string> names;
        int32_t stack;
    } cases[] = {
        {"foo", {"foo"}, 1},        // letter case alone is a rename
        {"Foo", {"Foo"}, 0},        // the same text changes nothing
        {"", {"Foo"}, 0},           // refused silently
        {longName, {"Foo"}, 0},     // 32 characters: refused silently
    };
    for (const Case& c : cases) {
        // Each case must start from a lone Foo and an empty stack. Entries of the previous case
        // would otherwise be counted again, and its file, perhaps renamed, would still be in the
        // list.
        this->mUndoer.DeleteActionsFrom(0);
        for (const std::string& name : this->FileNames())
            TypeParam::RemoveFile(BCFString::FromUTF8(name));
        this->MakeFile("Foo");
        this->Add(new RenameFileAction<TypeParam>(&this->mHost, "Foo", BCFString::FromUTF8(c.to), false));
        EXPECT_EQ(this->FileNames(), c.names) << c.to;
        EXPECT_EQ(this->StackSize(), c.stack) << c.to;
    }
    // Checked once after the loop, because none of the cases may show an error, ask a question or
    // beep.
    EXPECT_TRUE(this->mHost.errors.empty());
    EXPECT_TRUE(this->mHost.questions.empty());
    EXPECT_EQ(this->mAlerts.GetBeepCount(), 0);
}

TYPED_TEST(EditorActionsTest, DeleteFilesUndoRestoresContents)
{
    this->MakeFile("Alpha", {TestFixture::S::First(), TestFixture::S::Second()});
    this->MakeFile("Beta");
    this->mHost.selectedFiles = BVector<BCFStringMut>({BCFStringMut("Alpha"), BCFStringMut("Beta")}, 1);
    // Both files go in one action, so the one undo below must bring back both, and Alpha with its
    // two items.
    this->Add(new RemoveSelectedFilesAction<TypeParam>(&this->mHost));
    EXPECT_TRUE(this->FileNames().empty());
    this->mUndoer.Undo(false);
    EXPECT_EQ(this->FileNames(), (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_EQ(TestFixture::S::Items("Alpha").GetCount(), 2);
    this->mUndoer.Redo(false, false);
    EXPECT_TRUE(this->FileNames().empty());
}

TYPED_TEST(EditorActionsTest, UndoWhileTypingAbandonsTheEdit)
{
    this->mHost.editing = true;
    this->Add(new TypingAction<TypeParam, true>(&this->mHost));
    EXPECT_EQ(this->mUndoer.GetUndoMenuText().ToUTF8(), "Undo Typing");
    // The undo reaches the window as EndEditing with discard set, which clears editing and sets
    // editDiscarded.
    this->mUndoer.Undo(false);
    EXPECT_FALSE(this->mHost.editing);
    EXPECT_TRUE(this->mHost.editDiscarded);
    this->mUndoer.DropLastIfTyping();
    EXPECT_EQ(this->StackSize(), 0);
}

TYPED_TEST(EditorActionsTest, ActionWhileASheetIsPendingChangesNothing)
{
    this->mHost.editing = true;
    // This flag makes EndEditing throw the kind's abandon code. The action must then stop before
    // it adds a file, and that code must not reach ShowError, so the error list stays empty.
    this->mHost.sheetPending = true;
    this->Add(new AddNewFileAction<TypeParam>(&this->mHost));
    EXPECT_TRUE(this->FileNames().empty());
    EXPECT_EQ(this->StackSize(), 0);
    EXPECT_TRUE(this->mHost.errors.empty());
}

TYPED_TEST(EditorActionsTest, CopyThenPasteIntoAnotherWindowRoundTrips)
{
    this->MakeFile("From", {TestFixture::S::First(), TestFixture::S::Second()});
    this->MakeFile("To");
    this->mHost.selectedItems = TestFixture::S::Items("From");
    const BCFString text = this->mHost.CopySelectedItems();
    // Two items need one separator: the single line feed stands between the records, and no
    // carriage return is used.
    EXPECT_EQ(std::count(text.View().begin(), text.View().end(), u'\n'), 1);
    EXPECT_EQ(std::count(text.View().begin(), text.View().end(), u'\r'), 0);

    // The second window has its own selection but shares the database and the clipboard with the
    // first, so the text travels through the scrap alone.
    FakeEditorHost<TypeParam> other;
    other.selectedFiles = BVector<BCFStringMut>({BCFStringMut("To")}, 1);
    this->mUndoer.AddAction(new PasteItemsAction<TypeParam>(&other, "To"), false, false);
    const auto pasted = TestFixture::S::Items("To");
    ASSERT_EQ(pasted.GetCount(), 2);
    EXPECT_TRUE(pasted[0] == TestFixture::S::First());
    EXPECT_EQ(pasted[0].GetText(), TestFixture::S::First().GetText());
    EXPECT_EQ(pasted[1].GetText(), TestFixture::S::Second().GetText());
}

TYPED_TEST(EditorActionsTest, CutPutsItsTextBackOnRedo)
{
    this->MakeFile("F", {TestFixture::S::First()});
    this->mHost.selectedItems = TestFixture::S::Items("F");
    // The last argument makes the removal a cut, which also puts the text of the selected items
    // into the scrap.
    this->Add(new RemoveSelectedItemsAction<TypeParam>(&this->mHost, "F", true));
    const BCFString cut = GetScrapText();
    EXPECT_EQ(cut, TestFixture::S::First().GetText());
    EXPECT_EQ(TestFixture::S::Items("F").GetCount(), 0);
    this->mUndoer.Undo(false);
    EXPECT_EQ(TestFixture::S::Items("F").GetCount(), 1);
    // Overwriting the scrap first proves that the redo writes the cut text again and does not
    // merely find it still there.
    PutScrapText("something else");
    this->mUndoer.Redo(false, false);
    EXPECT_EQ(GetScrapText(), cut);
    EXPECT_EQ(TestFixture::S::Items("F").GetCount(), 0);
}

} // namespace
} // namespace vexil::test
