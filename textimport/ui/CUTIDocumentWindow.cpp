/*
 * Shows a text file that is to be imported, with a preview, its import settings and the state of
 * its queue job. A change in a control or a child sheet goes into mSettings and through AddEdit
 * becomes an undoable step; ApplySettings puts a name and settings in place, refills the controls
 * and updates the job. A non-empty mSettingsName ties the window to saved settings, which
 * RefillControls reads afresh, while an empty one means mSettings is the user's own. An mJobID of
 * 0 means no job yet: StartImport queues one, and PollJob follows it until a progress or results
 * window takes over.
 */
#include "textimport/ui/CUTIDocumentWindow.h"

#include "foundation/AlertSeam.h"
#include "foundation/BException.h"
#include "foundation/CommonStrings.h"
#include "foundation/ErrorTexts.h"
#include "quotes/CHolidaysDB.h"
#include "quotes/CTickerMappingDB.h"
#include "quotes/QuoteMenus.h"
#include "textimport/CUTIQueue.h"
#include "textimport/CUTISpecsDB.h"
#include "textimport/UTIFieldsTable.h"
#include "textimport/UTIJobStates.h"
#include "textimport/UTIPreview.h"
#include "textimport/UTISettingsEditorKind.h"
#include "textimport/UTISettingsForm.h"
#include "textimport/UTISourceHeader.h"
#include "textimport/ui/CAdjustFieldsDialog.h"
#include "textimport/ui/CEditUTIDocSettingsAction.h"
#include "textimport/ui/CSkipLinesDialog.h"
#include "textimport/ui/CUTIProgressWindow.h"
#include "textimport/ui/CUTIResultsWindow.h"
#include "textimport/ui/TextImportForms.h"
#include "textimport/ui/UTIDocumentWindowCommandTable.h"
#include "ui/BAlert.h"
#include "ui/BCarbonEvent.h"
#include "ui/BMenu.h"
#include "ui/BToolbarItemView.h"
#include "ui/QtStrings.h"

#include <QFontDatabase>
#include <QImage>
#include <QPlainTextEdit>
#include <QWidget>

#include <algorithm>
#include <array>

namespace {

constexpr int16_t kDocumentWidth = 673;
constexpr int16_t kDocumentMinimumHeight = 465;
constexpr int16_t kDocumentToolbarHeight = 56;
// Room the status line leaves at the window's right edge.
constexpr int kStatusRightMargin = 9;
constexpr EventTimerInterval kDocumentPollInterval = 0.1;
constexpr int32_t kSettingsPopup = 3500;
// The first of a run of menu buttons: the delimiter's, then one for each column.
constexpr int32_t kDelimiterButton = 3430;
// The document's controls edit the same fields as the settings form's, 1000 above.
constexpr int32_t kFormOffset = 1000;
// In the order of mActions: errors, new symbols, existing dates. SetWidgets and RefillControls use
// the same indexes.
constexpr std::array<int32_t, 3> kActionIDs{3110, 3111, 3112};
// In the order of the flags that RefillControls puts into the boxes; the two lists have to change
// together.
constexpr std::array<int32_t, 6> kDocumentBoxIDs{3120, 3121, 3122, 3123, 3210, 3211};
constexpr int32_t kFilterHolidaysBox = 3123;
constexpr int32_t kMapTickersBox = 3211;
constexpr int32_t kHolidayPopup = 3140;
constexpr int32_t kMappingPopup = 3230;
constexpr OSType kDocumentStartImport = FourCharCode("StIm");
constexpr OSType kDocumentCancelImport = FourCharCode("CnIm");
constexpr int32_t kLineLabel = 110014;
constexpr int32_t kLinesLabel = 110015;
// Toolbar items, in the order built.
constexpr int32_t kStartItem = 0;
// A separate Cancel item beside Start, which SetStartItem shows only while the job is ready.
constexpr int32_t kSecondCancelItem = 1;

BCFString DocumentText(const char* key)
{
    return LocalizedString(vexil::kUTIDocumentTable, key);
}

vexil::UTIToolbarItem StartItem(bool start)
{
    return start ? vexil::UTIToolbarItem{"uti_import", DocumentText("Start Import"), kDocumentStartImport, true}
                 : vexil::UTIToolbarItem{"delete_italic_x", DocumentText("Cancel Import"), kDocumentCancelImport, true};
}

using vexil::SetPopupMenu;

// The item the pop-up shows, or nullptr.
const vexil::MenuItem* ChosenItem(const BPopupMenu& popup)
{
    const MenuRef menu = popup.GetMenuRefData();
    // The pop-up counts its items from 1, the menu model from 0.
    return menu != nullptr ? menu->GetItem(int32_t(popup.GetSelectedItem()) - 1) : nullptr;
}

// The index (from 0) of the plain item named text, case ignored; -1 when none. An
// empty text never matches.
int32_t FindItem(const BPopupMenu& popup, const BCFString& text)
{
    const MenuRef menu = popup.GetMenuRefData();
    if (menu == nullptr || text.GetLength() == 0)
        return -1;
    for (int32_t i = 0; i < menu->GetCount(); ++i)
    {
        const vexil::MenuItem* item = menu->GetItem(i);
        // Items with a command open a tool window, so they are passed over even if their text
        // equals the name sought.
        if (!item->separator && item->command == 0 && item->text.Compare(text, false, false) == 0)
            return i;
    }
    return -1;
}

} // namespace

