/*
 * Exercises the save-as sheet and its template form against a small folder tree on disk: choosing
 * a document to replace, refusing names, and handing the chosen name, folder and flags back.
 * MakeData builds the record, Open moves it into a new sheet on mParent, and PressOK clicks and
 * then delivers the queued events. A successful save fills mResult and closes the sheet; a refusal
 * leaves mResult null and the sheet open. Alerts take their answers from a queue, so an answer
 * must be queued before the press that raises the alert.
 */
#include "app/ui/CSaveAsDialog.h"

#include "app/ui/DatabaseMenus.h"
#include "foundation/AlertSeam.h"
#include "foundation/AliasRecord.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/ui/SheetTestSupport.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BCarbonEvent.h"
#include "ui/BMenu.h"
#include "ui/BNibRegistry.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace vexil::test {
namespace {

constexpr OSType kTemplateType = FourCharCode("VXLc");

// The templates database's folders, to choose where to save.
class FolderPopup : public CFileBrowserPopupMenu
{
public:
    explicit FolderPopup(fs::path root) : mRoot(std::move(root)) {}
    MenuRef FillMenu(const BCFString& shownName, const fs::path* disableFolder) override
    {
        // A null folder to disable is passed on as an empty path, since the menu maker takes a
        // path and not a pointer.
        return MakeFolderTreeMenu(mRoot, disableFolder != nullptr ? *disableFolder : fs::path(), GetCommand(),
                                  &shownName, nullptr, false);
    }

private:
    fs::path mRoot;
};

} // namespace

class SaveAsDialogTest : public test::SheetTest
{
protected:
    // The base set-up comes first, because the root path is taken from its environment. "Daily"
    // holds the document "Trend", there to be replaced; "Used" is an empty folder whose name
    // collides with a document name.
    void SetUp() override
    {
        test::SheetTest::SetUp();
        mRoot = Environment().Root() / "Templates";
        fs::create_directories(mRoot / "Daily");
        fs::create_directories(mRoot / "Used");
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before a test looks at it.
        std::ofstream(mRoot / "Daily" / "Trend") << "x";
    }

    // A record on the database's top folder; with a replace menu of its documents.
    CSaveAsDialogDataRec MakeData(const char* name, bool withReplaceMenu, const char* kind)
    {
        CSaveAsDialogDataRec data;
        data.name = BCFString(name);
        data.folder.Adopt(NewAliasRecordHandle(mRoot));
        data.locationPopup = std::make_unique<FolderPopup>(mRoot);
        if (withReplaceMenu)
        {
            BMenu menu(BMenu::NewMenuRef(0, 0));
            menu.AppendItem(BCFString("Trend"), kSaveAsReplaceCommand, 0);
            SetMenuItemFileRef(menu.GetMenuRef(), 1, mRoot / "Daily" / "Trend");
            data.replaceMenu = menu.GetMenuRef();
        }
        // Without a kind the pointer stays null, which the sheet has to cope with.
        if (kind != nullptr)
            data.kindText = std::make_unique<BCFString>(kind);
        data.fileType = kTemplateType;
        // The two flags differ, so a swap or a reset on the way through would show.
        data.templateFlags = {0, 1};
        return data;
    }

    // The record is taken by value and moved into the sheet, so the caller's copy is spent
    // afterwards. The sheet writes its outcome to the fixture's mResult, which outlives it.
    template <class Dialog>
    Dialog* Open(CSaveAsDialogDataRec data)
    {
        auto* sheet = new Dialog(mParent->GetWindowRef(), std::move(data), &mResult);
        mParent->SetChildSheet(sheet);
        return sheet;
    }

    static QLineEdit* NameField(BWindowController* sheet)
    {
        return sheet->GetWindowRef()->findChild<QLineEdit*>("nameField");
    }

    // The order matters: the click is only queued, sendPostedEvents delivers it, and the flush
    // then deletes a sheet that ended. After an accepted OK the sheet pointer must not be used
    // again.
    static void PressOK(BWindowController* sheet)
    {
        QTest::mouseClick(sheet->GetWindowRef()->findChild<QPushButton*>("okButton"), Qt::LeftButton);
        QCoreApplication::sendPostedEvents();
        test::FlushDeferredDeletes();
    }

    // Looks the sheet up by its kind instead of through a pointer, which may already be dangling
    // when a test asks.
    bool SheetIsOpen() const { return BWindowController::FindWindowControllerOfKind(FourCharCode("SvAs")) != nullptr; }

    fs::path mRoot;
    std::unique_ptr<CSaveAsDialogDataRec> mResult;
};

