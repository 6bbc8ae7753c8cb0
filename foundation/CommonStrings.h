#pragma once
// The localised words and phrases that menus, alerts and undo items share.
// Tables are compiled in and keyed by their English text.

#include "foundation/BCFString.h"

#include <cstdint>

namespace vexil {
inline constexpr const char* kCommonStringsTable = "Corvane Common Strings";
inline constexpr const char* kCommonErrorsTable = "Corvane Common Errors";
// The application's bundle name, as error texts show it.
inline constexpr const char* kBundleName = "Vexil";
} // namespace vexil

// The text of a common string id (110001 "Untitled" ...); an unknown id gives "".
BCFString GetCommonString(int32_t id);
// The localised text of englishKey (UTF-8) in table; the key itself when the
// table has no entry.
BCFString LocalizedString(const char* table, const char* englishKey);
