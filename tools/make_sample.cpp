// Makes the sample game "Sample.ccf" that Kes's "Try" opens, from one game of the master-games corpus:
//   make_sample <master-games.pgn> <Sample.ccf>
#include "game/SampleGame.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_sample <master-games.pgn> <Sample.ccf>\n");
        return 2;
    }
    std::vector<MasterGame> games;
    std::string error;
    if (!ReadMasterGamesFile(argv[1], games, error)) {
        std::fprintf(stderr, "make_sample: %s\n", error.c_str());
        return 1;
    }
    // The corpus must hold at least SAMPLE_GAME_CORPUS_INDEX + 1 games, because the sample is
    // picked by position in the file.
    if (games.size() <= static_cast<std::size_t>(SAMPLE_GAME_CORPUS_INDEX)) {
        std::fprintf(stderr, "make_sample: the corpus has no game %d\n", SAMPLE_GAME_CORPUS_INDEX);
        return 1;
    }
    const MasterGame &game = games[SAMPLE_GAME_CORPUS_INDEX];
    std::string text;
    if (!MakeSampleGameText(game, text, error)) {
        std::fprintf(stderr, "make_sample: game at line %d: %s\n", game.line, error.c_str());
        return 1;
    }
    // Binary mode with truncation writes the text's bytes exactly, with no line-ending translation
    // and nothing left over from an older file.
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    // The stream is closed before it is tested, so an error while flushing is also reported as a
    // failed write.
    if (!out) {
        std::fprintf(stderr, "make_sample: cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("%s - %s, %s: %zu moves, %zu bytes\n", game.red.c_str(), game.black.c_str(), game.event.c_str(),
                game.moves.size(), text.size());
    return 0;
}
