/*
 * Copies the recorded choices into the date, price and download settings and flags the
 * installation as upgraded. For dates and prices the order is assign, save, then notify, so a
 * listener that reads the settings on the message finds the new values.
 */
#include "upgrade/UpgradePreferenceChanges.h"

#include "download/CDialData.h"
#include "foundation/BCFString.h"
#include "foundation/BDatePrefs.h"
#include "foundation/BPricePrefs.h"
#include "foundation/BUPrefs.h"
#include "upgrade/UpgradeDatabaseSteps.h"

namespace vexil {

void ApplyUpgradePreferenceChanges(const UpgradePreferenceChanges& changes)
{
    BUPrefs::SaveChar(BCFString(kWasUpgradedKey), 1);

    BDatePrefs& date = BDatePrefs::Get();
    date.intlDateOrdering = changes.internationalDateOrder;
    date.Save();
    date.SendMessage(BDatePrefs::kChangedMessage, 0, nullptr);

    BPricePrefs& price = BPricePrefs::Get();
    price.decimalMarker = changes.decimalMarker;
    price.thousandsMarker = changes.thousandsMarker;
    price.SetCurrencySymbol(changes.currencySymbol);
    price.currencyIsPrefixed = changes.currencyPrefixed;
    price.Save();
    price.SendMessage(BPricePrefs::kChangedMessage, 0, nullptr);

    CDialData& download = CDialData::GetDialData();
    // The account is fetched, changed in one field and set back, so its other fields keep their
    // values.
    CDialDataAccountRec account = download.GetAccount();
    account.divideStockVolumes = changes.divideStockVolumes;
    download.SetAccount(account);
    BUPrefs::Synchronize();
}

} // namespace vexil