CUTIDocumentWindow::CUTIDocumentWindow(const std::filesystem::path& file)
    : mSource(file), mFileName(BCFString::FromUTF8(file.filename().string()))
{
    CUTIQueue::GetQueue();
    // Fills in the settings' name and values for this file. CommonOpening comes after it because
    // the controls are filled from them.
    CUTIQueue::PrepareJobSettings(file, mSettingsName, mSettings);
    CommonOpening();
}

CUTIDocumentWindow::CUTIDocumentWindow(int32_t jobID)
{
    const CUTIJob job = CUTIQueue::GetQueue().GetJobByID(jobID);
    mSource = job.source;
    mFileName = job.fileName;
    mSettingsName = job.settingsName;
    mSettings = job.settings;
    // Set before CommonOpening, which would otherwise show the window as not queued.
    mJobID = job.id;
    CommonOpening();
    // Without a window there is nothing to update, so no polling starts.
    if (GetWindowRef() != nullptr)
        StartTimer(0.0);
}

CUTIDocumentWindow::~CUTIDocumentWindow() = default;

CUTIDocumentWindow* CUTIDocumentWindow::FindForJob(int32_t jobID)
{
    // A window without a job holds 0, so jobID has to be a real job's ID: a 0 would find the first
    // window that is not queued.
    for (BWindowController* controller : GetWindowControllersOfKind(kUTIDocumentWindowKind))
        if (auto* window = dynamic_cast<CUTIDocumentWindow*>(controller); window && window->mJobID == jobID)
            return window;
    return nullptr;
}

void CUTIDocumentWindow::CommonOpening()
{
    vexil::RegisterTextImportForms();
    mLastIndex = -1;
    mLastCount = -1;
    // Has to come before mState is set below, since SetWidgets puts mState back to its initial
    // value.
    CreateWindow(nullptr);
    const OSType kind = kUTIDocumentWindowKind;
    CascadeOnLastOfKinds(&kind, 1);
    GetWindowRef()->show();
    // Read after the window is shown, so that the alert for an unreadable file appears with its
    // window already visible.
    LoadPreview();
    // A window without a job shows its state at once; one with a job at its first poll.
    if (mJobID == 0)
    {
        mState = vexil::kUTIDocNotQueued;
        UpdateStatus();
    }
}

void CUTIDocumentWindow::StartTimer(EventTimerInterval firstDelay)
{
    // The timer may still be running, as PollJob sets its next call in the not-queued state too. A
    // second StartImport then only brings the next poll forward.
    if (mTimer.IsInstalled())
    {
        mTimer.SetNextFireTime(firstDelay);
        return;
    }
    mTimer.Set(this, &CUTIDocumentWindow::PollJob);
    mTimer.Install(kDocumentPollInterval, firstDelay);
}

void CUTIDocumentWindow::GetSizeLimits(Point& minimum, Point& maximum)
{
    // Equal widths in both limits keep the width fixed; only the height can change, and
    // PlaceControls gives the difference to the preview.
    minimum = Point{kDocumentMinimumHeight, kDocumentWidth};
    maximum = Point{16000, kDocumentWidth};
}

