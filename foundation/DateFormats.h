#pragma once
// The orders in which the user writes dates. A format's code is its position in
// the table; settings store the code, and menus list the formats in code order.

#include "foundation/MenuModel.h"

#include <cstdint>
#include <span>

namespace vexil {

struct DateFormat
{
    const char* name;      // the menu text
    bool international;    // day before month
};

inline constexpr int16_t kDateFormatUSA = 0;             // month before day
inline constexpr int16_t kDateFormatInternational = 1;   // day before month

// Every format, by code.
std::span<const DateFormat> GetDateFormats();

// A new menu of the formats: item n (from 0) stands for format n, so a pop-up's
// item number is the code plus 1.
MenuModel CreateDateFormatMenu();

} // namespace vexil
