#include "ui/FontFit.h"

#include "ui/ScreenFit.h"
#include "ui/WindowFrame.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <vector>

namespace vexil {

namespace {

const char* const kGrowthProperty = "vexil.fontGrowth";
const char* const kMarginsProperty = "vexil.formMargins";

// The point size the forms are drawn for.
constexpr double kStandardPointSize = 9.0;

// Room a control's edges may share with its neighbour's and still count as beside it.
constexpr int kEdgeSlack = 8;

// Room a label that grows keeps after its text, so that its text does not run into
// the field it names on its right.
constexpr int kLabelGap = 6;

bool HasText(const QWidget& control)
{
    if (const auto* label = qobject_cast<const QLabel*>(&control))
        return !label->text().isEmpty();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control))
        return !button->text().isEmpty();
    return false;
}

// A label, button or box whose width follows its text, or a pop-up.
bool WidensForText(const QWidget& control)
{
    if (qobject_cast<const QComboBox*>(&control) != nullptr)
        return true;
    if (!HasText(control))
        return false;
    if (const auto* label = qobject_cast<const QLabel*>(&control))
        return !label->wordWrap();
    return qobject_cast<const QPushButton*>(&control) != nullptr || qobject_cast<const QCheckBox*>(&control) != nullptr ||
           qobject_cast<const QRadioButton*>(&control) != nullptr;
}

bool IsWrappedLabel(const QWidget& control)
{
    const auto* label = qobject_cast<const QLabel*>(&control);
    return label != nullptr && label->wordWrap() && !label->text().isEmpty();
}

// A panel that places its controls by their own geometry, as forms do.
bool IsPlainPanel(const QWidget& widget)
{
    if (widget.layout() != nullptr || widget.isWindow())
        return false;
    const QString kind = QString::fromLatin1(widget.metaObject()->className());
    return kind == QLatin1String("QWidget") || kind == QLatin1String("QFrame") || qobject_cast<const QGroupBox*>(&widget);
}

// What the control needs (its width for text, or its height for its width) at the
// standard font: the control is measured in the font it would have there.
int NeededAtStandardFont(QWidget& control, const std::function<int()>& measure)
{
    const QFont font = control.font();
    const QFont standard = AtStandardSize(font);
    if (standard == font)
        return measure();
    const bool ownFont = control.testAttribute(Qt::WA_SetFont);
    control.setFont(standard);
    const int needed = measure();
    control.setFont(ownFont ? font : QFont());
    return needed;
}

// A control that held its text at the standard font holds it at this one; one that
// the form made short of its text even there (a pop-up whose items are longer than
// the form's width) grows only by what the larger font adds.
int Fitted(QWidget& control, int now, const std::function<int()>& measure)
{
    const int needed = measure();
    if (needed <= now)
        return now;
    const int standard = NeededAtStandardFont(control, measure);
    return standard <= now ? needed : now + std::max(0, needed - standard);
}

// A label whose text starts at its left edge ends where its text ends: what lies
// right of it starts there.
bool EndsWithItsText(const QWidget& control)
{
    const auto* label = qobject_cast<const QLabel*>(&control);
    return label != nullptr && (label->alignment() & (Qt::AlignRight | Qt::AlignHCenter)) == 0;
}

QSize FittedSize(QWidget& control)
{
    QSize size = control.size();
    const int gap = EndsWithItsText(control) ? kLabelGap : 0;
    if (WidensForText(control))
        size.setWidth(Fitted(control, size.width(), [&control, gap] { return ControlWidthForText(control) + gap; }));
    else if (IsWrappedLabel(control))
        size.setHeight(Fitted(control, size.height(), [&control, width = size.width()] { return control.heightForWidth(width); }));
    return size;
}

// How far each of the rectangles moves along one axis when each grows by its growth:
// one that lies past another (its near edge beyond the other's middle and its far edge
// beyond the other's) moves by that one's move and growth, the largest of them. Rows
// and columns of a form stay lined up.
std::vector<int> Shifts(const std::vector<int>& starts, const std::vector<int>& lengths, const std::vector<int>& growth)
{
    const size_t count = starts.size();
    std::vector<size_t> order(count);
    for (size_t i = 0; i < count; ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return starts[a] < starts[b]; });
    std::vector<int> shift(count, 0);
    for (size_t oi = 0; oi < count; ++oi) {
        const size_t s = order[oi];
        for (size_t oj = 0; oj < oi; ++oj) {
            const size_t c = order[oj];
            const bool past = starts[s] > starts[c] + lengths[c] / 2 &&
                              starts[s] + lengths[s] > starts[c] + lengths[c] &&
                              starts[s] >= starts[c] + lengths[c] - kEdgeSlack;
            if (past)
                shift[s] = std::max(shift[s], shift[c] + growth[c]);
        }
    }
    return shift;
}