void CUTIDocumentWindow::DidCreateWindow()
{
    // The messages of these three databases arrive in ReceiveMessage, which rebuilds the menus
    // made from them.
    CUTISpecsDB::GetDB().AddListener(this);
    CHolidaysDB::GetHolidaysDB().AddListener(this);
    CTickerMappingDB::GetTickerMappingDB().AddListener(this);
}

void CUTIDocumentWindow::DefineWidgets()
{
    const WindowRef window = GetWindowRef();
    // The first two items have to stay at positions kStartItem and kSecondCancelItem, by which
    // SetStartItem finds them.
    mToolbar.Attach(window, kDocumentToolbarHeight,
                    {StartItem(true), StartItem(false),
                     {"mapping_file", DocumentText("Mappings"), FourCharCode("MAPS"), false},
                     {"calendar", DocumentText("Holidays"), FourCharCode("HOLI"), false},
                     {"utisettings", DocumentText("Settings Database"), FourCharCode("UTIS"), false},
                     {"uti_queue", DocumentText("UTI Queue"), FourCharCode("UTIQ"), false}});
    mStatus.AttachByID(1000, window);
    mLineCount.AttachByID(4000, window);
    mPreview.AttachByID(12000, window);
    mSettingsMenu.AttachByID(kSettingsPopup, window);
    // Button 0 is the delimiter's and button n belongs to column n - 1: ID 3432 is mButtons[2],
    // the button of column index 1.
    for (size_t i = 0; i < mButtons.size(); ++i)
        mButtons[i].AttachByID(kDelimiterButton + int32_t(i), window);
    for (size_t i = 0; i < mActions.size(); ++i)
        mActions[i].AttachByID(kActionIDs[i], window);
    for (size_t i = 0; i < mBoxes.size(); ++i)
        mBoxes[i].AttachByID(kDocumentBoxIDs[i], window);
    mSkipLinesButton.AttachByID(3130, window);
    mAdjustButton.AttachByID(3220, window);
    mHolidayFiles.AttachByID(kHolidayPopup, window);
    mMappingFiles.AttachByID(kMappingPopup, window);
    mDateFormat.AttachByID(3310, window);
    mNumberFormat.AttachByID(3320, window);
    // These buttons send the kind of the sheet they open as their command; ProcessCommand opens
    // it.
    ConnectCommandButton(3130, kSkipLinesSheetKind);
    ConnectCommandButton(3220, kAdjustFieldsSheetKind);
}

void CUTIDocumentWindow::SetWidgets()
{
    mPreview.SetUpEmpty(0, 11, 0, kTextUnlimitedLength);
    mPreview.SetNoWordWrap();
    if (auto* edit = qobject_cast<QPlainTextEdit*>(mPreview.GetControlRef()))
    {
        QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        font.setPointSize(11);
        edit->setFont(font);
        edit->setReadOnly(true);
    }
    // All menus are built before RefillControls runs, because it selects items in them.
    RebuildSettingsMenu();
    for (size_t i = 0; i < mButtons.size(); ++i)
    {
        BMenu menu(BMenu::NewMenuRef(0, 0));
        *menu.GetMenuRef() = BuildUTIMenu(i == 0 ? vexil::UTIMenu::Delimiters : vexil::UTIMenu::Fields);
        menu.GetMenuRef()->SetSmallFont(true);
        mButtons[i].AttachMenu(menu, 1);
        mButtons[i].SetUpCustomDrawing(QImage(), QImage(), QImage());
    }
    SetPopupMenu(mActions[0], BuildUTIMenu(vexil::UTIMenu::Errors), 1);
    SetPopupMenu(mActions[1], BuildUTIMenu(vexil::UTIMenu::NewSymbols), 1);
    SetPopupMenu(mActions[2], BuildUTIMenu(vexil::UTIMenu::ExistingDates), 1);
    // The results can be ignored here, as RefillControls follows in any case.
    RebuildFileMenu(true);
    RebuildFileMenu(false);
    SetPopupMenu(mDateFormat, BuildUTIMenu(vexil::UTIMenu::DateFormat), 1);
    SetPopupMenu(mNumberFormat, BuildUTIMenu(vexil::UTIMenu::NumberFormat), 1);
    RefillControls();
    PlaceControls();
    // The first poll always counts as a change.
    mState = vexil::kUTIDocInitial;
    // The initial state has no case in UpdateStatus, so no status is written yet; that is left to
    // CommonOpening or the first poll.
    UpdateStatus();
}

