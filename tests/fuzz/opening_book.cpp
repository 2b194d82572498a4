// The opening book reader on arbitrary bytes: it never reads past them, and a book it accepts is sorted,
// finds each of its keys and writes an image that reads back to the same book.
#include "engine/OpeningBook.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    COpeningBook book;
    std::string error;
    if (!book.Read(std::span<const uint8_t>(data, size), error)) {
        if (book.GetCount() != 0 || error.empty()) std::abort();
        return 0;
    }
    for (int i = 0; i < book.GetCount(); ++i) {
        const BookEntry entry = book.GetEntry(i);
        int index = -1;
        if (!book.FindIndex(entry.keyLow, entry.keyHigh, index) || index != i) std::abort();
        if (book.Find(entry.keyLow, entry.keyHigh, 16) != ((entry.flags & BOOK_FOR_RED) ? i : -1)) std::abort();
    }
    const std::vector<uint8_t> image = book.Write();
    COpeningBook again;
    if (!again.Read(image, error) || again.Write() != image) std::abort();
    return 0;
}
