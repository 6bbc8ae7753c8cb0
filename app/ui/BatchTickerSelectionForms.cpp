/*
 * Gives the interface-file registry an opener that assembles the sheet, its panels and the
 * contextual menu. The window names are lookup keys: the dialog loads its panels as "TP", "Type"
 * and "Portfolio", so a name changed here must change there too.
 */
#include "app/ui/BatchTickerSelectionForms.h"

#include "app/ui/CBatchTickerSelectionDialog.h"
#include "app/ui/FormWindows.h"
#include "ui/BNibRegistry.h"

#include "ui_BatchSelect.h"
#include "ui_BatchSelectList.h"
#include "ui_BatchSelectPortfolio.h"
#include "ui_BatchSelectTypes.h"

namespace vexil {

void RegisterBatchTickerSelectionForms()
{
    RegisterNibFile(BCFString("Batch Ticker Selection"), [] {
        NibFile file;
        file.windows.emplace_back(BCFString("BatchSelect"), MakeFormWindow<Ui::BatchSelect>);
        file.windows.emplace_back(BCFString("TP"), MakeFormWindow<Ui::BatchSelectList>);
        file.windows.emplace_back(BCFString("Type"), MakeFormWindow<Ui::BatchSelectTypes>);
        file.windows.emplace_back(BCFString("Portfolio"), MakeFormWindow<Ui::BatchSelectPortfolio>);
        // The menu comes from a function that makes a new model on each call, so changes to one do
        // not show in another.
        file.menus.emplace_back(BCFString("BatchSelect CM"), [] {
            auto menu = std::make_shared<MenuModel>();
            menu->AppendItem(BCFString("Select All"), kBatchSelectSelectAllCommand);
            menu->AppendItem(BCFString("Select None"), kBatchSelectSelectNoneCommand);
            menu->AppendSeparator();
            menu->AppendItem(BCFString("Show All Types"), kBatchSelectAllTypesCommand);
            return menu;
        });
        return file;
    });
}

} // namespace vexil
