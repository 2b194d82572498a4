#pragma once

#include "database/DatabaseFile.h"
#include "database/SharedText.h"
#include "platform/BinaryReader.h"
#include "platform/BinaryWriter.h"
#include "platform/FileIo.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

// An index file of a game database: a magic, a signed count of entries and the entries, read whole into
// memory and written whole after a change. `Entry` reads and writes itself (Read, Write), tells the bytes it
// writes (DiskSize) and names the fewest bytes one entry takes on disk (MIN_DISK_SIZE), which bounds a count
// against the file's length.
//
// A load that fails leaves the index failed until the path is set again or the object closed: a later
// Load answers the same failure and Save refuses, so a damaged or unreadable file is never overwritten
// with what little was read. Save replaces the file as one step.
template <typename Entry> class CIndexFile : public CDatabaseFile {
public:
    static constexpr uint32_t MAGIC = 0x25889C9E;

    // Makes an empty file (an empty index) at the path, truncating any file of that name; 1/0.
    int Create() override {
        entries.clear();
        EntriesReplaced();
        lastError.clear();
        if (!CDatabaseFile::Create()) return Fail("Cannot create the index file \"" + path + "\".");
        contentHash = ContentHash({});
        state = STATE_LOAD_TRIED | STATE_LOADED | STATE_CREATE_TRIED;
        return 1;
    }

    void Close() override {
        // Their memory too: a closed index holds nothing.
        std::vector<Entry>().swap(entries);
        EntriesReplaced();
        lastError.clear();
        state = 0;
    }

    // 1 when the index is in memory (read now or before), 0 when the file cannot be read.
    int Load() {
        if (state & STATE_LOAD_TRIED) return (state & STATE_LOADED) ? 1 : 0;
        blank = false;
        entries.clear();
        EntriesReplaced();
        lastError.clear();
        state |= STATE_LOAD_TRIED;
        blank = true;
        contentHash = ContentHash({});
        if (!FileExists(path)) {
            state = STATE_LOAD_TRIED | STATE_LOADED;
            return 1;
        }
        // Read a piece at a time, so that a large index is never held whole as bytes beside its entries.
        std::string error;
        PieceParser parser(*this);
        const bool read = kes::ReadFileInPieces(
            path, [&](std::span<const uint8_t> piece, std::uintmax_t size) { return parser.Take(piece, size); }, error);
        if (!read && !parser.Failed()) return Fail(error);
        if (!parser.Failed() && parser.SizeChanged()) {
            // The file changed while it was read: its bytes are read whole, and what they hold is taken.
            std::vector<uint8_t> bytes;
            if (!kes::ReadFileBytes(path, bytes, error)) return Fail(error);
            blank = bytes.empty();
            contentHash = ContentHash(bytes);
            // A file just made by Create is empty: an empty index.
            if (!bytes.empty() && !Parse(bytes)) {
                entries.clear();
                EntriesReplaced();
                return 0;
            }
        } else if (parser.Failed() || !parser.Finish()) {
            entries.clear();
            EntriesReplaced();
            return 0;
        } else {
            blank = parser.Total() == 0;
            contentHash = parser.Hash();
        }
        EntriesReplaced();
        state = STATE_LOAD_TRIED | STATE_LOADED;
        return 1;
    }

    // Writes the magic, the count and every entry, a piece at a time (a large index is never held whole as
    // bytes); 1/0.
    int Save() {
        if ((state & STATE_LOAD_TRIED) && !(state & STATE_LOADED))
            return Fail("The index file \"" + path + "\" could not be read, so it is not written over.");
        state |= STATE_CREATE_TRIED;
        std::string error;
        ContentHasher hasher(SerializedSize());
        const auto produce = [&](const kes::ByteSink &sink) {
            return SerializeInPieces([&](std::span<const uint8_t> piece) {
                hasher.Add(piece);
                return sink(piece);
            });
        };
        if (!kes::WriteFileAtomically(path, produce, error)) return Fail(error);
        contentHash = hasher.Finish();
        state = STATE_LOAD_TRIED | STATE_LOADED | STATE_CREATE_TRIED;
        return 1;
    }
    // The ContentHash of the file that Save would write now, made without holding its bytes.
    uint32_t SerializedHash() const {
        ContentHasher hasher(SerializedSize());
        SerializeInPieces([&](std::span<const uint8_t> piece) {
            hasher.Add(piece);
            return true;
        });
        return hasher.Finish();
    }

    // The file's bytes for the entries in memory.
    std::vector<uint8_t> Serialize() const {
        kes::BinaryWriter out;
        out.Reserve(SerializedSize());
        out.WriteU32(MAGIC);
        out.WriteI32(static_cast<int32_t>(entries.size()));
        for (const Entry &entry : entries)
            entry.Write(out);
        return out.Take();
    }
    // Replaces the file by the bytes (Serialize's); 1/0.
    int SaveBytes(const std::vector<uint8_t> &bytes) {
        if ((state & STATE_LOAD_TRIED) && !(state & STATE_LOADED))
            return Fail("The index file \"" + path + "\" could not be read, so it is not written over.");
        state |= STATE_CREATE_TRIED;
        std::string error;
        if (!kes::WriteFileAtomically(path, bytes, error)) return Fail(error);
        contentHash = ContentHash(bytes);
        state = STATE_LOAD_TRIED | STATE_LOADED | STATE_CREATE_TRIED;
        return 1;
    }

    // The hash that ties an index file's content to its data file (a missing file counts as an empty one), taken
    // eight bytes at a time. Bits that an entry names as IGNORED_BY_TIE in its last byte (a mark for deletion) do
    // not count.
    static uint32_t ContentHash(const std::vector<uint8_t> &bytes) {
        uint64_t hash = 0xCBF29CE484222325ull ^ bytes.size();
        const auto add = [&hash](const uint8_t *data, std::size_t count) {
            std::size_t i = 0;
            for (; i + 8 <= count; i += 8) {
                uint64_t word;
                std::memcpy(&word, data + i, 8);
                hash = (hash ^ word) * 0x100000001B3ull;
                hash ^= hash >> 29;
            }
            for (; i < count; ++i)
                hash = (hash ^ data[i]) * 0x100000001B3ull;
        };
        if constexpr (requires { Entry::IGNORED_BY_TIE; }) {
            // The entries start behind the 8 bytes of magic and count; they are hashed in pieces of whole entries,
            // each with its last byte masked.
            const std::size_t head = std::min<std::size_t>(8, bytes.size());
            add(bytes.data(), head);
            std::array<uint8_t, Entry::MIN_DISK_SIZE * 8 * 32> piece;
            for (std::size_t at = head; at < bytes.size();) {
                const std::size_t count = std::min(piece.size(), bytes.size() - at);
                std::memcpy(piece.data(), bytes.data() + at, count);
                for (std::size_t k = Entry::MIN_DISK_SIZE - 1; k < count; k += Entry::MIN_DISK_SIZE)
                    piece[k] &= uint8_t(~Entry::IGNORED_BY_TIE);
                add(piece.data(), count);
                at += count;
            }
        } else {
            add(bytes.data(), bytes.size());
        }
        return static_cast<uint32_t>(hash ^ (hash >> 32));
    }
    // The ContentHash of the file as it was last read or written.
    uint32_t LoadedHash() const { return contentHash; }

    bool IsLoaded() const { return (state & STATE_LOADED) != 0; }
    // True when the last load found no file, or an empty one (as Create makes): an empty index that is
    // right only while the other files of the database hold nothing it should list.
    bool WasBlank() const { return blank; }
    // Takes a loaded index for damaged: it is emptied, later loads fail with the message and Save refuses,
    // until the path is set again or the object closed. Answers 0.
    int MarkDamaged(const std::string &message) {
        entries.clear();
        EntriesReplaced();
        state = (state & (STATE_EXISTS | STATE_MISSING)) | STATE_LOAD_TRIED;
        return Fail(message);
    }
    int Count() const { return static_cast<int>(entries.size()); }
    // Takes what another object loaded from the same file (its entries and its state), as if this one had
    // loaded it; the other is left without entries.
    void TakeLoaded(CIndexFile &other) {
        entries.swap(other.entries);
        other.entries.clear();
        state = other.state;
        blank = other.blank;
        lastError = other.lastError;
        contentHash = other.contentHash;
        EntriesReplaced();
        other.EntriesReplaced();
    }
    // Why the last load or save failed.
    const std::string &GetLastError() const { return lastError; }

    std::vector<Entry> entries;

protected:
    // Called whenever the entries were replaced as a whole (read, created, closed).
    virtual void EntriesReplaced() {}

    int Fail(const std::string &message) {
        lastError = message;
        return 0;
    }

private:
    std::size_t SerializedSize() const {
        std::size_t size = 8;
        for (const Entry &entry : entries)
            size += entry.DiskSize();
        return size;
    }

    // Hands the file's bytes to piece(bytes) a few kilobytes at a time; false as soon as piece answers false.
    template <typename Piece> bool SerializeInPieces(Piece piece) const {
        constexpr std::size_t PIECE = 64 * 1024;
        kes::BinaryWriter out;
        out.Reserve(PIECE + 1024);
        out.WriteU32(MAGIC);
        out.WriteI32(static_cast<int32_t>(entries.size()));
        for (const Entry &entry : entries) {
            entry.Write(out);
            if (out.Size() < PIECE) continue;
            if (!piece(std::span<const uint8_t>(out.Data()))) return false;
            out.Clear();
        }
        return piece(std::span<const uint8_t>(out.Data()));
    }

    // ContentHash of bytes handed over in pieces of any length, the whole length known first.
    class ContentHasher {
    public:
        explicit ContentHasher(std::size_t size) : hash(0xCBF29CE484222325ull ^ size) {}
        void Add(std::span<const uint8_t> piece) {
            std::size_t i = 0;
            while (held > 0 && i < piece.size())
                Put(piece[i++]);
            for (; i + 8 <= piece.size(); i += 8) {
                std::memcpy(word.data(), piece.data() + i, 8);
                Mask();
                uint64_t value;
                std::memcpy(&value, word.data(), 8);
                Fold(value);
                position += 8;
            }
            while (i < piece.size())
                Put(piece[i++]);
        }
        uint32_t Finish() {
            Mask();
            for (std::size_t i = 0; i < held; ++i)
                hash = (hash ^ word[i]) * 0x100000001B3ull;
            held = 0;
            return static_cast<uint32_t>(hash ^ (hash >> 32));
        }

    private:
        void Put(uint8_t byte) {
            word[held++] = byte;
            if (held < word.size()) return;
            Mask();
            uint64_t value;
            std::memcpy(&value, word.data(), 8);
            Fold(value);
            position += 8;
            held = 0;
        }
        // The last byte of each entry, in the word that begins at `position`, without the bits the tie leaves out.
        void Mask() {
            if constexpr (requires { Entry::IGNORED_BY_TIE; }) {
                if (position < 8) return;
                const std::size_t at = (Entry::MIN_DISK_SIZE - 1 - (position - 8) % Entry::MIN_DISK_SIZE);
                if (at < word.size()) word[at] &= uint8_t(~Entry::IGNORED_BY_TIE);
            }
        }
        void Fold(uint64_t value) {
            hash = (hash ^ value) * 0x100000001B3ull;
            hash ^= hash >> 29;
        }

        uint64_t hash;
        std::array<uint8_t, 8> word{};
        std::size_t held = 0;
        std::size_t position = 0;
    };

    // The entries of a file handed over in pieces, as Parse reads them from its whole bytes, and its ContentHash.
    class PieceParser {
    public:
        explicit PieceParser(CIndexFile &index) : index(index) {}
        // A piece of the file, whose size its status gave as `fileSize`; false once the file is known to be damaged.
        bool Take(std::span<const uint8_t> piece, std::uintmax_t fileSize) {
            if (total == 0) {
                size = fileSize;
                hasher.emplace(std::size_t(fileSize));
            }
            total += piece.size();
            hasher->Add(piece);
            if (used > 0) {
                pending.erase(pending.begin(), pending.begin() + std::ptrdiff_t(used));
                used = 0;
            }
            pending.insert(pending.end(), piece.begin(), piece.end());
            return Parse();
        }
        // After the last piece: false (the reason given) when the entries did not end with the file.
        bool Finish() {
            if (total == 0) return true;
            if (!headerRead) return Refuse(Damaged() + "it is shorter than its header.");
            if (next < count)
                return Refuse(Damaged() + "it ends inside entry " + std::to_string(next + 1) + " of " +
                              std::to_string(count) + ".");
            // A count too low would drop the last entries, and the next save would make that final.
            if (used < pending.size())
                return Refuse(Damaged() + "its count of entries (" + std::to_string(count) +
                              ") disagrees with its length.");
            return true;
        }
        bool Failed() const { return failed; }
        // The bytes read are not as many as the file's status said: it changed while it was read.
        bool SizeChanged() const { return total != size; }
        std::uintmax_t Total() const { return total; }
        uint32_t Hash() { return hasher ? hasher->Finish() : ContentHash({}); }

    private:
        std::string Damaged() const { return "The index file \"" + index.path + "\" is damaged: "; }
        bool Refuse(const std::string &message) {
            index.Fail(message);
            failed = true;
            return false;
        }
        bool Parse() {
            if (!headerRead) {
                if (pending.size() < 8) return true;
                kes::BinaryReader in(pending.data(), pending.size());
                uint32_t magic = 0;
                in.ReadU32(magic);
                in.ReadI32(count);
                used = 8;
                headerRead = true;
                if (magic != MAGIC)
                    return Refuse("The file \"" + index.path + "\" is not an index file of a game database.");
                if (count < 0) return Refuse(Damaged() + "its count of entries is negative.");
                if (uint64_t(count) * Entry::MIN_DISK_SIZE > size - std::min<std::uintmax_t>(size, 8))
                    return Refuse(Damaged() + "it ends before its " + std::to_string(count) + " entries.");
                index.entries.reserve(static_cast<std::size_t>(count) + static_cast<std::size_t>(count) / 8 + 64);
                index.entries.resize(static_cast<std::size_t>(count));
            }
            // Whole entries only: one cut by the piece's end is read again with the next piece.
            while (next < count) {
                kes::BinaryReader in(pending.data() + used, pending.size() - used);
                Entry &entry = index.entries[static_cast<std::size_t>(next)];
                bool read = false;
                if constexpr (requires { entry.Read(in, texts); })
                    read = entry.Read(in, texts);
                else
                    read = entry.Read(in);
                if (!read) break;
                used += in.Position();
                ++next;
            }
            return true;
        }

        CIndexFile &index;
        std::optional<ContentHasher> hasher;
        std::uintmax_t size = 0;
        std::uintmax_t total = 0;
        std::vector<uint8_t> pending;
        std::size_t used = 0;
        bool headerRead = false;
        bool failed = false;
        int32_t count = 0;
        int32_t next = 0;
        [[maybe_unused]] SharedTextPool texts;
    };

    bool Parse(const std::vector<uint8_t> &bytes) {
        const std::string damaged = "The index file \"" + path + "\" is damaged: ";
        kes::BinaryReader in(bytes.data(), bytes.size());
        uint32_t magic = 0;
        int32_t count = 0;
        if (!in.ReadU32(magic) || !in.ReadI32(count)) return Fail(damaged + "it is shorter than its header.");
        if (magic != MAGIC) return Fail("The file \"" + path + "\" is not an index file of a game database.");
        if (count < 0) return Fail(damaged + "its count of entries is negative.");
        if (uint64_t(count) * Entry::MIN_DISK_SIZE > in.Remaining())
            return Fail(damaged + "it ends before its " + std::to_string(count) + " entries.");
        // Room for a few more: a change that adds some entries to a large index does not copy it whole to grow it
        // (room not written to costs no memory).
        entries.reserve(static_cast<std::size_t>(count) + static_cast<std::size_t>(count) / 8 + 64);
        entries.resize(static_cast<std::size_t>(count));
        // Entries that repeat their texts take them from one pool, so that equal texts share their bytes.
        [[maybe_unused]] SharedTextPool texts;
        const auto read = [&](Entry &entry) {
            if constexpr (requires { entry.Read(in, texts); })
                return entry.Read(in, texts);
            else
                return entry.Read(in);
        };
        for (int32_t i = 0; i < count; ++i) {
            if (!read(entries[static_cast<std::size_t>(i)]))
                return Fail(damaged + "it ends inside entry " + std::to_string(i + 1) + " of " + std::to_string(count) +
                            ".");
        }
        // A count too low would drop the last entries, and the next save would make that final.
        if (in.Remaining() != 0)
            return Fail(damaged + "its count of entries (" + std::to_string(count) + ") disagrees with its length.");
        return true;
    }

    std::string lastError;
    bool blank = false;
    uint32_t contentHash = ContentHash({});
};
