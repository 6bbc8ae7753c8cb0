#pragma once
// The user's account at the quote service, and the fixed values of the service's
// log-in gateway. Neither the account password nor the gateway values are ever
// shown, logged or written to the preferences by the account's own code paths.

#include "foundation/BCFString.h"
#include "foundation/BDate.h"

#include <cstdint>

class CDialDataAccountRec
{
public:
    BCFString accountID;
    BCFString accountPassword;       // kept in the secret store, never in the preferences
    BCFString domain;                // host name of the service
    BDate endOfDayTime;              // a time of day, kept and written back only
    bool divideStockVolumes = true;  // stock volumes are divided by 100 on import
    bool adjustForDistributions = true;

    // Three empty texts, time 0, both flags true.
    CDialDataAccountRec();
};

// How the session logs in before it sends the account line: the gateway's user
// name and password, the two codes around the account line, and the port.
class CDialDataGatewayRec
{
public:
    BCFString userName;
    BCFString password;
    BCFString accountLinePrefix;     // two upper-case letters before the account id
    BCFString accountLineSuffix;     // two upper-case letters after the password
    int32_t port = 23;

    // The shipped values.
    CDialDataGatewayRec();
};
