/*
 * Supplies do-nothing defaults for the DQ steps: both process steps report false and the request
 * stays unchanged.
 */
#include "download/CDialDataHooks.h"

CDialDataHooks::~CDialDataHooks() = default;

bool CDialDataHooks::StartDQProcess()
{
    return false;
}

void CDialDataHooks::SetDQSessionRequest(CDialDataSessionRec&)
{
}

bool CDialDataHooks::FinishDQProcess()
{
    return false;
}

void CDialDataHooks::ReadDQProcessSettings()
{
}