void CUTIDocumentWindow::PlaceControls()
{
    const QWidget* window = GetWindowRef();
    QWidget* preview = mPreview.GetControlRef();
    if (window == nullptr || preview == nullptr)
        return;
    // The first call only records the height that the layout was made for.
    if (mLaidOutHeight == 0)
        mLaidOutHeight = window->height();
    // The preview takes what the window grew by; everything under it moves with the edge.
    const int grow = window->height() - mLaidOutHeight;
    // For a window laid out 465 high and dragged to 500, grow is 35: the preview gets 35 higher
    // and what lies below it moves down by 35. A shrinking window gives a negative value and
    // reverses this.
    if (grow == 0)
        return;
    // Taken before the preview is resized, since the children are compared with its old lower
    // edge. Only direct children are moved, because nested ones go along with their parents.
    const int previewBottom = preview->y() + preview->height();
    for (QWidget* child : window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child->y() >= previewBottom)
            child->move(child->x(), child->y() + grow);
    preview->resize(preview->width(), preview->height() + grow);
    // The new height is the base for the next call; without this the same growth would be added
    // again.
    mLaidOutHeight = window->height();
}

void CUTIDocumentWindow::DoWindowResized(BCarbonEvent event, WindowRef window, const Rect& oldBounds,
                                         const Rect& newBounds)
{
    BWindowController::DoWindowResized(event, window, oldBounds, newBounds);
    PlaceControls();
}

void CUTIDocumentWindow::LoadPreview()
{
    // Stays 0 when the file cannot be read, so the count below is written in either case.
    int64_t lines = 0;
    try
    {
        const vexil::UTIPreview preview = vexil::ReadUTIPreview(mSource);
        lines = preview.lineCount;
        if (auto* edit = qobject_cast<QPlainTextEdit*>(mPreview.GetControlRef()))
        {
            edit->setPlainText(QString::fromUtf16(preview.text.data(), qsizetype(preview.text.size())));
            mPreview.ScrollToTopLeft();
        }
    }
    catch (const BException& error)
    {
        BAlert::StandardAlert(GetErrorTitle(error), GetErrorDetail(error));
        mPreview.SetText(GetErrorMessage(error));
    }
    // The count is 64 bits wide and the text is made from 32, so a larger count shows as INT32_MAX
    // instead of wrapping.
    BCFStringMut count(BCFString::FromInteger(int32_t(std::min<int64_t>(lines, INT32_MAX))));
    count.Append(BCFString(" "));
    // Only exactly 1 takes the singular; 0 takes the plural.
    count.Append(GetCommonString(lines == 1 ? kLineLabel : kLinesLabel));
    mLineCount.SetText(count);
}

void CUTIDocumentWindow::RebuildSettingsMenu()
{
    SetPopupMenu(mSettingsMenu, BuildUTISettingsFilesMenu(true, true), 1);
    // A name no longer in the menu is dropped, but mSettings keeps its values, which then count as
    // the user's own. The first item, already selected, stands for that.
    const int32_t index = FindItem(mSettingsMenu, mSettingsName);
    if (index >= 0)
        mSettingsMenu.SetSelectedItem(uint16_t(index + 1));
    else
        mSettingsName = BCFString("");
}

// Rebuilds the holiday or mapping file menu and selects the file in use again. Returns true only
// if that file is no longer there and its option was switched off, so that the caller knows the
// other controls have to be refilled.
bool CUTIDocumentWindow::RebuildFileMenu(bool holidays)
{
    BPopupMenu& popup = holidays ? mHolidayFiles : mMappingFiles;
    SetPopupMenu(popup, holidays ? BuildHolidayFilesMenu(false, true) : BuildMappingFilesMenu(false, true), 1);
    bool& flag = holidays ? mSettings.filterHolidays : mSettings.mapTickers;
    BCFString& file = holidays ? mSettings.holidayFileName : mSettings.mappingFileName;
    // With no file and the option off, the first item is right and nothing has changed.
    if (!flag && file.GetLength() == 0)
        return false;
    const int32_t index = FindItem(popup, file);
    if (index >= 0)
    {
        popup.SetSelectedItem(uint16_t(index + 1));
        return false;
    }
    // The flag goes with the name, as the option cannot stay on without its file. This also covers
    // a flag that was set with no name.
    flag = false;
    file = BCFString("");
    return true;
}

