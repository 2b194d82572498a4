// The header lines of a text game: any bytes parse without harm, and what is written from a parsed header
// reads back to the same header (a write after a read is a fixed point).
#include "game/GameHeader.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    ParseDate(text);
    CGameHeader first;
    first.date = 0;
    first.ParseText(text);
    first.ParseTimeLimits(text);

    CGameHeader second;
    second.date = 0;
    second.ParseText(first.GetText());
    CGameHeader third;
    third.date = 0;
    third.ParseText(second.GetText());
    if (second.GetText() != third.GetText()) std::abort();
    return 0;
}
