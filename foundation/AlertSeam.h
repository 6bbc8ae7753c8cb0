#pragma once
// How engines show a modal alert and sound the system beep. The window framework
// installs the toolkit's implementation at start-up; tests install a recorder.

#include "foundation/BCFString.h"

#include <atomic>
#include <optional>
#include <vector>

namespace vexil {

// Button numbers an alert answers with.
constexpr int32_t kAlertDefaultButton = 1;
constexpr int32_t kAlertCancelButton = 2;
constexpr int32_t kAlertOtherButton = 3;

// One modal alert as an engine describes it.
struct AlertRequest
{
    int16_t alertType = 1;   // 0 stop, 1 note, 2 caution, 3 plain
    BCFString message;       // the title line
    BCFString informative;   // the explanation; empty shows none
    BCFString defaultButton;                // empty: the toolkit's "OK"
    std::optional<BCFString> cancelButton;  // absent: no such button; empty: the standard "Cancel"
    std::optional<BCFString> otherButton;   // absent: no such button
};

class AlertSeam
{
public:
    virtual ~AlertSeam();
    // Shows the alert modally; answers the chosen button's number (1 default, 2 cancel,
    // 3 other). Main thread only.
    virtual int32_t RunAlert(const AlertRequest& request) = 0;
    // The system beep; any thread.
    virtual void Beep() = 0;
};

// The installed seam; without one, alerts answer the default button after writing
// their texts to standard error, and the beep is silent.
AlertSeam& GetAlertSeam();
// Installs a seam the caller keeps alive until it is replaced; nullptr restores the default.
void SetAlertSeam(AlertSeam* seam);

// GetAlertSeam().RunAlert(request).
int32_t RunAlert(const AlertRequest& request);
// GetAlertSeam().Beep().
void Beep();

// Records every alert and beep; answers alerts from a list of queued answers, then
// with the default button.
class RecordingAlertSeam : public AlertSeam
{
public:
    int32_t RunAlert(const AlertRequest& request) override;
    void Beep() override;

    // Answers the next alerts with these button numbers, in order.
    void QueueAnswer(int32_t button) { mAnswers.push_back(button); }
    const std::vector<AlertRequest>& GetAlerts() const { return mAlerts; }
    int32_t GetBeepCount() const { return mBeeps.load(); }

private:
    std::vector<AlertRequest> mAlerts;
    std::vector<int32_t> mAnswers;
    std::atomic<int32_t> mBeeps{0};
};

} // namespace vexil
