#pragma once
// The process-wide date display and parse settings. Views that show dates
// listen for 'BDat', which the preferences window sends after a change.

#include <cstdint>

#include "foundation/BBroadcaster.h"
#include "foundation/MacTypes.h"

class BDatePrefs : public BBroadcaster
{
public:
    // The message sent through the process-wide instance after a change (size 0, no parameter).
    static constexpr OSType kChangedMessage = FourCharCode("BDat");

    bool zeroPadding = false;        // leading zero for a one-digit day and month
    bool showCentury = false;        // four-digit year
    bool yearComesFirst = false;     // year before month and day
    bool intlDateOrdering = false;   // day before month
    char separator = '/';            // 0 joins the fields with nothing

    // The process-wide instance (lives in the process context).
    static BDatePrefs& Get();

    // Back to the defaults above.
    void SetDefaults();
    // Defaults, then every stored key; an absent key keeps its default.
    void Load();
    // Writes all five keys.
    void Save() const;
};
