#pragma once

#include <cstdint>

namespace kes {

// Total physical memory of the machine in bytes; 0 when the system cannot say.
uint64_t TotalPhysicalMemory();

} // namespace kes
