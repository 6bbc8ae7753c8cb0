/*
 * Gives a tool button a pop-up menu whose choice is kept as a numeric value on the control, and
 * optionally replaces its painting. The menu model and the value live with the control under two
 * tags, so separate wrapper objects for one button see the same state. Opening the menu rebuilds
 * it from the model; a choice stores the value first and then posts a click. Custom painting goes
 * through an event filter owned by the button, which draws either supplied images or calls back
 * into the wrapper that installed it, until that wrapper is destroyed.
 */
#include "ui/BBevelButton.h"

#include "ui/DrawingGeometry.h"
#include "ui/QtMenuAdapter.h"
#include "ui/QtStrings.h"

#include <QAction>
#include <QEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QMetaObject>
#include <QPointer>
#include <QToolButton>

namespace {

constexpr OSType kMenuValueTag = FourCharCode("mnuv");
constexpr OSType kMenuHandleTag = FourCharCode("mhnd");
constexpr char kMenuName[] = "vexil.BevelMenu";

void WriteMenuValue(BControl& button, uint16_t index)
{
    // Widened to 32 bits first, so the size passed to SetData matches the stored value.
    const int32_t value = index;
    button.SetData(kMenuValueTag, sizeof(value), &value);
}

// The Qt menu of a bevel button, rebuilt from the button's menu each time it opens.
// A choice becomes the menu value; the hit that reports it is posted, so it is
// handled after the menu has closed.
void BindButtonMenu(QToolButton& button)
{
    // A direct child of this name means the button is already bound, so repeated calls connect
    // nothing twice.
    if (button.findChild<QMenu*>(QLatin1String(kMenuName), Qt::FindDirectChildrenOnly) != nullptr)
        return;
    auto* menu = new QMenu(&button);
    menu->setObjectName(QLatin1String(kMenuName));
    QToolButton* owner = &button;
    QObject::connect(menu, &QMenu::aboutToShow, menu, [owner, menu] {
        menu->clear();
        // The model is looked up at each opening, so a menu attached or edited since the last one
        // is shown without binding again.
        MenuRef model = BBevelButton(owner).GetMenuRefData();
        for (uint16_t i = 1; i <= BMenu::CountMenuRefItems(model); ++i) {
            const vexil::MenuItem& item = *model->GetItem(i - 1);
            // A separator still adds an action, which keeps action positions in step with model
            // positions. With an item, a separator and an item, the last has action index 2 and
            // menu value 3.
            if (item.separator) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(vexil::MenuItemTitle(item));
            action->setEnabled(item.enabled);
            action->setCheckable(item.checked);
            action->setChecked(item.checked);
        }
    });
    QObject::connect(menu, &QMenu::triggered, menu, [owner, menu](QAction* action) {
        const qsizetype index = menu->actions().indexOf(action);
        if (index < 0)
            return;
        BBevelButton wrapper(owner);
        // The value is written before the click is posted, so a click handler already reads the
        // new choice.
        WriteMenuValue(wrapper, uint16_t(index + 1));
        // The guarded pointer becomes null if the button is destroyed before the posted call runs.
        QPointer<QToolButton> alive(owner);
        QMetaObject::invokeMethod(
            owner,
            [alive] {
                if (alive)
                    emit alive->clicked(false);
            },
            Qt::QueuedConnection);
    });
    button.setMenu(menu);
    button.setPopupMode(QToolButton::InstantPopup);
}

} // namespace

void BBevelButton::SetMenuValue(uint16_t index)
{
    WriteMenuValue(*this, index);
    SetPreviousValue(index);
    // The check mark follows the value read back from the control, not the argument.
    BMenu::CheckOnlyMenuRefItem(GetMenuRefData(), GetMenuValue());
}

void BBevelButton::InstallMenuClickHandler()
{
    // The cast yields null for a missing control or one that is not a tool button, and nothing is
    // installed then.
    if (auto* button = qobject_cast<QToolButton*>(GetControlRef()))
        BindButtonMenu(*button);
}

