/*
 * Paints the part of the totals row that the columns do not cover. The widget is a child of the
 * list's viewport, takes its size at construction and follows each later resize through an event
 * filter. Every paint works the band out afresh, so it uses the scroll position and column widths
 * of that moment.
 */
#include "systemtest/ui/SystemTestTotalsBand.h"

#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QTreeView>

namespace vexil {

namespace {

// The totals row's band, as its cells draw it.
const QColor kBandColour(214, 214, 214);
// Rows this high or less have no room for the bottom rule.
constexpr int kBottomRuleMinHeight = 18;

} // namespace

SystemTestTotalsBand::SystemTestTotalsBand(QTreeView& list) : QWidget(list.viewport()), mList(list)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(list.viewport()->rect());
    list.viewport()->installEventFilter(this);
    show();
}

QRect SystemTestTotalsBand::GetBandRect() const
{
    const QAbstractItemModel* model = mList.model();
    if (model == nullptr || model->rowCount() < 3)
        return {};
    const QRect row = mList.visualRect(model->index(model->rowCount() - 1, 0));
    // The header's length less its scroll offset is where the columns end in the viewport: 500
    // long and scrolled by 40 gives 460, leaving a band 140 wide in a viewport of 600.
    const int columnsRight = mList.header()->length() - mList.header()->offset();
    const int right = mList.viewport()->width();
    if (row.isEmpty() || columnsRight >= right)
        return {};
    return QRect(columnsRight, row.top(), right - columnsRight, row.height());
}

void SystemTestTotalsBand::paintEvent(QPaintEvent*)
{
    const QRect band = GetBandRect();
    if (band.isEmpty())
        return;
    QPainter painter(this);
    painter.fillRect(band, kBandColour);
    painter.setPen(Qt::black);
    painter.drawLine(band.left(), band.top(), band.right(), band.top());
    if (band.height() >= kBottomRuleMinHeight)
        painter.drawLine(band.left(), band.bottom(), band.right(), band.bottom());
}

bool SystemTestTotalsBand::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mList.viewport() && event->type() == QEvent::Resize)
        setGeometry(mList.viewport()->rect());
    // The event goes on to the viewport.
    return false;
}

} // namespace vexil
