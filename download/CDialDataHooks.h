#pragma once
// The maker-side DQ process as the download task sees it: what an automated session
// does before it starts and after it succeeds. Every step does nothing until the DQ
// process installs its own hooks on the task.

class CDialDataSessionRec;

class CDialDataHooks
{
public:
    virtual ~CDialDataHooks();
    // Before an automated session, when the DQ process is due, on the task before it
    // plans; the result is not used.
    virtual bool StartDQProcess();
    // Lets the DQ process adjust the automated session's request.
    virtual void SetDQSessionRequest(CDialDataSessionRec& request);
    // After an automated session that succeeded while the DQ process is due (task thread).
    virtual bool FinishDQProcess();
    // When a scheduled session is due and the DQ process too (main thread).
    virtual void ReadDQProcessSettings();
};
