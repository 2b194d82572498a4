// The tips reader on arbitrary bytes: it never reads past them, never takes more than the file holds, and a
// file it accepts writes back to the same tips.
#include "app/model/TipsFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::vector<std::string> tips;
    std::string error;
    if (!ReadTips(std::span<const uint8_t>(data, size), tips, error)) {
        if (!tips.empty() || error.empty()) std::abort();
        return 0;
    }
    std::size_t total = 0;
    for (const std::string &tip : tips) {
        if (tip.size() > TIP_MAX_LENGTH) std::abort();
        total += tip.size();
    }
    if (total > size) std::abort();
    std::vector<std::string> again;
    if (!ReadTips(WriteTips(tips), again, error) || again != tips) std::abort();
    return 0;
}