void BBevelButton::AttachMenu(const BMenu& menu, uint16_t selected)
{
    InstallMenuClickHandler();
    BMenuController::AttachMenu(menu, selected);
}

void BBevelButton::AttachMenuNotOwned(const BMenu& menu, uint16_t selected)
{
    InstallMenuClickHandler();
    BMenuController::AttachMenuNotOwned(menu, selected);
}

void BBevelButton::LoadMenuFromNib(const BCFString& nibName, const BCFString& menuName, uint16_t selected)
{
    InstallMenuClickHandler();
    BMenuController::LoadMenuFromNib(nibName, menuName, selected);
}

void BBevelButton::MenuChanged()
{
    InstallMenuClickHandler();
    BMenuController::MenuChanged();
}

MenuRef BBevelButton::GetMenuRefData() const
{
    return vexil::GetControlMenu(*this, kMenuHandleTag);
}

void BBevelButton::SetOwnedMenuRefData(MenuRef menu)
{
    vexil::KeepControlMenu(*this, kMenuHandleTag, menu, true);
    // Item numbers start at 1, so 0 selects none of them; a newly set menu starts without a chosen
    // item.
    BMenu::CheckOnlyMenuRefItem(menu, 0);
}

void BBevelButton::SetMenuHandleData(MenuRef menu)
{
    vexil::KeepControlMenu(*this, kMenuHandleTag, menu, false);
    BMenu::CheckOnlyMenuRefItem(menu, 0);
}

namespace {

constexpr char kDrawerName[] = "vexil.BevelDrawer";

// Paints a custom-drawn bevel button through the wrapper that set it up.
class BevelDrawer : public QObject
{
public:
    // The button is the parent, so Qt deletes the drawer along with it. The wrapper is only
    // borrowed, and its destructor calls Forget.
    BevelDrawer(QToolButton& button, BBevelButton* wrapper, QImage normal, QImage pressed, QImage inactive)
        : QObject(&button), mWrapper(wrapper), mNormal(std::move(normal)), mPressed(std::move(pressed)),
          mInactive(std::move(inactive))
    {
        setObjectName(QLatin1String(kDrawerName));
    }
    BBevelButton* Wrapper() const { return mWrapper; }
    void Forget() { mWrapper = nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* button = qobject_cast<QToolButton*>(watched);
        // The drawing follows the window's activation, which repaints by itself only
        // what the palette colours differently: without this the button would keep
        // its dimmed look from before the window came to the front until hovered.
        if ((event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) &&
            button != nullptr)
            button->update();
        // Returning false lets the button handle the event itself, so after Forget it paints in
        // its ordinary style again.
        if (event->type() != QEvent::Paint || button == nullptr || mWrapper == nullptr)
            return false;
        QPainter painter(button);
        StCGContext context(&painter);
        BBevelButtonDrawRec draw;
        draw.button = mWrapper;
        draw.context = &context;
        draw.bounds = HIRect{{0, 0}, {float(button->width()), float(button->height())}};
        draw.boundsRect = HIRectToRect(draw.bounds);
        const bool active = button->isEnabled() && button->window()->isActiveWindow();
        // Inactive is tested first: a button held down in a background window gets state 0, not 2.
        draw.themeState = !active ? 0 : button->isDown() ? 2 : 1;
        draw.normal = draw.themeState == 1;
        draw.pressed = draw.themeState == 2;
        painter.save();
        // The normal image alone decides between image drawing and DrawContent, whichever state is
        // being painted.
        if (!mNormal.isNull())
            painter.drawImage(QPoint(0, 0), draw.normal ? mNormal : draw.pressed ? mPressed : mInactive);
        else
            mWrapper->DrawContent(draw);
        painter.restore();
        // Returning true stops the paint event here; otherwise the button would paint its own look
        // over this drawing.
        return true;
    }

private:
    BBevelButton* mWrapper;
    QImage mNormal, mPressed, mInactive;
};

BevelDrawer* DrawerOf(QWidget* control)
{
    return control == nullptr ? nullptr
                              : control->findChild<BevelDrawer*>(QLatin1String(kDrawerName), Qt::FindDirectChildrenOnly);
}

} // namespace

