/*
 * Runs the window in which a custom indicator's formula is edited, checked and saved, on top of
 * the formula document window it derives from. The constructor puts a document's contents into
 * mSpec and mState, or names a new one; SetWidgets later carries those into the controls, and
 * WriteToFile gathers the controls' values back before writing. DefineWidgets must record the
 * form's layout before FitFormToWindow can stretch it on a resize. The untitled counter, the
 * default size and the last saved alias are shared by the windows of a process context.
 */
#include "scans/ui/CCustomIndicatorWindow.h"
#include "scans/ui/CustomIndicatorWindowCommandTable.h"

#include "app/ui/DatabaseMenuBuilders.h"
#include "app/ui/DocumentOpeners.h"
#include "app/ui/FileBrowserPopupSubclasses.h"
#include "app/ui/FormWindows.h"
#include "foundation/AliasRecord.h"
#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/BUPrefs.h"
#include "foundation/CommonStrings.h"
#include "foundation/MenuModel.h"
#include "foundation/ProcessContext.h"
#include "foundation/WindowPosition.h"
#include "indicators/CustomIndicatorDocument.h"
#include "quotes/CDataFoldersRec.h"
#include "ui/BCarbonEvent.h"
#include "ui/BNibRegistry.h"
#include "ui/BWindow.h"
#include "ui/QtMenuAdapter.h"

#include "ui_CustomIndicator.h"

#include <QWidget>

#include <algorithm>
#include <array>

namespace fs = std::filesystem;

namespace {

// These IDs are compared with the "controlId" property of the form's widgets, so a change here
// needs the same change in the form.
constexpr int32_t kNameControl = 1000;
constexpr int32_t kEditorControl = 1500;
constexpr int32_t kSeparatorFrame = 1600;
constexpr int32_t kStatusIconControl = 1800;
constexpr int32_t kStatusTextControl = 1900;
constexpr const char* kSizePrefsKey = "CCustomIndicatorWindowSizePrefsRect";
constexpr int16_t kNewContentWidth = 400;
constexpr int16_t kNewContentHeight = 250;
constexpr int16_t kNameTextSize = 15;

// What every custom-indicator window of a run shares.
struct CustomIndicatorWindowClass
{
    int32_t untitledCounter = 1;
    Rect defaultSize = vexil::kNoWindowPosition;
    StHandle lastSaved;
};

// Returns the live record, not a copy, so a change made through one window is seen by the others.
CustomIndicatorWindowClass& CustomIndicatorClassData()
{
    return vexil::ProcessContext::Current().Get<CustomIndicatorWindowClass>();
}

} // namespace

// Reading happens in the constructor's body, where virtual calls already reach this class's
// overrides. A null path and a failed read end the same way: an untitled, unmodified document.
CCustomIndicatorWindow::CCustomIndicatorWindow(const fs::path* document) : CFormulaDocumentWindow(kCustIndsTable)
{
    if (document != nullptr)
        mFromFile = ReadFile(*document, false);
    if (!mFromFile) {
        mSpec.SetDocumentName(MakeUntitledTitle());
        SetModified(false);
    }
}

int CCustomIndicatorWindow::OpenWindow(const fs::path* document)
{
    return OpenDocumentWindow<CCustomIndicatorWindow>(kCustomIndicatorWindowKind, document);
}

void CCustomIndicatorWindow::LoadPrefs()
{
    Rect& size = CustomIndicatorClassData().defaultSize;
    // Clearing first keeps a size from an earlier load from lingering if the preferences supply
    // none.
    size = vexil::kNoWindowPosition;
    BUPrefs::LoadRect(BCFString(kSizePrefsKey), size);
}

void CCustomIndicatorWindow::Register()
{
    vexil::RegisterNibFile(BCFString("Custom Indicator"), [] {
        vexil::NibFile file;
        file.windows.emplace_back(BCFString("CustInd"), &vexil::MakeFormWindow<Ui::CustomIndicator>);
        return file;
    });
    // The opener reports success only when OpenWindow returns exactly 1.
    vexil::RegisterDocumentOpener(FourCharCode("FBIM"),
                                  [](const fs::path* document) { return OpenWindow(document) == 1; });
}

OSType CCustomIndicatorWindow::GetFileType()
{
    return vexil::kCustomIndicatorFileType;
}

void CCustomIndicatorWindow::GetSizeLimits(Point& minimum, Point& maximum)
{
    // Carbon's Point puts the vertical value first, so the minimum is 160 high by 350 wide; a new
    // window's 400 by 250 content lies within it.
    minimum = Point{160, 350};
    maximum = Point{16000, 16000};
}

BCFString CCustomIndicatorWindow::GetKindText()
{
    return LocalizedString(kCustIndsTable, "Custom Indicator");
}

