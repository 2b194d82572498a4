#pragma once

#include "engine/Types.h"
#include "game/GameHeader.h"
#include "game/Remark.h"

#include <span>
#include <string>
#include <string_view>

class CSettings;

// Writers of the text game format: the game text with its move section, the start position ("SETUP{") and
// the board diagram ("DIAG{").

// "WXF", "SALG", "LALG", "ICCS" by notation kind; "WXF" for a kind outside 0-3.
const char *NotationKindName(int kind);

// The symbol system of the start position and the diagram: "Lang", a built-in system (0 without settings).
int GetSetupSymbolSystem(const CSettings *settings);
// The symbol system in which moves are saved: "NoSy", except that the user's own system saves as system 0,
// which every reader knows.
int GetFileSymbolSystem(const CSettings *settings);

// One ply of a move section: the move text, its remark and its comment.
struct PlyText {
    std::string text;
    RemarkCode remark = 0;
    std::string comment;
};

// A comment as it stands between "/*" and "*/": a "*/" inside it would end it early and becomes "* /".
std::string CommentBody(std::string_view comment);

// The move section: four plies to a line, a number before every even ply, comments on lines of their own.
std::string WriteMovesSection(std::span<const PlyText> plies);
// The whole game text: the FORMAT line, the header, the setup block (empty for none) and the move section.
std::string WriteGameText(int notationKind, const CGameHeader &header, std::string_view setupBlock,
                          std::span<const PlyText> plies);

// The piece's symbol in a built-in system, as the table has it for red, in lower case for black.
std::string GetPieceLetterSymbol(PieceCode piece, int system);
// The "SETUP{" block of a board with the side to move; the block names move moveNumber + 1.
std::string WriteSetupBlock(const Board &board, int side, int moveNumber, int system);
// The "DIAG{" block of a board with the side to move; the block names move moveNumber + 1.
std::string GetBoardDiagram(const Board &board, int side, int moveNumber, int system);
