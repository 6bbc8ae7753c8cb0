#include "app/CommandReach.h"

#include <array>

namespace vexil {

namespace {

constexpr std::array kSentIndirectly = {
    CommandReason{FourCharCode("Upgr"), "the welcome window's Upgrade button"},
    CommandReason{FourCharCode("SFlN"), "posted by the application when the welcome or upgrade window ends"},
    CommandReason{FourCharCode("DDab"), "the download task's timer, before an automated session"},
    CommandReason{FourCharCode("TRSY"), "a tool-window kind of the command table for which no window is made"},
    CommandReason{FourCharCode("UTID"), "a tool-window kind of the command table for which no window is made"},
    CommandReason{FourCharCode("MvDW"), "the framework's own: the front window back on the main screen"},
};

constexpr std::array<CommandReason, 0> kAwaitingSenders = {};

} // namespace

std::span<const CommandReason> GetCommandsSentIndirectly()
{
    return kSentIndirectly;
}

std::span<const CommandReason> GetCommandsAwaitingSenders()
{
    return kAwaitingSenders;
}

} // namespace vexil