BBevelButton::~BBevelButton()
{
    // Only the wrapper that set up the drawing may detach it. The menu code creates short-lived
    // wrappers for the same button, and their destruction must leave the drawer working.
    if (BevelDrawer* drawer = DrawerOf(GetControlRef()); drawer != nullptr && drawer->Wrapper() == this) {
        drawer->Forget();
        GetControlRef()->update();
    }
}

void BBevelButton::SetUpCustomDrawing(const QImage& normal, const QImage& pressed, const QImage& inactive)
{
    auto* button = qobject_cast<QToolButton*>(GetControlRef());
    if (button == nullptr)
        return;
    // Deleting the earlier drawer also removes it as an event filter, so just one drawer paints
    // the button.
    delete DrawerOf(button);
    button->installEventFilter(new BevelDrawer(*button, this, normal, pressed, inactive));
    button->update();
}

void BBevelButton::DrawContent(const BBevelButtonDrawRec& draw)
{
    DrawBevelAndArrow(draw, 8, 3);
    // Pressed and inactive buttons both get half-opaque text, since only state 1 counts as normal.
    DrawItemText(draw, draw.normal ? 1.0 : 0.5);
}

void BBevelButton::DrawBevelAndArrow(const BBevelButtonDrawRec& draw, int16_t arrowLeft, int16_t arrowTop)
{
    QPainter* painter = draw.context->Get();
    QWidget* button = GetControlRef();
    QStyleOptionButton bevel;
    bevel.initFrom(button);
    bevel.rect = QRect(0, 0, int(draw.bounds.size.width), int(draw.bounds.size.height));
    if (draw.pressed)
        bevel.state |= QStyle::State_Sunken;
    // initFrom copies the widget's own enabled state, which can still be set while the window is
    // inactive, so it is cleared here.
    if (draw.themeState == 0)
        bevel.state &= ~QStyle::State_Enabled;
    button->style()->drawControl(QStyle::CE_PushButtonBevel, &bevel, painter, button);

    QStyleOption arrow = bevel;
    const Rect& r = draw.boundsRect;
    // The arrow takes a strip at the right edge. For a 100 by 20 button with the values 8 and 3,
    // it starts at (92, 3) and is 8 wide and 17 high.
    arrow.rect = QRect(r.right - arrowLeft, r.top + arrowTop, arrowLeft, r.bottom - r.top - arrowTop);
    button->style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, button);
}

void BBevelButton::DrawItemText(const BBevelButtonDrawRec& draw, double opacity)
{
    DrawItemText(draw, opacity, GetSelectedItemText());
}

void BBevelButton::DrawItemText(const BBevelButtonDrawRec& draw, double opacity, const BCFString& label)
{
    QPainter* painter = draw.context->Get();
    QWidget* button = GetControlRef();
    // Leaves 5 units free at each side, so a button 100 wide has 90 for text.
    const QRectF text(draw.bounds.origin.x + 5, draw.bounds.origin.y + 1, draw.bounds.size.width - 10,
                      draw.bounds.size.height);
    // Font, pen and opacity changes stay inside this save and restore, so later drawing with the
    // same painter is unaffected.
    painter->save();
    QFont font = button->font();
    font.setPointSize(10);
    painter->setFont(font);
    painter->setPen(Qt::black);
    painter->setOpacity(opacity);
    // Measured with the font set on the painter, so the shortened text fits the width it is drawn
    // in.
    const QString shown = QFontMetricsF(font).elidedText(vexil::ToQString(label), Qt::ElideRight,
                                                         text.width());
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    painter->restore();
}
