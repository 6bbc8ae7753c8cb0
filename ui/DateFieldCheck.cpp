#include "ui/DateFieldCheck.h"

#include "foundation/AlertSeam.h"
#include "foundation/TypedTextRules.h"

#include <string>

namespace vexil {

bool ReadDateField(const BCFString& fieldName, const BCFString& text, BDate& date)
{
    if (IsBlankText(text))
    {
        date = BDate();
        return true;
    }
    BDate read;
    read.SetFromString(text);
    if (!read.IsNull())
    {
        date = read;
        return true;
    }
    AlertRequest alert;
    alert.alertType = 2;
    alert.message = BCFString::FromUTF8("The " + fieldName.ToUTF8() + " \u201C" + text.ToUTF8() +
                                        "\u201D is not a date this program can keep.");
    alert.informative = BCFString("Please type a date between 1904 and 12/31/2039, or leave the field empty.");
    RunAlert(alert);
    return false;
}

} // namespace vexil
