#pragma once
// A list's boolean property (BControl::SetBoolProperty): rows added later are placed
// among the others by binary search instead of a sort of the whole list. For long
// lists that grow often and stay in their sort order between additions (their
// records' keys never change).

#include "foundation/MacTypes.h"

inline constexpr OSType kBrowserPlaceAddedInOrder = FourCharCode("PlAd");
