#pragma once

#include <atomic>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <new>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

// A text that never changes once made, whose copies share its bytes: each holder takes the room of a pointer, and
// a name that a million index entries repeat (an event over its rounds and dates, the place it is held in) is kept
// once. An empty text holds nothing. Copies may go to other threads.
class SharedText {
public:
    SharedText() = default;
    SharedText(std::string_view text) : block(Make(text)) {}
    SharedText(const char *text) : SharedText(std::string_view(text)) {}
    SharedText(const std::string &text) : SharedText(std::string_view(text)) {}
    SharedText(const SharedText &other) noexcept : block(other.block) {
        if (block) block->refs.fetch_add(1, std::memory_order_relaxed);
    }
    SharedText(SharedText &&other) noexcept : block(std::exchange(other.block, nullptr)) {}
    SharedText &operator=(SharedText other) noexcept {
        std::swap(block, other.block);
        return *this;
    }
    ~SharedText() { Release(); }

    std::string_view View() const { return block ? std::string_view(Bytes(block), block->size) : std::string_view(); }
    operator std::string_view() const { return View(); }
    bool empty() const { return block == nullptr; }
    std::size_t size() const { return block ? block->size : 0; }
    // Whether both hold the very same bytes (equal texts made apart do not).
    bool SharesWith(const SharedText &other) const { return block == other.block; }

    friend bool operator==(const SharedText &a, const SharedText &b) {
        return a.block == b.block || a.View() == b.View();
    }
    template <typename Text>
    requires std::convertible_to<const Text &, std::string_view>
    friend bool operator==(const SharedText &a, const Text &b) { return a.View() == std::string_view(b); }
    friend std::ostream &operator<<(std::ostream &out, const SharedText &text) { return out << text.View(); }

private:
    struct Block {
        std::atomic<uint32_t> refs;
        std::size_t size;
    };
    static const char *Bytes(const Block *block) { return reinterpret_cast<const char *>(block + 1); }
    static Block *Make(std::string_view text);
    void Release() noexcept;

    Block *block = nullptr;
};

// Equal texts as one SharedText: while an index is read, each distinct name it repeats is made once.
class SharedTextPool {
public:
    SharedText Get(std::string_view text);

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    struct Equal {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const { return a == b; }
    };
    std::unordered_set<SharedText, Hash, Equal> texts;
};
