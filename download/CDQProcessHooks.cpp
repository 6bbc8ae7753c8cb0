/*
 * Forwards the download task's hook calls to the global DQ process functions, where the leading ::
 * keeps a method from calling itself, and installs such hooks on a task.
 */
#include "download/CDQProcessHooks.h"

#include "download/CDQAdminSettingsRec.h"
#include "download/CDialData.h"
#include "download/DQProcess.h"

#include <memory>

bool CDQProcessHooks::StartDQProcess()
{
    return ::StartDQProcess();
}

void CDQProcessHooks::SetDQSessionRequest(CDialDataSessionRec& request)
{
    ::SetDQSessionRequest(request);
}

bool CDQProcessHooks::FinishDQProcess()
{
    return ::FinishDQProcess();
}

void CDQProcessHooks::ReadDQProcessSettings()
{
    // Starting from the current copy preserves the holiday list when its preference is absent.
    CDQAdminSettingsRec settings = GetDQProcessSettings();
    ::ReadDQProcessSettings(settings);
    SetDQProcessSettings(settings);
}

void CDQProcessHooks::Install(CDialData& task)
{
    task.SetDQHooks(std::make_shared<CDQProcessHooks>());
}
