#pragma once
// The little arrows: one small control of two stacked parts that step a number up
// or down. A press on a part sends the control hit with that part (up 20, down 21)
// and repeats while the button stays down on it; Up and Down keys do the same once.

#include <QWidget>

class QTimer;

namespace vexil {

class LittleArrowsView : public QWidget
{
public:
    explicit LittleArrowsView(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    // The part under point: 20 for the upper half, 21 for the lower, 0 outside.
    int16_t PartAt(const QPoint& point) const;
    // The part held down, 0 when none.
    int16_t GetPressedPart() const { return mPressed; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Sends the control hit with part to the window that holds this control.
    void SendHit(int16_t part);
    void Repeat();

    QTimer* mRepeat;
    int16_t mPressed = 0;
    // The pointer is still over the pressed part (the hit repeats only then).
    bool mOverPressed = false;
};

} // namespace vexil