// The far edge of the furthest shown control along one axis; 0 when none shows.
int Extent(const std::vector<QWidget*>& children, const std::vector<QRect>& rects, bool horizontal)
{
    int extent = 0;
    for (size_t i = 0; i < children.size(); ++i)
        if (!children[i]->isHidden())
            extent = std::max(extent, horizontal ? rects[i].right() + 1 : rects[i].bottom() + 1);
    return extent;
}

// Fits the panel's controls and answers the size the panel needs to hold them, its
// own size when nothing grew.
QSize FitPanel(QWidget& panel)
{
    std::vector<QWidget*> children;
    for (QWidget* child : panel.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!child->isWindow() && !qobject_cast<QMenuBar*>(child))
            children.push_back(child);
    std::vector<QRect> before;
    std::vector<QSize> after;
    bool grew = false;
    for (QWidget* child : children) {
        before.push_back(child->geometry());
        QSize size = child->size();
        if (IsPlainPanel(*child))
            size = size.expandedTo(FitPanel(*child));
        else
            size = FittedSize(*child);
        grew = grew || size != child->size();
        after.push_back(size);
    }
    const int oldRight = Extent(children, before, true);
    const int oldBottom = Extent(children, before, false);
    if (!panel.property(kMarginsProperty).isValid())
        panel.setProperty(kMarginsProperty, QSize(std::max(0, panel.width() - oldRight), std::max(0, panel.height() - oldBottom)));
    if (!grew)
        return panel.size();

    std::vector<int> xs, ys, widths, heights, dws, dhs;
    for (size_t i = 0; i < children.size(); ++i) {
        xs.push_back(before[i].x());
        ys.push_back(before[i].y());
        widths.push_back(before[i].width());
        heights.push_back(before[i].height());
        dws.push_back(after[i].width() - before[i].width());
        dhs.push_back(after[i].height() - before[i].height());
    }
    const std::vector<int> dx = Shifts(xs, widths, dws);
    const std::vector<int> dy = Shifts(ys, heights, dhs);
    std::vector<QRect> placed;
    for (size_t i = 0; i < children.size(); ++i)
        placed.emplace_back(QPoint(xs[i] + dx[i], ys[i] + dy[i]), after[i]);

    // The panel keeps the margins its form gave it beyond its furthest controls (a
    // window its user made larger does not grow on top of that).
    const QSize margins = panel.property(kMarginsProperty).toSize();
    const int growRight = std::max(0, Extent(children, placed, true) - oldRight);
    // A control that reached across to the furthest edge (a list, a field, a line)
    // still does, where nothing moved it.
    for (size_t i = 0; i < children.size(); ++i)
        if (!WidensForText(*children[i]) && dx[i] == 0 && before[i].right() + 1 >= oldRight && growRight > 0)
            placed[i].setWidth(placed[i].width() + growRight);
    for (size_t i = 0; i < children.size(); ++i)
        if (placed[i] != before[i])
            children[i]->setGeometry(placed[i]);
    return QSize(std::max(panel.width(), Extent(children, placed, true) + margins.width()),
                 std::max(panel.height(), Extent(children, placed, false) + margins.height()));
}

// Makes the window's size w x h, its limits making room where it is fixed or capped.
void ResizeForm(QWidget& form, const QSize& size)
{
    const bool fixedWidth = form.minimumWidth() == form.maximumWidth();
    const bool fixedHeight = form.minimumHeight() == form.maximumHeight();
    if (fixedWidth)
        form.setFixedWidth(size.width());
    else if (form.maximumWidth() < size.width())
        form.setMaximumWidth(size.width());
    if (fixedHeight)
        form.setFixedHeight(size.height());
    else if (form.maximumHeight() < size.height())
        form.setMaximumHeight(size.height());
    form.resize(size);
}

