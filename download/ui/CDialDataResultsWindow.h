#pragma once
// The window that shows the report of the download session that just ended, in the
// top-level window of the download or progress window it follows, with a toolbar
// item that opens the log ('DDLg', handled by the application). Main thread only.

#include "app/ui/FormulaDocumentToolbar.h"
#include "foundation/BCFString.h"
#include "ui/BHITextView.h"
#include "ui/BStaticText.h"
#include "ui/BWindowController.h"

#include <cstdint>

class CDialDataResultsWindow : public BWindowController
{
public:
    // Takes over from's top-level window, sized to the task's last report.
    explicit CDialDataResultsWindow(BWindowController& from);
    ~CDialDataResultsWindow() override;

    OSType GetKind() override;
    BCFString GetNibName() override { return BCFString("Dial Data"); }
    BCFString GetNibWindowName() override { return BCFString("Dial Data Results"); }
    BCFString GetAutosaveName() override { return BCFString("DialDataResultsWindow"); }
    BCFString GetTitle() override;
    // 393 by 150 at least.
    void GetSizeLimits(Point& minimum, Point& maximum) override;
    void DoWindowResized(BCarbonEvent event, WindowRef window, const Rect& oldBounds, const Rect& newBounds) override;

    const BCFString& GetReport() const { return mReport; }
    // The height of one line of the report's font, plus one.
    static int32_t GetReportLineHeight();

protected:
    void DefineWidgets() override;
    void SetWidgets() override;

private:
    void PlaceControls();

    vexil::FormulaDocumentToolbar mToolbar;
    BHITextView mReportView;    // 1200
    BStaticText mBottomLine;    // 1400
    BCFString mReport;
};
