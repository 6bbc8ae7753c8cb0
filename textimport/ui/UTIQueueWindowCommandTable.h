#pragma once
// The codes the import queue window's dispatch takes, kept beside it so that a test can
// check each is taken and has a sender. Main thread only.

#include "foundation/MacTypes.h"

#include <span>

std::span<const OSType> GetUTIQueueWindowCommands();
