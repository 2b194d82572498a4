#include "game/TextBatchReader.h"

#include "platform/SystemCalls.h"
#include "platform/TextHelpers.h"

#include <algorithm>
#include <vector>

namespace {

// Bytes kept before the next game when the window drops what has been read.
constexpr std::size_t CONTEXT_BYTES = 16;

} // namespace

CTextBatchReader::CTextBatchReader(std::size_t chunk, std::size_t maxGame)
    : chunk(std::max<std::size_t>(chunk, 1)), maxGame(maxGame) {}

bool CTextBatchReader::Fail(const std::string &why) {
    error = why;
    done = true;
    text.clear();
    lower.clear();
    in.Close();
    return false;
}

GameFileResult CTextBatchReader::Open(const std::filesystem::path &file) {
    GameFileResult result;
    *this = CTextBatchReader(chunk, maxGame);
    path = file;
    // A FIFO opened for reading would wait for a writer, and a device may never end: the file opened is looked
    // at, not the path before it is opened.
    std::string why;
    if (!in.Open(path, kes::RegularFile::Mode::Read, why)) {
        result.error = why;
        return result;
    }
    // The whole file decides whether it is a text, as for a text in memory: its length, its control bytes,
    // and its first zero byte, where the text ends.
    std::vector<char> buffer(64 * 1024);
    std::size_t length = 0;
    long controls = 0;
    std::size_t zero = std::string::npos;
    while (true) {
        const int64_t read = in.ReadAt(length, buffer.data(), buffer.size());
        if (read < 0) {
            result.error = "Cannot read " + kes::Utf8OfPath(path);
            return result;
        }
        if (read == 0) break;
        const auto got = static_cast<std::size_t>(read);
        for (std::size_t i = 0; i < got; ++i) {
            const auto byte = static_cast<uint8_t>(buffer[i]);
            if (!IsControlByte(byte)) continue;
            ++controls;
            if (byte == 0 && zero == std::string::npos) zero = length + i;
        }
        length += got;
        if (controls >= HLV_MIN_CONTROL_BYTES) break;
    }
    if (length < BATCH_MIN_BYTES || controls >= HLV_MIN_CONTROL_BYTES) {
        result.error = "The file holds no text games.";
        return result;
    }
    textLength = std::min(length, zero);
    done = false;
    result.ok = true;
    return result;
}

bool CTextBatchReader::ReadMore(std::size_t bytes) {
    const std::size_t want = std::min(bytes, textLength - taken);
    const std::size_t old = text.size();
    text.resize(old + want);
    const int64_t read = in.ReadAt(taken, text.data() + old, want);
    if (read < 0) return Fail("Cannot read " + kes::Utf8OfPath(path));
    const auto got = static_cast<std::size_t>(read);
    text.resize(old + got);
    // The file became shorter since it was opened: its text ends here.
    if (got < want) textLength = taken + got;
    taken += got;
    peakWindow = std::max(peakWindow, text.size());
    lower.resize(text.size());
    std::transform(text.begin() + static_cast<std::ptrdiff_t>(old), text.end(),
                   lower.begin() + static_cast<std::ptrdiff_t>(old), AsciiLower);
    // Follow the comments as the reader finds them: a "/*" is closed by the first "*/" from two bytes on.
    for (std::size_t i = old > 0 ? old - 1 : 0; i + 1 < lower.size(); ++i) {
        if (lower[i] == '/' && lower[i + 1] == '*')
            openComment = i;
        else if (lower[i] == '*' && lower[i + 1] == '/' && openComment != std::string::npos && i >= openComment + 2)
            openComment = std::string::npos;
    }
    return true;
}

bool CTextBatchReader::Grow() {
    if (taken >= textLength) return true;
    if (text.size() - position >= maxGame)
        return Fail("A game of the file is longer than " + std::to_string(maxGame >> 20) + " MB.");
    // By half the game's text so far at least: a long game is read again only a few times.
    return ReadMore(std::max(chunk, (text.size() - position) / 2));
}

void CTextBatchReader::DropConsumed() {
    if (position < std::max(chunk, 2 * CONTEXT_BYTES)) return;
    const std::size_t cut = position - CONTEXT_BYTES;
    text.erase(0, cut);
    lower.erase(0, cut);
    position -= cut;
    if (openComment != std::string::npos) openComment = openComment < cut ? std::string::npos : openComment - cut;
}

bool CTextBatchReader::Next(CGameFile &file) {
    if (done) return false;
    while (taken < textLength && text.size() - position < chunk)
        if (!ReadMore(chunk)) return false;
    while (true) {
        const bool atEnd = taken >= textLength;
        if (position >= text.size()) {
            done = true;
            return false;
        }
        // The game is read from the window only when the window decides it as the whole text would: its
        // move section and its end lie inside, and no comment begun inside runs on beyond.
        if (!atEnd && openComment != std::string::npos && openComment >= position) {
            if (!Grow()) return false;
            continue;
        }
        const std::size_t next = file.ParseBatchWindow(text, lower, position);
        if (!atEnd && (next == std::string::npos || !file.moveSectionFound)) {
            if (!Grow()) return false;
            continue;
        }
        if (next == std::string::npos) {
            done = true;
            text.clear();
            lower.clear();
            in.Close();
        } else {
            position = next;
            DropConsumed();
        }
        return true;
    }
}
