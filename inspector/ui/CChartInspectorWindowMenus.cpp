// CChartInspectorWindow: the saved-settings menu, the line-style pop-ups and the
// interface file of the window and its panes.

#include "inspector/ui/CChartInspectorWindow.h"

#include "app/ui/ChartMenuIconPainter.h"
#include "app/ui/FormWindows.h"
#include "charts/CChartItemPrefs.h"
#include "charts/LineStyleMenus.h"
#include "foundation/BCFStringMut.h"
#include "foundation/CommonStrings.h"
#include "foundation/MenuModel.h"
#include "inspector/ui/CChartInspectorBaseWidgetsController.h"
#include "inspector/ui/InspectorLinePlotPanes.h"
#include "inspector/ui/InspectorPlotAndStudyPanes.h"
#include "inspector/ui/InspectorSystemAndModePanes.h"
#include "ui/BControl.h"
#include "ui/BMenu.h"
#include "ui/BNibRegistry.h"

#include "ui_Inspector1EF.h"
#include "ui_InspectorADLine.h"
#include "ui_InspectorChartBody.h"
#include "ui_InspectorLineAndDropLines.h"
#include "ui_InspectorMAAddOn.h"
#include "ui_InspectorMAAddOn2Periods.h"
#include "ui_InspectorMAAddOnForceIndex.h"
#include "ui_InspectorMAAddOnNoPeriods.h"
#include "ui_InspectorMAAddOnOBOS.h"
#include "ui_InspectorMAPlot.h"
#include "ui_InspectorMcOsc.h"
#include "ui_InspectorNewHighLow.h"
#include "ui_InspectorNoItem.h"
#include "ui_InspectorPaneHead.h"
#include "ui_InspectorSpread.h"
#include "ui_InspectorTextItem.h"
#include "ui_InspectorWindow.h"
#include "ui_InspectorXAxis.h"
#include "ui_InspectorYAxis.h"

#include <QWidget>

namespace {

// Id of the common string that names the factory settings. BuildSettingsMenu uses its text as an
// item title and also compares it with the name of the default, so both must come from the same
// lookup.
constexpr int32_t kFactoryDefaults = 200010;

// Names are the user's own: a '&' in one must show as itself.
int32_t AppendLiteral(vexil::MenuModel& menu, const BCFString& text, OSType command)
{
    // The index is handed back because the callers go on to check or disable the new item through
    // it.
    const int32_t index = menu.AppendItem(text, command);
    menu.GetItem(index)->showLiterally = true;
    return index;
}

// The key is looked up first and the placeholders are replaced in the result, so a translation may
// put xx and yy wherever its grammar needs them. Keys that hold only xx leave yy at its empty
// default.
BCFString Fill(const char* key, const BCFString& xx, const BCFString& yy = BCFString())
{
    BCFStringMut text(LocalizedString("Charts", key));
    return text.ReplaceXXYY(xx, yy);
}

using vexil::MakeFormWindow;

} // namespace

