/*
 * Shows the download results log as read-only text in a single shared window. ShowLogWindow looks
 * for an open window of this kind and creates one only when it finds none. SetWidgets prepares the
 * text view, reads the file in one go and puts in either its text or a placeholder. The file is
 * read only there, so bringing an open window forward does not reload it.
 */
#include "download/ui/CDialDataLogWindow.h"

#include "download/ui/CDialDataWindow.h"
#include "download/DialDataWindowRules.h"
#include "download/ui/DialDataForms.h"
#include "download/ui/DialDataLogWindowCommandTable.h"
#include "quotes/CDataFoldersRec.h"
#include "ui/BWindow.h"

#include <QFontDatabase>
#include <QPlainTextEdit>

#include <array>
#include <fstream>
#include <iterator>
#include <string>

namespace {

constexpr int16_t kLogMinimumWidth = 450;
constexpr int16_t kLogMinimumHeight = 150;
constexpr int16_t kFontSize = 11;
constexpr int32_t kMargin = 5;

// The whole results log as text; empty when it is missing or cannot be read.
BCFString ReadResultsLog()
{
    // Binary mode passes the bytes on unchanged for the UTF-8 conversion.
    std::ifstream in(GetDataFolders().logs / "Dial Data Results Log", std::ios::binary);
    if (!in)
        return BCFString();
    // The extra parentheses round the first iterator are needed: without them the line would
    // declare a function instead of a string.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return BCFString();
    return BCFString::FromUTF8(bytes);
}

} // namespace

CDialDataLogWindow::CDialDataLogWindow()
{
    vexil::RegisterDialDataForms();
    Open();
}

CDialDataLogWindow::~CDialDataLogWindow() = default;

CDialDataLogWindow* CDialDataLogWindow::ShowLogWindow()
{
    // The lookup goes by kind and answers a general controller; if there is none, or it is of
    // another class, the cast gives null and a new window is made.
    if (auto* open = dynamic_cast<CDialDataLogWindow*>(FindWindowControllerOfKind(vexil::kDialDataLogKind)))
    {
        BWindow window(open->GetWindowRef());
        window.Select();
        window.Show();
        return open;
    }
    return new CDialDataLogWindow();
}

OSType CDialDataLogWindow::GetKind()
{
    return vexil::kDialDataLogKind;
}

std::span<const OSType> GetDialDataLogWindowCommands()
{
    // The log is only read: the window's dispatch takes no code of its own.
    static constexpr std::array<OSType, 0> codes{};
    // The span only refers to the array, so the array is static to outlive the call.
    return codes;
}

void CDialDataLogWindow::GetSizeLimits(Point& minimum, Point& maximum)
{
    // Point takes the vertical value first, so height comes before width.
    minimum = Point{kLogMinimumHeight, kLogMinimumWidth};
    maximum = Point{16000, 16000};
}

void CDialDataLogWindow::DefineWidgets()
{
    mText.AttachByID(1200, GetWindowRef());
}

void CDialDataLogWindow::SetWidgets()
{
    mText.SetUpEmpty(0, kFontSize, 0, kTextUnlimitedLength);
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(kFontSize);
    if (auto* view = qobject_cast<QPlainTextEdit*>(mText.GetControlRef()))
    {
        view->setFont(font);
        view->document()->setDocumentMargin(kMargin);
        // Read-only stops typing but still lets the user select and copy text.
        view->setReadOnly(true);
    }
    mText.SetLineHeight(font, kFontSize);
    mText.SetFocus(1);
    const BCFString log = ReadResultsLog();
    mText.SetText(!log.IsNotEmpty() ? vexil::DialDataText("Empty log file.") : log);
    // Comes after the text is set, so a long log opens at its first line.
    mText.ScrollToTopLeft();
}