void CUTIDocumentWindow::RefillControls()
{
    // Setting the controls may report them as edited; DoControlHitAndEdited ignores such reports
    // while this is set, so a refill does not become an undo step.
    mRefilling = true;
    const int32_t index = FindItem(mSettingsMenu, mSettingsName);
    if (index >= 0)
    {
        mSettingsMenu.SetSelectedItem(uint16_t(index + 1));
        // While a name is set, the saved settings replace whatever mSettings held. Callers that
        // want to keep changed values have to empty the name first.
        mSettings = CUTISpecsDB::GetDB().GetSettings(mSettingsName);
        // Detection runs on this window's file and changes only the window's copy of the settings.
        if (mSettings.autoDetect)
        {
            try
            {
                vexil::AutoDetectSettings(mSource, mSettings);
            }
            catch (const BException&)
            {
                // An unreadable file keeps the saved columns; its preview shows why.
            }
        }
    }
    else
    {
        // Own settings are never detected again, which would overwrite the user's columns.
        mSettingsMenu.SetSelectedItem(1);
        mSettingsName = BCFString("");
        mSettings.autoDetect = false;
    }
    const CUTISettingsRec& s = mSettings;
    for (CUTIFieldsButton& button : mButtons)
        button.SetActive(true);
    // Values count from 0 and menu items from 1, here and for the columns, actions and formats
    // below: delimiter 0 is item 1.
    mButtons[0].SetMenuValue(uint16_t(s.delimiter + 1));
    mButtons[0].SetTitle(s.GetDelimiterText());
    for (int32_t i = 0; i < vexil::kUTIColumnCount; ++i)
    {
        mButtons[size_t(i + 1)].SetMenuValue(uint16_t(s.fields[size_t(i)] + 1));
        mButtons[size_t(i + 1)].SetTitle(s.GetFieldText(i));
    }
    mActions[0].SetSelectedItem(uint16_t(s.errorAction + 1));
    mActions[1].SetSelectedItem(uint16_t(s.newSymbolAction + 1));
    mActions[2].SetSelectedItem(uint16_t(s.existingDateAction + 1));
    const std::array<bool, 6> boxes{s.replaceSecurityNames, s.skipSpecificLines, s.filterWeekends,
                                    s.filterHolidays, s.adjustFields, s.mapTickers};
    for (size_t i = 0; i < boxes.size(); ++i)
        mBoxes[i].SetValue(boxes[i] ? 1 : 0, true);
    // A file that is not found gives -1, which max raises to 0, so the first item is selected; a
    // file at index 4 selects item 5.
    mHolidayFiles.SetSelectedItem(uint16_t(std::max(FindItem(mHolidayFiles, s.holidayFileName), 0) + 1));
    mMappingFiles.SetSelectedItem(uint16_t(std::max(FindItem(mMappingFiles, s.mappingFileName), 0) + 1));
    mDateFormat.SetSelectedItem(uint16_t(s.dateFormat + 1));
    mNumberFormat.SetSelectedItem(uint16_t(s.numberFormat + 1));
    // The controls that belong to an option can be used only while its box is on.
    mSkipLinesButton.SetActive(s.skipSpecificLines);
    mHolidayFiles.SetActive(s.filterHolidays);
    mAdjustButton.SetActive(s.adjustFields);
    mMappingFiles.SetActive(s.mapTickers);
    mRefilling = false;
}

void CUTIDocumentWindow::ReceiveMessage(MessageT message, int32_t size, void* parameter)
{
    switch (message)
    {
    case vexil::kHolidaysChangedMessage:
    case vexil::kMappingsChangedMessage:
        // A refill is needed only if the file in use has gone; otherwise the rebuilt menu is
        // enough.
        if (RebuildFileMenu(message == vexil::kHolidaysChangedMessage))
            RefillControls();
        break;
    case vexil::kUTISpecsListChanged:
        // A changed list affects only which names there are; the values are read again when a
        // record changes.
        RebuildSettingsMenu();
        break;
    case vexil::kUTISpecsRecordChanged:
        RefillControls();
        break;
    default:
        BWindowController::ReceiveMessage(message, size, parameter);
        break;
    }
}

