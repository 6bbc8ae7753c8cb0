/*
 * An event filter on the application swallows tool-tip requests while tips are off, and a proxy
 * style over the application's own answers the wake-up delay. The filter's existence is the off
 * state, so no separate flag is kept. Switching off ignores the delay passed in and leaves the
 * style as it is.
 */
#include "ui/QtToolTips.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QProxyStyle>

#include <algorithm>

namespace vexil {

namespace {

// The application's style with our wake-up delay.
class ToolTipStyle : public QProxyStyle
{
public:
    explicit ToolTipStyle(const QString& baseName) : QProxyStyle(baseName) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == QStyle::SH_ToolTip_WakeUpDelay)
            return delay;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    int delay = 700;
};

// Swallows tool-tip requests while tool tips are off.
class ToolTipBlocker : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ToolTip)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

QPointer<ToolTipBlocker> gBlocker;

ToolTipStyle* InstalledStyle()
{
    return dynamic_cast<ToolTipStyle*>(QApplication::style());
}

} // namespace

int32_t GetToolTipDelay()
{
    return int32_t(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay));
}

bool AreToolTipsEnabled()
{
    return gBlocker == nullptr;
}

void SetToolTips(bool enabled, int32_t delayMilliseconds)
{
    if (enabled)
    {
        // Deleting the filter also unhooks it from the application and clears the pointer; when
        // tips are already on this deletes null, which does nothing.
        delete gBlocker.data();
        ToolTipStyle* style = InstalledStyle();
        if (style == nullptr)
        {
            // Built from the name, not the pointer, because setStyle deletes the style it
            // replaces.
            style = new ToolTipStyle(QApplication::style()->name());
            QApplication::setStyle(style);   // the application owns it
        }
        // Read at each style query, so later calls only change this number; -5 becomes 0.
        style->delay = std::max(delayMilliseconds, 0);
    }
    else if (gBlocker == nullptr)
    {
        gBlocker = new ToolTipBlocker(qApp);
        qApp->installEventFilter(gBlocker);
    }
}

} // namespace vexil
