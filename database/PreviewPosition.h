#pragma once

#include "engine/Position.h"

#include <cstdint>
#include <span>
#include <string>

class CDatabaseReader;
class CGameDatabase;
class CGameFile;

// What the database window's preview asks of the position it shows: load a game of the database by its
// games-index entry, step through its plies, and give the cells to draw. Kes puts a CPreviewPosition behind
// it; a viewer can put its own game there.
class IReplayPosition {
public:
    virtual ~IReplayPosition() = default;

    // Loads entry `index` of the database's games index and goes to its last ply: 1 when loaded, else 0 with
    // the reason in LoadError and no game on the board. The index is kept either way. A game read only in
    // part (a damaged record) is loaded as far as it was read, and LoadError says so.
    virtual int LoadGame(CGameDatabase &database, int index) = 0;
    // The entry last asked for, -1 for none.
    virtual int GameIndex() const = 0;
    // Forgets the entry (the board stays), so that the same entry loads again when it is chosen again.
    virtual void ForgetGame() = 0;
    virtual const std::string &LoadError() const = 0;

    // One ply back or forward; false, with nothing changed, at the start or the end.
    virtual bool TakeBackPly() = 0;
    virtual bool ReplayNextPly() = 0;
    virtual bool AtStart() const = 0;
    virtual bool AtEnd() const = 0;
    // The 90 cells (type and side in the low bits, 7 for an empty cell).
    virtual const PieceCode *Cells() const = 0;

    void ToStart() {
        while (TakeBackPly()) {
        }
    }
    void ToEnd() {
        while (ReplayNextPly()) {
        }
    }
};

// The preview's position: a game of the database replayed without move texts, remarks or comments. The
// record is read and checked by the database's reader (every length, square and piece), a set-up start
// board rebuilds the piece lists, counts and keys, and at most a history's worth of plies is replayed. The
// side to move is not changed by the plies: the preview shows positions, not turns.
class CPreviewPosition : public CPosition, public IReplayPosition {
public:
    CPreviewPosition();

    int LoadGame(CGameDatabase &database, int index) override;
    // The same, reading the record into `file` (a walk over many games keeps one game file).
    int LoadGame(CGameDatabase &database, int index, CGameFile &file);
    int LoadGame(CDatabaseReader &reader, int index, CGameFile &file);
    // Loads a record's bytes as LoadGame loads an entry's record (the game index is left alone).
    int LoadRecord(std::span<const uint8_t> record);
    // Replays a decoded game from its start board; 0 when the start board is no valid setup.
    int LoadGameFile(const CGameFile &file);

    int GameIndex() const override { return gameIndex; }
    void ForgetGame() override { gameIndex = -1; }
    const std::string &LoadError() const override { return loadError; }

    bool TakeBackPly() override;
    bool ReplayNextPly() override;
    bool AtStart() const override { return currentEntry <= 0; }
    bool AtEnd() const override { return currentEntry >= lastEntry; }
    const PieceCode *Cells() const override { return board.data(); }

    // Plies of the loaded game.
    int PlyCount() const { return lastEntry; }

private:
    int Fail(const std::string &why);
    // Loads a game read into `file` for entry `index` (`read` 0: not read, for the reason `error`).
    int LoadRead(int index, int read, const std::string &error, const CGameFile &file);
    void ClearBoard();

    int gameIndex = -1;
    std::string loadError;
};
