#pragma once

#include "game/GameFile.h"

#include <cstddef>
#include <filesystem>
#include "platform/RegularFile.h"
#include <string>

// Reads a text file of many games (a text database) one game after the other, as CGameFile::OpenBatchText
// and ParseNextGame read them from the whole text, while holding only a window of the file in memory: the
// next game and a little more. So a text database of any size is read in bounded memory.
class CTextBatchReader {
public:
    static constexpr std::size_t DEFAULT_CHUNK = std::size_t(1) << 20;

    // The window grows by at least `chunk` bytes at a time; a game whose text is longer than `maxGame` bytes
    // ends the reading with an error.
    explicit CTextBatchReader(std::size_t chunk = DEFAULT_CHUNK, std::size_t maxGame = GAME_FILE_MAX_BYTES);

    // Opens a file and checks that it holds text games (the file is read once to check); the error says
    // why not.
    GameFileResult Open(const std::filesystem::path &path);
    // Reads the next game into `file`: false when no game is left, or when the file cannot be read on
    // (GetError then says why).
    bool Next(CGameFile &file);
    const std::string &GetError() const { return error; }
    // The most text the window has held at once.
    std::size_t PeakWindowBytes() const { return peakWindow; }

private:
    bool Fail(const std::string &why);
    // Appends up to `bytes` more of the text to the window; false on a read error.
    bool ReadMore(std::size_t bytes);
    // Lets the window take more of the text than it holds now; false when the game is too long.
    bool Grow();
    // Drops the text before the next game but for a few bytes (the reader looks one byte back).
    void DropConsumed();

    std::size_t chunk;
    std::size_t maxGame;
    std::filesystem::path path;
    kes::RegularFile in;
    // The length of the text (up to its first zero byte) and how much of it the window has taken.
    std::size_t textLength = 0;
    std::size_t taken = 0;
    // The window, its lower-case copy, and where the next game begins in it.
    std::string text;
    std::string lower;
    std::size_t position = 0;
    // The last "/*" of the window that no "*/" follows yet, or npos.
    std::size_t openComment = std::string::npos;
    std::size_t peakWindow = 0;
    bool done = true;
    std::string error;
};