// Builds a new model at each call from the present itemKind, identity and saved names, so nothing
// has to be refreshed when a setting is saved or deleted. Items of one group share a command code:
// every saved name under "Apply Settings:" sends 'AplS', for instance. The code alone therefore
// tells the action but not the name chosen.
std::shared_ptr<vexil::MenuModel> CChartInspectorWindow::BuildSettingsMenu()
{
    auto menu = std::make_shared<vexil::MenuModel>();
    const int32_t kind = int32_t(itemKind);
    const BCFString xx = controller != nullptr ? controller->GetObjectTypeString() : BCFString();
    const std::vector<BCFString> names = CChartItemPrefs::GetSettingNames(kind, identity);
    const BCFString factory = GetCommonString(kFactoryDefaults);
    // An empty default name stands for the factory settings. It is replaced by their title here,
    // so that the submenu title shows a name and the comparison below checks the factory item.
    BCFString defaultName = CChartItemPrefs::GetDefaultSettingName(kind, identity);
    if (!defaultName.IsNotEmpty())
        defaultName = factory;

    // Only indicators, line studies and text items get the show-inspector flag; for other kinds
    // the menu begins with the defaults submenu.
    if (kind == vexil::kChartItemIndicator || kind == vexil::kChartItemLineStudy || kind == vexil::kChartItemText) {
        const int32_t index =
            AppendLiteral(*menu, Fill("Show Inspector Window After Adding a New xx", xx), FourCharCode("TgSh"));
        menu->SetItemChecked(index, CChartItemPrefs::GetShowInspectorFlag(kind, identity));
        menu->AppendSeparator();
    }

    auto defaults = std::make_shared<vexil::MenuModel>();
    // With the names A and B and the default B, B gets the check mark and A and the factory item
    // do not.
    for (const BCFString& name : names)
        defaults->SetItemChecked(AppendLiteral(*defaults, name, FourCharCode("DefS")), name == defaultName);
    if (!names.empty())
        defaults->AppendSeparator();
    defaults->SetItemChecked(AppendLiteral(*defaults, factory, FourCharCode("DefS")), defaultName == factory);
    // The default's name appears in the title itself: xx "Text" and the default "Bold" give
    // "Default Settings for a New Text:  Bold" in an English table, readable without opening the
    // submenu.
    const int32_t defaultsItem =
        menu->AppendSubmenu(Fill("Default Settings for a New xx:  yy", xx, defaultName), defaults);
    // AppendSubmenu bypasses AppendLiteral, so the flag is set by hand; the title may contain a
    // name typed by the user.
    menu->GetItem(defaultsItem)->showLiterally = true;
    menu->AppendSeparator();

    AppendLiteral(*menu, LocalizedString("Charts", "Save Current Settings..."), FourCharCode("ScSt"));
    const BCFString deleteText = LocalizedString("Charts", "Delete a Saved Settings");
    if (names.empty()) {
        // With nothing to delete, a disabled item without a command takes the place of an empty
        // submenu.
        menu->SetItemEnabled(AppendLiteral(*menu, deleteText, 0), false);
    } else {
        // The factory settings are left out of this list, so the menu offers no way to delete
        // them.
        auto removals = std::make_shared<vexil::MenuModel>();
        for (const BCFString& name : names)
            AppendLiteral(*removals, name, FourCharCode("RmSt"));
        menu->GetItem(menu->AppendSubmenu(deleteText, removals))->showLiterally = true;
    }
    menu->AppendSeparator();

    // Serves as a heading for the items below, hence disabled and without a command.
    menu->SetItemEnabled(AppendLiteral(*menu, LocalizedString("Charts", "Apply Settings:"), 0), false);
    // The two spaces that indent a name are part of the item's text. Code that takes the name from
    // an 'AplS' item must allow for them, unlike with 'DefS' and 'RmSt' items.
    for (const BCFString& name : names)
        AppendLiteral(*menu, BCFString("  ") + name, FourCharCode("AplS"));
    if (!names.empty())
        menu->AppendSeparator();
    AppendLiteral(*menu, BCFString("  ") + factory, FourCharCode("AplS"));
    return menu;
}

// lineOnly wins over withAdornment when both are set. The record is changed in place and nothing
// is sent to the chart view from here, so the caller has to act on a true answer. False covers
// menus not yet built, a button without a control, a dismissed menu and a choice that left the
// record as it was.
bool CChartInspectorWindow::PopupStyleMenu(CIndicatorLineRec& line, const BControl& button, bool withAdornment,
                                           bool lineOnly)
{
    const std::shared_ptr<vexil::MenuModel>& menu =
        lineOnly ? thinStyleMenu : withAdornment ? fullStyleMenu : lineStyleMenu;
    QWidget* anchor = button.GetControlRef();
    if (menu == nullptr || anchor == nullptr)
        return false;
    // The three models are kept and reused for every line, so the marks of the previous line must
    // be replaced before the menu shows.
    MarkLineStyleItems(line, *menu);
    const uint16_t chosen = ChooseStyleMenuItem(menu, anchor);
    // The test for 0 comes first, so a dismissed menu never reaches ApplyLineStyleItem.
    return chosen > 0 && ApplyLineStyleItem(line, chosen);
}

uint16_t CChartInspectorWindow::ChooseStyleMenuItem(const std::shared_ptr<vexil::MenuModel>& menu, QWidget* anchor)
{
    // The menu's corner lies 6 pixels below the anchor's top left, in screen coordinates.
    // PopUpSelect takes the vertical position before the horizontal one, so y is passed first.
    const QPoint corner = anchor->mapToGlobal(QPoint(0, 6));
    return BMenu(menu.get()).PopUpSelect(int16_t(corner.y()), int16_t(corner.x()), 0);
}

