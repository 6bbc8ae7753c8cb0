#include "portfolio/ui/CPortfolioWindow.h"

#include "foundation/CommonStrings.h"
#include "ui/BHIView.h"
#include "ui/MenuPopUp.h"

#include <QAbstractButton>
#include <QPoint>

using namespace vexil;

std::shared_ptr<MenuModel> CPortfolioWindow::MakeColumnButtonMenu(OSType base) const
{
    // With the Ticker alone there is nothing to edit or remove.
    if (mBrowser.GetColumnCount() < 2)
        return nullptr;
    const BCFString title = GetCommonString(base == kPortfolioEditColumnBase ? 110027 : 110026);
    return std::make_shared<MenuModel>(MakeColumnsMenu(base, false, false, &title));
}

void CPortfolioWindow::ConnectColumnButtons(WindowRef window)
{
    for (const auto& [id, base] : {std::pair{kPortfolioRemoveColumnButton, kPortfolioRemoveColumnBase},
                                   std::pair{kPortfolioEditColumnButton, kPortfolioEditColumnBase}}) {
        auto* button = qobject_cast<QAbstractButton*>(BHIView::FindByID(window, id).GetViewRef());
        if (button == nullptr)
            continue;
        // The menu is made at each click, so it always lists the present columns.
        QObject::connect(button, &QAbstractButton::clicked, button, [this, button, base = base] {
            const QPoint below = button->mapToGlobal(QPoint(0, button->height()));
            PopUpMenuModel(MakeColumnButtonMenu(base), Point{int16_t(below.y()), int16_t(below.x())});
        });
    }
}
