#include "game/GameText.h"

#include "engine/Position.h"
#include "game/GameFile.h"
#include "engine/Notation.h"
#include "platform/TextHelpers.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

// Indexed by notation kind; NotationKindName maps any kind outside 0-3 to the first entry.
constexpr std::array<const char *, 4> NOTATION_NAMES = {"WXF", "SALG", "LALG", "ICCS"};

// The indentation after a comment that leaves `onLine` plies on the current line: seven blanks a ply and
// seven more for each numbered ply among them (the first and the third).
std::string CommentIndent(int onLine) {
    // For example, two plies on the line give one numbered ply and 7 * (2 + 1) = 21 blanks.
    const int numbered = (onLine >= 1 ? 1 : 0) + (onLine >= 3 ? 1 : 0);
    return std::string(static_cast<std::size_t>(7 * (onLine + numbered)), ' ');
}

} // namespace

const char *NotationKindName(int kind) {
    return kind >= 0 && kind < static_cast<int>(NOTATION_NAMES.size()) ? NOTATION_NAMES[kind] : NOTATION_NAMES[0];
}

int GetSetupSymbolSystem(const NotationOptions &notation) {
    // Out-of-range values are clamped to the nearer end, unlike GetFileSymbolSystem, which falls
    // back to 0.
    return std::clamp(notation.setupSystem, 0, SYMBOL_SYSTEM_COUNT - 1);
}

int GetFileSymbolSystem(const NotationOptions &notation) {
    const int system = notation.system;
    return system >= 0 && system < SYMBOL_SYSTEM_COUNT ? system : 0;
}

std::string CommentBody(std::string_view comment) {
    return EscapeFieldText(comment, FieldText::MoveComment);
}

std::string WriteMovesSection(std::span<const PlyText> plies) {
    std::string out;
    const int count = static_cast<int>(plies.size());
    for (int ply = 0; ply < count; ++ply) {
        // Position on the line, from 1 to 4: ply 5 is the second ply of the second line.
        const int onLine = ply % 4 + 1;
        char buffer[32];
        if (ply % 2 == 0) {
            // Even plies start a move pair with a right-aligned number; ply 4 writes "    3. ".
            std::snprintf(buffer, sizeof buffer, " %4d. ", ply / 2 + 1);
            out += buffer;
        }
        std::string text = plies[ply].text + RemarkText(plies[ply].remark);
        // Texts shorter than six characters are padded so the columns line up.
        if (text.size() < 6) text.resize(6, ' ');
        out += text;
        out += ' ';
        if (!plies[ply].comment.empty()) {
            out += "\n/*" + CommentBody(plies[ply].comment) + "*/\n";
            // The comment ends the line, so these blanks put the next ply back under its column;
            // none are needed after the fourth or the last ply.
            if (onLine < 4 && ply + 1 < count) out += CommentIndent(onLine);
        } else if (onLine == 4) {
            out += '\n';
        }
    }
    return out;
}

std::string WriteGameText(int notationKind, const CGameHeader &header, std::string_view setupBlock,
                          std::span<const PlyText> plies) {
    std::string out = "FORMAT\t";
    out += NotationKindName(notationKind);
    out += '\n';
    out += header.GetText();
    out += '\n';
    out += setupBlock;
    out += "START{\n";
    out += WriteMovesSection(plies);
    out += " }END\n";
    return out;
}

std::vector<PlyText> GamePlyTexts(std::span<const GamePly> plies, TextNotation notation) {
    std::vector<PlyText> texts;
    texts.reserve(plies.size());
    for (const GamePly &ply : plies)
        texts.push_back({CNotation::MoveToText(ply.piece, ply.move, ply.flags, notation.system, notation.kind, nullptr),
                         ply.remark, ply.comment});
    return texts;
}

namespace {

// Whether the text reads back to exactly these moves.
bool TextReadsBackAs(const std::string &text, std::span<const MoveCode> played) {
    CGameFile file;
    // Any ParseText result other than 1, or a different move count, counts as a mismatch; moves
    // are compared without the bits outside MOVE_MASK.
    if (file.ParseText(text, 0, false) != 1 || file.moveCount != static_cast<int>(played.size())) return false;
    for (std::size_t i = 0; i < played.size(); ++i)
        if ((file.moves[i] & MOVE_MASK) != (played[i] & MOVE_MASK)) return false;
    return true;
}

bool MovesReadBack(TextNotation notation, std::string_view setupBlock, std::span<const GamePly> plies) {
    std::vector<MoveCode> played;
    for (const GamePly &ply : plies)
        played.push_back(ply.move);
    // The test text has no FORMAT line and no header, only the setup block and the moves.
    return TextReadsBackAs(
        std::string(setupBlock) + "START{\n" + WriteMovesSection(GamePlyTexts(plies, notation)) + " }END\n", played);
}

} // namespace

