#pragma once

#include "database/DatabaseSearch.h"
#include "database/PreviewPosition.h"
#include "viewers/ViewerGame.h"

// The database window's preview on the database browser's own kind of game: games are loaded and stepped
// with the viewer game's operations.
class CViewerReplayPosition : public IReplayPosition {
public:
    CViewerReplayPosition() : game(ViewerProgram::Lumo) {}

    int LoadGame(CGameDatabase &database, int index) override;
    int GameIndex() const override { return gameIndex; }
    void ForgetGame() override { gameIndex = -1; }
    const std::string &LoadError() const override { return loadError; }
    bool TakeBackPly() override;
    bool ReplayNextPly() override;
    bool AtStart() const override { return game.CurrentPly() <= 0; }
    bool AtEnd() const override { return game.CurrentPly() >= game.EndPly(); }
    const PieceCode *Cells() const override { return game.Cells().data(); }

    const CViewerGame &Game() const { return game; }

private:
    CViewerGame game;
    int gameIndex = -1;
    std::string loadError;
};

// The viewer game as the Search page's opening match sees it: whether it began from the initial position, and
// every ply of its history, the ones taken back included.
BoardGame ViewerBoardGame(const CViewerGame &game);
