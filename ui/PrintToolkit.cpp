#include "ui/PrintToolkit.h"

#include "foundation/BDataStream.h"
#include "foundation/BException.h"
#include "foundation/Handles.h"

#include <QMarginsF>
#include <QPageSize>

#include <cmath>

namespace {

constexpr OSType kPageFormatTag = FourCharCode("VXpf");
constexpr int16_t kPageFormatVersion = 1;
constexpr int32_t kFlattenedSize = 4 + 2 + 2 * 8 + 1 + 4 * 8 + 8;
// Far beyond any paper: about 35 metres.
constexpr double kLargestPaperPoints = 100000.0;
constexpr double kLargestScalePercent = 10000.0;

bool IsLength(double v, double upTo)
{
    return std::isfinite(v) && v >= 0 && v <= upTo;
}

} // namespace

StHandle FlattenPageFormat(const PMPageFormat& format)
{
    Handle h = nullptr;
    NewHandleOrThrow(h, kFlattenedSize, true);
    StHandle flattened(h, false);
    StLockedHandle lock(h);
    BDataStream stream;
    stream.SetBuffer(HandleBytes(h), kFlattenedSize);
    const QSizeF paper = format.layout.pageSize().size(QPageSize::Point);
    const QMarginsF margins = format.layout.margins(QPageLayout::Point);
    stream.WriteULong(kPageFormatTag);
    stream.WriteShort(kPageFormatVersion);
    stream.WriteDouble(paper.width());
    stream.WriteDouble(paper.height());
    const uint8_t landscape = format.layout.orientation() == QPageLayout::Landscape ? 1 : 0;
    stream.WriteBytes(&landscape, 1);
    stream.WriteDouble(margins.left());
    stream.WriteDouble(margins.top());
    stream.WriteDouble(margins.right());
    stream.WriteDouble(margins.bottom());
    stream.WriteDouble(format.scalePercent);
    return flattened;
}

std::optional<PMPageFormat> UnflattenPageFormat(const StHandle& flattened)
{
    const Handle h = flattened.Get();
    if (h == nullptr || GetHandleSize(h) != kFlattenedSize)
        return std::nullopt;
    StLockedHandle lock(h);
    BDataStream stream;
    stream.SetReadOnlyBuffer(HandleBytes(h), kFlattenedSize);
    if (stream.ReadULong() != kPageFormatTag || stream.ReadShort() != kPageFormatVersion)
        return std::nullopt;
    const double width = stream.ReadDouble();
    const double height = stream.ReadDouble();
    uint8_t landscape = 0;
    stream.ReadBytes(&landscape, 1);
    const double left = stream.ReadDouble();
    const double top = stream.ReadDouble();
    const double right = stream.ReadDouble();
    const double bottom = stream.ReadDouble();
    const double scale = stream.ReadDouble();
    if (!IsLength(width, kLargestPaperPoints) || !IsLength(height, kLargestPaperPoints) || landscape > 1 ||
        !IsLength(scale, kLargestScalePercent))
        return std::nullopt;
    // Margins belong to the page as it lies, turned for landscape; a page they leave
    // no printable area on is not a page.
    const double across = landscape != 0 ? height : width;
    const double down = landscape != 0 ? width : height;
    if (!IsLength(left, across) || !IsLength(right, across) || !IsLength(top, down) || !IsLength(bottom, down) ||
        left + right >= across || top + bottom >= down)
        return std::nullopt;
    QPageLayout layout(QPageSize(QSizeF(width, height), QPageSize::Point, QString(), QPageSize::ExactMatch),
                       landscape != 0 ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                       QPageLayout::Point);
    if (!layout.setMargins(QMarginsF(left, top, right, bottom)))
        return std::nullopt;
    return PMPageFormat{layout, scale};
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
