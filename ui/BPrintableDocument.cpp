#include "ui/BPrintableDocument.h"

#include "foundation/AlertSeam.h"
#include "foundation/BException.h"
#include "foundation/BUPrefs.h"
#include "foundation/ErrorTexts.h"
#include "ui/BPageSetupSheet.h"
#include "ui/QtStrings.h"
#include "ui/ScreenFit.h"
#include "ui/StCGContext.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

namespace {

// Statuses of the page loop when the printer refuses a step.
constexpr OSStatus kBeginDocumentErr = -30879;
constexpr OSStatus kBeginPageErr = -30880;
constexpr OSStatus kPrinterErr = -30870;
constexpr double kPointsPerInch = 72.0;
// The folder the last print to a file went to, where the next print dialog starts.
const BCFString kPrintFolderKey("PrintToFileFolder");

// The file the print dialog offers: the job's name in the folder last printed to;
// nothing (the dialog's own default) before the first print to a file, or when that
// folder is gone.
QString OfferedPrintFile(const BCFString& jobName)
{
    BCFString folder;
    std::error_code error;
    if (!BUPrefs::LoadString(kPrintFolderKey, folder) || folder.GetLength() == 0
        || !std::filesystem::is_directory(std::filesystem::path(folder.ToUTF8()), error))
        return QString();
    // The offered name must copy to any common file system (a FAT or NTFS stick, a
    // Windows share): the characters one of them refuses, path separators and control
    // characters included, become "-", and trailing blanks and full stops go.
    QString name = vexil::ToQString(jobName);
    for (QChar& c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || QStringView(u"/:\\*?\"<>|").contains(c))
            c = QLatin1Char('-');
    name = name.trimmed();
    while (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    if (name.isEmpty())
        name = QStringLiteral("print");
    return QString::fromStdString((std::filesystem::path(folder.ToUTF8()) / (name.toStdString() + ".pdf")).string());
}

void RememberPrintFolder(const QPrinter& printer)
{
    if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty())
        return;
    const std::filesystem::path file(printer.outputFileName().toStdString());
    if (file.has_parent_path())
        BUPrefs::SaveString(kPrintFolderKey, BCFString::FromUTF8(file.parent_path().string()));
}

// Margins closer than the page setup shows them (tenths of a millimetre) are the same.
constexpr double kSameMarginMm = 0.05 + 1e-6;

bool SamePageFormat(const PMPageFormat& a, const PMPageFormat& b)
{
    // No scale prints at 100 %.
    const auto scale = [](const PMPageFormat& format) {
        return format.scalePercent == 0 ? 100.0 : format.scalePercent;
    };
    if (!a.layout.pageSize().isEquivalentTo(b.layout.pageSize()) || a.layout.orientation() != b.layout.orientation()
        || scale(a) != scale(b))
        return false;
    const QMarginsF difference =
        a.layout.margins(QPageLayout::Millimeter) - b.layout.margins(QPageLayout::Millimeter);
    for (const double side : {difference.left(), difference.top(), difference.right(), difference.bottom()})
        if (std::abs(side) > kSameMarginMm)
            return false;
    return true;
}

} // namespace

BPrintableDocument::BPrintableDocument() = default;

BPrintableDocument::~BPrintableDocument() = default;

BCFString BPrintableDocument::GetPrintJobName()
{
    return GetTitle();
}

int32_t BPrintableDocument::GetPageCount(const PMPageFormat&)
{
    return 0;
}

OSStatus BPrintableDocument::DrawPage(QPainter&, const QRectF&, double, int32_t)
{
    return 0;
}

void BPrintableDocument::ReportPrintError(OSStatus status)
{
    if (status == 0)
        return;
    vexil::Beep();
    LogMessage(BCFString(("Printing error " + std::to_string(status)).c_str()), false);
}

const PMPageFormat& BPrintableDocument::GetPageFormat()
{
    if (!mPageFormat.has_value())
    {
        QPrinter printer;
        mPageFormat = PMPageFormat{printer.pageLayout(), 100.0};
    }
    return *mPageFormat;
}

