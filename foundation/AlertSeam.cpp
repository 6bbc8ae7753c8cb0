/*
 * Forwards alerts and beeps to the installed seam, falls back to one that prints to standard
 * error, and implements the recorder that answers from a queue.
 */
#include "foundation/AlertSeam.h"

#include "foundation/InstalledSeam.h"

#include <cstdio>

namespace vexil {

namespace {

class DefaultAlertSeam : public AlertSeam
{
public:
    int32_t RunAlert(const AlertRequest& request) override
    {
        // No window can show it: leave the texts where someone may read them.
        std::fprintf(stderr, "%s\n", request.message.ToUTF8().c_str());
        if (request.informative.IsNotEmpty())
            std::fprintf(stderr, "%s\n", request.informative.ToUTF8().c_str());
        // Returned without waiting for anyone, so the caller proceeds as if the default button had
        // been pressed.
        return kAlertDefaultButton;
    }

    void Beep() override {}
};

InstalledSeam<AlertSeam, DefaultAlertSeam> gAlertSeam;

} // namespace

AlertSeam::~AlertSeam() = default;

AlertSeam& GetAlertSeam()
{
    return gAlertSeam.Get();
}

void SetAlertSeam(AlertSeam* seam)
{
    gAlertSeam.Set(seam);
}

int32_t RunAlert(const AlertRequest& request)
{
    return GetAlertSeam().RunAlert(request);
}

void Beep()
{
    GetAlertSeam().Beep();
}

int32_t RecordingAlertSeam::RunAlert(const AlertRequest& request)
{
    // Recorded before an answer is chosen, so an alert that finds the queue empty is kept too.
    mAlerts.push_back(request);
    if (mAnswers.empty())
        return kAlertDefaultButton;
    const int32_t answer = mAnswers.front();
    mAnswers.erase(mAnswers.begin());
    return answer;
}

void RecordingAlertSeam::Beep()
{
    ++mBeeps;
}

} // namespace vexil
