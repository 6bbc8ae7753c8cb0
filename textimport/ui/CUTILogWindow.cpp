/*
 * Shows the text of the import log in a single read-only window. ShowUTILogWindow looks for an
 * open controller of the log's kind before it makes one, and opening a new one reads the log while
 * the widgets are set up.
 */
#include "textimport/ui/CUTILogWindow.h"

#include "foundation/CommonStrings.h"
#include "textimport/UTIJobStates.h"
#include "textimport/UTIReport.h"
#include "textimport/ui/TextImportForms.h"
#include "textimport/ui/UTILogWindowCommandTable.h"
#include "textimport/ui/UTIReportView.h"
#include "ui/BWindow.h"

#include <array>

namespace {

constexpr int16_t kLogMinimumWidth = 450;
constexpr int16_t kLogMinimumHeight = 150;

} // namespace

CUTILogWindow::CUTILogWindow()
{
    // Registered before Open, so that the form is known when the window is built.
    vexil::RegisterTextImportForms();
    Open();
}

CUTILogWindow::~CUTILogWindow() = default;

CUTILogWindow* CUTILogWindow::ShowUTILogWindow()
{
    if (auto* open = dynamic_cast<CUTILogWindow*>(FindWindowControllerOfKind(kUTILogWindowKind)))
    {
        // An open window is only brought forward; its text is not read again.
        BWindow window(open->GetWindowRef());
        window.Select();
        window.Show();
        return open;
    }
    return new CUTILogWindow();
}

std::span<const OSType> GetUTILogWindowCommands()
{
    // The log is only read: the window's dispatch takes no code of its own.
    static constexpr std::array<OSType, 0> codes{};
    return codes;
}

void CUTILogWindow::GetSizeLimits(Point& minimum, Point& maximum)
{
    // Point takes the vertical value first, so the height comes before the width.
    minimum = Point{kLogMinimumHeight, kLogMinimumWidth};
    maximum = Point{16000, 16000};
}

void CUTILogWindow::DefineWidgets()
{
    mText.AttachByID(1200, GetWindowRef());
}

void CUTILogWindow::SetWidgets()
{
    // Read once: a log that grows later shows when the window opens again.
    const BCFString log = vexil::ReadUTILog();
    vexil::SetUpUTIReportView(mText, log.IsNotEmpty() ? log : LocalizedString(vexil::kUTIQueueTable, "Empty log file."));
}
