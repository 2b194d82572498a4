#include "game/Game.h"
#include "game/GameFile.h"

#include <istream>
#include <iterator>
#include <memory>
#include <vector>

namespace {

// The reader's questions go to the game's window layer.
void ConnectUi(CGameFile &file, IGameUi &ui) {
    file.ui.selectGame = [&ui](int gameCount) { return ui.SelectGame(gameCount); };
    file.ui.showMessage = [&ui](const std::string &text) { ui.ShowMessage(text); };
    file.ui.continueAfterErrors = [&ui] { return ui.ContinueAfterParseErrors(); };
}

} // namespace

int CGame::LoadGameText(std::string_view text, int gameIndex, std::string &error) {
    error.clear();
    auto file = std::make_unique<CGameFile>();
    ConnectUi(*file, Ui());
    if (!file->ParseText(text, gameIndex, false)) return 0;
    if (!AcceptGameFile(*file)) return 0;
    // An illegal move leaves the game replaced up to it (with the reason in error); a refused game is not.
    bool replaced = false;
    ReplaceWithGameFile(*file, error, replaced);
    return replaced ? 1 : 0;
}

bool CGame::Serialize(std::istream &in, std::string &error) {
    error.clear();
    std::vector<uint8_t> bytes;
    char chunk[65536];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        bytes.insert(bytes.end(), chunk, chunk + in.gcount());
        if (bytes.size() > GAME_FILE_MAX_BYTES) {
            error = "The file is too large to be a game file.";
            return false;
        }
    }
    auto file = std::make_unique<CGameFile>();
    ConnectUi(*file, Ui());
    const GameFileResult read = bytes.empty() ? GameFileResult{} : file->LoadBytes(bytes, ASK_GAME_INDEX, false);
    if (!read.ok && !read.error.empty()) {
        error = read.error;
        return false;
    }
    if (!read.ok) {
        // An empty file or a cancelled choice: the initial position without moves.
        file->Reset();
    } else if (!AcceptGameFile(*file)) {
        return false;
    }
    bool replaced = false;
    ReplaceWithGameFile(*file, error, replaced);
    return replaced;
}
