/*
 * Converts a page format to and from its flattened record, and carries those bytes through a
 * stream as a handle. Lengths are read and set in points whatever unit the layout uses, so both
 * directions agree. Bytes that do not unflatten become an empty optional instead of an error.
 */
#include "ui/PrintToolkit.h"

#include "foundation/PageFormatRecord.h"

#include <QMarginsF>
#include <QPageSize>

StHandle FlattenPageFormat(const PMPageFormat& format)
{
    // This is the size before orientation is applied, so landscape is recorded beside it: A4
    // landscape is still stored as 595 by 842.
    const QSizeF paper = format.layout.pageSize().size(QPageSize::Point);
    const QMarginsF margins = format.layout.margins(QPageLayout::Point);
    vexil::PageFormatRecord record;
    record.paperWidth = paper.width();
    record.paperHeight = paper.height();
    record.landscape = format.layout.orientation() == QPageLayout::Landscape;
    record.left = margins.left();
    record.top = margins.top();
    record.right = margins.right();
    record.bottom = margins.bottom();
    record.scalePercent = format.scalePercent;
    return vexil::FlattenPageFormatRecord(record);
}

std::optional<PMPageFormat> UnflattenPageFormat(const StHandle& flattened)
{
    const std::optional<vexil::PageFormatRecord> record = vexil::UnflattenPageFormatRecord(flattened);
    if (!record.has_value())
        return std::nullopt;
    // ExactMatch keeps a size close to a standard one from being snapped to it. The margins start
    // at zero and are set afterwards, because setMargins reports whether they fit the page and the
    // constructor does not.
    QPageLayout layout(QPageSize(QSizeF(record->paperWidth, record->paperHeight), QPageSize::Point, QString(),
                                 QPageSize::ExactMatch),
                       record->landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                       QPageLayout::Point);
    if (!layout.setMargins(QMarginsF(record->left, record->top, record->right, record->bottom)))
        return std::nullopt;
    return PMPageFormat{layout, record->scalePercent};
}

void StreamOutPageFormat(const std::optional<PMPageFormat>& format, BStream& stream)
{
    if (format.has_value())
        FlattenPageFormat(*format).StreamOut(stream);
    else
        StHandle().StreamOut(stream);
}

void StreamInPageFormat(std::optional<PMPageFormat>& format, BStream& stream)
{
    StHandle flattened;
    // When this throws, format has not been assigned yet and keeps its old value.
    flattened.StreamIn(stream);
    format = UnflattenPageFormat(flattened);
}

QRectF GetAdjustedPageRect(const PMPageFormat& format)
{
    return format.layout.paintRect(QPageLayout::Point);
}

QRectF GetAdjustedPaperRect(const PMPageFormat& format)
{
    return format.layout.fullRect(QPageLayout::Point);
}

double GetPrintScale(const PMPageFormat& format)
{
    return format.scalePercent;
}
