// The text game reader on arbitrary bytes, as a file and as a batch: it never reads past the text, keeps to
// the move limit, leaves a valid start position, and what it read writes a WXF text that reads back. A text
// database file read through a small window gives the games of the whole text. The games that a choice and an
// in-place save see lie in order within the text.
#include "engine/Position.h"
#include "game/GameFile.h"
#include "game/TextBatchReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

void Check(const CGameFile &file) {
    if (file.moveCount < 0 || file.moveCount > GAME_FILE_MAX_MOVES) std::abort();
    if (file.playedCount != 0) std::abort();
    if (!IsValidSetup(file.board)) std::abort();
    if (file.startSide != SIDE_RED && file.startSide != SIDE_BLACK) std::abort();
    if (file.comments.size() > static_cast<std::size_t>(GAME_FILE_MAX_MOVES)) std::abort();
}

constexpr int MAX_BATCH_GAMES = 10000;

std::string Summary(const CGameFile &file) {
    return file.GetWxfText() + "|" + std::to_string(file.errorCount) + "|" + std::to_string(file.moveSectionFound);
}

void CheckWindowedBatch(const uint8_t *data, size_t size, const std::vector<std::string> &expected) {
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("kes-fuzz-batch-" + std::to_string(::getpid()) + ".txt");
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    }
    CTextBatchReader reader(1 + size % 13);
    CGameFile file;
    std::size_t games = 0;
    if (reader.Open(path)) {
        for (; games < MAX_BATCH_GAMES && reader.Next(file); ++games)
            if (games >= expected.size() || Summary(file) != expected[games]) std::abort();
    }
    if (games != expected.size() || !reader.GetError().empty()) std::abort();
    std::error_code error;
    std::filesystem::remove(path, error);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    CGameFile file;
    file.ui.selectGame = [size](int count) { return static_cast<int>(size % (count + 2)) - 1; };
    if (file.LoadBytes(bytes, ASK_GAME_INDEX, size % 3 == 0)) {
        if (size % 3 != 0) Check(file);
        const std::string text = file.GetWxfText();
        CGameFile again;
        if (again.ParseText(text, 0, false) != 1) std::abort();
        Check(again);
    }

    // The games of the text lie in order inside it, and each is found again where and as it was taken.
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const std::vector<GameTextRange> ranges = FindGameRanges(text);
    std::size_t after = 0;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        if (ranges[i].begin < after || ranges[i].end < ranges[i].begin || ranges[i].end > size) std::abort();
        after = ranges[i].end;
        if (!HoldsReadGame(text, TakeGameText(text, static_cast<int>(i)))) std::abort();
    }

    CGameFile batch;
    std::vector<std::string> games;
    if (batch.OpenBatchText(std::string_view(reinterpret_cast<const char *>(data), size))) {
        while (games.size() < MAX_BATCH_GAMES && batch.ParseNextGame()) {
            Check(batch);
            games.push_back(Summary(batch));
        }
    }
    CheckWindowedBatch(data, size, games);
    return 0;
}