// The sheet starts on the top folder with the name "New Template". Choosing "Trend" from the
// replace menu changes the name, and the folder becomes "Daily". The first OK is answered with 2
// and changes nothing; the second is answered with 1 and saves.
TEST_F(SaveAsDialogTest, ReplaceMenuChoiceTakesItsFolderAndNameThenAsksBeforeReplacing)
{
    CSaveAsDialogDataRec data = MakeData("New Template", true, "Template");
    // Read before the record is moved into the sheet, as the test needs the menu afterwards.
    const MenuRef menu = data.replaceMenu;
    CSaveAsDialog* sheet = Open<CSaveAsDialog>(std::move(data));
    EXPECT_FALSE(sheet->GetWindowRef()->findChild<QPushButton*>("replaceButton")->isHidden());
    // One item was put in, so the second is the sheet's own: a disabled heading made with the kind
    // "Template".
    ASSERT_EQ(menu->GetCount(), 2);
    EXPECT_EQ(menu->GetItem(0)->text, BCFString("Replace a Saved Template:"));
    EXPECT_FALSE(menu->GetItem(0)->enabled);

    // The menu choice is built by hand and given to the sheet directly, so no menu has to pop up.
    HICommand choice;
    choice.commandID = kSaveAsReplaceCommand;
    choice.menu = menu;
    choice.menuItemIndex = 1;
    sheet->ProcessCommand(BCarbonEvent(kEventClassCommand, kEventCommandProcess), choice);
    EXPECT_EQ(NameField(sheet)->text(), QString("Trend"));

    mAlerts.QueueAnswer(2);   // keep the old one
    PressOK(sheet);
    ASSERT_EQ(mAlerts.GetAlerts().size(), 1u);
    EXPECT_TRUE(SheetIsOpen());
    EXPECT_EQ(NameField(sheet)->text(), QString("Trend"));
    // Declining ends neither the sheet nor the choice: "Trend" is still in the field for the next
    // press.
    EXPECT_EQ(mResult, nullptr);

    mAlerts.QueueAnswer(1);   // Replace
    PressOK(sheet);
    EXPECT_FALSE(SheetIsOpen());
    ASSERT_NE(mResult, nullptr);
    EXPECT_EQ(mResult->name, BCFString("Trend"));
    // The alias handed back points to the chosen document's folder, no longer to the top folder
    // the record came with.
    EXPECT_EQ(ResolveAliasToFSRef(mResult->folder.Get()), mRoot / "Daily");
    // The popup is not handed back with the result, while the file type returns untouched.
    EXPECT_EQ(mResult->locationPopup, nullptr);
    EXPECT_EQ(mResult->fileType, kTemplateType);
}

