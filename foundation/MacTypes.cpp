#include "foundation/MacTypes.h"
