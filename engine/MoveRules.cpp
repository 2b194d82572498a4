/*
 * Tests single moves for pseudo-legality, generates all pseudo-legal moves of a side into a
 * numbered move list, and answers check and attack queries. Squares are numbered row * 9 + column;
 * the move tests walk the board array, while the ray scans read per-row and per-column occupancy
 * bitmasks. Lists share listBounds: list n runs from listBounds[n] to listBounds[n + 1]. The
 * after-move check test uses the king-relation tables to rescan only the lines a move's two
 * squares lie on.
 */
#include "engine/MoveRules.h"

#include "engine/Position.h"

namespace {

// Number of cells from a square to the board edge in the direction of a step of -1, +1, -9 or +9.
constexpr int CellsToEdge(int square, int step) {
    // Example: square 40 is row 4, column 4, so it has 4 cells toward -1 and -9, 4 toward +1 and 5
    // toward +9.
    switch (step) {
    case -1:
        return SquareColumn(square);
    case 1:
        return 8 - SquareColumn(square);
    case -9:
        return SquareRow(square);
    default:
        return 9 - SquareRow(square);
    }
}

constexpr int Abs(int value) {
    return value < 0 ? -value : value;
}

} // namespace

bool CPosition::AppendMove(int list, MoveCode move) {
    // A full buffer refuses the entry, so callers get a shorter list rather than a write past the
    // end.
    int &end = listBounds[list + 1];
    if (end >= MOVE_LIST_SIZE) return false;
    moveList[end++] = move;
    return true;
}

bool CPosition::IsPseudoLegalMove(int from, int to, int side) const {
    // Rejects off-board squares, a null move, an empty or enemy piece on `from` and an own piece
    // on `to`, so each case below may take the target as empty or enemy-held.
    if (!OnBoard(from) || !OnBoard(to) || from == to) return false;
    PieceCode piece = board[from];
    if (piece == EMPTY || (piece & side) == 0 || (board[to] & side) != 0) return false;
    int difference = to - from;
    int column = SquareColumn(from);
    uint32_t sideIndex = SideIndex(side);

    // Counts pieces strictly between the squares on a shared row or column; squares on no common
    // line give -1, which fails both the rook and the cannon test.
    auto piecesBetween = [this, from, to]() {
        int step;
        if (SquareRow(from) == SquareRow(to))
            step = to > from ? 1 : -1;
        else if (SquareColumn(from) == SquareColumn(to))
            step = to > from ? 9 : -9;
        else
            return -1;
        int count = 0;
        for (int square = from + step; square != to; square += step)
            if (board[square] != EMPTY) ++count;
        return count;
    };

    switch (PieceTypeOf(piece)) {
    case ROOK:
        return piecesBetween() == 0;
    case CANNON:
        // A cannon moves to an empty square along a clear path and captures over exactly one
        // screen.
        return piecesBetween() == (board[to] == EMPTY ? 0 : 1);
    case KNIGHT:
        // Each offset is one knight jump; the column guard rejects jumps that would wrap to the
        // other edge, and the leg is the neighbour of `from` along the long side. Example: -19 is
        // two rows back and one column left, so column 0 is rejected and the leg is from - 9.
        switch (difference) {
        case -19:
            return column >= 1 && board[from - 9] == EMPTY;
        case -17:
            return column <= 7 && board[from - 9] == EMPTY;
        case 17:
            return column >= 1 && board[from + 9] == EMPTY;
        case 19:
            return column <= 7 && board[from + 9] == EMPTY;
        case -11:
            return column >= 2 && board[from - 1] == EMPTY;
        case -7:
            return column <= 6 && board[from + 1] == EMPTY;
        case 7:
            return column >= 2 && board[from - 1] == EMPTY;
        case 11:
            return column <= 6 && board[from + 1] == EMPTY;
        default:
            return false;
        }
    case PAWN:
        // Both squares must carry the pawn bit for this side; the step is one column sideways or
        // one row forward, forward being -9 for red and +9 for black.
        if ((ALLOWED_SQUARES[sideIndex][from] & 8) == 0 || (ALLOWED_SQUARES[sideIndex][to] & 8) == 0) return false;
        if (difference == 1) return column < 8;
        if (difference == -1) return column > 0;
        if (difference == 9) return side == SIDE_BLACK;
        if (difference == -9) return side == SIDE_RED;
        return false;
    case ELEPHANT:
        if ((ALLOWED_SQUARES[sideIndex][from] & 4) == 0 || (ALLOWED_SQUARES[sideIndex][to] & 4) == 0) return false;
        if (difference != -20 && difference != -16 && difference != 16 && difference != 20) return false;
        // The eye is the midpoint of the two-step diagonal: for -20 it is from - 10.
        return board[from + difference / 2] == EMPTY;
    case ADVISOR:
        if ((ALLOWED_SQUARES[sideIndex][from] & 2) == 0 || (ALLOWED_SQUARES[sideIndex][to] & 2) == 0) return false;
        // 8 and 10 are the one-step diagonals; the advisor bit on both squares bounds where it may
        // go.
        return Abs(difference) == 8 || Abs(difference) == 10;
    case KING:
        if ((ALLOWED_SQUARES[sideIndex][from] & 16) == 0 || (ALLOWED_SQUARES[sideIndex][to] & 16) == 0) return false;
        return Abs(difference) == 1 || Abs(difference) == 9;
    default:
        return false;
    }
}