fs::path CCustomIndicatorWindow::GetDatabaseFolder()
{
    return GetDataFolders().customIndicators;
}

std::unique_ptr<CFileBrowserPopupMenu> CCustomIndicatorWindow::MakeLocationPopup()
{
    return std::make_unique<CCustomIndicatorBrowserPopupMenu>();
}

MenuRef CCustomIndicatorWindow::MakeReplaceMenu()
{
    return MakeCustomIndicatorsDatabaseMenu(kSaveAsReplaceCommand, nullptr, false, false);
}

StHandle& CCustomIndicatorWindow::LastSavedAlias()
{
    return CustomIndicatorClassData().lastSaved;
}

int32_t& CCustomIndicatorWindow::UntitledCounter()
{
    // Handed out by reference, so an increment by the caller counts for later untitled windows
    // too.
    return CustomIndicatorClassData().untitledCounter;
}

void CCustomIndicatorWindow::DefineWidgets()
{
    AttachFormulaControls();
    mSeparatorFrame.AttachByID(kSeparatorFrame, GetWindowRef());
    QWidget* window = GetWindowRef();
    // The form as laid out, under the menu bar: the window may already hold a saved
    // place's size by now.
    mFormSize = QSize(kNewContentWidth, kNewContentHeight + vexil::GetContentTop(window));
    // Only direct children with a nonzero controlId are recorded. Their geometry must be taken
    // before any fitting, since it is the baseline for all later resizes.
    for (QWidget* child : window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child->property("controlId").toInt() != 0)
            mFormPlaces.emplace_back(child, child->geometry());
}

void CCustomIndicatorWindow::DoWindowResized(BCarbonEvent event, WindowRef window, const Rect& oldBounds,
                                             const Rect& newBounds)
{
    CFormulaDocumentWindow::DoWindowResized(event, window, oldBounds, newBounds);
    FitFormToWindow();
}

// Computes each place from the recorded form rather than from the current geometry, so repeated
// resizes don't drift and a control squeezed to the 20-pixel floor regains its size. With a form
// 400 wide and a window 500 wide, dx is 100 and a name field laid out 300 wide becomes 400.
void CCustomIndicatorWindow::FitFormToWindow()
{
    QWidget* window = GetWindowRef();
    // A resize can arrive before DefineWidgets has run; the form size is then still empty and
    // there is nothing to fit.
    if (window == nullptr || mFormSize.isEmpty())
        return;
    const int dx = window->width() - mFormSize.width();
    const int dy = window->height() - mFormSize.height();
    for (const auto& [control, form] : mFormPlaces) {
        if (control.isNull())
            continue;
        QRect place = form;
        switch (control->property("controlId").toInt()) {
        // The editor alone takes up the change in both directions; the status icon and text below
        // move down by dy to make room.
        case kEditorControl:
            place.setSize(QSize(std::max(20, form.width() + dx), std::max(20, form.height() + dy)));
            break;
        case kNameControl:
        case kSeparatorFrame:
            place.setWidth(std::max(20, form.width() + dx));
            break;
        case kStatusIconControl:
            place.moveTop(form.y() + dy);
            break;
        case kStatusTextControl:
            place.moveTop(form.y() + dy);
            place.setWidth(std::max(20, form.width() + dx));
            break;
        // Other controls return to the place they had in the form.
        default:
            break;
        }
        control->setGeometry(place);
    }
}

// The order matters: the window gets its size and the editor its text before a stored selection is
// applied, and the modified flag is cleared after the filling. The watch starts last, so that
// setting up isn't taken for the user's edit.
void CCustomIndicatorWindow::SetWidgets()
{
    mToolbar.Attach(GetWindowRef(), kCustIndsTable, {{"function_library", "Function Library", FourCharCode("FNLI")}},
                    false);
    mNameText.SetFontSize(kNameTextSize);
    mNameText.SetBold();
    if (!mFromFile) {
        const Rect& size = CustomIndicatorClassData().defaultSize;
        if (vexil::IsWindowPositionSet(size))
            SetWindowBounds(size, 32);
        else
            SetContentSize(kNewContentWidth, kNewContentHeight);
    }
    GetEditor().SetUp(mSpec.GetFormulaText());
    if (mFromFile) {
        Point ideal{0, 0};
        RestorePosition(mState.bounds, mState.zoomed != 0, ideal);
        mSeparatorFrame.SetValue(int32_t(mState.control1600), true);
        GetEditor().GetView().SetSelection(int32_t(mState.selectionStart), int32_t(mState.selectionEnd));
    }
    // Fitted explicitly, so the layout is right even if the sizing above brought no resize event.
    FitFormToWindow();
    ShowName(mSpec.GetDocumentName());
    CheckSyntax(false, true);
    GetEditor().GetView().SetFocus(ControlPartCode(1));
    GetEditor().MarkSeen();
    SetModified(false);
    GetEditor().StartWatch([this] { Edited(); });
}

