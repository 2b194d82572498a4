/*
 * Stores a text's bytes right behind a reference-counted header in one allocation. The pool hands
 * back the stored copy of an equal text, so both share one block.
 */
#include "database/SharedText.h"

#include <cstring>

SharedText::Block *SharedText::Make(std::string_view text) {
    if (text.empty()) return nullptr;
    void *room = ::operator new(sizeof(Block) + text.size());
    Block *made = new (room) Block{{1}, text.size()};
    std::memcpy(reinterpret_cast<char *>(made + 1), text.data(), text.size());
    return made;
}

void SharedText::Release() noexcept {
    // Only the holder whose decrement takes the count from 1 to 0 frees the block.
    if (!block || block->refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    block->~Block();
    ::operator delete(block);
    block = nullptr;
}

SharedText SharedTextPool::Get(std::string_view text) {
    if (text.empty()) return {};
    const auto found = texts.find(text);
    if (found != texts.end()) return *found;
    return *texts.emplace(text).first;
}
