#include "scans/ui/CFunctionLibraryWindow.h"

#include "app/ui/FormWindows.h"
#include "foundation/CommonStrings.h"
#include "scans/FunctionLibraryCatalogue.h"
#include "ui/BMenu.h"
#include "ui/BNibRegistry.h"
#include "ui/BWindow.h"
#include "ui/BrowserTypes.h"

#include "ui_FunctionLibrary.h"

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr DataBrowserPropertyID kNameColumn = FourCharCode("NAME");
constexpr DataBrowserPropertyID kShortNameColumn = FourCharCode("SHRT");
constexpr uint32_t kSelectionChanged = 14;
constexpr double kTypeSelectInterval = 0.2;

// Item n of the pop-up selects category n; item 2 is a separator (no row has code 2).
const char* const kCategoryTitles[] = {"All Functions", "-", "Indicators", "Date Functions",
                                       "Saved Formulas", "Math Functions", "Operators",
                                       "Candlestick and Bar Patterns", "Price Fields", "Series Functions"};

// Descriptions keep their lines apart with CR; the label breaks lines at LF.
BCFString ShownText(const BCFString& text)
{
    std::string lines = text.ToUTF8();
    for (char& c : lines)
        if (c == '\r')
            c = '\n';
    return BCFString::FromUTF8(lines);
}

} // namespace

CFunctionLibraryWindow::CFunctionLibraryWindow()
{
    // Opening fills the list from the catalogue, so it must be there first.
    vexil::EnsureFunctionLibraryCatalogue();
    Open();
    mTypeSelectTimer.Set(this, &CFunctionLibraryWindow::ExpireTypeSelect);
    mTypeSelectTimer.Install(kTypeSelectInterval, 0);
}

CFunctionLibraryWindow::~CFunctionLibraryWindow() = default;

CFunctionLibraryWindow* CFunctionLibraryWindow::ShowFunctionLibraryWindow()
{
    if (auto* open = dynamic_cast<CFunctionLibraryWindow*>(FindWindowControllerOfKind(kFunctionLibraryWindowKind))) {
        BWindow(open->GetWindowRef()).Select();
        return open;
    }
    return new CFunctionLibraryWindow();
}

void CFunctionLibraryWindow::Register()
{
    vexil::RegisterNibFile(BCFString("Function Library"), [] {
        vexil::NibFile file;
        file.windows.emplace_back(BCFString("Function Library"), &vexil::MakeFormWindow<Ui::FunctionLibrary>);
        return file;
    });
}

void CFunctionLibraryWindow::DefineWidgets()
{
    const WindowRef window = GetWindowRef();
    mCategoryPopup.AttachByID(1000, window);
    mFunctionList.AttachByID(1200, window);
    mSyntaxLine.AttachByID(1500, window);
    mDescription.AttachByID(1510, window);
    for (size_t i = 0; i < mNotes.size(); ++i)
        mNotes[i].AttachByID(int32_t(1550 + i), window);
    mUseShortNamesBox.AttachByID(1900, window);
    mFrame.AttachByID(2000, window);
}

void CFunctionLibraryWindow::SetWidgets()
{
    BMenu menu(BMenu::NewMenuRef(0, 0));
    for (const char* title : kCategoryTitles) {
        if (std::string(title) == "-")
            menu.AppendSeparator();
        else
            menu.AppendItem(LocalizedString(vexil::kFunctionLibraryTable, title), 0, kMenuItemAttrIgnoreMeta);
    }
    mCategoryPopup.SetOwnedMenuRefData(menu.GetMenuRef());
    mCategoryPopup.SetSelectedItem(uint16_t(mSelectedCategory));
    mUseShortNamesBox.SetValue(mUseShortNames ? 1 : 0, true);

    const std::pair<DataBrowserPropertyID, const char*> columns[] = {{kNameColumn, "Name"},
                                                                     {kShortNameColumn, "Short Name"}};
    for (const auto& [column, title] : columns) {
        DataBrowserListViewColumnDesc desc;
        desc.propertyDesc.propertyID = column;
        desc.propertyDesc.propertyType = kDataBrowserTextType;
        desc.headerBtnDesc.minimumWidth = 60;
        desc.headerBtnDesc.maximumWidth = 600;
        mFunctionList.AddColumn(desc, 99);
        mFunctionList.SetColumnTitle(column, LocalizedString(vexil::kFunctionLibraryTable, title));
        mFunctionList.SetNamedColumnWidth(column, 170);
    }
    mFunctionList.SetUpUnfiltered(kTextUnlimitedLength, false, 0);
    mFunctionList.SetSortProperty(kNameColumn);
    FillList();
}

int32_t CFunctionLibraryWindow::GetRowCount() const
{
    return int32_t(mFunctionList.GetItems().size());
}

void CFunctionLibraryWindow::FillList()
{
    mFunctionList.RemoveAndDeleteItems(0, nullptr);
    const BVector<CFunctionLibraryRec> rows = vexil::GetFunctionLibraryRows(mSelectedCategory);
    std::vector<std::unique_ptr<CFunctionLibraryRec>> records;
    for (int32_t i = 0; i < rows.GetCount(); ++i)
        records.push_back(std::make_unique<CFunctionLibraryRec>(rows[i]));
    mFunctionList.AddRecords(std::move(records), kNameColumn);
    ShowSelectedRow();
}

void CFunctionLibraryWindow::ShowSelectedRow()
{
    const CFunctionLibraryRec* row = mFunctionList.GetRecord(mFunctionList.GetSelectionAnchorFirst());
    mSyntaxLine.SetText(row != nullptr ? row->GetSyntaxLine(mUseShortNames) : BCFString());
    mDescription.SetText(row != nullptr ? ShownText(row->Description) : BCFString());
    for (int32_t i = 0; i < 3; ++i)
        mNotes[size_t(i)].SetText(row != nullptr ? row->GetNote(i + 1) : BCFString());
}

OSStatus CFunctionLibraryWindow::DoControlHitAndEdited(BCarbonEvent, ControlRef control)
{
    if (control == mCategoryPopup.GetControlRef()) {
        mSelectedCategory = mCategoryPopup.GetSelectedItem();
        FillList();
        return 0;
    }
    if (control == mUseShortNamesBox.GetControlRef()) {
        mUseShortNames = mUseShortNamesBox.GetValue() == 1;
        ShowSelectedRow();
        return 0;
    }
    return eventNotHandledErr;
}

OSStatus CFunctionLibraryWindow::DoBrowserNotification(uint32_t code, ControlRef browser, uint32_t item)
{
    if (browser != mFunctionList.GetControlRef() || code != kSelectionChanged)
        return BWindowController::DoBrowserNotification(code, browser, item);
    ShowSelectedRow();
    return 0;
}

OSStatus CFunctionLibraryWindow::DoBrowserGetItemData(ControlRef browser, uint32_t item, uint32_t property,
                                                      void* itemData)
{
    auto* data = static_cast<DataBrowserItemData*>(itemData);
    const CFunctionLibraryRec* row = mFunctionList.GetRecord(item);
    if (browser != mFunctionList.GetControlRef() || data == nullptr || row == nullptr)
        return eventNotHandledErr;
    data->SetText(property == kShortNameColumn ? row->ShortName : row->Name);
    return 0;
}

void CFunctionLibraryWindow::ExpireTypeSelect(TTimer<CFunctionLibraryWindow>&)
{
    CheckTypeSelectTimeout();
}
