// The portfolio window's printed pages: the list as the screen shows it (rows,
// column order and widths, cell texts, summary rows), cut into column groups
// across and row blocks down.

#include "portfolio/ui/CPortfolioWindow.h"

#include "foundation/BCFStringMut.h"
#include "foundation/CommonStrings.h"
#include "portfolio/CPortfolioDocRec.h"
#include "portfolio/PortfolioPrintLayout.h"
#include "portfolio/ui/PortfolioWindowNames.h"
#include "ui/QtStrings.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace {

using vexil::kPortfolioFirstColumn;
constexpr int kSmallFontSize = 11;
constexpr int kMiniFontSize = 9;
const QColor kNegativeColour = QColor::fromRgbF(0.686656f, 0.f, 0.f);

// The page is drawn in points, so a pixel size is that many points on paper. A
// point size would first be converted at the printer's resolution and then grow
// again with the painter's scale to points.
QFont PrintFont(int size)
{
    QFont font;
    font.setPixelSize(size);
    return font;
}

Qt::Alignment Horizontal(int16_t justification)
{
    return justification == 1 ? Qt::AlignHCenter : justification == 2 ? Qt::AlignRight : Qt::AlignLeft;
}

// Room kept free inside each edge of a printed column, so that neighbouring columns'
// texts never meet ("Type" and "Name" printed as "TypeName").
constexpr double kCellPadding = 3.0;

// One line, cut at the end with an ellipsis when it does not fit.
void DrawLine(QPainter& context, const QRectF& box, const QString& text, Qt::Alignment alignment)
{
    const QString shown = QFontMetricsF(context.font()).elidedText(text, Qt::ElideRight, box.width());
    context.drawText(box, int(alignment | Qt::TextSingleLine), shown);
}

// One cell's line within its column, clear of both edges.
void DrawCell(QPainter& context, const QRectF& column, const QString& text, Qt::Alignment alignment)
{
    const double padding = std::min(kCellPadding, column.width() / 4);
    DrawLine(context, column.adjusted(padding, 0, -padding, 0), text, alignment);
}

} // namespace

int32_t CPortfolioWindow::CountPrintPages(double width, double height) const
{
    std::vector<int32_t> widths;
    for (int32_t i = 0; i < int32_t(mBrowser.GetColumnCount()); ++i)
        widths.push_back(mBrowser.GetColumnWidth(i));
    const int32_t groups = int32_t(vexil::GroupPortfolioPrintColumns(widths, int32_t(width)).size());
    const int32_t rows = vexil::CountPortfolioPrintRows(int32_t(height), mBrowser.GetRowHeight());
    return vexil::CountPortfolioPrintPages(mSheet->GetRowCount(), rows, groups);
}

int32_t CPortfolioWindow::GetPageCount(const PMPageFormat& format)
{
    const QRectF page = format.layout.paintRectPoints();
    const double factor = format.scalePercent == 0 ? 1.0 : 100.0 / format.scalePercent;
    return CountPrintPages(page.width() * factor, page.height() * factor);
}

OSStatus CPortfolioWindow::DrawPage(QPainter& context, const QRectF& page, double scaleFactor, int32_t pageNumber)
{
    context.save();
    context.scale(1.0 / scaleFactor, 1.0 / scaleFactor);
    DrawPrintPage(context, page.width() * scaleFactor, page.height() * scaleFactor, pageNumber);
    context.restore();
    return 0;
}

void CPortfolioWindow::DrawPrintPage(QPainter& context, double width, double height, int32_t page)
{
    // Nothing is kept between pages: each one reads the list as it stands.
    std::vector<int32_t> widths;
    std::vector<int32_t> columnSlots;
    for (int32_t i = 0; i < int32_t(mBrowser.GetColumnCount()); ++i) {
        widths.push_back(mBrowser.GetColumnWidth(i));
        columnSlots.push_back(int32_t(mBrowser.GetColumnProperty(i)) - int32_t(kPortfolioFirstColumn));
    }
    const auto groups = vexil::GroupPortfolioPrintColumns(widths, int32_t(width));
    if (groups.empty() || page < 1)
        return;
    const int32_t h = std::max<int32_t>(mBrowser.GetRowHeight(), 1);
    const int32_t rows = vexil::CountPortfolioPrintRows(int32_t(height), h);
    const int32_t items = mSheet->GetRowCount();
    const int32_t groupCount = int32_t(groups.size());
    const int32_t pages = vexil::CountPortfolioPrintPages(items, rows, groupCount);
    const int32_t block = (page - 1) / groupCount;
    const auto [first, end] = groups[size_t((page - 1) - groupCount * block)];
    const double band = vexil::kPortfolioPrintTitleBand;

    context.setPen(Qt::black);
    context.setBrush(Qt::black);
    context.setFont(PrintFont(kSmallFontSize));
    const QString title = vexil::ToQString(GetTitleText());
    DrawLine(context, QRectF(0, 0, width, band), title, Qt::AlignHCenter | Qt::AlignTop);
    if (pages > 1) {
        BCFStringMut text(LocalizedString("Portfolios", "Page xx of yy"));
        text.ReplaceXXYY(BCFString::FromUTF8(std::to_string(page)), BCFString::FromUTF8(std::to_string(pages)));
        context.setFont(PrintFont(kMiniFontSize));
        DrawLine(context, QRectF(0, 0, width, band), vexil::ToQString(text), Qt::AlignRight | Qt::AlignTop);
        context.setFont(PrintFont(kSmallFontSize));
    }

    double x = 0;
    for (int32_t c = first; c < end; ++c) {
        const QRectF box(x, band, widths[size_t(c)], h);
        const int16_t justification = mBrowser.GetColumnJustification(kPortfolioFirstColumn + uint32_t(columnSlots[size_t(c)]));
        context.save();
        context.setClipRect(QRectF(0, 0, width, height));
        DrawCell(context, box, vexil::ToQString(mDocument->GetColumn(columnSlots[size_t(c)]).name),
                 Horizontal(justification) | Qt::AlignVCenter);
        context.restore();
        x += widths[size_t(c)];
    }
    const double ruled = std::min(x, width);
    context.drawLine(QPointF(0, band + h), QPointF(ruled, band + h));

    const int32_t last = std::min(rows * (block + 1), items);
    for (int32_t position = rows * block, k = 1; position < last; ++position, ++k) {
        const double top = band + double(k) * h;
        const bool summary = !vexil::IsRealPortfolioRow(mSheet->rowRecs[position].rowId);
        double left = 0;
        for (int32_t c = first; c < end; ++c) {
            const PortfolioCellText cell = mSheet->GetCellText(position, columnSlots[size_t(c)]);
            const int16_t justification = mBrowser.GetColumnJustification(kPortfolioFirstColumn + uint32_t(columnSlots[size_t(c)]));
            context.save();
            // A column wider than the page is cut at its edge.
            context.setClipRect(QRectF(0, 0, width, height));
            context.setPen(cell.red ? kNegativeColour : QColor(Qt::black));
            DrawCell(context, QRectF(left, top, widths[size_t(c)], h), vexil::ToQString(cell.text),
                     Horizontal(justification) | Qt::AlignVCenter);
            context.restore();
            left += widths[size_t(c)];
        }
        if (summary) {
            context.drawLine(QPointF(0, top), QPointF(ruled, top));
            if (position == items - 1)
                context.drawLine(QPointF(0, top + h), QPointF(ruled, top + h));
        } else if (position != 0) {
            context.save();
            context.setOpacity(0.3);
            context.drawLine(QPointF(0, top), QPointF(ruled, top));
            context.restore();
        }
    }
}
