#pragma once
// What a user sees of a window's form: every visible control (of some size) lies inside its parent,
// every label's and button's text fits its control, and no two visible sibling
// controls overlap (a plain frame or panel under controls is their backdrop). Only
// the form's own controls count: Qt's inner parts of a control have no name or a
// "qt_" one.

#include <QAbstractButton>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QRect>
#include <QString>
#include <QWidget>

#include <string>
#include <vector>

namespace vexil::test {

inline bool IsFormControl(const QWidget* widget, const QWidget* window)
{
    for (const QWidget* w = widget; w != nullptr && w != window; w = w->parentWidget())
    {
        const QString name = w->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
            return false;
        // The parts inside a composite control are its own business.
        if (w != widget && (qobject_cast<const QComboBox*>(w) != nullptr || w->inherits("QAbstractScrollArea") ||
                            w->inherits("QAbstractSpinBox") || w->inherits("QLineEdit")))
            return false;
    }
    return true;
}

// A panel with nothing to say of its own, which other controls may lie on; a label
// with neither text nor picture shows nothing either.
inline bool IsFormBackdrop(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text().isEmpty() && label->pixmap().isNull() && label->movie() == nullptr;
    if (widget->inherits("QAbstractScrollArea") || qobject_cast<const QLabel*>(widget) != nullptr)
        return false;
    return qobject_cast<const QFrame*>(widget) != nullptr || widget->metaObject()->className() == QLatin1String("QWidget") ||
           widget->inherits("QGroupBox") || widget->inherits("QStackedWidget");
}

inline std::string DescribeFormControl(const QWidget* widget)
{
    const QRect g = widget->geometry();
    return widget->objectName().toStdString() + " (" + std::to_string(g.x()) + "," + std::to_string(g.y()) + " " +
           std::to_string(g.width()) + "x" + std::to_string(g.height()) + ")";
}

// One line for each fault found in window's form as it now stands.
inline std::vector<std::string> FindFormFaults(QWidget* window)
{
    std::vector<std::string> faults;
    std::vector<QWidget*> controls;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->isVisibleTo(window) && IsFormControl(w, window) && !w->size().isEmpty())
            controls.push_back(w);
    for (QWidget* w : controls)
    {
        const QWidget* parent = w->parentWidget();
        if (!parent->rect().contains(w->geometry()))
            faults.push_back(DescribeFormControl(w) + " runs outside " + DescribeFormControl(parent));
        if (const auto* label = qobject_cast<const QLabel*>(w);
            label != nullptr && !label->wordWrap() && label->textFormat() != Qt::RichText && !label->text().contains('\n'))
        {
            const int needed = label->fontMetrics().horizontalAdvance(label->text());
            if (needed > label->contentsRect().width())
                faults.push_back(DescribeFormControl(w) + " clips \"" + label->text().toStdString() + "\" (" + std::to_string(needed) +
                                 " wide)");
        }
        if (const auto* button = qobject_cast<const QAbstractButton*>(w); button != nullptr && !button->text().isEmpty())
        {
            // A push button's text needs a little room for its bevel; a box or a
            // round button also its mark.
            const int needed = button->inherits("QPushButton")
                                   ? button->fontMetrics().horizontalAdvance(QString(button->text()).remove('&')) + 8
                                   : button->sizeHint().width();
            if (needed > button->width())
                faults.push_back(DescribeFormControl(w) + " clips \"" + button->text().toStdString() + "\" (" +
                                 std::to_string(needed) + " wide)");
        }
    }
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j)
        {
            QWidget* a = controls[i];
            QWidget* b = controls[j];
            if (a->parentWidget() != b->parentWidget() || IsFormBackdrop(a) || IsFormBackdrop(b))
                continue;
            if (a->geometry().intersects(b->geometry()))
                faults.push_back(DescribeFormControl(a) + " overlaps " + DescribeFormControl(b));
        }
    return faults;
}

} // namespace vexil::test