TextNotation ChooseWritableNotation(TextNotation wanted, std::string_view setupBlock, std::span<const GamePly> plies) {
    // Candidates in order: the wanted system, then system 4, then system 0; the kind always stays
    // as wanted.
    const std::array<int, 3> systems = {wanted.system, 4, 0};
    for (auto system = systems.begin(); system != systems.end(); ++system) {
        // A system already tried earlier in the array is skipped, so no text is parsed twice.
        if (std::find(systems.begin(), system, *system) != system) continue;
        const TextNotation candidate{wanted.kind, *system};
        if (MovesReadBack(candidate, setupBlock, plies)) return candidate;
    }
    // When no candidate reads back, ICCS with system 0 is used without a further check.
    return {NOTATION_ICCS, 0};
}

std::string WriteGameText(TextNotation wanted, const CGameHeader &header, std::string_view setupBlock,
                          std::span<const GamePly> plies) {
    const TextNotation notation = ChooseWritableNotation(wanted, setupBlock, plies);
    return WriteGameText(notation.kind, header, setupBlock, GamePlyTexts(plies, notation));
}

std::string GetPieceLetterSymbol(PieceCode piece, int system) {
    if (piece == EMPTY || PieceTypeOf(piece) == EMPTY) return {};
    std::string symbol = CNotation::GetPieceSymbol(piece, std::clamp(system, 0, SYMBOL_SYSTEM_COUNT - 1));
    // Symbols of non-red pieces are lowered, so the letter's case shows the side.
    if (PieceSideOf(piece) != SIDE_RED) std::transform(symbol.begin(), symbol.end(), symbol.begin(), AsciiLower);
    return symbol;
}

std::string WriteSetupBlock(const Board &board, int side, int moveNumber, int system) {
    std::string pieces;
    int written = 0;
    // Rows run from BOARD_ROWS - 1 down to 0 and are labelled 9 - row, so row 0, column 4 is
    // written e9.
    for (int row = BOARD_ROWS - 1; row >= 0; --row) {
        for (int column = 0; column < BOARD_COLUMNS; ++column) {
            const PieceCode piece = board[row * 9 + column];
            if (piece == EMPTY) continue;
            char cell[16];
            std::snprintf(cell, sizeof cell, "%c%d; ", 'a' + column, 9 - row);
            pieces += GetPieceLetterSymbol(piece, system) + cell;
            // A line break and a tab follow every twelfth piece.
            if (++written % 12 == 0) pieces += "\n \t";
        }
    }
    char tail[64];
    // moveNumber is zero-based; the text shows it plus one.
    std::snprintf(tail, sizeof tail, " MOVE %d, %s }\n", moveNumber + 1, side == SIDE_BLACK ? "BLACK" : "RED");
    return "SETUP{\n \t" + pieces + tail;
}

std::string GetBoardDiagram(const Board &board, int side, int moveNumber, int system) {
    std::string rows;
    for (int row = 0; row < BOARD_ROWS; ++row) {
        rows += " \t";
        for (int column = 0; column < BOARD_COLUMNS; ++column) {
            const PieceCode piece = board[row * 9 + column];
            // Empty cells draw grid segments, red pieces their capital letter in parentheses,
            // others the lower-case letter in brackets; a piece with no symbol shows '?'.
            if (piece == EMPTY) {
                rows += column == 0 ? " +-" : column == 8 ? "-+" : "-+-";
                continue;
            }
            const std::string symbol = GetPieceLetterSymbol(piece, system);
            const char letter = symbol.empty() ? '?' : symbol[0];
            if (PieceSideOf(piece) == SIDE_RED)
                rows += std::string("(") + AsciiUpper(letter) + ")";
            else
                rows += std::string("[") + AsciiLower(letter) + "]";
        }
        rows += '\n';
        // No separator follows the last row; rows 0/7 and 1/8 get diagonal marks, and row 4 gets a
        // line without inner verticals.
        if (row == BOARD_ROWS - 1) break;
        if (row == 0 || row == 7)
            rows += " \t |  |  |  | \\|/ |  |  |  |\n";
        else if (row == 1 || row == 8)
            rows += " \t |  |  |  | /|\\ |  |  |  |\n";
        else if (row == 4)
            rows += " \t |                       |\n";
        else
            rows += " \t |  |  |  |  |  |  |  |  |\n";
    }
    char tail[64];
    std::snprintf(tail, sizeof tail, "\n \t  NEXTMOVE-%s  MOVE# - %d\n", side == SIDE_BLACK ? "BLACK" : "RED",
                  moveNumber + 1);
    return " \tDIAG{\n" + rows + tail + " \t}\n";
}

// ---------------------------------------------------------------------------------------------------------
// The WXF text of a game file.

