#pragma once
// The DQ process's hooks on the download task: the pre-session steps, the request
// adjustment, the finishing steps and the settings read of a scheduled run.

#include "download/CDialDataHooks.h"

class CDialData;

class CDQProcessHooks : public CDialDataHooks
{
public:
    bool StartDQProcess() override;
    void SetDQSessionRequest(CDialDataSessionRec& request) override;
    bool FinishDQProcess() override;
    // Fills the process-wide settings from the preferences.
    void ReadDQProcessSettings() override;

    // Installs a new set on the task (application start-up; tests).
    static void Install(CDialData& task);
};