// The width the bar needs to show every title: its titles laid out on a bar wide
// enough for all of them.
int MenuBarWidthNeeded(QMenuBar& bar)
{
    const QSize size = bar.size();
    bar.resize(QWIDGETSIZE_MAX / 2, std::max(size.height(), 1));
    int right = 0;
    for (QAction* action : bar.actions())
        if (action->isVisible())
            right = std::max(right, bar.actionGeometry(action).right() + 1);
    bar.resize(size);
    const QStyle* style = bar.style();
    return right + style->pixelMetric(QStyle::PM_MenuBarHMargin, nullptr, &bar) +
           style->pixelMetric(QStyle::PM_MenuBarPanelWidth, nullptr, &bar);
}

} // namespace

QFont AtStandardSize(const QFont& font)
{
    const double application = QApplication::font().pointSizeF();
    if (application <= 0 || font.pointSizeF() <= 0 || application == kStandardPointSize)
        return font;
    QFont standard = font;
    standard.setPointSizeF(font.pointSizeF() * kStandardPointSize / application);
    return standard;
}

int TextsGrowth(const QFont& font, const std::vector<QString>& texts)
{
    const QFont standard = AtStandardSize(font);
    if (standard == font)
        return 0;
    const QFontMetrics now(font);
    const QFontMetrics atStandard(standard);
    int growth = 0;
    for (const QString& text : texts)
        growth = std::max(growth, now.horizontalAdvance(text) - atStandard.horizontalAdvance(text));
    return growth;
}

int ControlWidthForText(const QWidget& control)
{
    const auto* button = qobject_cast<const QPushButton*>(&control);
    if (button == nullptr || button->text().isEmpty())
        return control.sizeHint().width();
    // The button's hint as its style makes it, but measured as a button without a
    // text, which the style leaves at the size of what it holds.
    QStyleOptionButton option;
    option.initFrom(button);
    option.features = QStyleOptionButton::None;
    if (button->isFlat())
        option.features |= QStyleOptionButton::Flat;
    if (button->autoDefault())
        option.features |= QStyleOptionButton::AutoDefaultButton;
    if (button->isDefault())
        option.features |= QStyleOptionButton::DefaultButton;
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    QSize contents = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
    if (!button->icon().isNull())
        contents += QSize(button->iconSize().width() + 4, 0);
    contents = contents.expandedTo(QSize(0, button->iconSize().height()));
    const int width = button->style()->sizeFromContents(QStyle::CT_PushButton, &option, contents, button).width();
    return std::min(width, button->sizeHint().width());
}

void FitFormToFont(QWidget* form)
{
    if (form == nullptr || form->layout() != nullptr)
        return;
    const QSize size = form->size();
    const QSize needed = FitPanel(*form).expandedTo(size);
    if (needed == size)
        return;
    ResizeForm(*form, needed);
    form->setProperty(kGrowthProperty, FontGrowthOf(form) + (needed - size));
}

QSize FontGrowthOf(const QWidget* form)
{
    const QVariant growth = form != nullptr ? form->property(kGrowthProperty) : QVariant();
    return growth.isValid() ? growth.toSize() : QSize(0, 0);
}

int WidenForMenuBar(QWidget* window)
{
    auto* bar = window != nullptr ? window->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (bar == nullptr)
        return 0;
    const int oldWidth = window->width();
    const QMargins frame = ExpectedFrameMargins(window);
    const QRect area = AvailableAreaFor(window, ExpectedFrame(window));
    const int width = std::min(MenuBarWidthNeeded(*bar), area.width() - frame.left() - frame.right());
    if (width <= oldWidth)
        return 0;
    const int grow = width - oldWidth;
    for (QWidget* child : window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child == bar || child->isWindow())
            continue;
        const QRect g = child->geometry();
        if (g.right() + 1 < oldWidth - kEdgeSlack)
            continue;
        if (g.left() <= kEdgeSlack)
            child->resize(g.width() + grow, g.height());
        else
            child->move(g.x() + grow, g.y());
    }
    if (window->minimumWidth() == window->maximumWidth())
        window->setMinimumWidth(width);
    window->setMaximumWidth(std::max(window->maximumWidth(), width));
    window->resize(width, window->height());
    return grow;
}

} // namespace vexil
