#include "ui/DateFieldCheck.h"

#include "foundation/AlertSeam.h"
#include "foundation/BDateLimits.h"
#include "foundation/BDatePrefs.h"
#include "foundation/TypedTextRules.h"
#include "ui/BEditText.h"

#include <string>

namespace vexil {

namespace {

// The first and last dates a field keeps, in the user's order with the century, so
// that both read alike. The epoch itself (1/1/1904) is the value "no date", so the
// first date a field keeps is the day after it.
std::string RangeText()
{
    const BDatePrefs& prefs = BDatePrefs::Get();
    const char separator = prefs.separator != 0 ? prefs.separator : '/';
    const auto text = [&](const BDate& date) {
        return date.Format(prefs.zeroPadding, true, prefs.yearComesFirst, prefs.intlDateOrdering, separator).ToUTF8();
    };
    return text(BDate(86400u)) + " and " + text(kLastTypableDate);
}

} // namespace

bool ReadDateField(const BCFString& fieldName, const BCFString& text, BDate& date)
{
    if (IsBlankText(text))
    {
        date = BDate();
        return true;
    }
    // Read without the parser's cap: a year past the last one the program keeps is
    // refused here, never stored as that last date.
    bool pastLast = false;
    const BDate read = ParseTypedDate(text, pastLast);
    if (!read.IsNull())
    {
        date = read;
        return true;
    }
    AlertUnkeptDate(fieldName, text);
    return false;
}

void AlertUnkeptDate(const BCFString& fieldName, const BCFString& text)
{
    AlertRequest alert;
    alert.alertType = 2;
    alert.message = BCFString::FromUTF8("The " + fieldName.ToUTF8() + " \u201C" + text.ToUTF8() +
                                        "\u201D is not a date this program can keep.");
    alert.informative = BCFString::FromUTF8("Please type a date between " + RangeText() + ", or leave the field empty.");
    RunAlert(alert);
}

bool CheckDateFields(std::initializer_list<std::pair<BEditText*, const char*>> fields)
{
    for (const auto& [field, name] : fields)
    {
        BDate date;
        if (!ReadDateField(BCFString(name), field->GetText(), date))
        {
            field->SetFocus(ControlPartCode(1));
            return false;
        }
    }
    return true;
}

bool CheckNoDatePastLast(std::initializer_list<std::pair<BEditText*, const char*>> fields)
{
    for (const auto& [field, name] : fields)
    {
        bool pastLast = false;
        ParseTypedDate(field->GetText(), pastLast);
        if (pastLast)
        {
            AlertUnkeptDate(BCFString(name), field->GetText());
            field->SetFocus(ControlPartCode(1));
            return false;
        }
    }
    return true;
}

} // namespace vexil
