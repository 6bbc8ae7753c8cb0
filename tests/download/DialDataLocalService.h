#pragma once
// A download task pointed at a stand-in for the quote service on the loopback
// interface: the stand-in expects account "1234" with kPassword, and the task
// logs in to its port with that account.

#include "download/CDialData.h"
#include "download/CDialDataAccountRec.h"
#include "foundation/BCFString.h"
#include "foundation/BUPrefs.h"
#include "tests/download/DialDataPeer.h"

#include <memory>
#include <string>

namespace vexil::test {

inline constexpr const char* kPassword = "Pw7!zq-secret";

// The stand-in, serving reply to the task's account. Its port is stored in the
// preferences, where a task made afterwards finds it.
inline std::unique_ptr<DialDataPeer> StartLocalService(const std::string& reply,
                                                       DialDataPeer::Fault fault = DialDataPeer::Fault::None)
{
    const CDialDataGatewayRec gateway;
    const std::string account =
        gateway.accountLinePrefix.ToUTF8() + "1234 " + kPassword + " " + gateway.accountLineSuffix.ToUTF8();
    auto peer = std::make_unique<DialDataPeer>(account, reply, fault);
    BUPrefs::SaveLong(CDialData::GetClassName() + BCFString("Port"), peer->port);
    return peer;
}

// Gives the task the account the stand-in expects, on the loopback interface.
inline void UseLocalServiceAccount(CDialData& task)
{
    CDialDataAccountRec account = task.GetAccount();
    account.accountID = BCFString("1234");
    account.accountPassword = BCFString(kPassword);
    account.domain = BCFString("127.0.0.1");
    task.SetAccount(account);
}

} // namespace vexil::test
