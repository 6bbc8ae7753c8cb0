/*
 * Runs the preferences window: a toolbar of seven panels above an area that holds one panel's
 * controls at a time. Toolbar clicks, commands and keyboard steps all end in ShowPanel, which
 * throws the old controls away, brings in those of the new layout and has LoadPanel fill and
 * connect them. Control hits and text edits meet in ApplyChange, which stores a change at once.
 * The table of panels and the array of toolbar items share one order, and a panel's index is used
 * for both.
 */
#include "app/CPrefsWindow.h"
#include "app/PrefsWindowCommandTable.h"

#include "app/PrefsPanels.h"
#include "foundation/BPricePrefs.h"
#include "foundation/BUPrefs.h"
#include "foundation/CommonStrings.h"
#include "foundation/TypedTextRules.h"
#include "ui/BEditText.h"
#include "ui/BIconRegistry.h"
#include "ui/BToolbarHeaderView.h"
#include "ui/BToolbarItemView.h"
#include "ui/BWindow.h"
#include "ui/BWindowPlacement.h"

#include <QKeySequence>
#include <QLineEdit>
#include <QList>
#include <QMenuBar>
#include <QObject>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QWidget>

#include <algorithm>
#include <array>
#include <span>

namespace {

struct PanelRec
{
    OSType panel;
    const char* icon;
    const char* table;      // nullptr: a common word
    const char* label;
    int32_t commonWord;
    // Names the layout window in the nib, which need not match the label: the panel labelled
    // "Quotes" uses the layout "Decimals".
    const char* windowName;
};

// The order is the toolbar's order and the stepping order. The array of toolbar items must have as
// many entries, since SetWidgets reads this table by item index.
constexpr PanelRec kPanels[] = {
    {kPrefsPanelSuites, "prefs_charts", "Charts", "Suites", 0, "Suites"},
    {kPrefsPanelTemplates, "prefs_templates", "Charts", "Templates", 0, "Templates"},
    {kPrefsPanelPortfolios, "prefs_portfolios", "Portfolios", "Portfolios", 0, "Portfolios"},
    {kPrefsPanelDates, "prefs_dates", nullptr, nullptr, 110049, "Dates"},
    {kPrefsPanelNumbers, "prefs_numbers", nullptr, nullptr, 110050, "Numbers"},
    {kPrefsPanelDecimals, "prefs_decimals", "Quotes File", "Quotes", 0, "Decimals"},
    {kPrefsPanelGeneral, "port_info", nullptr, nullptr, 110048, "General"},
};

// The ids of every panel's controls; the toolbar has none in this range.
constexpr int32_t kFirstPanelControl = 1010;
constexpr int32_t kLastPanelControl = 1999;
// The text fields whose every edit is a change.
constexpr int32_t kEditedFields[] = {1043, 1211};

// The result points into kPanels itself, so subtracting kPanels from it gives the toolbar index.
// Null means the code is not a panel's.
const PanelRec* FindPanel(OSType panel)
{
    const auto* found = std::find_if(std::begin(kPanels), std::end(kPanels),
                                     [panel](const PanelRec& rec) { return rec.panel == panel; });
    return found == std::end(kPanels) ? nullptr : found;
}

const BCFString kPanelKey("PrefsWindowPanel");

// Where the window's own content starts: below the application's menu bar when the
// window carries one.
int16_t ContentTop(WindowRef window)
{
    // Only a direct child counts; a menu bar nested deeper in the content must not shift the
    // panels.
    const auto* bar = window->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
    return bar != nullptr ? int16_t(bar->height()) : int16_t(0);
}

} // namespace

CPrefsWindow::CPrefsWindow()
    : mHeader(std::make_unique<BToolbarHeaderView>()), mPopups(std::make_unique<vexil::PrefsDatabasePopups>())
{
    // The items must exist before the window opens, because DefineWidgets and SetWidgets use them
    // without a null check.
    for (auto& item : mItems)
        item = std::make_unique<BToolbarItemView>();
    Open();
}

CPrefsWindow::~CPrefsWindow() = default;

CPrefsWindow* CPrefsWindow::ShowPrefsWindow()
{
    // At most one window is wanted, so an open one is brought forward. The cast is unchecked and
    // holds only while this kind belongs to CPrefsWindow alone.
    if (auto* open = static_cast<CPrefsWindow*>(FindWindowControllerOfKind(kPrefsWindowKind)))
    {
        BWindow(open->GetWindowRef()).Select();
        return open;
    }
    return new CPrefsWindow;
}