// A click is delivered from the queue; the sheet may have ended another way in
// between (its window deleted later than its controller).
TEST_F(SaveAsDialogTest, ClicksDeliveredAfterTheSheetEndedDoNothing)
{
    CSaveAsDialog* sheet = Open<CSaveAsDialog>(MakeData("New Template", true, "Template"));
    // Kept apart from the controller, because the test still needs the window once the controller
    // is deleted.
    QWidget* window = sheet->GetWindowRef();
    // The window must be shown, or the visibility check on each button would fail.
    window->show();
    for (const char* name : {"okButton", "cancelButton", "replaceButton"})
    {
        auto* button = window->findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->isEnabled() && button->isVisible()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The three clicks are still queued here. Deleting the controller before they are delivered
    // sets up the case under test: no handler may reach the deleted sheet.
    delete sheet;
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(mResult, nullptr);
    EXPECT_FALSE(SheetIsOpen());
    // The window outlived its controller, so the test deletes it itself.
    delete window;
}

// "Used" is a folder in the top folder. A document may be replaced on request but a folder may
// not, so even the queued answer 1, which means Replace for a document, leaves the sheet open with
// no result.
TEST_F(SaveAsDialogTest, NameOfAFolderIsRefusedWhateverTheAnswer)
{
    CSaveAsDialog* sheet = Open<CSaveAsDialog>(MakeData("Used", false, nullptr));
    // With no replace menu in the record there is nothing to choose from, and the button is
    // hidden.
    EXPECT_TRUE(sheet->GetWindowRef()->findChild<QPushButton*>("replaceButton")->isHidden());
    mAlerts.QueueAnswer(1);
    PressOK(sheet);
    ASSERT_EQ(mAlerts.GetAlerts().size(), 1u);
    EXPECT_EQ(mAlerts.GetAlerts()[0].message, BCFString("The name \"Used\" is already used by a folder."));
    EXPECT_TRUE(SheetIsOpen());
    EXPECT_EQ(mResult, nullptr);
}

TEST_F(SaveAsDialogTest, NamesThatWouldLeaveTheFolderAreRefused)
{
    // A "/" never enters the field, not even in the name the sheet is given.
    EXPECT_EQ(NameField(Open<CSaveAsDialog>(MakeData("a/b", false, nullptr)))->text(), QStringLiteral("ab"));
    // The sheet was opened only to read its field, so it is closed here before the loop opens
    // others.
    mParent->DisposeChildSheet();
    test::FlushDeferredDeletes();
    // "." and ".." name the folder itself and its parent. OK stays active for them and the press
    // is refused with one beep.
    for (const char* name : {".", ".."}) {
        CSaveAsDialog* sheet = Open<CSaveAsDialog>(MakeData(name, false, nullptr));
        const int32_t beeps = mAlerts.GetBeepCount();
        PressOK(sheet);
        EXPECT_EQ(mAlerts.GetBeepCount(), beeps + 1) << name;
        EXPECT_TRUE(SheetIsOpen()) << name;
        EXPECT_EQ(mResult, nullptr) << name;
        mParent->DisposeChildSheet();
        test::FlushDeferredDeletes();
    }
}

// A name of blanks would list as no name: OK stays disabled as for an empty one.
TEST_F(SaveAsDialogTest, ANameOfBlanksOnlyLeavesOKDisabled)
{
    CSaveAsDialog* sheet = Open<CSaveAsDialog>(MakeData("", false, nullptr));
    auto* ok = sheet->GetWindowRef()->findChild<QPushButton*>("okButton");
    QTest::keyClicks(NameField(sheet), QStringLiteral("   "));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(NameField(sheet)->text(), QStringLiteral("   "));
    EXPECT_FALSE(ok->isEnabled());
    // A click on the disabled button does nothing, so the sheet is still there to type into.
    PressOK(sheet);
    EXPECT_TRUE(SheetIsOpen());
    EXPECT_EQ(mResult, nullptr);
    // The blanks stay in front of it, and "   x" is enough of a name to enable OK.
    QTest::keyClicks(NameField(sheet), QStringLiteral("x"));
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(ok->isEnabled());
}

// A "/" would put the document in another folder: typed, it is not entered, and the
// line under the field names it while the user types on.
TEST_F(SaveAsDialogTest, ASlashIsNotEnteredAndTheLineUnderTheFieldNamesIt)
{
    CSaveAsDialog* sheet = Open<CSaveAsDialog>(MakeData("", false, nullptr));
    QWidget* window = sheet->GetWindowRef();
    auto* line = window->findChild<QLabel*>("refusalLine");
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->text().isEmpty());
    const int32_t beeps = mAlerts.GetBeepCount();
    // Of the five keys only the "/" is refused, hence the single beep and the text "Q1Q2". The
    // message must still stand after the "Q2" that follows.
    QTest::keyClicks(NameField(sheet), QStringLiteral("Q1/Q2"));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(NameField(sheet)->text(), QStringLiteral("Q1Q2"));
    EXPECT_EQ(mAlerts.GetBeepCount(), beeps + 1);
    EXPECT_EQ(line->text(), QStringLiteral("The character \u201C/\u201D cannot be used in a name."));
    // The line stays readable under the field, clear of the controls around it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Positions are compared only after the window is exposed, when its layout has settled. The
    // width check makes sure the message is not cut off.
    EXPECT_GE(line->geometry().top(), NameField(sheet)->geometry().bottom());
    EXPECT_GE(line->width(), line->fontMetrics().horizontalAdvance(line->text()));
    EXPECT_FALSE(line->geometry().intersects(window->findChild<QWidget*>("locationPopup")->geometry()));
    window->grab().save(QString::fromStdString(Environment().ArtefactFile("SaveAsRefusedCharacter.png").string()));
    PressOK(sheet);
    ASSERT_NE(mResult, nullptr);
    EXPECT_EQ(mResult->name, BCFString("Q1Q2"));
}

