#pragma once
// Reports every mouse press inside a chart window's charts area to the window as
// a control click carrying the press's window point ('mloc'), so that the window
// can make the cell under the mouse current before the chart under it reacts. The
// chart views make and drop their sub-views as they rebuild: the forwarder follows
// every widget that joins the area. It never consumes a press. Main thread only.

#include <QObject>

class QWidget;

class ChartCellClickForwarder : public QObject
{
public:
    // Watches area and all its present and future descendants; the forwarder goes with area.
    explicit ChartCellClickForwarder(QWidget* area);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Watch(QWidget* widget);
    void SendClick(QWidget* widget, QEvent* event);

    // A press that Qt passes on to a parent is the same event: it is reported once.
    const QEvent* mLastPress = nullptr;
    quint64 mLastPressTime = 0;
};