int CPosition::GeneratePseudoLegalMoves(int side, int list) {
    // The list is emptied first, and at the end the next list's start is set after it so a nested
    // list begins past these moves.
    if (!IsListRoom(list)) return 0;
    listBounds[list + 1] = listBounds[list];
    const auto &pieces = pieceLists[SideIndex(side)];
    // Appends the move when the target is empty or enemy-held.
    auto target = [this, side, list](int from, int to) {
        if ((board[to] & side) == 0) AppendMove(list, MakeMoveCode(from, to));
    };
    static constexpr int RAY_STEPS[4] = {-1, 1, -9, 9};

    for (int slot = 0; slot < PIECE_SLOTS; ++slot) {
        int from = pieces[slot];
        if (!OnBoard(from)) continue;
        PieceCode piece = board[from];
        int column = SquareColumn(from);
        switch (PieceTypeOf(piece)) {
        case ROOK:
            for (int step : RAY_STEPS) {
                int to = from;
                // Each ray stops at the edge or after its first occupied cell, which is added only
                // when enemy-held.
                for (int n = CellsToEdge(from, step); n > 0; --n) {
                    to += step;
                    target(from, to);
                    if (board[to] != EMPTY) break;
                }
            }
            break;
        case CANNON:
            for (int step : RAY_STEPS) {
                int to = from;
                int n = CellsToEdge(from, step);
                for (; n > 0; --n) {
                    to += step;
                    // Empty cells are quiet moves; the loop breaks on the screen with n still
                    // counting it.
                    if (board[to] != EMPTY) break;
                    AppendMove(list, MakeMoveCode(from, to));
                }
                // Past the screen: the next piece is captured when it is an enemy.
                for (--n; n > 0; --n) {
                    to += step;
                    if (board[to] != EMPTY) {
                        if ((board[to] & side) == 0) AppendMove(list, MakeMoveCode(from, to));
                        break;
                    }
                }
            }
            break;
        case KNIGHT: {
            struct KnightStep {
                int offset;
                int leg;
                bool allowed;
            };
            // The allowed flags stop jumps that would wrap across a side edge; OnBoard rejects
            // those beyond the first or last row.
            const KnightStep steps[8] = {
                {-7, 1, column <= 6}, {-11, -1, column >= 2}, {-17, -9, column <= 7}, {-19, -9, column >= 1},
                {7, -1, column >= 2}, {11, 1, column <= 6},   {17, 9, column >= 1},   {19, 9, column <= 7},
            };
            for (const KnightStep &step : steps) {
                int to = from + step.offset;
                if (step.allowed && OnBoard(to) && board[from + step.leg] == EMPTY) target(from, to);
            }
            break;
        }
        case PAWN: {
            // Sideways steps come only after crossing: squares below 45 for red, from 45 on for
            // black.
            bool crossed = side == SIDE_RED ? from < 45 : from >= 45;
            if (crossed) {
                if (column > 0) target(from, from - 1);
                if (column < 8) target(from, from + 1);
            }
            int forward = from + (side == SIDE_RED ? -9 : 9);
            if (OnBoard(forward)) target(from, forward);
            break;
        }
        case ELEPHANT:
            for (const ElephantStep &step : ELEPHANT_STEPS[from]) {
                // A negative target ends the square's list of elephant steps.
                if (step.target < 0) break;
                if (board[step.eye] == EMPTY) target(from, step.target);
            }
            break;
        case ADVISOR: {
            int centre = side == SIDE_RED ? 76 : 13;
            // Away from the centre the advisor's only move is to the centre; from the centre it
            // tries the four listed points.
            if (from != centre) {
                target(from, centre);
            } else {
                static constexpr int BLACK_TARGETS[4] = {5, 3, 21, 23};
                static constexpr int RED_TARGETS[4] = {84, 86, 68, 66};
                for (int to : side == SIDE_RED ? RED_TARGETS : BLACK_TARGETS)
                    target(from, to);
            }
            break;
        }
        case KING: {
            auto inPalaceRows = [](int square) {
                int row = SquareRow(square);
                return OnBoard(square) && (row <= 2 || row >= 7);
            };
            // The king steps one cell and keeps to columns 3 to 5 and to rows 0-2 or 7-9.
            if (column - 1 >= 3) target(from, from - 1);
            if (column + 1 <= 5) target(from, from + 1);
            if (from - 9 >= 0 && inPalaceRows(from - 9)) target(from, from - 9);
            if (inPalaceRows(from + 9)) target(from, from + 9);
            break;
        }
        default:
            break;
        }
    }
    // The next list begins where this one ends; the return value is the number of moves added.
    listBounds[list + 2] = listBounds[list + 1];
    return listBounds[list + 1] - listBounds[list];
}

