/*
 * Moves values between the stored preferences and the controls of the preferences panels.
 * LoadPrefsPanel gives the pop-ups their menus and fills the controls; ApplyPrefsPanelChange takes
 * the id of a changed control, reads the panel back, saves, and then tells the rest of the program
 * by a hook or a message. Loading has to come first, because selected items are read through those
 * menus. The two panels with database pop-ups go through PrefsDatabasePopups instead, which keeps
 * its pop-up objects from Load until the next Load or Release.
 */
#include "app/PrefsPanels.h"

#include "app/ApplicationHooks.h"
#include "app/ChartWindowPrefs.h"
#include "app/StartupPreferences.h"
#include "app/ui/DatabaseMenuBuilders.h"
#include "app/ui/FileBrowserPopupSubclasses.h"
#include "charts/CChartWindowPrefs.h"
#include "charts/ui/CChartWindow.h"
#include "foundation/BDate.h"
#include "foundation/BDatePrefs.h"
#include "foundation/BFingerprintedFileRef.h"
#include "foundation/Handles.h"
#include "foundation/BPrice.h"
#include "foundation/BPricePrefs.h"
#include "foundation/DateFormats.h"
#include "foundation/BUPrefs.h"
#include "quotes/QuoteDisplayPrefs.h"
#include "quotes/QuoteMenus.h"
#include "quotes/VadovuRurozePrefs.h"
#include "ui/BCheckbox.h"
#include "ui/BMenu.h"
#include "ui/BEditText.h"
#include "ui/BPopupMenu.h"
#include "ui/BStaticText.h"

#include <QComboBox>

#include <string>

