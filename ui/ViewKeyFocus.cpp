/*
 * Lets a widget be pressed from the keyboard through an event filter, without subclassing it for
 * that. The filter answers focus changes with a repaint, in which the view's own drawing can call
 * DrawKeyFocusFrame to show the focus of that moment.
 */
#include "ui/ViewKeyFocus.h"

#include "foundation/BRGBAColorRec.h"

#include <QColor>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QPalette>
#include <QWidget>

#include <utility>

namespace vexil {

namespace {

class KeyPressFilter : public QObject
{
public:
    // The view, as parent, deletes the filter with itself, so press must stay callable as long as
    // the view lives.
    KeyPressFilter(QWidget& view, std::function<bool()> press) : QObject(&view), mPress(std::move(press)) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* view = qobject_cast<QWidget*>(watched);
        if (view == nullptr)
            return false;
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            view->update();
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Keypad Enter carries KeypadModifier, so that bit is masked out; Shift+Space keeps its
        // modifier and does not press.
        const bool presses = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
                             (key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter);
        return presses && mPress();
    }

private:
    std::function<bool()> mPress;
};

} // namespace

void TakeKeysWithTab(QWidget& view, std::function<bool()> press)
{
    view.setFocusPolicy(Qt::TabFocus);
    view.installEventFilter(new KeyPressFilter(view, std::move(press)));
}

void DrawKeyFocusFrame(CGContextRef context, const QWidget& view)
{
    if (context == nullptr || !view.hasFocus())
        return;
    StCGContextState frame(context);
    const QColor highlight = view.palette().color(QPalette::Highlight);
    frame.SetStrokeColor(BRGBAColorRec{float(highlight.redF()), float(highlight.greenF()), float(highlight.blueF()), 1});
    // A stroke is centred on its path, so width 2 on a rectangle inset by 1 stays inside: in a
    // view 100 wide it covers 0 to 2 and 98 to 100.
    frame.SetLineWidth(2);
    frame.AddRect(HIRect{HIPoint{1, 1}, HISize{float(view.width() - 2), float(view.height() - 2)}}, false);
    frame.StrokePath();
}

} // namespace vexil
