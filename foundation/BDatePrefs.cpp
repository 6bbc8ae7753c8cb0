/*
 * Supplies the date settings shared by parsing and display, and moves them to and from the stored
 * preferences. Load and Save pair the same five key names with the same fields, so a key must be
 * changed in both.
 */
#include "foundation/BDatePrefs.h"

#include "foundation/BCFString.h"
#include "foundation/BUPrefs.h"
#include "foundation/ProcessContext.h"

BDatePrefs& BDatePrefs::Get()
{
    if (vexil::ProcessContext::Exists())
        return vexil::ProcessContext::Current().Get<BDatePrefs>();
    // Code that runs without a process context (benchmarks, fuzz targets) sees the defaults.
    static BDatePrefs defaults;
    return defaults;
}

void BDatePrefs::SetDefaults()
{
    zeroPadding = false;
    showCentury = false;
    yearComesFirst = false;
    intlDateOrdering = false;
    separator = '/';
}

void BDatePrefs::Load()
{
    // Must come first: a key that isn't stored would otherwise leave the field's previous value in
    // place.
    SetDefaults();
    BUPrefs::LoadBoolean(BCFString("BDateZeroPadding"), zeroPadding);
    BUPrefs::LoadBoolean(BCFString("BDateShowCentury"), showCentury);
    BUPrefs::LoadBoolean(BCFString("BDateYearComesFirst"), yearComesFirst);
    BUPrefs::LoadBoolean(BCFString("BDateIntlDateOrdering"), intlDateOrdering);
    BUPrefs::LoadChar(BCFString("BDateSeparator"), separator);
}

// Neither this nor Load sends kChangedMessage; whoever changes the settings has to send it.
void BDatePrefs::Save() const
{
    BUPrefs::SaveBoolean(BCFString("BDateZeroPadding"), zeroPadding);
    BUPrefs::SaveBoolean(BCFString("BDateShowCentury"), showCentury);
    BUPrefs::SaveBoolean(BCFString("BDateYearComesFirst"), yearComesFirst);
    BUPrefs::SaveBoolean(BCFString("BDateIntlDateOrdering"), intlDateOrdering);
    BUPrefs::SaveChar(BCFString("BDateSeparator"), separator);
}