OSStatus CUTIDocumentWindow::DoControlHitAndEdited(BCarbonEvent, ControlRef control)
{
    if (mRefilling)
        return 0;
    const int32_t id = BControl(control).GetID();
    // Both are copied before anything changes: they are the undo side of the step and the values
    // to go back to.
    const BCFString oldName = mSettingsName;
    const CUTISettingsRec oldSettings = mSettings;
    // A pop-up's item that opens a tool window sends its command and leaves the
    // choice as it was: it is never a name.
    for (BPopupMenu* popup : {&mSettingsMenu, &mHolidayFiles, &mMappingFiles})
        if (popup->GetControlRef() == control)
            if (const vexil::MenuItem* item = ChosenItem(*popup); item != nullptr && item->command != 0)
            {
                // Puts the pop-up back on its former item before the command is sent.
                RefillControls();
                BCarbonEvent::ProcessCommand(item->command);
                return 0;
            }
    if (id == kSettingsPopup)
    {
        const vexil::MenuItem* item = ChosenItem(mSettingsMenu);
        // The first item stands for no saved settings. Only the name changes here; the values that
        // belong to it are loaded by RefillControls.
        mSettingsName = mSettingsMenu.GetSelectedItem() <= 1 || item == nullptr ? BCFString("") : item->text;
        AddEdit(oldName, oldSettings);
        return 0;
    }
    vexil::UTIFormInput input;
    input.value = BControl(control).GetValue();
    if (id >= kDelimiterButton && id < kDelimiterButton + int32_t(mButtons.size()))
    {
        // A menu button's choice is kept in its menu, so it replaces the control value read above.
        input.value = mButtons[size_t(id - kDelimiterButton)].GetMenuValue();
        mSettings.autoDetect = false;
    }
    // The box and its pop-up both pass on the file now shown, because ticking the box needs a file
    // name just as choosing one does.
    if (id == kFilterHolidaysBox || id == kHolidayPopup || id == kMapTickersBox || id == kMappingPopup)
    {
        const vexil::MenuItem* item =
            ChosenItem(id == kFilterHolidaysBox || id == kHolidayPopup ? mHolidayFiles : mMappingFiles);
        input.fileText = item != nullptr ? item->text : BCFString("");
    }
    // The shared form code knows its own IDs: the holidays box 3123 is passed as 2123.
    if (!ApplyUTIFormControl(mSettings, id - kFormOffset, input))
    {
        // Undoes the change to autoDetect above as well, so that a declined control leaves no
        // trace.
        mSettings = oldSettings;
        return vexil::kEventNotHandledErr;
    }
    // Choosing a mapping file also switches mapping on.
    if (id == kMappingPopup)
        mSettings.mapTickers = true;
    // The settings are the user's own from now on.
    mSettingsName = BCFString("");
    AddEdit(oldName, oldSettings);
    return 0;
}

void CUTIDocumentWindow::DoChildSheetResult(int32_t result, OSType kind)
{
    BWindowController::DoChildSheetResult(result, kind);
    const BCFString oldName = mSettingsName;
    const CUTISettingsRec oldSettings = mSettings;
    if (kind == kAdjustFieldsSheetKind && mAdjustResult)
    {
        mSettings.adjustments = *mAdjustResult;
        // The box follows the sheet: adjusting is on exactly when the returned amounts have an
        // effect.
        mSettings.adjustFields = mAdjustResult->IsActive();
        // New amounts are the user's own even when adjusting stays on: a refill from
        // the saved settings would throw them away.
        if (mSettings.adjustFields != oldSettings.adjustFields ||
            !mSettings.adjustments.IsEqual(oldSettings.adjustments))
            mSettingsName = BCFString("");
        AddEdit(oldName, oldSettings);
    }
    else if (kind == kSkipLinesSheetKind && mSkipResult)
    {
        mSettings.skipRules = *mSkipResult;
        mSettings.skipSpecificLines = mSkipResult->IsActive();
        // With unchanged rules the saved settings' name is kept; with changed ones it has to go,
        // or the next refill would load the saved rules over them.
        if (!mSettings.skipRules.IsEqual(oldSettings.skipRules))
            mSettingsName = BCFString("");
        AddEdit(oldName, oldSettings);
    }
    // Emptied whatever the outcome, so that a result is not applied a second time.
    mAdjustResult.reset();
    mSkipResult.reset();
}