TEST_F(SaveAsDialogTest, ANameLongerThanTheFileSystemTakesIsRefusedWithANotice)
{
    // 123 two-byte letters and the extension are 257 bytes in 134 characters; 80
    // three-byte characters and the extension are 251 bytes and are taken.
    const QString han(QChar(0x6f22));
    // Both names enter the field whole, as the check on its text shows, so the refusal must come
    // from the byte count on OK. The first has 123 x 2 + 11 = 257 bytes, the second 80 x 3 + 11 =
    // 251.
    const struct
    {
        QString typed;
        bool taken;
    } cases[] = {{QString(QChar(0xe9)).repeated(123) + ".chartsuite", false}, {han.repeated(80) + ".chartsuite", true}};
    for (const auto& c : cases)
    {
        CSaveAsDialog* sheet = Open<CSaveAsDialog>(MakeData("", false, nullptr));
        QLineEdit* field = NameField(sheet);
        field->setFocus();
        QApplication::clipboard()->setText(c.typed);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        QCoreApplication::sendPostedEvents();
        ASSERT_EQ(field->text(), c.typed);
        if (!c.taken)
            sheet->GetWindowRef()->grab().save(
                QString::fromStdString(Environment().ArtefactFile("SaveAsNameTooLong.png").string()));
        const size_t alerts = mAlerts.GetAlerts().size();
        PressOK(sheet);
        EXPECT_EQ(SheetIsOpen(), !c.taken);
        if (c.taken)
        {
            ASSERT_NE(mResult, nullptr);
            EXPECT_EQ(mResult->name.ToUTF8(), c.typed.toStdString());
            EXPECT_EQ(mAlerts.GetAlerts().size(), alerts);
            // Emptied because mResult belongs to the fixture and would otherwise carry this name
            // into a later check.
            mResult.reset();
            continue;
        }
        ASSERT_EQ(mAlerts.GetAlerts().size(), alerts + 1);
        EXPECT_EQ(mAlerts.GetAlerts().back().message, BCFString("The name is too long."));
        // The notice has to state the limit, so the user can tell how far to shorten the name.
        EXPECT_TRUE(mAlerts.GetAlerts().back().informative.ToUTF8().find("255 bytes") != std::string::npos);
        EXPECT_EQ(mResult, nullptr);
        mParent->DisposeChildSheet();
        test::FlushDeferredDeletes();
    }
}

// The plain form shows no boxes and returns {0, 1} as given. In the template form a click on the
// first box turns its 0 into 1, while the second keeps the 1 it was given, so {1, 1} comes back.
TEST_F(SaveAsDialogTest, TemplateFlagsComeFromTheBoxesOrPassThrough)
{
    struct Case
    {
        bool templateForm;
        std::array<uint8_t, 2> flags;
    };
    // Given flags {0, 1}; the template form's first box is ticked by the user.
    const Case cases[] = {{false, {0, 1}}, {true, {1, 1}}};
    for (const Case& c : cases)
    {
        // The two branches yield pointers to different classes; the cast gives the conditional
        // expression one common type.
        BWindowController* sheet = c.templateForm
                                       ? static_cast<BWindowController*>(Open<CSaveAsTemplateDialog>(MakeData("A", false, nullptr)))
                                       : Open<CSaveAsDialog>(MakeData("A", false, nullptr));
        if (c.templateForm)
        {
            auto* box = sheet->GetWindowRef()->findChild<QCheckBox*>("templateBox1");
            ASSERT_NE(box, nullptr);
            box->click();
        }
        PressOK(sheet);
        ASSERT_NE(mResult, nullptr);
        EXPECT_EQ(mResult->templateFlags, c.flags);
        // Reset so that the next round's null check proves that its own press made a result.
        mResult.reset();
    }
}

// The template form's boxes say what the template brings, and no control covers
// another; the name offered is selected whole as the sheet shows, so typing replaces it.
TEST_F(SaveAsDialogTest, TemplateBoxesSayWhatTheyBringAndNoControlOverlapsAnother)
{
    auto* sheet = Open<CSaveAsTemplateDialog>(MakeData("Trend", false, "Chart Template"));
    QWidget* window = sheet->GetWindowRef();
    // Visibility and geometry mean something only once the window is on screen, so everything
    // below waits for that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(NameField(sheet)->selectedText(), QStringLiteral("Trend"));
    EXPECT_EQ(window->findChild<QCheckBox*>("templateBox1")->text(), QStringLiteral("Use the template's date axis settings"));
    EXPECT_EQ(window->findChild<QCheckBox*>("templateBox2")->text(),
              QStringLiteral("Bring the template's line studies and text items"));
    // Direct children share the window's coordinates and can be compared with each other; anything
    // nested would always overlap its own parent. Hidden controls are left out, such as the
    // replace button of a sheet without a menu.
    std::vector<QWidget*> shown;
    for (QWidget* child : window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child->isVisible())
            shown.push_back(child);
    for (size_t a = 0; a < shown.size(); ++a)
    {
        EXPECT_TRUE(window->rect().contains(shown[a]->geometry())) << shown[a]->objectName().toStdString();
        // Starting at a + 1 compares each pair once and no control with itself.
        for (size_t b = a + 1; b < shown.size(); ++b)
            EXPECT_FALSE(shown[a]->geometry().intersects(shown[b]->geometry()))
                << shown[a]->objectName().toStdString() << " and " << shown[b]->objectName().toStdString();
    }
    window->grab().save(QString::fromStdString(Environment().ArtefactFile("SaveAsTemplateSheet.png").string()));
}

} // namespace vexil::test
