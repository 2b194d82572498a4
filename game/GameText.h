#pragma once

#include "engine/NotationOptions.h"
#include "engine/Types.h"
#include "game/GameHeader.h"
#include "game/Remark.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Writers of the text game format: the game text with its move section, the start position ("SETUP{") and
// the board diagram ("DIAG{").

// "WXF", "SALG", "LALG", "ICCS" by notation kind; "WXF" for a kind outside 0-3.
const char *NotationKindName(int kind);

// The symbol system of the start position and the diagram: "Lang", a built-in system.
int GetSetupSymbolSystem(const NotationOptions &notation);
// The symbol system in which moves are saved: "NoSy", except that the user's own system saves as system 0,
// which every reader knows.
int GetFileSymbolSystem(const NotationOptions &notation);

// One ply of a move section: the move text, its remark and its comment.
struct PlyText {
    std::string text;
    RemarkCode remark = 0;
    std::string comment;
};

// One ply of a game to write: the move with its moving piece and its notation flags (taken before the move),
// its remark and its comment.
struct GamePly {
    PieceCode piece = EMPTY;
    MoveCode move = 0;
    uint32_t flags = 0;
    RemarkCode remark = 0;
    std::string comment;
};

// A notation kind with a built-in symbol system.
struct TextNotation {
    int kind = 0;
    int system = 0;
};

// The plies' texts in a notation.
std::vector<PlyText> GamePlyTexts(std::span<const GamePly> plies, TextNotation notation);

// The notation a game's moves are written in so that every move reads back as itself: the one asked for, else
// the same kind in system 4 or in system 0, else ICCS coordinates, which name both squares of every move. Where
// the text alone cannot tell two readings apart (system 4's king "T" is system 3's elephant) or the notation
// cannot name the piece (pawns on two crowded files), the asked one does not read back. `setupBlock` is the
// game's "SETUP{" block, empty for the standard start.
TextNotation ChooseWritableNotation(TextNotation wanted, std::string_view setupBlock, std::span<const GamePly> plies);

// A move's comment as it stands between "/*" and "*/", escaped where the reader would misread it.
std::string CommentBody(std::string_view comment);

// The move section: four plies to a line, a number before every even ply, comments on lines of their own.
std::string WriteMovesSection(std::span<const PlyText> plies);
// The whole game text: the FORMAT line, the header, the setup block (empty for none) and the move section.
std::string WriteGameText(int notationKind, const CGameHeader &header, std::string_view setupBlock,
                          std::span<const PlyText> plies);
// The same, with the moves in the notation that ChooseWritableNotation gives.
std::string WriteGameText(TextNotation wanted, const CGameHeader &header, std::string_view setupBlock,
                          std::span<const GamePly> plies);

// The piece's symbol in a built-in system, as the table has it for red, in lower case for black.
std::string GetPieceLetterSymbol(PieceCode piece, int system);
// The "SETUP{" block of a board with the side to move; the block names move moveNumber + 1.
std::string WriteSetupBlock(const Board &board, int side, int moveNumber, int system);
// The "DIAG{" block of a board with the side to move; the block names move moveNumber + 1.
std::string GetBoardDiagram(const Board &board, int side, int moveNumber, int system);