// Makes one undoable step of the change already made in mSettingsName and mSettings. The step
// carries the old and the new pair, so callers have to copy the old one before they change
// anything.
void CUTIDocumentWindow::AddEdit(const BCFString& oldName, const CUTISettingsRec& oldSettings)
{
    const BCFString newName = mSettingsName;
    const CUTISettingsRec newSettings = mSettings;
    try
    {
        AddAction(new CEditUTIDocSettingsAction(this, oldName, oldSettings, newName, newSettings), false, true);
    }
    catch (const BException&)
    {
        // The step is dropped; the window shows what the job still has.
        mSettingsName = oldName;
        mSettings = oldSettings;
        RefillControls();
    }
}

void CUTIDocumentWindow::ApplySettings(const BCFString& name, const CUTISettingsRec& settings, bool redo)
{
    mSettingsName = name;
    mSettings = settings;
    try
    {
        // Going forward, the refill comes first: a newly chosen name still has the former values
        // beside it, and RefillControls replaces them with the saved ones before the job gets
        // them. Going back, the job gets the old values exactly as they were recorded, and the
        // refill follows.
        if (redo)
            RefillControls();
        // Before the document is queued there is no job to update; StartImport passes the settings
        // on then.
        if (mJobID != 0)
            CUTIQueue::GetQueue().ReplaceJobSettings(mJobID, mSettingsName, mSettings);
        if (!redo)
            RefillControls();
    }
    catch (const BException& error)
    {
        ShowAlertSheet(DocumentText("Could not edit the specified UTI item."), GetErrorMessage(error), 0, false);
        // Passed on after the alert, so that the caller learns that the change failed; AddEdit
        // answers a BException by restoring the old values.
        throw;
    }
}

std::span<const OSType> GetUTIDocumentWindowCommands()
{
    // The codes ProcessCommand below takes, and the undo and redo of the settings'
    // changes. The toolbar's window items go on to the application.
    static constexpr std::array codes = {kDocumentStartImport, kDocumentCancelImport, kAdjustFieldsSheetKind,
                                         kSkipLinesSheetKind,  FourCharCode("undo"),  FourCharCode("redo")};
    // The array is static, so the returned span stays valid after the call.
    return codes;
}

OSStatus CUTIDocumentWindow::ProcessCommand(BCarbonEvent, const HICommand& command)
{
    switch (command.commandID)
    {
    case kDocumentStartImport:
        StartImport();
        return 0;
    case kDocumentCancelImport:
        // The window is not updated here; the next poll notices the new state.
        CUTIQueue::GetQueue().CancelJob(mJobID);
        return 0;
    case kAdjustFieldsSheetKind:
        // Cleared first, so that a value found in DoChildSheetResult can only come from this
        // sheet. The result is a member of this window because the sheet writes to it when the
        // user clicks OK.
        mAdjustResult.reset();
        SetChildSheet(new CAdjustFieldsDialog(GetWindowRef(), mSettings.adjustments, &mAdjustResult));
        return 0;
    case kSkipLinesSheetKind:
        mSkipResult.reset();
        SetChildSheet(new CSkipLinesDialog(GetWindowRef(), mSettings.skipRules, &mSkipResult));
        return 0;
    default:
        return vexil::kEventNotHandledErr;
    }
}

OSStatus CUTIDocumentWindow::UpdateCommandStatus(BCarbonEvent event, const HICommand& command)
{
    // These three commands are available in every state; StartImport itself does nothing where a
    // start makes no sense. Cancel is left to the base class.
    if (command.commandID != kDocumentStartImport && command.commandID != kAdjustFieldsSheetKind &&
        command.commandID != kSkipLinesSheetKind)
        return BWindowController::UpdateCommandStatus(event, command);
    if (command.menu != nullptr)
        command.menu->SetItemEnabled(command.menuItemIndex, true);
    return 0;
}

void CUTIDocumentWindow::StartImport()
{
    CUTIQueue& queue = CUTIQueue::GetQueue();
    // Derived afresh, since the state from the last poll may be out of date by now.
    mState = vexil::DeriveUTIDocumentState(queue, mJobID);
    if (mState == vexil::kUTIDocReady)
    {
        // A ready job is already in the queue, so it is released, not queued a second time.
        queue.ReleaseJob(mJobID);
        return;
    }
    if (mState != vexil::kUTIDocNotQueued)
        return;
    // If the queue is idle, the job is marked to run although the queue is paused; otherwise it
    // gets no such mark.
    const int32_t kind = queue.GetState() == vexil::kUTIStateIdle ? vexil::kUTIJobRunWhilePaused : 0;
    mJobID = queue.EnqueueJob(mSource, mFileName, mSettingsName, mSettings, kind);
    // Polls at once, so that the status changes without waiting for the interval.
    StartTimer(0.0);
}

