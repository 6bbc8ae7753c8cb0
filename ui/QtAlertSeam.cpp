/*
 * Shows an alert request as a QMessageBox and turns the clicked button into its alert number.
 * NewAlertBox builds the box and stores a number on each button as a property; RunAlertOn waits
 * for the box to close, and ButtonNumberOf reads the number back. RunAlert takes the same path
 * with the active window as parent.
 */
#include "ui/QtAlertSeam.h"

#include "ui/QtStrings.h"
#include "ui/ScreenFit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

namespace vexil {

namespace {

QMessageBox::Icon IconOf(int16_t alertType)
{
    switch (alertType)
    {
    case 0:
        return QMessageBox::Critical;
    case 1:
        return QMessageBox::Information;
    case 2:
        return QMessageBox::Warning;
    default:
        return QMessageBox::NoIcon;
    }
}

// The property that numbers an alert's buttons.
constexpr const char* kButtonNumber = "alertButton";
// The widest an alert's explanation is laid out before it wraps.
constexpr int kReadableLineWidth = 380;

// An empty title falls back to the standard one, looked up in the translation context Qt uses for
// its own dialog buttons.
QString TitleOr(const BCFString& text, const char* standard)
{
    return text.GetLength() > 0 ? ToQString(text) : QApplication::translate("QPlatformTheme", standard);
}

} // namespace

int32_t QtAlertSeam::RunAlert(const AlertRequest& request)
{
    // Without an active window the parent is null, and the box stands alone.
    return RunAlertOn(request, QApplication::activeWindow());
}

void QtAlertSeam::Beep()
{
    QApplication::beep();
}

std::unique_ptr<QMessageBox> QtAlertSeam::NewAlertBox(const AlertRequest& request, QWidget* parent)
{
    auto box = std::make_unique<QMessageBox>(parent);
    box->setIcon(IconOf(request.alertType));
    box->setText(ToQString(request.message));
    if (request.informative.GetLength() > 0)
    {
        const QString informative = ToQString(request.informative);
        box->setInformativeText(informative);
        // The explanation wraps at the width of a short title otherwise, a question
        // in many short lines: it keeps a readable line length.
        for (QLabel* label : box->findChildren<QLabel*>())
            if (label->text() == informative)
                label->setMinimumWidth(
                    std::min(label->fontMetrics().horizontalAdvance(informative) + 2, kReadableLineWidth));
    }
    // The role only lets the platform's style place the button; the answer comes from the number
    // property, so button order does not affect it.
    QPushButton* defaultButton = box->addButton(TitleOr(request.defaultButton, "OK"), QMessageBox::AcceptRole);
    defaultButton->setProperty(kButtonNumber, kAlertDefaultButton);
    QPushButton* cancelButton = nullptr;
    if (request.cancelButton)
    {
        cancelButton = box->addButton(TitleOr(*request.cancelButton, "Cancel"), QMessageBox::RejectRole);
        cancelButton->setProperty(kButtonNumber, kAlertCancelButton);
    }
    if (request.otherButton)
    {
        QPushButton* otherButton = box->addButton(ToQString(*request.otherButton), QMessageBox::DestructiveRole);
        otherButton->setProperty(kButtonNumber, kAlertOtherButton);
    }
    box->setDefaultButton(defaultButton);
    // Escape or closing the box counts as Cancel, or as the default button when the request has no
    // Cancel, even if it has a third button.
    box->setEscapeButton(cancelButton != nullptr ? cancelButton : defaultButton);
    // Window-modal blocks the parent's window and leaves other windows usable; without a parent,
    // exec makes the box application-modal.
    if (parent != nullptr)
        box->setWindowModality(Qt::WindowModal);
    // On its parent as a sheet, else centred on the screen.
    PlaceWhenShown(box.get());
    return box;
}

// A null button, a button without the property and a number outside the range from default to
// other all count as Cancel, so a caller always gets one of the alert numbers.
int32_t QtAlertSeam::ButtonNumberOf(const QAbstractButton* button)
{
    if (button == nullptr)
        return kAlertCancelButton;
    bool ok = false;
    const int number = button->property(kButtonNumber).toInt(&ok);
    return ok && number >= kAlertDefaultButton && number <= kAlertOtherButton ? int32_t(number) : kAlertCancelButton;
}

int32_t QtAlertSeam::RunAlertOn(const AlertRequest& request, QWidget* parent)
{
    const std::unique_ptr<QMessageBox> box = NewAlertBox(request, parent);
    box->exec();
    return ButtonNumberOf(box->clickedButton());
}

} // namespace vexil
