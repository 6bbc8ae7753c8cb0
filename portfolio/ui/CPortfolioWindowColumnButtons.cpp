/*
 * Sets up the window's six image buttons and the column menus that two of them pop up. An entry in
 * the table gives a button either a command to send or a menu maker, which calls back into the
 * window so that the menu is built from the columns the list has at that time. The window owns the
 * finished buttons.
 */
#include "portfolio/ui/CPortfolioWindow.h"

#include "foundation/CommonStrings.h"
#include "portfolio/ui/CPortfolioImageButton.h"

#include <QWidget>

#include <iterator>

std::shared_ptr<vexil::MenuModel> CPortfolioWindow::MakeColumnButtonMenu(OSType base) const
{
    // With the Ticker alone there is nothing to edit or remove.
    if (mBrowser.GetColumnCount() < 2)
        return nullptr;
    // The title heads the menu as a disabled item, while the base decides whether a chosen column
    // is edited or removed.
    const BCFString title = GetCommonString(base == kPortfolioEditColumnBase ? 110027 : 110026);
    return std::make_shared<vexil::MenuModel>(MakeColumnsMenu(base, false, false, &title));
}

void CPortfolioWindow::AttachImageButtons(WindowRef window)
{
    struct ButtonRec
    {
        int32_t id;
        const char* image;
        OSType command;     // 0: the button pops a column menu
        OSType menuBase;
    };
    // The add-column button shows the add-rows button's plus.
    constexpr ButtonRec kButtons[] = {
        {kPortfolioAddRowsButton, "hitech_plus", FourCharCode("NewI"), 0},
        {kPortfolioRemoveRowsButton, "hitech_minus", FourCharCode("RmRs"), 0},
        {kPortfolioQuotesButton, "hitech_magnifying_glass", FourCharCode("ShQF"), 0},
        {kPortfolioAddColumnButton, "hitech_plus", FourCharCode("AddC"), 0},
        {kPortfolioRemoveColumnButton, "hitech_minus_popup", 0, kPortfolioRemoveColumnBase},
        {kPortfolioEditColumnButton, "hitech_magnifying_glass_popup", 0, kPortfolioEditColumnBase},
    };
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        const ButtonRec& rec = kButtons[i];
        CPortfolioImageButton::MenuMaker makeMenu;
        // The base is copied into the lambda because the table ends with this call and the button
        // lives on.
        if (rec.command == 0)
            makeMenu = [this, base = rec.menuBase] { return MakeColumnButtonMenu(base); };
        auto button = std::make_unique<CPortfolioImageButton>(std::move(makeMenu));
        button->AttachToViewByID(rec.id, window, false, true, true);
        button->SetImagesNamed(rec.image);
        if (rec.command != 0)
            button->SetCommandID(rec.command);
        // Above the toolbar's header, which is made after the form.
        if (QWidget* view = button->GetView())
            view->raise();
        // The table's index is used here too, so mImageButtons needs a place for each entry.
        mImageButtons[i] = std::move(button);
    }
}
