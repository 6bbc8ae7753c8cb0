// The views of CFileDBEditorWindow around its lists: the toolbar with the icon and
// caption, the cells the window draws and the lists' contextual menus.

#include "app/ui/CFileDBEditorWindow.h"

#include "foundation/BException.h"
#include "ui/BNibRegistry.h"
#include "ui/BrowserCellDrawing.h"

// The three command codes are the ones AddFileAction of TFileDBEditorWindow compares against to
// make its actions, so a code changed here has to change there as well.
std::shared_ptr<vexil::MenuModel> CFileDBEditorWindow::MakeFilesContextMenu()
{
    auto menu = std::make_shared<vexil::MenuModel>();
    menu->AppendItem(BCFString("New File"), FourCharCode("NewF"));
    menu->AppendItem(BCFString("Duplicate File"), FourCharCode("Dupf"));
    menu->AppendSeparator();
    menu->AppendItem(BCFString("Delete File(s)"), FourCharCode("DelF"));
    menu->SetSmallFont(true);
    return menu;
}

// Only the first item differs between windows. 'cut ', 'past' and 'DelI' are codes AddItemAction
// turns into actions, and the blank in 'cut ' counts, as a code is four characters long.
std::shared_ptr<vexil::MenuModel> CFileDBEditorWindow::MakeItemsContextMenu(const char* newItemText, OSType newCommand)
{
    auto menu = std::make_shared<vexil::MenuModel>();
    menu->AppendItem(BCFString(newItemText), newCommand);
    menu->AppendSeparator();
    menu->AppendItem(BCFString("Cut"), FourCharCode("cut "));
    menu->AppendItem(BCFString("Copy"), FourCharCode("copy"));
    menu->AppendItem(BCFString("Paste"), FourCharCode("past"));
    menu->AppendSeparator();
    menu->AppendItem(BCFString("Delete"), FourCharCode("DelI"));
    menu->SetSmallFont(true);
    return menu;
}

void CFileDBEditorWindow::AttachToolbar(std::initializer_list<vexil::FileDBToolbarItem> fileGroup,
                                        std::initializer_list<vexil::FileDBToolbarItem> itemGroup,
                                        bool itemsFollowRightEdge)
{
    mToolbar.Attach(GetWindowRef(), mFileList.GetControlRef(), fileGroup, itemGroup, itemsFollowRightEdge);
}

void CFileDBEditorWindow::AttachIconAndCaption(const char* icon)
{
    // A layout without them leaves them out.
    try {
        mIcon.AttachByID(kFileDBIconControl, GetWindowRef());
        mIcon.SetIconRef(vexil::FindRegisteredIcon(BCFString(icon)));
    } catch (const BException&) {
    }
    // A block of its own, so that a BException while the icon is attached still lets the caption
    // attach.
    try {
        mCaption.AttachByID(kFileDBCaption, GetWindowRef());
    } catch (const BException&) {
    }
}

void CFileDBEditorWindow::UpdateToolbarButtons()
{
    // The toolbar's enabling ignores which list has the focus: Duplicate and Delete
    // act on the selections the buttons stand over.
    mToolbar.Update([this](OSType command) {
        // With two files selected, Duplicate is off (2 is not 1) while Delete is on (2 > 0); with
        // none selected both are off. Commands without a case here get the window's general
        // answer.
        switch (command)
        {
        case FourCharCode("Dupf"):
            return mFileList.GetSelectedCount() == 1;
        case FourCharCode("DelF"):
            return mFileList.GetSelectedCount() > 0;
        case FourCharCode("DelI"):
            return SelectedItemCount() > 0;
        default:
            return IsCommandEnabled(command);
        }
    });
}

// Draws a cell of either list: the control tells which one asked, and a control other than the
// file list's counts as the item list. The cell's content is gathered into one request, so both
// lists share the same drawing call at the end.
OSStatus CFileDBEditorWindow::DoBrowserDrawItem(ControlRef browser, uint32_t item, uint32_t property,
                                                uint32_t itemState, const Rect& cell)
{
    QPainter* painter = BBrowser::GetCurrentDrawContext();
    if (painter == nullptr)
        return vexil::kEventNotHandledErr;
    const bool fileList = browser == mFileList.GetControlRef();
    vexil::TextCell request;
    request.list = fileList ? static_cast<BBrowser*>(&mFileList) : &GetItemList();
    request.info = fileList ? &mFileDrawInfo : &mItemDrawInfo;
    if (fileList)
    {
        // An id without a record leaves text and icon as the request was made; the cell is still
        // drawn and reported as handled.
        if (const BCFStringMut* name = mFileList.GetRecord(item))
        {
            request.text = *name;
            request.icon = FileCellIcon(*name);
        }
    }
    else
    {
        BCFStringMut text;
        ItemCellText(item, property, text);
        request.text = text;
        request.popUpArrow = ItemCellHasPopUp(property);
    }
    request.cell = cell;
    request.item = item;
    request.column = property;
    request.state = DataBrowserItemState(itemState);
    request.alignment = vexil::kCellAlignFromHeader;
    DrawTextCell(*painter, request);
    return 0;
}

// Loads the menu by the name the window gives for the clicked list, enables its items and hands
// the caller a copy. A null name means that list has no menu, and the event is then left
// unhandled.
OSStatus CFileDBEditorWindow::DoBrowserContextualMenu(ControlRef browser, MenuRef* menu, uint32_t*, BCFString*,
                                                      uint32_t*)
{
    const bool fileList = browser == mFileList.GetControlRef();
    const char* name = fileList ? FileContextMenuName() : ItemContextMenuName();
    if (menu == nullptr || name == nullptr)
        return vexil::kEventNotHandledErr;
    // The clicked list takes the focus before commands are judged or sent: CopySelectedItems, for
    // one, copies nothing while the file list has the focus. The focus stays moved even if loading
    // the menu then fails.
    FocusList(fileList);
    std::shared_ptr<vexil::MenuModel> model;
    try {
        model = BNib::CreateMenu(GetNibName(), BCFString(name));
    } catch (const BException&) {
        return vexil::kEventNotHandledErr;
    }
    // Items with command 0 have nothing to ask about and keep the state they were loaded with.
    for (int32_t i = 0; i < model->GetCount(); ++i)
        if (const OSType command = model->GetItem(i)->command; command != 0)
            model->SetItemEnabled(i, IsCommandEnabled(command));
    // The list shows the menu and deletes it afterwards.
    *menu = new vexil::MenuModel(*model);
    return 0;
}
