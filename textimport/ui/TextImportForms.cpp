/*
 * Ties interface file names to the code that builds their windows and menus.
 * RegisterTextImportForms gives the registry one opener per file name; an opener, when run, fills
 * a fresh NibFile with window names and form factories, so registering creates no window.
 * SetPopupMenu stands apart and fills a pop-up from a menu model.
 */
#include "textimport/ui/TextImportForms.h"

#include "app/ui/FormWindows.h"
#include "foundation/MenuModel.h"
#include "ui/BMenu.h"
#include "ui/BNibRegistry.h"
#include "ui/BPopupMenu.h"

#include <memory>

#include "ui_AdjustFields.h"
#include "ui_HQDQDocument.h"
#include "ui_SkipLines.h"
#include "ui_UTICreateTicker.h"
#include "ui_UTIDocument.h"
#include "ui_UTILog.h"
#include "ui_UTIProgress.h"
#include "ui_UTIQueue.h"
#include "ui_UTIResults.h"

namespace vexil {

namespace {

// An interface file of one window of the same name.
void RegisterSingleWindowFile(const char* name, WindowRef (*factory)())
{
    // The opener keeps the pointer, not the text, so name must outlive the registration; the
    // callers pass string literals.
    RegisterNibFile(BCFString(name), [name, factory] {
        NibFile file;
        file.windows.emplace_back(BCFString(name), factory);
        return file;
    });
}

// Each call builds a separate model, so a change to one returned menu does not reach another.
std::shared_ptr<MenuModel> MakeQueueContextMenu()
{
    auto menu = std::make_shared<MenuModel>();
    menu->AppendItem(BCFString("Show Details"), FourCharCode("View"));
    menu->AppendItem(BCFString("Start Import"), FourCharCode("Resu"));
    menu->AppendSeparator();
    menu->AppendItem(BCFString("Remove from Queue"), FourCharCode("clea"));
    menu->SetSmallFont(true);
    return menu;
}

} // namespace

void RegisterTextImportForms()
{
    RegisterSingleWindowFile("UTI Results", &MakeFormWindow<Ui::UTIResults>);
    RegisterSingleWindowFile("UTI Log", &MakeFormWindow<Ui::UTILog>);
    RegisterSingleWindowFile("UTI Document", &MakeFormWindow<Ui::UTIDocument>);
    // The file and its window have different names here, so RegisterSingleWindowFile, which uses
    // one name for both, does not fit.
    RegisterNibFile(BCFString("HQDQ Doc"), [] {
        NibFile file;
        file.windows.emplace_back(BCFString("DQ Doc"), &MakeFormWindow<Ui::HQDQDocument>);
        return file;
    });
    RegisterNibFile(BCFString("UTI Queue"), [] {
        NibFile file;
        file.windows.emplace_back(BCFString("UTI Queue"), &MakeFormWindow<Ui::UTIQueue>);
        // The context menu has its own name in the file, apart from the window's.
        file.menus.emplace_back(BCFString("UTI Queue CM"), [] { return MakeQueueContextMenu(); });
        return file;
    });
    RegisterNibFile(BCFString("UTI Progress"), [] {
        NibFile file;
        file.windows.emplace_back(BCFString("UTI Progress"), &MakeFormWindow<Ui::UTIProgress>);
        file.windows.emplace_back(BCFString("UTI Progress Create Quote File"), &MakeFormWindow<Ui::UTICreateTicker>);
        return file;
    });
    RegisterNibFile(BCFString("Adjust Fields"), [] {
        NibFile file;
        file.windows.emplace_back(BCFString("Adjust Fields"), &MakeFormWindow<Ui::AdjustFields>);
        return file;
    });
    RegisterNibFile(BCFString("Skip Lines"), [] {
        NibFile file;
        file.windows.emplace_back(BCFString("Skip Lines"), &MakeFormWindow<Ui::SkipLines>);
        return file;
    });
}

} // namespace vexil

void vexil::SetPopupMenu(BPopupMenu& popup, const MenuModel& model, int32_t selected)
{
    // The menu goes in before the selection, because the item number counts within the new menu.
    popup.SetOwnedMenuRefData(MakePopupMenuFrom(model));
    // Only 0 to 65535 pass through this narrowing unchanged.
    popup.SetSelectedItem(uint16_t(selected));
}
