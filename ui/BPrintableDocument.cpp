#include "ui/BPrintableDocument.h"

#include "foundation/AlertSeam.h"
#include "foundation/BException.h"
#include "foundation/BUPrefs.h"
#include "foundation/ErrorTexts.h"
#include "ui/BPageSetupSheet.h"
#include "ui/QtStrings.h"
#include "ui/ScreenFit.h"
#include "ui/StCGContext.h"

#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QMarginsF>
#include <QObject>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include <dlfcn.h>

namespace {

// Statuses of the page loop when the printer refuses a step.
constexpr OSStatus kBeginDocumentErr = -30879;
constexpr OSStatus kBeginPageErr = -30880;
constexpr OSStatus kPrinterErr = -30870;
// The alert that a print failed; its OK only closes it.
constexpr int32_t kPrintFailedAlert = int32_t(FourCharCode("PrFl"));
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

// Qt hands a job to its print queue as the painter ends and drops the queue's answer;
// the printing system's client library, which Qt loaded to reach the queue, keeps that
// answer for the thread that asked. Nothing is asked of a library that is not loaded:
// then no job went to a queue.
struct QueueAnswer
{
    bool reached = true;
    QString reason;
};

QueueAnswer LastQueueAnswer(const QPrinter& printer)
{
    if (printer.outputFormat() != QPrinter::NativeFormat)
        return {};
    void* library = dlopen("libcups.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (library == nullptr)
        return {};
    using StatusCall = int (*)();
    using TextCall = const char* (*)();
    const auto status = reinterpret_cast<StatusCall>(dlsym(library, "cupsLastError"));
    const auto text = reinterpret_cast<TextCall>(dlsym(library, "cupsLastErrorString"));
    QueueAnswer answer;
    // Statuses up to 0x0002 (successful, or successful with options ignored or in
    // conflict) took the job.
    constexpr int kLastSuccessfulStatus = 0x0002;
    if (status != nullptr && status() > kLastSuccessfulStatus)
    {
        answer.reached = false;
        if (text != nullptr && text() != nullptr)
            answer.reason = QString::fromUtf8(text());
    }
    dlclose(library);
    return answer;
}

// Qt's page setup pop-up of papers (in its page setup dialog and in the print dialog's
// Properties) does not find the printer's paper among the queue's papers, whose names
// and sizes it lists, and shows the queue's default instead: it is set to the paper
// here. Answers whether the dialog has that pop-up.
bool ShowPaper(QWidget& dialog, const QPageSize& paper)
{
    auto* sizes = dialog.findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
    if (sizes == nullptr)
        return false;
    for (int i = 0; i < sizes->count(); ++i)
        if (const QVariant size = sizes->itemData(i);
            size.canConvert<QPageSize>() && size.value<QPageSize>().isEquivalentTo(paper))
        {
            sizes->setCurrentIndex(i);
            break;
        }
    return true;
}

// Qt's print dialog sets its printer to the queue's default paper unless the user
// accepts its Properties, which it makes only when they are asked for or it ends. The
// watch shows the window's paper in the Properties when they are first shown, and
// tells whether the user accepted them, so the paper the print dialog ends with is
// the window's or the one the user chose there.
class PrintPropertiesWatch : public QObject
{
public:
    PrintPropertiesWatch(QDialog& printDialog, const QPageSize& paper) : QObject(&printDialog), mPaper(paper)
    {
        printDialog.installEventFilter(this);
    }
    bool Accepted() const { return mAccepted; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ChildAdded && watched == parent())
        {
            // Only a QObject while it is being made: its Show tells what it became.
            if (QObject* child = static_cast<QChildEvent*>(event)->child(); child != this)
                child->installEventFilter(this);
        }
        else if (event->type() == QEvent::Show && watched != parent())
        {
            watched->removeEventFilter(this);
            // Other dialogs of the print dialog (its questions) have no paper.
            if (auto* properties = qobject_cast<QDialog*>(watched); properties != nullptr && ShowPaper(*properties, mPaper))
                QObject::connect(properties, &QDialog::accepted, this, [this] { mAccepted = true; });
        }
        return false;
    }

private:
    QPageSize mPaper;
    bool mAccepted = false;
};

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
            const bool ended = painter.end() && LastQueueAnswer(printer).reached;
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
    // Qt's page setup writes the user's choice into the printer only when it runs in
    // its own event loop. Anything may happen to this window meanwhile (a close from
    // another window or the program's quit): nothing of it is used once it is gone.
    const std::weak_ptr<const bool> alive = mAlive;
    QPointer<QPageSetupDialog> dialog = new QPageSetupDialog(printer.get(), GetWindowRef());
    ShowPaper(*dialog, GetPageFormat().layout.pageSize());
    dialog->setWindowModality(Qt::WindowModal);
    vexil::PlaceWhenShown(dialog);
    const int answer = dialog->exec();
    delete dialog.data();
    if (alive.expired() || answer != QDialog::Accepted)
        return 0;
    // Qt's page setup has no scale of its own: the kept scale stays.
    PMPageFormat format = GetPageFormat();
    format.layout = printer->pageLayout();
    AcceptPageFormat(format);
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
    auto* properties = new PrintPropertiesWatch(*dialog, format.layout.pageSize());
    const std::weak_ptr<const bool> alive = mAlive;
    QObject::connect(dialog, &QDialog::accepted, dialog, [this, alive, printer, format, properties] {
        if (alive.expired())
            return;
        if (printer->printRange() == QPrinter::PageRange)
        {
            mPrintSettings.firstPage = printer->fromPage();
            mPrintSettings.lastPage = printer->toPage();
        }
        RememberPrintFolder(*printer);
        // The print dialog's orientation, and its paper where the user chose one; the
        // window's margins and scale. The window's own page format stays as it was.
        PMPageFormat printed = format;
        const QPageLayout chosen = printer->pageLayout();
        printed.layout.setOrientation(chosen.orientation());
        if (properties->Accepted())
            printed.layout.setPageSize(chosen.pageSize());
        const OSStatus status = PrintPages(*printer, printed, mPrintSettings);
        ReportPrintError(status);
        if (status != 0)
            ShowPrintFailure(*printer, status);
    });
    dialog->open();
    return 0;
}

void BPrintableDocument::ShowPrintFailure(const QPrinter& printer, OSStatus status)
{
    const QString job = vexil::ToQString(mPrintSettings.jobName);
    QString message;
    QString detail;
    if (printer.outputFormat() == QPrinter::NativeFormat)
    {
        message = QStringLiteral("\u201C%1\u201D did not reach the printer \u201C%2\u201D.").arg(job, printer.printerName());
        // The queue's own words, which may name only what went wrong inside it.
        const QString reason = LastQueueAnswer(printer).reason;
        detail = QStringLiteral("The print queue did not take the job");
        detail += reason.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + reason;
        if (!detail.endsWith(QLatin1Char('.')))
            detail += QLatin1Char('.');
    }
    else
    {
        message = QStringLiteral("\u201C%1\u201D could not be printed.").arg(job);
        if (!printer.outputFileName().isEmpty())
            detail = QStringLiteral("The file \u201C%1\u201D could not be written.").arg(printer.outputFileName());
    }
    detail += QStringLiteral("%1Printing error %2.").arg(detail.isEmpty() ? QString() : QStringLiteral(" ")).arg(status);
    ShowAlertSheet(vexil::ToBCFString(message), vexil::ToBCFString(detail), kPrintFailedAlert, false);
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