// Whether the line from square by STEP holds an attacker: the first piece on it when firstAttacks(piece,
// distance) says so, or a piece with cannonBit behind that one screen. The pieces come from the occupancy masks.
template <int STEP, typename FirstAttacks>
bool CPosition::RayAttacks(int square, PieceCode cannonBit, FirstAttacks &&firstAttacks) const {
    // Along a row the bit index is the column, along a column it is the row; each occupied cell of
    // the line has its bit set.
    constexpr bool ALONG_ROW = STEP == 1 || STEP == -1;
    const SquareLines &lines = SQUARE_LINES[square];
    const int position = ALONG_ROW ? lines.column : lines.row;
    uint32_t pieces = ALONG_ROW ? RowOccupancy(lines.row) : columnOccupancy[lines.column];
    if constexpr (STEP > 0) {
        // Shifting puts the cell next to `square` at bit 0, so the lowest set bit is the nearest
        // piece: bit 2 means distance 3.
        pieces >>= position + 1;
        if (!pieces) return false;
        const int distance = LowestBit(pieces) + 1;
        if (firstAttacks(board[square + STEP * distance], distance)) return true;
        // Clearing the lowest bit leaves the piece behind the first one as the only cannon
        // candidate.
        pieces &= pieces - 1;
        return pieces && (board[square + STEP * (LowestBit(pieces) + 1)] & cannonBit);
    } else {
        // Toward lower indices the nearest piece is the highest bit below position. Example:
        // position 4 with pieces at bits 1 and 2 gives distance 2, then a cannon candidate at
        // distance 3.
        pieces &= BitsBelow(position);
        if (!pieces) return false;
        const int bit = HighestBit(pieces);
        const int distance = position - bit;
        if (firstAttacks(board[square + STEP * distance], distance)) return true;
        pieces ^= 1u << bit;
        return pieces && (board[square + STEP * (position - HighestBit(pieces))] & cannonBit);
    }
}

// Checks along the king's column: toward the enemy the first piece may be a rook, the enemy king or (adjacent)
// a pawn; behind the palace only rooks; in both directions a cannon behind one screen.
template <int SIDE> bool CPosition::ScanKingColumn(int king, bool forward, bool backward) const {
    constexpr int ENEMY = OtherSide(SIDE);
    // Black moves toward higher rows, so its forward column step is +9 and red's is -9.
    constexpr int FORWARD = SIDE == SIDE_BLACK ? 9 : -9;
    constexpr PieceCode ROOK_BIT = KindBit(ENEMY, ROOK);
    constexpr PieceCode CANNON_BIT = KindBit(ENEMY, CANNON);
    constexpr PieceCode PAWN_BIT = KindBit(ENEMY, PAWN);
    constexpr PieceCode KING_BIT = KindBit(ENEMY, KING);
    // An enemy king first on the forward column counts as an attack, which covers kings facing
    // each other.
    if (forward && RayAttacks<FORWARD>(king, CANNON_BIT, [](PieceCode cell, int distance) {
            return (cell & ROOK_BIT) || (cell & KING_BIT) || (distance == 1 && (cell & PAWN_BIT));
        }))
        return true;
    // `forward` and `backward` let a caller skip a direction that cannot have changed.
    return backward &&
           RayAttacks<-FORWARD>(king, CANNON_BIT, [](PieceCode cell, int) { return (cell & ROOK_BIT) != 0; });
}