OSStatus BPrintableDocument::PrintPages(QPrinter& printer, const PMPageFormat& format, PMPrintSettings& settings)
{
    mPrinting = true;
    OSStatus result = 0;
    try
    {
        const int32_t count = GetPageCount(format);
        const int32_t first = settings.firstPage;
        const int32_t last = std::min(settings.lastPage, count);
        settings.lastPage = last;
        printer.setPageLayout(format.layout);
        // After the layout, which carries the full-page mode with it: the origin is the
        // paper's corner, not the printable area's (no margin is added twice).
        printer.setFullPage(true);
        printer.setDocName(vexil::ToQString(settings.jobName));
        QPainter painter;
        if (!painter.begin(&printer))
        {
            result = kBeginDocumentErr;
        }
        else
        {
            const QRectF paper = format.layout.fullRectPoints();
            const QRectF page = format.layout.paintRectPoints();
            const double scaleFactor = format.scalePercent == 0 ? 1.0 : 100.0 / format.scalePercent;
            OSStatus pageStatus = 0;
            for (int32_t number = first; number <= last && pageStatus == 0; ++number)
            {
                if (number > first && !printer.newPage())
                {
                    pageStatus = kBeginPageErr;
                    break;
                }
                // Restored however the page's drawing ends, a throw included.
                StCGContextState saved(&painter);
                // Points, with the origin at the printable area's top left and y downwards.
                const double dots = printer.resolution() / kPointsPerInch;
                painter.scale(dots, dots);
                painter.translate(page.left() - paper.left(), page.top() - paper.top());
                pageStatus = DrawPage(painter, page, scaleFactor, number);
            }
            const bool ended = painter.end();
            result = pageStatus != 0 ? pageStatus : ended ? 0 : kPrinterErr;
        }
    }
    catch (const BException& e)
    {
        result = e.GetCode();
    }
    mPrinting = false;
    PrintingFinished();
    return result;
}

OSStatus BPrintableDocument::DoPageSetup()
{
    auto printer = std::make_shared<QPrinter>();
    if (printer->outputFormat() != QPrinter::NativeFormat)
    {
        // Qt's page setup refuses a printer that prints to a file: our own sheet.
        auto* sheet = new BPageSetupSheet(GetWindowRef(), GetPageFormat(),
                                          [this](const PMPageFormat& format) { AcceptPageFormat(format); });
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->setWindowModality(Qt::WindowModal);
        vexil::PlaceWhenShown(sheet);
        sheet->open();
        return 0;
    }
    printer->setPageLayout(GetPageFormat().layout);
    auto* dialog = new QPageSetupDialog(printer.get(), GetWindowRef());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    vexil::PlaceWhenShown(dialog);
    QObject::connect(dialog, &QDialog::accepted, dialog, [this, printer] {
        // Qt's page setup has no scale of its own: the kept scale stays.
        PMPageFormat format = GetPageFormat();
        format.layout = printer->pageLayout();
        AcceptPageFormat(format);
    });
    dialog->open();
    return 0;
}

void BPrintableDocument::AcceptPageFormat(const PMPageFormat& format)
{
    const bool changed = !SamePageFormat(format, GetPageFormat());
    mPageFormat = format;
    if (changed)
        SetModified(true);
}

OSStatus BPrintableDocument::DoPrint()
{
    auto printer = std::make_shared<QPrinter>();
    const PMPageFormat format = GetPageFormat();
    printer->setPageLayout(format.layout);
    mPrintSettings = PMPrintSettings{1, GetPageCount(format), GetPrintJobName()};
    if (printer->outputFormat() == QPrinter::PdfFormat)
        if (const QString offered = OfferedPrintFile(mPrintSettings.jobName); !offered.isEmpty())
            printer->setOutputFileName(offered);
    auto* dialog = new QPrintDialog(printer.get(), GetWindowRef());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    vexil::PlaceWhenShown(dialog);
    dialog->setMinMax(1, std::max(1, mPrintSettings.lastPage));
    QObject::connect(dialog, &QDialog::accepted, dialog, [this, printer, format] {
        if (printer->printRange() == QPrinter::PageRange)
        {
            mPrintSettings.firstPage = printer->fromPage();
            mPrintSettings.lastPage = printer->toPage();
        }
        RememberPrintFolder(*printer);
        ReportPrintError(PrintPages(*printer, format, mPrintSettings));
    });
    dialog->open();
    return 0;
}

OSStatus BPrintableDocument::UpdatePageSetupStatus(const HICommand& command)
{
    if (command.menu != nullptr)
        command.menu->SetItemEnabled(command.menuItemIndex, true);
    return 0;
}

OSStatus BPrintableDocument::UpdatePrintStatus(const HICommand& command)
{
    return UpdatePageSetupStatus(command);
}
