#pragma once

// A piece as the tests write it: red's or black's of a type.
#include "engine/Types.h"

#include <cstdint>

constexpr uint32_t R(int type) {
    return SIDE_RED | type;
}

constexpr uint32_t B(int type) {
    return SIDE_BLACK | type;
}