void CUTIDocumentWindow::SetStartItem(bool start)
{
    mToolbar.ChangeItem(kStartItem, StartItem(start));
    // In the ready state the first item is Start, so cancelling needs an item of its own; in the
    // queued state the first item is itself Cancel. mState has to be set before this call.
    if (QWidget* second = mToolbar.GetItem(kSecondCancelItem).GetView())
        second->setVisible(mState == vexil::kUTIDocReady);
}

void CUTIDocumentWindow::WriteQueuedStatus()
{
    CUTIQueue& queue = CUTIQueue::GetQueue();
    // The position and count shown are remembered, so that PollJob rewrites the line only when one
    // of them changes.
    mLastIndex = queue.FindPendingJob(mJobID);
    mLastCount = queue.CountPendingJobs();
    WriteStatus(vexil::MakeUTIQueuedStatus(vexil::kUTIDocumentTable,
                                           "Status:  Queued (xx of yy pending in queue).  Click Cancel Import to "
                                           "remove this file from the queue.",
                                           mLastIndex, mLastCount));
}

void CUTIDocumentWindow::WriteStatus(const BCFString& text)
{
    mStatus.SetText(text);
    // The line reaches across the window, which a larger font has made wider; a
    // status longer than that widens the window.
    QWidget* line = mStatus.GetControlRef();
    const QWidget* window = GetWindowRef();
    if (line == nullptr || window == nullptr)
        return;
    // The line is only ever widened: in a window 673 wide, a line at x 20 gets at least 673 - 20 -
    // 9 = 644.
    line->resize(std::max(line->width(), window->width() - line->x() - kStatusRightMargin), line->height());
    FitFilledInTexts();
}

void CUTIDocumentWindow::UpdateStatus()
{
    switch (mState)
    {
    case vexil::kUTIDocNotQueued:
        WriteStatus(DocumentText("Status:  Not queued for import.  Click Start Import to begin the importing process "
                                 "for this file."));
        SetStartItem(true);
        break;
    case vexil::kUTIDocQueued:
        WriteQueuedStatus();
        SetStartItem(false);
        break;
    case vexil::kUTIDocReady:
        WriteStatus(DocumentText("Status:  Ready to import.  Click Start Import to begin importing this file now."));
        SetStartItem(true);
        break;
    // The remaining states write nothing; once a job is importing, halted or completed, PollJob
    // passes the window on.
    default:
        break;
    }
}

void CUTIDocumentWindow::PollJob(TTimer<CUTIDocumentWindow>& timer)
{
    CUTIQueue& queue = CUTIQueue::GetQueue();
    const int32_t oldState = mState;
    mState = vexil::DeriveUTIDocumentState(queue, mJobID);
    if (mState != oldState)
    {
        // From here another window takes over: the results window for a completed job, the
        // progress window for one that is importing or halted. The timer is stopped first, so that
        // no further poll reaches this controller.
        if (mState == vexil::kUTIDocCompleted || mState == vexil::kUTIDocImporting || mState == vexil::kUTIDocHalted)
        {
            // The taker deletes this controller once this call has returned.
            timer.SetNextFireTime(-1);
            if (mState == vexil::kUTIDocCompleted)
                new CUTIResultsWindow(*this, mJobID, mFileName);
            else
                new CUTIProgressWindow(*this, mJobID, mFileName);
            // Leaves at once, so that neither the status is written nor the timer set again.
            return;
        }
        UpdateStatus();
    }
    else if (mState == vexil::kUTIDocQueued &&
             (queue.FindPendingJob(mJobID) != mLastIndex || queue.CountPendingJobs() != mLastCount))
    {
        // The state is the same, but jobs ahead of this one have finished or others have joined or
        // left, so the numbers in the line are out of date.
        WriteQueuedStatus();
    }
    // Each poll sets the time of the next one, in the not-queued state too.
    timer.SetNextFireTime(kDocumentPollInterval);
}