// Reached both from the editor's watch and from DoControlHitAndEdited. References are left
// unchecked while the user types; opening, saving and the explicit check include them.
void CCustomIndicatorWindow::Edited()
{
    SetModified(true);
    CheckSyntax(false, false);
}

void CCustomIndicatorWindow::CheckSyntax(bool selectError, bool checkReferences)
{
    GetEditor().CheckSyntax(mSpec, selectError, checkReferences);
}

std::span<const OSType> GetCustomIndicatorWindowCommands()
{
    // The codes ProcessCommand below takes, with the formula document's own.
    static constexpr std::array codes = {FourCharCode("Synt"), FourCharCode("SvWn"), FourCharCode("Pswd"), FourCharCode("save"), FourCharCode("svas")};
    // The span stays valid after the return because the array is static.
    return codes;
}

OSStatus CCustomIndicatorWindow::ProcessCommand(BCarbonEvent event, const HICommand& command)
{
    switch (command.commandID) {
    case FourCharCode("Synt"):
        CheckSyntax(true, true);
        return 0;
    case FourCharCode("SvWn"):
        // Passes the shared rectangle along with the key; SetWidgets reads that rectangle for the
        // next new document.
        SaveWindowSizeAs(kSizePrefsKey, CustomIndicatorClassData().defaultSize);
        return 0;
    default:
        return CFormulaDocumentWindow::ProcessCommand(event, command);
    }
}

OSStatus CCustomIndicatorWindow::UpdateCommandStatus(BCarbonEvent event, const HICommand& command)
{
    if (command.commandID != FourCharCode("SvWn"))
        return CFormulaDocumentWindow::UpdateCommandStatus(event, command);
    // The command may come without a menu, and then there is no item to enable or name.
    if (command.menu != nullptr) {
        command.menu->SetItemEnabled(command.menuItemIndex, true);
        command.menu->SetItemText(command.menuItemIndex, GetCommonString(300003));
    }
    return 0;
}

OSStatus CCustomIndicatorWindow::DoControlClick(BCarbonEvent, ControlRef control)
{
    // Clicking the status text acts like the "Synt" command and selects the error; other clicks
    // are reported as not handled.
    if (!GetEditor().IsStatusText(control))
        return eventNotHandledErr;
    CheckSyntax(true, true);
    return 0;
}

OSStatus CCustomIndicatorWindow::DoControlHitAndEdited(BCarbonEvent, ControlRef control)
{
    if (control != GetEditor().GetView().GetControlRef())
        return eventNotHandledErr;
    Edited();
    GetEditor().MarkSeen();
    return 0;
}

// Touches only mSpec and mState, since the controls may not exist yet; SetWidgets shows the values
// later.
void CCustomIndicatorWindow::ReadFromFile(BFile& file)
{
    vexil::ReadCustomIndicatorDocument(file, mSpec, mState);
    mSpec.SetDocumentName(file.GetName(false));
    mSpec.identity.fileRef = StHandle(vexil::NewAliasRecordHandle(file.GetFSRef()), false);
}

void CCustomIndicatorWindow::WriteToFile(BFile& file)
{
    CheckSyntax(false, true);
    const BCFString target = GetSaveTargetName();
    // Name and alias follow the save target, not the name of the file being written: the target is
    // placed in that file's folder. The document name drops only the last extension, so
    // "Trend.v2.ind" becomes "Trend.v2".
    const fs::path saved = file.GetFSRef().parent_path() / target.ToUTF8();
    mSpec.SetDocumentName(BCFString::FromUTF8(fs::path(target.ToUTF8()).stem().string()));
    mSpec.SetFormulaText(GetEditor().GetText());
    mSpec.identity.fileRef = StHandle(vexil::NewAliasRecordHandle(saved), false);
    // A maximised window stores the size the user gave it, and the flag.
    bool zoomed = false;
    BWindow(GetWindowRef()).GetUserStateBounds(mState.bounds, zoomed);
    mState.zoomed = zoomed ? 1 : 0;
    mState.control1600 = uint32_t(mSeparatorFrame.GetValue());
    int32_t start = 0;
    int32_t end = 0;
    GetEditor().GetView().GetSelection(start, end);
    mState.selectionStart = uint32_t(start);
    mState.selectionEnd = uint32_t(end);
    vexil::WriteCustomIndicatorDocument(file, mSpec, mState);
    // Comes after the write, so a write that throws leaves the last saved alias as it was.
    RememberSaved(saved);
    ShowName(mSpec.GetDocumentName());
    GetEditor().MarkSeen();
}
