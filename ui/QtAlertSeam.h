#pragma once
// Alerts on QMessageBox and the beep on QApplication::beep. Main thread only.

#include "foundation/AlertSeam.h"

#include <memory>

class QAbstractButton;
class QMessageBox;
class QWidget;

namespace vexil {

class QtAlertSeam : public AlertSeam
{
public:
    // On the active window, when there is one.
    int32_t RunAlert(const AlertRequest& request) override;
    void Beep() override;

    // Runs the alert modally; window-modal on parent when parent is given. Answers
    // kAlertDefaultButton, kAlertCancelButton or kAlertOtherButton; Escape answers the
    // cancel button when there is one, else the default button.
    static int32_t RunAlertOn(const AlertRequest& request, QWidget* parent);
    // A message box for the request, not yet shown, with its buttons numbered.
    static std::unique_ptr<QMessageBox> NewAlertBox(const AlertRequest& request, QWidget* parent);
    // The number of a button of NewAlertBox; kAlertCancelButton for nullptr or a
    // button of another box.
    static int32_t ButtonNumberOf(const QAbstractButton* button);
};

} // namespace vexil
