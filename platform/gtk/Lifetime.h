// The lifetime watch of the logic (common/Lifetime.h), which this backend's
// objects use as well.
#pragma once

#include "common/Lifetime.h"