// Checks along the king's row in one direction: a rook, an adjacent pawn, a cannon behind one screen.
template <int SIDE, int STEP> bool CPosition::ScanKingRow(int king) const {
    constexpr int ENEMY = OtherSide(SIDE);
    constexpr PieceCode ROOK_BIT = KindBit(ENEMY, ROOK);
    constexpr PieceCode CANNON_BIT = KindBit(ENEMY, CANNON);
    constexpr PieceCode PAWN_BIT = KindBit(ENEMY, PAWN);
    return RayAttacks<STEP>(king, CANNON_BIT, [](PieceCode cell, int distance) {
        return (cell & ROOK_BIT) || (distance == 1 && (cell & PAWN_BIT));
    });
}

template <int SIDE> bool CPosition::KnightChecks(int king) const {
    constexpr PieceCode KNIGHT_BIT = KindBit(OtherSide(SIDE), KNIGHT);
    // Knight square and its leg, for knights two columns (leg beside the king's diagonal) or two rows away.
    static constexpr int STEPS[8][2] = {{7, 8},   {11, 10},   {17, 8},   {19, 10},
                                        {-7, -8}, {-11, -10}, {-17, -8}, {-19, -10}};
    // Knights stand where a knight on the king's square would go.
    if (!ReachesAnyOf<KNIGHT, SIDE>(SideRows(SideIndex(OtherSide(SIDE))), king)) return false;
    int column = SquareColumn(king);
    for (const auto &step : STEPS) {
        int knight = king + step[0];
        // The column test drops offsets that wrap across the edge: from column 0, +7 lands in
        // column 7 of the same row.
        if (!OnBoard(knight) || Abs(SquareColumn(knight) - column) > 2) continue;
        if ((board[knight] & KNIGHT_BIT) && board[king + step[1]] == EMPTY) return true;
    }
    return false;
}

template <int SIDE> bool CPosition::IsInCheckOf() const {
    int king = KingSquare(SIDE);
    if (!OnBoard(king)) return false;
    // Only the king's column, both row directions and knights are scanned; an off-board king reads
    // as not in check.
    return ScanKingColumn<SIDE>(king, true, true) || ScanKingRow<SIDE, -1>(king) || ScanKingRow<SIDE, 1>(king) ||
           KnightChecks<SIDE>(king);
}

bool CPosition::IsInCheck(int side) const {
    return side == SIDE_RED ? IsInCheckOf<SIDE_RED>() : IsInCheckOf<SIDE_BLACK>();
}

// Unlike the king scans, elephants, advisors and the king count as attackers here, for any square.
template <int BY> bool CPosition::IsSquareAttackedBy(int square) const {
    constexpr int INDEX = SideIndex(BY);
    constexpr PieceCode ROOK_BIT = KindBit(BY, ROOK);
    constexpr PieceCode CANNON_BIT = KindBit(BY, CANNON);
    constexpr PieceCode KNIGHT_BIT = KindBit(BY, KNIGHT);
    constexpr PieceCode PAWN_BIT = KindBit(BY, PAWN);
    constexpr PieceCode ELEPHANT_BIT = KindBit(BY, ELEPHANT);
    constexpr PieceCode ADVISOR_BIT = KindBit(BY, ADVISOR);
    constexpr PieceCode KING_BIT = KindBit(BY, KING);
    constexpr PieceCode TARGET_KING_BIT = KindBit(OtherSide(BY), KING);
    // BY's pieces move toward the enemy by this step: a pawn attacks the square from square - ADVANCE.
    constexpr int ADVANCE = BY == SIDE_RED ? -9 : 9;
    int column = SquareColumn(square);

    // Each direction reads the first piece along the line, plus a BY cannon behind one screen.
    auto lineAttacks = [&]<int STEP>() {
        return RayAttacks<STEP>(square, CANNON_BIT, [this, square, column](PieceCode piece, int distance) {
            if (piece & ROOK_BIT) return true;
            if (distance == 1) {
                // A pawn beside the square counts whether or not it has crossed the river.
                if ((piece & PAWN_BIT) && (STEP == 1 || STEP == -1 || STEP == -ADVANCE)) return true;
                if (piece & KING_BIT) {
                    // A king on the left attacks when the square's column is at most 5, one on the
                    // right when it is at least 3.
                    if (STEP == -1 && column <= 5) return true;
                    if (STEP == 1 && column >= 3) return true;
                    // Ahead of the square the king steps back toward its base row; behind it, it steps
                    // forward only while the square is on the palace rows.
                    if (STEP == ADVANCE) return true;
                    if (STEP == -ADVANCE && (BY == SIDE_RED ? square >= 66 : square < 24)) return true;
                }
            }
            // Facing kings: the king as the first piece on the column toward its own side.
            return STEP == -ADVANCE && (piece & KING_BIT) && (board[square] & TARGET_KING_BIT);
        });
    };
    if (lineAttacks.template operator()<-1>() || lineAttacks.template operator()<1>() ||
        lineAttacks.template operator()<-9>() || lineAttacks.template operator()<9>())
        return true;

    // Bit 4 limits this to squares BY's elephants may stand on; an elephant attacks from a target
    // of the square's elephant steps when the eye between is empty.
    if (ALLOWED_SQUARES[INDEX][square] & 4) {
        for (const ElephantStep &step : ELEPHANT_STEPS[square]) {
            if (step.target < 0) break;
            if ((board[step.target] & ELEPHANT_BIT) && board[step.eye] == EMPTY) return true;
        }
    }
    // An advisor attacks the centre from any other advisor point, and any other point only from
    // the centre.
    if (ALLOWED_SQUARES[INDEX][square] & 2) {
        int centre = BY == SIDE_RED ? 76 : 13;
        if (square == centre) {
            for (int point : BY == SIDE_RED ? RED_ADVISOR_POINTS : BLACK_ADVISOR_POINTS)
                if (point != centre && (board[point] & ADVISOR_BIT)) return true;
        } else if (board[centre] & ADVISOR_BIT) {
            return true;
        }
    }

    // When no BY piece stands on rows a knight could attack from, the knight scan is skipped.
    if (!ReachesAnyOf<KNIGHT, BY>(SideRows(INDEX), square)) return false;
    struct KnightStep {
        int offset;
        int leg;
        bool allowed;
    };
    // Offsets point from the square to a knight, and the leg sits next to the knight. Example: a
    // knight at square - 19 jumps +19, whose leg is knight + 9, that is square - 10.
    const KnightStep steps[8] = {
        {-19, -10, column >= 1}, {17, 8, column >= 1},  {-11, -10, column >= 2}, {7, 8, column >= 2},
        {-17, -8, column <= 7},  {19, 10, column <= 7}, {-7, -8, column <= 6},   {11, 10, column <= 6},
    };
    for (const KnightStep &step : steps) {
        int knight = square + step.offset;
        if (step.allowed && OnBoard(knight) && (board[knight] & KNIGHT_BIT) && board[square + step.leg] == EMPTY)
            return true;
    }
    return false;
}

