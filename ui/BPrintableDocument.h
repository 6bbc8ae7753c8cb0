#pragma once
// A document that prints: keeps its page format and print settings, runs the page
// setup and print dialogs on its window, and drives the page loop that asks the
// subclass for its page count and for each page's drawing. Main thread only.

#include "foundation/BCFString.h"
#include "ui/BDocument.h"

#include <QPageLayout>

#include <memory>
#include <optional>

class QPainter;
class QRectF;
class QPrinter;

// The page format: the page layout and the scale in percent (100 when the page setup
// gives none; 0 prints at factor 1.0).
struct PMPageFormat
{
    QPageLayout layout;
    double scalePercent = 100.0;
};

// The print settings of one job: pages first to last (from 1), and the job's name.
struct PMPrintSettings
{
    int32_t firstPage = 1;
    int32_t lastPage = 1;
    BCFString jobName;
};

class BPrintableDocument : public BDocument
{
public:
    BPrintableDocument();
    ~BPrintableDocument() override;

    // The window title in the base.
    virtual BCFString GetPrintJobName();
    // The number of pages at that page format; 0 in the base.
    virtual int32_t GetPageCount(const PMPageFormat& format);
    // Draws page pageNumber (from 1) in points, origin at the page's top left and y
    // downwards; page is (left, top, width, height) of the printable area and
    // scaleFactor 100 / the format's scale. Answers 0 or an error status.
    virtual OSStatus DrawPage(QPainter& context, const QRectF& page, double scaleFactor, int32_t pageNumber);
    // After every page loop; nothing in the base.
    virtual void PrintingFinished() {}
    // A status other than 0: a beep and "Printing error <status>" on the console.
    void ReportPrintError(OSStatus status);
    // The page loop: prints first to the smaller of last and the page count (the settings'
    // last page becomes that), always beginning and ending the document; the status.
    OSStatus PrintPages(QPrinter& printer, const PMPageFormat& format, PMPrintSettings& settings);

    // The page format, made from the printer's defaults on first use.
    const PMPageFormat& GetPageFormat();
    // The page format set or used so far; nothing while the defaults have not been asked for.
    const std::optional<PMPageFormat>& GetPageFormatIfAny() const { return mPageFormat; }
    void SetPageFormat(const PMPageFormat& format) { mPageFormat = format; }
    // A page setup accepted: the format is kept, and one that differs from the kept
    // one (paper, orientation, margins to the tenth of a millimetre, scale) marks the
    // document changed, as an edit does.
    void AcceptPageFormat(const PMPageFormat& format);
    bool IsPrinting() const { return mPrinting; }

    // 'page': the page setup dialog on the window; handled. With a print queue it is
    // Qt's, whose choice is taken only once it ends; the window may be gone by then.
    OSStatus DoPageSetup() override;
    // 'prnt': the print dialog on the window, starting from the page format, then the
    // page loop on the orientation and paper the dialog ends with; a failed print is
    // also told in an alert on the window, as no console may be seen. Handled.
    OSStatus DoPrint() override;
    // Both menu items enabled; handled.
    OSStatus UpdatePageSetupStatus(const HICommand& command) override;
    OSStatus UpdatePrintStatus(const HICommand& command) override;

private:
    void ShowPrintFailure(const QPrinter& printer, OSStatus status);

    // Expires with the document, for what runs after a dialog's own event loop.
    std::shared_ptr<const bool> mAlive = std::make_shared<const bool>(true);
    std::optional<PMPageFormat> mPageFormat;
    PMPrintSettings mPrintSettings;
    bool mPrinting = false;
};
