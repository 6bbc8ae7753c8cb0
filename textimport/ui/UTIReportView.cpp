#include "textimport/ui/UTIReportView.h"

#include "ui/BHITextView.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QTextOption>

#include <cmath>

namespace vexil {

namespace {

constexpr int16_t kReportFontSize = 11;
constexpr int32_t kReportMargin = 5;

QFont ReportFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(kReportFontSize);
    return font;
}

} // namespace

void SetUpUTIReportView(BHITextView& view, const BCFString& text)
{
    view.SetUpEmpty(0, kReportFontSize, 0, kTextUnlimitedLength);
    const QFont font = ReportFont();
    if (auto* edit = qobject_cast<QPlainTextEdit*>(view.GetControlRef()))
    {
        edit->setFont(font);
        edit->document()->setDocumentMargin(kReportMargin);
        edit->setReadOnly(true);
    }
    view.SetLineHeight(font, kReportFontSize);
    // A report line wider than the view goes on in the next row rather than past the
    // right edge, where it could be read only by scrolling sideways; a word longer
    // than the row breaks anywhere.
    if (auto* edit = qobject_cast<QPlainTextEdit*>(view.GetControlRef()))
    {
        edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        edit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    }
    view.SetText(text);
    view.ScrollToTopLeft();
    view.SetFocus(1);
}

int32_t GetUTIReportLineHeight()
{
    const QFontMetricsF metrics(ReportFont());
    return int32_t(std::trunc(metrics.ascent() + metrics.descent() + metrics.leading())) + 1;
}

} // namespace vexil