std::string CGameFile::GetWxfSetup(int setupSystem) const {
    if (IsInitialBoard(board)) return {};
    return WriteSetupBlock(board, startSide, 0, setupSystem);
}

std::string CGameFile::GetWxfMoves() const {
    int written = 0;
    bool pawnMarker = false;
    return WxfMoves(NOTATION_STANDARD, written, pawnMarker);
}

std::string CGameFile::WxfMoves(int kind, int &written, bool &pawnMarker) const {
    // written counts the converted moves, and pawnMarker records whether any pawn needed a
    // file-position marker; both are reset here and then read by GetWxfText.
    written = 0;
    pawnMarker = false;
    // Moves are replayed on a copy to learn each moving piece; each move only places the piece and
    // empties the source cell.
    Board copy = board;
    std::string out;
    bool lineEnded = false;
    for (int i = 0; i < moveCount; ++i) {
        const MoveCode move = moves[i] & MOVE_MASK;
        const int from = MoveFrom(move);
        const int to = MoveTo(move);
        // Conversion stops at the first move that leaves the board, starts from an empty cell, or
        // lands on a piece of its own side, so every later move is dropped.
        if (from >= BOARD_SIZE || to >= BOARD_SIZE) break;
        const PieceCode piece = copy[from];
        if (piece == EMPTY) break;
        if (copy[to] != EMPTY && PieceSideOf(copy[to]) == PieceSideOf(piece)) break;

        // The position marker among like pieces on the source's file, as the game object computes it.
        uint32_t flags = 0;
        const int type = PieceTypeOf(piece);
        // Only types up to PAWN get markers. Take red pieces of this type on rows 2, 5 and 7 of
        // the source column: row 5 gets NOTATION_MIDDLE, row 2 NOTATION_FRONT and row 7
        // NOTATION_REAR. For black, the front piece is the one on the highest row.
        if (type <= PAWN) {
            std::vector<int> like;
            for (int row = 0; row < BOARD_ROWS; ++row) {
                const PieceCode cell = copy[row * 9 + SquareColumn(from)];
                if (cell != EMPTY && PieceTypeOf(cell) == type && PieceSideOf(cell) == PieceSideOf(piece))
                    like.push_back(row * 9 + SquareColumn(from));
            }
            if (like.size() >= 2) {
                const bool first = like.front() == from;
                const bool last = like.back() == from;
                if (like.size() >= 3 && !first && !last)
                    flags = NOTATION_MIDDLE;
                else if ((PieceSideOf(piece) == SIDE_RED && first) || (PieceSideOf(piece) == SIDE_BLACK && last))
                    flags = NOTATION_FRONT;
                else
                    flags = NOTATION_REAR;
            }
        }

        pawnMarker = pawnMarker || (type == PAWN && flags != 0);
        if (i % 2 == 0) out += std::to_string(i / 2 + 1) + ") ";
        out += CNotation::MoveToText(piece, move, flags, 0, kind, nullptr);
        // The remark comes from remarkList when that list reaches index i, otherwise from remarks.
        const RemarkCode remark = i < static_cast<int>(remarkList.size()) ? remarkList[i] : remarks[i];
        out += RemarkText(remark);
        lineEnded = i % 4 == 3;
        out += lineEnded ? "\n" : " \t";
        // A comment gets its own lines: an unfinished line is broken before it and indented after
        // it, as in WriteMovesSection.
        if (i < static_cast<int>(comments.size()) && !comments[i].empty()) {
            if (!lineEnded) out += '\n';
            out += "/*" + CommentBody(comments[i]) + "*/\n";
            if (!lineEnded) out += CommentIndent(i % 4 + 1);
            lineEnded = true;
        }
        copy[to] = piece;
        copy[from] = EMPTY;
        ++written;
    }
    return out;
}

std::string CGameFile::GetWxfText(int setupSystem) const {
    const std::string setup = GetWxfSetup(setupSystem);
    int kind = NOTATION_STANDARD;
    int written = 0;
    bool pawnMarker = false;
    std::string moveText = WxfMoves(kind, written, pawnMarker);
    // A pawn named by its place on its file reads as the pawn of another crowded file: a game that does not
    // read back is written in coordinates instead.
    if (pawnMarker) {
        // Only the converted moves are compared, since conversion may have stopped early.
        const std::vector<MoveCode> played(moves.begin(), moves.begin() + written);
        if (!TextReadsBackAs(setup + "START{\n" + moveText + " }END\n", played)) {
            // The coordinate rewrite is returned without a second read-back check.
            kind = NOTATION_ICCS;
            moveText = WxfMoves(kind, written, pawnMarker);
        }
    }
    return std::string("FORMAT\t") + NotationKindName(kind) + "\n" + header.GetText() + "\n" + setup + "START{\n" +
           moveText + " }END\n";
}
