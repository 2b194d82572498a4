// The RTF reader on arbitrary bytes: it never reads past the text and keeps to its bounds, and what it read
// writes an RTF that reads back to the same document.
#include "platform/Rtf.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view rtf(reinterpret_cast<const char *>(data), size);
    kes::RichDocument document;
    const kes::RtfReadResult result = kes::ReadRtf(rtf, document);
    if (result.ok != result.error.empty()) std::abort();
    if (document.paragraphs.size() > kes::RTF_MAX_PARAGRAPHS + 1) std::abort();
    if (document.PlainText().size() > kes::RTF_MAX_TEXT + document.paragraphs.size() * 4) std::abort();
    if (!result.ok) return 0;
    kes::RichDocument again;
    if (!kes::ReadRtf(kes::WriteRtf(document), again).ok || !(again == document)) std::abort();
    return 0;
}
