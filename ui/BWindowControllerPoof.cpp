// The poof of BWindowController: a small cloud drawn in code, faded out in a
// borderless window that lets clicks through.

#include "ui/BWindowController.h"

#include <QCursor>
#include <QPainter>
#include <QPropertyAnimation>
#include <QWidget>

namespace {

constexpr int kPoofSize = 48;
constexpr int kFadeMilliseconds = 250;
// Compared with x alone; y is then ignored.
constexpr int16_t kAtMouse = -999;

class PoofWindow : public QWidget
{
public:
    PoofWindow()
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                               Qt::WindowDoesNotAcceptFocus)
    {
        setObjectName(QStringLiteral("vexil.Poof"));
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        // Nothing else deletes the parentless window: closing it frees it, along with the
        // animation that is its child.
        setAttribute(Qt::WA_DeleteOnClose);
        setFixedSize(kPoofSize, kPoofSize);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1.5));
        p.setBrush(QColor(0xf4, 0xf4, 0xf4));
        // The puffs span 6 to 42 across and 8 to 40 down, so the outline stays inside the 48-pixel
        // window. Each fill covers the outlines drawn before it where they overlap.
        for (const QRectF& puff : {QRectF(6, 16, 20, 20), QRectF(16, 8, 22, 22), QRectF(22, 18, 20, 20),
                                   QRectF(12, 22, 22, 18)})
            p.drawEllipse(puff);
    }
};

} // namespace

void BWindowController::ShowPoofAnimation(int16_t x, int16_t y)
{
    QPoint centre(x, y);
    // Less the half size taken off below, the window's top-left lands 4 pixels left of and 4 below
    // the pointer: 20 - 24 = -4, 28 - 24 = 4.
    if (x == kAtMouse)
        centre = QCursor::pos() + QPoint(kPoofSize / 2 - 4, kPoofSize / 2 + 4);
    auto* poof = new PoofWindow;
    poof->move(centre - QPoint(kPoofSize / 2, kPoofSize / 2));
    poof->show();
    auto* fade = new QPropertyAnimation(poof, "windowOpacity", poof);
    fade->setDuration(kFadeMilliseconds);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    // The close at the end of the fade is what triggers the deletion.
    QObject::connect(fade, &QPropertyAnimation::finished, poof, &QWidget::close);
    fade->start();
}

// Halves round down: x 100 and width 31 give a centre of 115.
void BWindowController::ShowPoofAnimationInRect(int16_t x, int16_t y, int16_t width, int16_t height)
{
    ShowPoofAnimation(int16_t(x + width / 2), int16_t(y + height / 2));
}
