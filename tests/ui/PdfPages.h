#pragma once
// What a printed PDF file holds, read the way a reader of the file would: each page's
// paper size from its MediaBox, a picture of a page drawn by poppler's pdftoppm
// (scripts/deps installs it), so that a test sees the page as printed, and the words
// and page size as poppler's pdftotext and pdfinfo read them.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

namespace vexil::test {

// The paper size in points of every page, in file order.
inline std::vector<QSizeF> PdfPageSizes(const QString& file)
{
    std::vector<QSizeF> sizes;
    QFile pdf(file);
    if (!pdf.open(QIODevice::ReadOnly))
        return sizes;
    const QByteArray bytes = pdf.readAll();
    static const QRegularExpression box(
        QStringLiteral(R"(/MediaBox\s*\[\s*([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s*\])"));
    for (auto it = box.globalMatch(QString::fromLatin1(bytes)); it.hasNext();)
    {
        const QRegularExpressionMatch m = it.next();
        sizes.emplace_back(m.captured(3).toDouble() - m.captured(1).toDouble(),
                           m.captured(4).toDouble() - m.captured(2).toDouble());
    }
    return sizes;
}

// Page number (from 1) of the file drawn at dpi; a null image when it cannot be drawn.
inline QImage RenderPdfPage(const QString& file, int page, int dpi)
{
    QTemporaryDir folder;
    const QString stem = folder.filePath(QStringLiteral("page"));
    QProcess run;
    run.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                                           QString::number(page), QStringLiteral("-l"), QString::number(page),
                                           QStringLiteral("-singlefile"), QStringLiteral("-png"), file, stem});
    if (!run.waitForFinished(60000) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
        return QImage();
    return QImage(stem + QStringLiteral(".png"));
}

// The smallest rectangle holding every pixel darker than the paper (gray below 250).
inline QRect InkBounds(const QImage& picture)
{
    QRect ink;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qGray(picture.pixel(x, y)) < 250)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// A word of a PDF file as poppler's pdftotext -bbox-layout reads it: its page (from
// 1), text and box in points from the paper's top left. A word's height is the
// font's ascent plus descent at the size it is printed.
struct PdfWord
{
    int page = 0;
    QString text;
    QRectF box;
};

// Every word of the file in reading order; empty when it cannot be read.
inline std::vector<PdfWord> PdfWords(const QString& file)
{
    std::vector<PdfWord> words;
    QProcess run;
    run.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox-layout"), file, QStringLiteral("-")});
    if (!run.waitForFinished(60000) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
        return words;
    const QString text = QString::fromUtf8(run.readAllStandardOutput());
    static const QRegularExpression tag(QStringLiteral(
        R"re(<page |<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>)re"));
    int page = 0;
    for (auto it = tag.globalMatch(text); it.hasNext();)
    {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page")))
        {
            ++page;
            continue;
        }
        const QPointF topLeft(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF bottomRight(m.captured(3).toDouble(), m.captured(4).toDouble());
        words.push_back({page, m.captured(5), QRectF(topLeft, bottomRight)});
    }
    return words;
}

// pdfinfo's "Page size:" text of the file's first page ("792 x 612 pts (letter)"); empty
// when it cannot be read.
inline QString PdfInfoPageSize(const QString& file)
{
    QProcess run;
    run.start(QStringLiteral("pdfinfo"), {file});
    if (!run.waitForFinished(60000) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
        return QString();
    static const QRegularExpression size(QStringLiteral(R"(Page size:\s*([^\n]*))"));
    return size.match(QString::fromUtf8(run.readAllStandardOutput())).captured(1).trimmed();
}

} // namespace vexil::test
