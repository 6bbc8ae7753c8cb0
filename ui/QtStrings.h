#pragma once
// Conversions between the system's texts and Qt's; both are UTF-16, so nothing is lost.

#include "foundation/BCFString.h"

#include <QString>

namespace vexil {

inline QString ToQString(const BCFString& text)
{
    const std::u16string_view units = text.View();
    return QString::fromUtf16(units.data(), qsizetype(units.size()));
}

inline BCFString ToBCFString(const QString& text)
{
    return BCFString(reinterpret_cast<const UniChar*>(text.utf16()), CFIndex(text.size()));
}

} // namespace vexil
