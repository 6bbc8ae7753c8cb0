/*
 * Runs the sheet that asks for a name to save settings under and offers the names already in use.
 * The constructor sorts those names and registers the form before it opens the sheet. Typing,
 * picking from the menu and the first set-up all end in UpdateSaveButton, so the button's title,
 * default state and enabling follow the text in the field. A click on the replace button is turned
 * into a pick command for ProcessCommand, and GetResultData hands the field's text to the caller.
 */
#include "charts/ui/CChartSaveSettingsDialog.h"

#include "charts/ui/ChartStringTable.h"
#include "foundation/BCFStringMut.h"
#include "foundation/CommonStrings.h"
#include "ui/BCarbonEvent.h"
#include "ui/BMenu.h"
#include "ui/BNibRegistry.h"
#include "ui/QtStrings.h"

#include "ui_ChartSettingsSave.h"

#include <QPushButton>

#include <algorithm>

namespace {

using vexil::kChartsTable;
constexpr int32_t kNameField = 1000;
constexpr int32_t kReplaceButton = 2000;
constexpr int32_t kSaveButton = 4000;
constexpr int32_t kCancelButton = 4001;
constexpr int32_t kMaximumNameLength = 63;
constexpr OSType kPickSavedName = FourCharCode("StIt");

void RegisterChartSettingsForms()
{
    // The file and window names must match what GetNibName and GetNibWindowName return. Each call
    // of the inner function builds a new window; the form object may go out of scope because the
    // widgets it creates belong to that window.
    vexil::RegisterNibFile(BCFString("Chart Settings"), [] {
        vexil::NibFile file;
        file.windows.emplace_back(BCFString("Save"), []() -> WindowRef {
            auto* window = new QWidget(nullptr, Qt::Window);
            Ui::ChartSettingsSave form;
            form.setupUi(window);
            return window;
        });
        return file;
    });
}

} // namespace

CChartSaveSettingsDialog::CChartSaveSettingsDialog(WindowRef parent, const BCFString& typeName,
                                                   std::vector<BCFString> savedNames, BCFString* result)
    : mTypeName(typeName), mSavedNames(std::move(savedNames)), mResult(result)
{
    // Sorted once here, since BuildReplaceMenu lists the names in stored order.
    std::sort(mSavedNames.begin(), mSavedNames.end(),
              [](const BCFString& a, const BCFString& b) { return a.Compare(b, false, false) < 0; });
    RegisterChartSettingsForms();
    SetParentWindow(parent);
    Open();
}

void CChartSaveSettingsDialog::DefineWidgets()
{
    const WindowRef window = GetWindowRef();
    mNameField.AttachByID(kNameField, window);
    mReplaceButton.AttachByID(kReplaceButton, window);
    mSaveButton.AttachByID(kSaveButton, window);
    ConnectCommandButton(kSaveButton, kHICommandOK);
    ConnectCommandButton(kCancelButton, kHICommandCancel);
}

void CChartSaveSettingsDialog::SetWidgets()
{
    // With no saved names the menu would hold nothing but its disabled heading.
    if (!mSavedNames.empty())
        mReplaceButton.Show();
    UpdateSaveButton();
    BCFStringMut title(LocalizedString(kChartsTable, "Save Settings For xx"));
    title.Replace(BCFString("xx"), mTypeName);
    GetWindowRef()->setWindowTitle(vexil::ToQString(title));
    mNameField.SetUpWithMaxLength(kMaximumNameLength, false);
    mNameField.SetFocus(ControlPartCode(1));
}

void CChartSaveSettingsDialog::UpdateSaveButton()
{
    const BCFString name = mNameField.GetText();
    const bool saved = name.GetLength() > 0 &&
                       std::any_of(mSavedNames.begin(), mSavedNames.end(),
                                   [&name](const BCFString& other) { return other.IsEqual(name, false); });
    // A name already saved is replaced only by a deliberate click, never by Return.
    mSaveButton.SetTitle(GetCommonString(saved ? 110028 : 110062));
    if (auto* button = qobject_cast<QPushButton*>(mSaveButton.GetControlRef()))
    {
        // Both flags change together: Qt lets an auto-default button in a dialog act as the
        // default while it has the focus, so clearing only the first could still let Return
        // replace a setting.
        button->setDefault(!saved);
        button->setAutoDefault(!saved);
    }
    mSaveButton.SetActive(name.GetLength() > 0 && !name.IsEqual(GetCommonString(200010), false));
}

std::shared_ptr<vexil::MenuModel> CChartSaveSettingsDialog::BuildReplaceMenu() const
{
    auto menu = std::make_shared<vexil::MenuModel>();
    const int32_t heading = menu->AppendItem(LocalizedString(kChartsTable, "Replace a Saved Settings:"));
    menu->SetItemEnabled(heading, false);
    for (const BCFString& name : mSavedNames)
    {
        // ProcessCommand strips this two-space indent again, so the two must change together.
        const int32_t item = menu->AppendItem(BCFString::FromUTF8("  " + name.ToUTF8()), kPickSavedName);
        menu->GetItem(item)->showLiterally = true;
    }
    return menu;
}

OSStatus CChartSaveSettingsDialog::ProcessCommand(BCarbonEvent event, const HICommand& command)
{
    if (command.commandID != kPickSavedName)
        return BDialog::ProcessCommand(event, command);
    const vexil::MenuItem* item = command.menu == nullptr ? nullptr : command.menu->GetItem(command.menuItemIndex);
    if (item != nullptr)
    {
        const std::u16string_view text = item->text.View();
        // Drops the menu indent: "  Weekly" becomes "Weekly". The min keeps substr from throwing
        // on a text shorter than two characters, which gives an empty name instead.
        mNameField.SetText(BCFString(std::u16string(text.substr(std::min<size_t>(2, text.size())))), true);
        UpdateSaveButton();
    }
    return 0;
}

OSStatus CChartSaveSettingsDialog::DoControlClick(BCarbonEvent event, ControlRef control)
{
    if (control != mReplaceButton.GetControlRef())
        return BDialog::DoControlClick(event, control);
    // The chosen name is this sheet's, whichever window the desktop puts in front
    // as the menu closes.
    const QPoint corner = control->mapToGlobal(QPoint(0, 6));
    // Keeps the menu alive until the function returns, because BMenu and the command below get
    // only a raw pointer to it.
    const std::shared_ptr<vexil::MenuModel> menu = BuildReplaceMenu();
    // PopUpSelect counts from 1 and gives 0 for no choice, while GetItem counts from 0: the first
    // name, just below the heading, comes back as 2 and is item 1.
    const uint16_t chosen = BMenu(menu.get()).PopUpSelect(int16_t(corner.y()), int16_t(corner.x()), 0);
    const vexil::MenuItem* item = chosen > 0 ? menu->GetItem(chosen - 1) : nullptr;
    if (item == nullptr || item->command != kPickSavedName || !item->enabled)
        return 0;
    ProcessCommand(BCarbonEvent(kEventClassCommand, kEventCommandProcess),
                   HICommand{kPickSavedName, menu.get(), int32_t(chosen - 1)});
    return 0;
}

OSStatus CChartSaveSettingsDialog::DoControlHitAndEdited(BCarbonEvent, ControlRef)
{
    UpdateSaveButton();
    return 0;
}

int32_t CChartSaveSettingsDialog::GetResultData()
{
    if (mResult != nullptr)
        *mResult = mNameField.GetText();
    return 1;
}
