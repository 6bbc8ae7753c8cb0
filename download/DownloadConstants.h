#pragma once
// Numbers the download shares across its files: the security types it treats
// apart and the task's own signals.

#include <cstdint>

namespace vexil::download {
inline constexpr int16_t kSecTypeIndex = 3;
inline constexpr int16_t kSecTypeFutures = 4;
inline constexpr int16_t kSecTypeOption = 5;
inline constexpr int16_t kSecTypeMarketData = 7;

// BException codes by which the task's CheckForCommand signals a message.
inline constexpr int32_t kDownloadQuitSignal = 999;
inline constexpr int32_t kDownloadCancelSignal = 990;
// A reply line of a ticker the database holds whose date or values do not read
// (400 is a line tied to no ticker, dropped without a word).
inline constexpr int32_t kUnreadableReplyLine = 401;
} // namespace vexil::download