bool CPosition::IsSquareAttacked(int square, int bySide) const {
    // An off-board square is reported as not attacked.
    if (!OnBoard(square)) return false;
    return bySide == SIDE_RED ? IsSquareAttackedBy<SIDE_RED>(square) : IsSquareAttackedBy<SIDE_BLACK>(square);
}

// Reads the current board but rescans only the king lines that pass through `from` or `to`,
// falling back to the full check where the relation tables do not apply.
template <int SIDE> bool CPosition::IsKingAttackedAfterMoveOf(int from, int to) const {
    int king = KingSquare(SIDE);
    if (!OnBoard(king)) return false;
    // A moved king or an off-board square falls back to the full check.
    if (king == to || !OnBoard(from) || !OnBoard(to)) return IsInCheckOf<SIDE>();
    // A king outside its own palace is tested in full.
    const int palace = (ALLOWED_SQUARES[SideIndex(SIDE)][king] & 16) ? PALACE_INDEX[king] : -1;
    if (palace < 0) return IsInCheckOf<SIDE>();
    const auto &relations = KING_RELATIONS[SideIndex(SIDE)][palace];
    uint8_t fromBits = relations[from];
    uint8_t toBits = relations[to];
    uint8_t lines = fromBits | toBits;
    // When neither square lies on a king line or knight point, nothing is scanned and the result
    // is false, whatever else attacks the king.
    if (lines == 0) return false;
    // Along the column only a direction that holds one of the two squares can have changed.
    if ((lines & RELATION_COLUMN) &&
        ScanKingColumn<SIDE>(king, (lines & RELATION_AHEAD) != 0, (lines & RELATION_BEHIND) != 0))
        return true;
    if ((lines & RELATION_LEFT) && ScanKingRow<SIDE, -1>(king)) return true;
    if ((lines & RELATION_RIGHT) && ScanKingRow<SIDE, 1>(king)) return true;
    // A knight check can only appear here when a leg square is vacated or a piece arrives on a
    // knight point.
    if (((fromBits & RELATION_LEG) || (toBits & RELATION_KNIGHT)) && KnightChecks<SIDE>(king)) return true;
    return false;
}

bool CPosition::IsKingAttackedAfterMove(int from, int to, int kingSide) const {
    return kingSide == SIDE_RED ? IsKingAttackedAfterMoveOf<SIDE_RED>(from, to)
                                : IsKingAttackedAfterMoveOf<SIDE_BLACK>(from, to);
}