namespace vexil {

namespace {

constexpr OSType kSuites = FourCharCode("Suit");
constexpr OSType kTemplates = FourCharCode("Chts");
constexpr OSType kPortfolios = FourCharCode("Port");
constexpr OSType kDates = FourCharCode("Date");
constexpr OSType kNumbers = FourCharCode("Numb");
constexpr OSType kDecimals = FourCharCode("Decm");
constexpr OSType kGeneral = FourCharCode("Genl");

// The pop-ups of a layout list their items in the form; a pop-up shows the items of
// its menu, so each gets a menu of those items ("---" is a separator line; a lone
// "-" is a choice, the dash date separator).
void GiveFormItemsMenus(WindowRef window)
{
    // A combo without a "controlId" property reads as 0 and is passed over, since the control
    // classes find their controls by that id.
    for (QComboBox* combo : window->findChildren<QComboBox*>())
    {
        const int32_t id = combo->property("controlId").toInt();
        if (id == 0)
            continue;
        BPopupMenu popup;
        popup.AttachByID(id, window);
        // A pop-up that already has a menu keeps it, so its items are not replaced by the form's.
        if (popup.GetMenuRefData() != nullptr)
            continue;
        BMenu menu(BMenu::NewMenuRef(0, 0));
        // Each row adds one menu entry, separators included, so item numbers stay in step with the
        // form: row 0 is item 1.
        for (int row = 0; row < combo->count(); ++row)
        {
            const QString text = combo->itemText(row);
            if (text == QStringLiteral("---"))
                menu.AppendSeparator();
            else
                menu.AppendItem(BCFString(text.toStdString().c_str()), 0, kMenuItemAttrIgnoreMeta);
        }
        // The wrapper object ends with this pass, but later calls attach a new one to the same
        // control and read the menu again, so the menu must stay with the control.
        popup.SetOwnedMenuRefData(menu.GetMenuRef());
    }
}

// ---- Control access by id
int32_t PopupItem(WindowRef window, int32_t id)
{
    BPopupMenu popup;
    popup.AttachByID(id, window);
    return popup.GetSelectedItem();
}

void SetPopupItem(WindowRef window, int32_t id, int32_t item)
{
    BPopupMenu popup;
    popup.AttachByID(id, window);
    // Item numbers count from 1 and are narrowed to 16 bits here, so callers must pass a value
    // that fits.
    popup.SetSelectedItem(uint16_t(item));
}

bool IsBoxChecked(WindowRef window, int32_t id)
{
    BCheckbox box;
    box.AttachByID(id, window);
    return box.IsChecked();
}

void SetBoxChecked(WindowRef window, int32_t id, bool checked)
{
    BCheckbox box;
    box.AttachByID(id, window);
    box.SetChecked(checked);
}

void SetStaticText(WindowRef window, int32_t id, const BCFString& text)
{
    BStaticText label;
    label.AttachByID(id, window);
    label.SetText(text);
}

BCFString GetEditText(WindowRef window, int32_t id)
{
    BEditText edit;
    edit.AttachByID(id, window);
    return edit.GetText();
}

void SetEditText(WindowRef window, int32_t id, const BCFString& text)
{
    BEditText edit;
    edit.AttachByID(id, window);
    edit.SetText(text, true);
}

void SetEnabled(WindowRef window, int32_t id, bool enabled)
{
    BControl control;
    control.AttachByID(id, window);
    control.SetActive(enabled);
}

bool LoadBool(const char* key, bool fallback = false)
{
    // The fallback is put in first and is what the caller gets when the load leaves the variable
    // alone.
    bool value = fallback;
    BUPrefs::LoadBoolean(BCFString(key), value);
    return value;
}

int32_t LoadLong(const char* key, int32_t fallback)
{
    int32_t value = fallback;
    BUPrefs::LoadLong(BCFString(key), value);
    return value;
}

// ---- Suites: the chart window's preferences, read back whole at every change.
// They are read and written through the chart window's own record, so a key not
// stored yet shows the default the chart windows use.
using SuiteBox = bool CChartWindowPrefs::*;
// LoadSuites and ApplySuites both walk this table, so a new check box needs just one row. Its id
// must lie from 1500 to 1599, or ApplyPrefsPanelChange will not pass its changes on.
constexpr std::pair<int32_t, SuiteBox> kSuiteBoxes[] = {
    {1510, &CChartWindowPrefs::syncContent},
    {1520, &CChartWindowPrefs::syncXAxis},
    {1530, &CChartWindowPrefs::navigatorVisible},
    {1595, &CChartWindowPrefs::contentChangeRequiresReturn},
    {1585, &CChartWindowPrefs::printAllBackgroundsWhite},
    {1586, &CChartWindowPrefs::printBlackAndWhite},
};

CChartWindowPrefs LoadChartWindowPrefs()
{
    CChartWindowPrefs prefs;
    prefs.Load();
    return prefs;
}

// The default layout of new chart windows: the layouts of the chart window's menu.
// The sync items that menu can carry are switches, not layouts, so the pop-up
// leaves them out: chosen, they would be stored as a layout no window knows.
void LoadLayoutPopup(WindowRef window, uint32_t stored)
{
    const std::shared_ptr<MenuModel> layouts = CChartWindow::BuildLayoutMenu(false, false, false);
    BPopupMenu popup;
    popup.AttachByID(1551, window);
    popup.SetOwnedMenuRefData(MakePopupMenuFrom(*layouts));
    // The menu is searched by command, not position, so a stored layout survives a reordering of
    // the menu. A command the menu lacks shows as 'CL11'. Indexes count from 0 and pop-up items
    // from 1, hence the added 1.
    const int32_t index = layouts->FindCommand(stored);
    const int32_t first = layouts->FindCommand(FourCharCode("CL11"));
    popup.SetSelectedItem(uint16_t((index >= 0 ? index : first) + 1));
}

// Gives the command of the selected layout, or 0 when the pop-up has no menu or no such item;
// ApplySuites then leaves the stored layout as it was.
OSType ChosenLayout(WindowRef window)
{
    BPopupMenu popup;
    popup.AttachByID(1551, window);
    const MenuRef menu = popup.GetMenuRefData();
    const MenuItem* item = menu != nullptr ? menu->GetItem(int32_t(popup.GetSelectedItem()) - 1) : nullptr;
    return item != nullptr ? item->command : 0;
}

void LoadSuites(WindowRef window)
{
    const CChartWindowPrefs prefs = LoadChartWindowPrefs();
    for (const auto& [id, box] : kSuiteBoxes)
        SetBoxChecked(window, id, prefs.*box);
    // The pop-up shows one item for two stored values, the navigator's mode and its security type;
    // ApplySuites splits the item into both again.
    SetPopupItem(window, 1541, NavigatorItemForChoice({prefs.navigatorMode, prefs.navigatorSecType}));
    SetPopupItem(window, 1591, NavigatorItemForWidth(prefs.viewsPadding));
    // Print scaling is stored as the item number itself, so reordering the pop-up's items would
    // change the meaning of saved preferences.
    SetPopupItem(window, 1581, prefs.printScaling);
    LoadLayoutPopup(window, prefs.layout);
    // Black and white only means something on white backgrounds; its own value stays.
    SetEnabled(window, 1586, IsBoxChecked(window, 1585));
}

void ApplySuites(WindowRef window)
{
    // Keys the pane does not show (the navigator's portfolio) are written back as read.
    CChartWindowPrefs prefs = LoadChartWindowPrefs();
    for (const auto& [id, box] : kSuiteBoxes)
        prefs.*box = IsBoxChecked(window, id);
    const NavigatorChoice navigator = NavigatorChoiceForItem(PopupItem(window, 1541));
    prefs.navigatorMode = navigator.mode;
    prefs.navigatorSecType = int16_t(navigator.secType);
    prefs.viewsPadding = NavigatorModeToWidth(PopupItem(window, 1591));
    prefs.printScaling = PopupItem(window, 1581);
    if (const OSType layout = ChosenLayout(window); layout != 0)
        prefs.layout = layout;
    // Saving comes before the hook, so that whoever reloads the preferences in answer to it finds
    // the new values.
    prefs.Save();
    SetEnabled(window, 1586, IsBoxChecked(window, 1585));
    RunApplicationHook(hook::kChartWindowPrefsChanged);
}

// ---- Dates
void ShowDateExample(WindowRef window)
{
    // Month and day differ and have one digit each, so the example shows both the ordering and the
    // zero padding; the year 2005 shows whether the century is written.
    BDate example;
    example.SetDate(2005, 1, 2);
    SetStaticText(window, 1151, example.Format());
}

void LoadDates(WindowRef window)
{
    const BDatePrefs& prefs = BDatePrefs::Get();
    BPopupMenu order;
    order.AttachByID(1101, window);
    const MenuRef formats = BMenu::NewMenuRef(0, 0);
    *formats = CreateDateFormatMenu();
    // The menu goes in before the item is selected, and takes the place of the one made from the
    // form's items.
    order.SetOwnedMenuRefData(formats);
    // The format constants are menu indexes from 0, so 1 is added here and again in the comparison
    // in ApplyDates.
    SetPopupItem(window, 1101, (prefs.intlDateOrdering ? kDateFormatInternational : kDateFormatUSA) + 1);
    SetBoxChecked(window, 1120, prefs.zeroPadding);
    SetBoxChecked(window, 1121, prefs.showCentury);
    SetBoxChecked(window, 1122, prefs.yearComesFirst);
    // Item 2 is the dash and item 1 the slash; a stored separator other than the dash shows as the
    // slash.
    SetPopupItem(window, 1132, prefs.separator == '-' ? 2 : 1);
    ShowDateExample(window);
}

// Reads all the date controls back, whichever one changed, then saves and redraws the example
// before listeners are told.
void ApplyDates(WindowRef window)
{
    BDatePrefs& prefs = BDatePrefs::Get();
    prefs.intlDateOrdering = PopupItem(window, 1101) == kDateFormatInternational + 1;
    prefs.zeroPadding = IsBoxChecked(window, 1120);
    prefs.showCentury = IsBoxChecked(window, 1121);
    prefs.yearComesFirst = IsBoxChecked(window, 1122);
    prefs.separator = PopupItem(window, 1132) == 2 ? '-' : '/';
    prefs.Save();
    ShowDateExample(window);
    prefs.SendMessage(BDatePrefs::kChangedMessage, 0, nullptr);
}

// ---- Numbers
void ShowNumberExample(WindowRef window)
{
    // An amount above a thousand with cents brings both the thousands and the decimal marker into
    // the example, beside the currency symbol.
    SetStaticText(window, 1250, BPrice::FromDouble(1234.56).FormatCurrency(2, true, false, false));
}

void LoadNumbers(WindowRef window)
{
    const BPricePrefs& prefs = BPricePrefs::Get();
    SetPopupItem(window, 1201, NumberFormatItemForMarkers(prefs.decimalMarker, prefs.thousandsMarker));
    // The symbol is kept as Mac Roman bytes, so it is converted here and converted back in
    // ApplyNumbers.
    SetEditText(window, 1211, BCFString::FromMacRoman(prefs.currencySymbol));
    SetPopupItem(window, 1212, prefs.currencyIsPrefixed ? 1 : 2);
    ShowNumberExample(window);
}

// Reads back only the control that changed. A stored marker pair outside the list shows as item 1,
// and reading everything would overwrite it when just the currency symbol was edited. Other ids
// return early, with nothing saved or sent.
void ApplyNumbers(WindowRef window, int32_t id)
{
    BPricePrefs& prefs = BPricePrefs::Get();
    if (id == 1201)
    {
        const NumberMarkers markers = MarkersForNumberFormatItem(PopupItem(window, 1201));
        prefs.decimalMarker = markers.decimalMarker;
        prefs.thousandsMarker = markers.thousandsMarker;
    }
    else if (id == 1211)
    {
        prefs.SetCurrencySymbol(GetEditText(window, 1211).ToMacRoman());
    }
    else if (id == 1212)
    {
        prefs.currencyIsPrefixed = PopupItem(window, 1212) != 2;
    }
    else
    {
        return;
    }
    prefs.Save();
    ShowNumberExample(window);
    prefs.SendMessage(BPricePrefs::kChangedMessage, 0, nullptr);
}

// ---- Decimals and columns per security type
constexpr int32_t kFirstDecimalsPopup = 1310;   // types 1..7, then 1317 for type 0
constexpr int32_t kFirstColumnsPopup = 1330;    // types 1..7

// The ids run 1310 to 1316 for types 1 to 7, so 1312 gives 3; type 0 comes last, at 1317, and
// needs its own case.
int16_t SecTypeOfDecimalsPopup(int32_t id)
{
    return id == kFirstDecimalsPopup + 7 ? 0 : int16_t(id - kFirstDecimalsPopup + 1);
}

// Turns stored places into a menu item: 0 and 999 share item 1, 1 to 5 become items 2 to 6, and
// other values show as item 8. Two places, for example, select item 3.
int32_t DecimalsItem(int16_t places)
{
    if (places == 0 || places == 999)
        return 1;
    return places >= 1 && places <= 5 ? places + 1 : 8;
}

int32_t ColumnsItem(int16_t bits)
{
    // Only these two values have items of their own; other column bits show as item 1.
    return bits == 126 ? 3 : bits == 62 ? 2 : 1;
}

void LoadDecimals(WindowRef window)
{
    for (int32_t id = kFirstDecimalsPopup; id <= kFirstDecimalsPopup + 7; ++id)
        SetPopupItem(window, id, DecimalsItem(GetSecTypeDecimalPlaces(SecTypeOfDecimalsPopup(id))));
    for (int16_t secType = 1; secType <= 7; ++secType)
        SetPopupItem(window, kFirstColumnsPopup + secType - 1, ColumnsItem(GetSecTypeColumnBits(secType)));
}

// Stores the one setting whose pop-up changed: ids 1310 to 1317 are decimals, 1330 to 1336
// columns. Both display records then send their message, whichever kind it was, so listeners to
// either must bear a message without a change of their own.
void ApplyDecimals(WindowRef window, int32_t id)
{
    if (id >= kFirstDecimalsPopup && id <= kFirstDecimalsPopup + 7)
    {
        const int16_t places = BPrice::DecimalsFromMenuItem(int16_t(PopupItem(window, id)), false);
        SetSecTypeDecimalPlaces(SecTypeOfDecimalsPopup(id), places);
    }
    else if (id >= kFirstColumnsPopup && id < kFirstColumnsPopup + 7)
    {
        SetSecTypeColumnBits(int16_t(id - kFirstColumnsPopup + 1),
                             GetQuoteFileKindColumnBits(PopupItem(window, id), false));
    }
    else
    {
        return;
    }
    SaveQuoteDisplayPrefs();
    CDecPlacesDisplayRec::Get().SendMessage(CDecPlacesDisplayRec::kChangedMessage, 0, nullptr);
    CColBitsDisplayRec::Get().SendMessage(CColBitsDisplayRec::kChangedMessage, 0, nullptr);
}

// ---- General
void LoadGeneral(WindowRef window)
{
    SetPopupItem(window, 1041, LoadLong("UTIManyTextDocsDraggedAction", 1));
    SetEditText(window, 1043, BCFString(std::to_string(LoadLong("UTIManyTextDocsDraggedMax", 5)).c_str()));
    SetBoxChecked(window, 1049, LoadBool("UTIHQDQSkipPreviewWindow"));
    // The box states the opposite of the setting, so it is negated here and once more when stored.
    SetBoxChecked(window, 1070, !ShouldRespectFloaters());
    const VadovuRurozePrefs vadovuRuroze = ReadVadovuRurozePrefs();
    SetPopupItem(window, 1061, vadovuRuroze.dblClickRule);
    SetBoxChecked(window, 1065, vadovuRuroze.autoHide);
}

// The digits of the field as a number; the field takes at most two, so no overflow.
int32_t FieldNumber(const BCFString& text)
{
    // Reading stops at the first character that is not a digit: "12a" gives 12, while an empty
    // field or "a5" gives 0.
    int32_t value = 0;
    for (const char c : text.ToUTF8())
    {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Each control has its own key and is saved alone, apart from the pair 1061 and 1065; an unknown
// id does nothing.
void ApplyGeneral(WindowRef window, int32_t id)
{
    switch (id)
    {
    case 1041:
        BUPrefs::SaveLong(BCFString("UTIManyTextDocsDraggedAction"), PopupItem(window, 1041));
        RunApplicationHook(hook::kImportQueuePrefsChanged);
        break;
    case 1043:
        BUPrefs::SaveLong(BCFString("UTIManyTextDocsDraggedMax"), FieldNumber(GetEditText(window, 1043)));
        RunApplicationHook(hook::kImportQueuePrefsChanged);
        break;
    case 1049:
        BUPrefs::SaveBoolean(BCFString("UTIHQDQSkipPreviewWindow"), IsBoxChecked(window, 1049));
        RunApplicationHook(hook::kImportQueuePrefsChanged);
        break;
    case 1070:
        SetShouldRespectFloaters(!IsBoxChecked(window, 1070));
        // The value is saved as the running program now reports it, so the stored and the live
        // setting agree.
        BUPrefs::SaveBoolean(BCFString("ShouldRespectFloaters"), ShouldRespectFloaters());
        BUPrefs::Synchronize();
        break;
    case 1061:
    case 1065:
        // Both values live in one record, so a change to either control writes the two together.
        // The braces follow the record's field order, the check box first.
        WriteVadovuRurozePrefs({IsBoxChecked(window, 1065), PopupItem(window, 1061)});
        RunApplicationHook(hook::kVadovuRurozePrefsChanged);
        break;
    default:
        break;
    }
}

// ---- Templates and Portfolios: database pop-ups over fingerprinted references
constexpr int32_t kFirstTemplatePopup = 1420;   // types 1..7, then 1427 for test results
// Runs parallel to mTemplates and kDefaultTemplateKeys: one index picks the pop-up, its preference
// key and its command. The three must keep the same order and length.
constexpr OSType kTemplateCommands[] = {FourCharCode("TmpS"), FourCharCode("TmpM"), FourCharCode("TmpI"),
                                        FourCharCode("TmpF"), FourCharCode("TmpO"), FourCharCode("TmpB"),
                                        FourCharCode("TmpD"), FourCharCode("TmpT")};
constexpr int32_t kViewPopup = 1620;
constexpr OSType kViewCommand = FourCharCode("VwPp");

// Attaches popup to control id of window, showing the default stored under keyPrefix.
void AttachDefaultPopup(CFileBrowserPopupMenu& popup, WindowRef window, int32_t id, const char* keyPrefix,
                        DocumentDatabase database, OSType command)
{
    BPopupMenu control;
    control.AttachByID(id, window);
    // The stored reference is looked up against the database's folder. StoreDefaultPopup must use
    // the same key prefix and database, or the choice would not be found at the next load.
    StHandleHolder alias(BFingerprintedFileRef::LoadAndLocate(BCFString(keyPrefix),
                                                              GetDocumentDatabaseFolder(database)));
    popup.AttachToControl(control.GetControlRef(), alias.Get(), false, command);
}

void StoreDefaultPopup(CFileBrowserPopupMenu& popup, const char* keyPrefix, DocumentDatabase database)
{
    BFingerprintedFileRef::ConvertFlattenedToPrefs(popup.GetChosenAlias(), BCFString(keyPrefix),
                                                   GetDocumentDatabaseFolder(database));
}

} // namespace

// Defaulted here, where the pop-up classes are complete types, as destroying the unique_ptr
// members requires.
PrefsDatabasePopups::PrefsDatabasePopups() = default;
PrefsDatabasePopups::~PrefsDatabasePopups() = default;

void PrefsDatabasePopups::Load(OSType panel, WindowRef window)
{
    // The pop-ups of the panel shown before go first, so a panel without database pop-ups leaves
    // none behind for Apply to find.
    Release();
    if (panel == kTemplates)
    {
        for (size_t index = 0; index < mTemplates.size(); ++index)
        {
            mTemplates[index] = std::make_unique<CTemplatesBrowserPopupMenu>();
            AttachDefaultPopup(*mTemplates[index], window, kFirstTemplatePopup + int32_t(index),
                               kDefaultTemplateKeys[index], DocumentDatabase::kTemplates, kTemplateCommands[index]);
        }
    }
    else if (panel == kPortfolios)
    {
        mViews = std::make_unique<CViewsBrowserPopupMenu>();
        AttachDefaultPopup(*mViews, window, kViewPopup, kDefaultPortfolioViewKey, DocumentDatabase::kViews,
                           kViewCommand);
    }
}

// Returns true when the id belonged to a loaded pop-up and its choice was stored, false when the
// change is not for this class. With the templates panel, id 1423 gives index 3 and so the fourth
// key.
bool PrefsDatabasePopups::Apply(OSType panel, int32_t id)
{
    const int32_t index = id - kFirstTemplatePopup;
    // The range is tested before the slot is read, because an id below 1420 gives a negative
    // index.
    if (panel == kTemplates && index >= 0 && index < int32_t(mTemplates.size()) && mTemplates[size_t(index)])
    {
        StoreDefaultPopup(*mTemplates[size_t(index)], kDefaultTemplateKeys[index], DocumentDatabase::kTemplates);
        RunApplicationHook(hook::kDefaultTemplatePrefsChanged);
        return true;
    }
    if (panel == kPortfolios && id == kViewPopup && mViews)
    {
        // Stored before the hook runs, because the portfolio step registered for it reads the
        // default view again from the preferences.
        StoreDefaultPopup(*mViews, kDefaultPortfolioViewKey, DocumentDatabase::kViews);
        RunApplicationHook(hook::kDefaultPortfolioViewChanged);
        return true;
    }
    return false;
}

// The slots stay and merely become null, which Apply tests for, so a late change after a release
// is turned down.
void PrefsDatabasePopups::Release()
{
    for (auto& popup : mTemplates)
        popup.reset();
    mViews.reset();
}

// Items without a case of their own, item 1 among them, give a point and a comma. A zero thousands
// marker stands for none.
NumberMarkers MarkersForNumberFormatItem(int32_t item)
{
    switch (item)
    {
    case 3: return {',', '.'};
    case 4: return {',', ' '};
    case 5: return {'.', '\''};
    case 7: return {'.', 0};
    case 8: return {',', 0};
    default: return {'.', ','};
    }
}

// The reverse of MarkersForNumberFormatItem: a comma with a space gives 4, and 4 gives that pair
// back. Without a thousands marker, a decimal marker other than the comma counts as the point,
// item 7; other unlisted pairs give 1.
int32_t NumberFormatItemForMarkers(char decimalMarker, char thousandsMarker)
{
    if (thousandsMarker == 0)
        return decimalMarker == ',' ? 8 : 7;
    if (thousandsMarker == ' ' && decimalMarker == ',')
        return 4;
    if (thousandsMarker == '\'' && decimalMarker == '.')
        return 5;
    if (thousandsMarker == '.' && decimalMarker == ',')
        return 3;
    return 1;
}

void LoadPrefsPanel(OSType panel, WindowRef window)
{
    // Comes before the loaders because they select items, which need a menu; the layout and date
    // order pop-ups then get menus of their own.
    GiveFormItemsMenus(window);
    switch (panel)
    {
    case kSuites: LoadSuites(window); break;
    case kDates: LoadDates(window); break;
    case kNumbers: LoadNumbers(window); break;
    case kDecimals: LoadDecimals(window); break;
    case kGeneral: LoadGeneral(window); break;
    default: break;
    }
}

// Suites and Dates rewrite their whole record at each call, so ids outside their controls are held
// back here; the date example's label, 1151, is one of them. The other three sort out the ids
// themselves.
void ApplyPrefsPanelChange(OSType panel, WindowRef window, int32_t id)
{
    switch (panel)
    {
    case kSuites:
        if (id >= 1500 && id < 1600)
            ApplySuites(window);
        break;
    case kDates:
        if (id >= 1100 && id < 1150)
            ApplyDates(window);
        break;
    case kNumbers: ApplyNumbers(window, id); break;
    case kDecimals: ApplyDecimals(window, id); break;
    case kGeneral: ApplyGeneral(window, id); break;
    default: break;
    }
}

} // namespace vexil
