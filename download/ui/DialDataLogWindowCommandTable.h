#pragma once
// The codes the download log window's dispatch takes, kept beside it so that a test can
// check each is taken and has a sender. Main thread only.

#include "foundation/MacTypes.h"

#include <span>

std::span<const OSType> GetDialDataLogWindowCommands();