void CPrefsWindow::DefineWidgets()
{
    WindowRef window = GetWindowRef();
    const float top = ContentTop(window);
    mHeader->CreateInWindowAt(HIRect{{0, top}, {float(window->width()), float(kPrefsToolbarHeight)}}, window, 0,
                             false, true, true);
    mHeader->Place(true, true, false, true);
    for (auto& item : mItems)
        item->CreateInWindowAt(HIRect{{0, 0}, {10, 10}}, window, 0, false, true, true);
    // The panels change from the keyboard as the tabs of a desktop's dialogs do.
    const auto stepKeys = [this, window](QList<QKeySequence> keys, int step) {
        // The window owns the shortcut and is also the connection's context, so both go when the
        // window does.
        auto* shortcut = new QShortcut(window);
        shortcut->setKeys(keys);
        QObject::connect(shortcut, &QShortcut::activated, window, [this, step] { StepPanel(step); });
    };
    stepKeys({QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)}, 1);
    // Qt can report Shift+Tab as Key_Backtab, so both forms are bound.
    stepKeys({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
              QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
             -1);
}

void CPrefsWindow::SetWidgets()
{
    // The small font keeps the seven labels within the narrowest window. The items'
    // top is measured from the header's, which lies below the menu bar already.
    constexpr int16_t top = 0;
    for (size_t index = 0; index < mItems.size(); ++index)
    {
        const PanelRec& rec = kPanels[index];
        IconRef icon;
        try
        {
            icon = GetRegisteredIconRef(BCFString(rec.icon)).Get();
        }
        catch (...)
        {
            // A missing picture leaves the item with its label only.
        }
        const BCFString label =
            rec.table != nullptr ? LocalizedString(rec.table, rec.label) : GetCommonString(rec.commonWord);
        // The first item is set up against the header and each later one against its predecessor,
        // so the loop has to run in table order.
        if (index == 0)
            mItems[index]->SetUp(icon, label, rec.panel, *mHeader, nullptr, 8, true, -6, 0, -7, 0, 4, top,
                                kPrefsToolbarHeight, true);
        else
            mItems[index]->SetUpNextTo(true, icon, label, rec.panel, *mHeader, *mItems[index - 1], false, -6, 0, -7, 0,
                                      4, top, kPrefsToolbarHeight, true);
        mItems[index]->SetTakesKeys();
    }
    int32_t stored = 0;
    const bool present = BUPrefs::LoadLong(kPanelKey, stored);
    // A stored code counts only if it still names a panel; a missing or unknown one opens Suites.
    ShowPanel(present && FindPanel(OSType(stored)) != nullptr ? OSType(stored) : kPrefsPanelSuites);
}

OSStatus CPrefsWindow::DoWindowClosed(BCarbonEvent event)
{
    // The pop-ups let go of their controls before the base class carries on with the close.
    mPopups->Release();
    BUPrefs::SaveLong(kPanelKey, int32_t(mPanel));
    return BWindowController::DoWindowClosed(event);
}

std::span<const OSType> GetPrefsWindowCommands()
{
    // The codes ProcessCommand below takes: the panels, in toolbar order.
    static constexpr std::array codes = {kPrefsPanelSuites,  kPrefsPanelTemplates, kPrefsPanelPortfolios,
                                         kPrefsPanelDates,   kPrefsPanelNumbers,   kPrefsPanelDecimals,
                                         kPrefsPanelGeneral};
    // The array is static, so the span stays valid after the return. The list is written out apart
    // from kPanels: a panel added there must be added here too.
    return codes;
}

OSStatus CPrefsWindow::ProcessCommand(BCarbonEvent, const HICommand& command)
{
    if (FindPanel(command.commandID) == nullptr)
        return eventNotHandledErr;
    ShowPanel(command.commandID);
    return 0;
}

OSStatus CPrefsWindow::UpdateCommandStatus(BCarbonEvent, const HICommand&)
{
    return eventNotHandledErr;
}

OSStatus CPrefsWindow::DoControlHitAndEdited(BCarbonEvent, ControlRef control)
{
    // A null control, or one without the property, gives id 0.
    ApplyChange(control != nullptr ? control->property("controlId").toInt() : 0);
    return 0;
}

OSStatus CPrefsWindow::DoWindowFrameworkEvent(BCarbonEvent event, uint32_t kind)
{
    if (kind != kEventViewHit)
        return eventNotHandledErr;
    const HIViewRef view = event.GetControlRefParam(kEventParamDirectObject);
    if (view == nullptr)
        return eventNotHandledErr;
    HICommand command;
    // A toolbar item carries its panel code in this property, so a click takes the same path as a
    // command.
    command.commandID = view->property("commandID").toUInt();
    return ProcessCommand(event, command);
}

