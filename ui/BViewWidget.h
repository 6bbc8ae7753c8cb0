#pragma once
// The widget a view controller makes for its view: it hands each of its Qt events to
// the controller bound to it, and keeps Qt's own handling for what the controller
// leaves. Main thread only.

#include <QWidget>

class BViewWidget : public QWidget
{
public:
    // Follows the mouse without a button down, so the controller can set the cursor.
    explicit BViewWidget(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
};