// Has to run before PopupStyleMenu can show anything, since that answers false while the pointers
// are null. Only the full menu offers adornments, so it alone gets their icons.
void CChartInspectorWindow::BuildStyleMenus()
{
    fullStyleMenu = BuildLineStylePopup(true, false);
    lineStyleMenu = BuildLineStylePopup(false, false);
    thinStyleMenu = BuildLineStylePopup(false, true);
    ChartMenuIconPainter::AttachAdornmentIcons(*fullStyleMenu, 120, 16, QColor(Qt::black));
}

// Registers functions rather than widgets: each entry pairs a window name with the function that
// makes it, so no window is created here. The file name and "Inspector" must match GetNibName and
// GetNibWindowName, and a pane renamed here must be renamed wherever it is asked for.
void CChartInspectorWindow::RegisterForms()
{
    vexil::RegisterNibFile(BCFString("Chart Inspector"), [] {
        vexil::NibFile file;
        // A floating tool window over the charts. It is not kept above every window:
        // that would put it over the sheets of the windows it floats beside.
        file.windows.emplace_back(BCFString("Inspector"), []() -> WindowRef {
            // Built by hand because this window needs the Qt::Tool type. The form object is only a
            // local helper: setupUi makes the controls children of the window, so they outlive it,
            // and the window without a parent passes to the caller.
            auto* window = new QWidget(nullptr, Qt::Tool);
            Ui::InspectorWindow form;
            form.setupUi(window);
            return window;
        });
        file.windows.emplace_back(BCFString("No Item"), &MakeFormWindow<Ui::InspectorNoItem>);
        file.windows.emplace_back(BCFString("Chart Body"), &MakeFormWindow<Ui::InspectorChartBody>);
        file.windows.emplace_back(BCFString("Pane Head"), &MakeFormWindow<Ui::InspectorPaneHead>);
        file.windows.emplace_back(BCFString("Text Item"), &MakeFormWindow<Ui::InspectorTextItem>);
        file.windows.emplace_back(BCFString("MAAddOn Plot"), &MakeFormWindow<Ui::InspectorMAAddOn>);
        file.windows.emplace_back(BCFString("1 EF Plot"), &MakeFormWindow<Ui::Inspector1EF>);
        file.windows.emplace_back(BCFString("ADLine Plot"), &MakeFormWindow<Ui::InspectorADLine>);
        file.windows.emplace_back(BCFString("NewHighLow Plot"), &MakeFormWindow<Ui::InspectorNewHighLow>);
        file.windows.emplace_back(BCFString("McOsc Plot"), &MakeFormWindow<Ui::InspectorMcOsc>);
        file.windows.emplace_back(BCFString("Spread Plot"), &MakeFormWindow<Ui::InspectorSpread>);
        file.windows.emplace_back(BCFString("LineAndDropLines Plot"), &MakeFormWindow<Ui::InspectorLineAndDropLines>);
        file.windows.emplace_back(BCFString("MAAddOn 2 Periods"), &MakeFormWindow<Ui::InspectorMAAddOn2Periods>);
        file.windows.emplace_back(BCFString("MAAddOn Force Index Plot"), &MakeFormWindow<Ui::InspectorMAAddOnForceIndex>);
        file.windows.emplace_back(BCFString("MAAddOn OBOS Plot"), &MakeFormWindow<Ui::InspectorMAAddOnOBOS>);
        file.windows.emplace_back(BCFString("MAAddOn No Periods Plot"), &MakeFormWindow<Ui::InspectorMAAddOnNoPeriods>);
        file.windows.emplace_back(BCFString("MA Plot"), &MakeFormWindow<Ui::InspectorMAPlot>);
        // These helpers append further panes to the same file object, so they must run before it
        // is returned.
        AddLinePlotPaneForms(file);
        file.windows.emplace_back(BCFString("X Axis"), &MakeFormWindow<Ui::InspectorXAxis>);
        file.windows.emplace_back(BCFString("Y Axis"), &MakeFormWindow<Ui::InspectorYAxis>);
        vexil::AddPlotAndStudyPanes(file);
        vexil::AddSystemAndModePanes(file);
        return file;
    });
}