void CPrefsWindow::ShowPanel(OSType panel)
{
    const PanelRec* rec = FindPanel(panel);
    // Choosing the current panel again does nothing, so its controls and the focus in them are
    // kept.
    if (rec == nullptr || panel == mPanel)
        return;
    if (const PanelRec* old = FindPanel(mPanel))
        mItems[size_t(old - kPanels)]->SetSelected(false, true);
    mPanel = panel;

    // The pop-ups listen on controls about to go.
    mPopups->Release();
    BWindow window(GetWindowRef());
    // This must come before the new controls are embedded: they use ids of the same range and
    // would be disposed with the old ones.
    window.DisposeControlsInRange(kFirstPanelControl, kLastPanelControl, false);
    // A temporary window that supplies only its size and its controls. It is deleted below, once
    // the controls have moved over.
    BWindow layout(GetNibName(), BCFString(rec->windowName), nullptr);
    const int16_t top = ContentTop(GetWindowRef());
    const int16_t width = std::max(layout.GetWidth(vexil::kWindowContentRgn), kPrefsMinimumWidth);
    // With a menu bar 20 high and a layout 300 high, the window becomes 320 plus the toolbar
    // height, and the controls move down by 20 plus the toolbar height.
    const int16_t height = int16_t(top + kPrefsToolbarHeight + layout.GetHeight(vexil::kWindowContentRgn));
    window.SetSize(width, height, vexil::kWindowContentRgn, false);
    window.EmbedControlsFrom(layout.GetWindowRef());
    window.MoveControlsInRange(kFirstPanelControl, kLastPanelControl, 0, int16_t(top + kPrefsToolbarHeight));
    delete layout.GetWindowRef();
    // The panel is the window's fixed size: a panel is laid out for exactly that room.
    GetWindowRef()->setFixedSize(width, height);

    // Runs after the embedding, since the controls are looked up by id in this window.
    LoadPanel();
    mItems[size_t(rec - kPanels)]->SetSelected(true, true);
}

void CPrefsWindow::StepPanel(int step)
{
    const PanelRec* rec = FindPanel(mPanel);
    const int count = int(std::size(kPanels));
    const int at = rec != nullptr ? int(rec - kPanels) : 0;
    // Adding count keeps the index from going negative: from panel 0, step -1 gives (-1 + 7) % 7 =
    // 6, the last panel; from 6, step 1 gives 0.
    ShowPanel(kPanels[((at + step) % count + count) % count].panel);
    WindowRef window = GetWindowRef();
    // The focus may sit on an inner widget without an id of its own, so the parents are searched
    // up to the window.
    const auto inPanel = [](const QWidget* widget) {
        for (; widget != nullptr && !widget->isWindow(); widget = widget->parentWidget())
            if (const int id = widget->property("controlId").toInt(); id >= kFirstPanelControl && id <= kLastPanelControl)
                return true;
        return false;
    };
    // LoadPanel may already have put the focus in a text field of the new panel; it stays there.
    if (inPanel(window->focusWidget()))
        return;
    // The focus chain is a ring, so coming back to the window ends the search. If no control
    // qualifies, the focus is left alone.
    for (QWidget* next = window->nextInFocusChain(); next != nullptr && next != window; next = next->nextInFocusChain())
        if (next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus) != 0 && inPanel(next))
        {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
}

void CPrefsWindow::LoadPanel()
{
    WindowRef window = GetWindowRef();
    vexil::LoadPrefsPanel(mPanel, window);
    mPopups->Load(mPanel, window);
    // Both ids are tried for every panel; one that the current panel lacks simply finds no field.
    for (const int32_t id : kEditedFields)
    {
        for (auto* field : window->findChildren<QLineEdit*>())
        {
            if (field->property("controlId").toInt() != id)
                continue;
            // Allows nothing or one or two digits: "7" and "42" pass, "123" does not.
            if (id == 1043)
                field->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,2}"), field));
            if (id == 1211)
            {
                // Set up before the change is connected, so a refused paste is taken
                // back before the symbol is stored.
                mCurrencyField = std::make_unique<BEditText>();
                mCurrencyField->AttachByID(id, window);
                mCurrencyField->SetUpRefusing(FilterMacRomanChar, int32_t(BPricePrefs::kMaxCurrencySymbol));
            }
            // textEdited fires for the user's edits and not for setText, so filling a field stores
            // nothing. With the field as context, the connection ends when the panel's controls
            // are disposed.
            QObject::connect(field, &QLineEdit::textEdited, field, [this, id] { ApplyChange(id); });
            field->setFocus();
        }
    }
}

void CPrefsWindow::ApplyChange(int32_t id)
{
    // The pop-ups are asked first; only a change they do not take goes to the panel's general
    // handling.
    if (!mPopups->Apply(mPanel, id))
        vexil::ApplyPrefsPanelChange(mPanel, GetWindowRef(), id);
}
