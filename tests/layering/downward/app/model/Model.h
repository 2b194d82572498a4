#pragma once

#include "engine/Types.h"
#include <engine/Types.h>

#include <sys/types.h>
#include <vector>
