/*
 * Turns moves into text in four notations (standard piece-file-direction-amount, short and long
 * algebraic, and ICCS coordinates) under built-in or user symbol systems, and finds piece types in
 * text. A move is first reduced to an array of token numbers: 0-6 piece types, 7-9 position
 * markers, 10-12 movement markers, then the shared digits and file letters. TokenText maps each
 * token to text for the chosen system. GetNotationFlags reads a position to work out the front,
 * middle, rear and ambiguity flags that StandardMoveParts and the short algebraic branch of
 * MoveToText then use.
 */
#include "engine/Notation.h"

#include <cctype>
#include <cstdlib>

namespace {

// Token texts 0-12 by system, laid out as the symbol table: rows are tokens, columns systems 0-4.
constexpr const char *SYMBOLS[13][SYMBOL_SYSTEM_COUNT] = {
    {"R", "R", "R", "X", "X"},  // 0 rook
    {"C", "C", "C", "P", "P"},  // 1 cannon
    {"H", "H", "N", "M", "M"},  // 2 knight
    {"P", "P", "P", "B", "B"},  // 3 pawn
    {"E", "E", "E", "T", "V"},  // 4 elephant
    {"A", "A", "A", "S", "S"},  // 5 advisor
    {"K", "K", "G", "Tg", "T"}, // 6 king
    {"+", "+", "+", "t", "t"},  // 7 front
    {".", "=", ".", "g", "g"},  // 8 middle
    {"-", "-", "-", "s", "s"},  // 9 rear
    {"+", "+", "+", ".", "."},  // 10 advance
    {".", "=", ".", "-", "-"},  // 11 sideways
    {"-", "-", "-", "/", "/"},  // 12 retreat
};

// Tokens 13-35, the same in every system.
constexpr const char *SHARED_TOKENS[TOKEN_COUNT - 13] = {
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", // 13-23
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j",       // 24-33
    "",  "",                                                // 34, 35
};

// Each built-in system's letters as one string, returned by GetSymbolLetters.
constexpr const char *SYMBOL_LETTERS[SYMBOL_SYSTEM_COUNT] = {
    "rchpeak+.-", "rchpeak+=-", "rcnpeag+.-", "xpmbtsg.-/", "xpmbtsv.-/",
};

// Any system number outside the built-in range reads the columns of system 0.
int BuiltInSystem(int system) {
    return system >= 0 && system < SYMBOL_SYSTEM_COUNT ? system : 0;
}

// Tokens 13 and up come from SHARED_TOKENS whatever the system. Under a user system with options,
// piece tokens index pieceSymbols, TOKEN_FRONT to TOKEN_REAR index positionMarkers, and the rest
// index movementMarkers; otherwise the text comes from SYMBOLS through BuiltInSystem.
std::string TokenText(int token, int system, const NotationOptions *user) {
    if (token < 0 || token >= TOKEN_COUNT) return {};
    if (token >= 13) return SHARED_TOKENS[token - 13];
    if (system >= USER_SYMBOL_SYSTEM && user) {
        if (token <= KING) return user->pieceSymbols[static_cast<std::size_t>(token)];
        if (token <= TOKEN_REAR) return user->positionMarkers[static_cast<std::size_t>(token - TOKEN_FRONT)];
        return user->movementMarkers[static_cast<std::size_t>(token - TOKEN_ADVANCE)];
    }
    return SYMBOLS[token][BuiltInSystem(system)];
}

// File numbers as each side counts them: black from its right (column + 1), red from its right (9 - column).
int FileNumber(int side, int column) {
    // For example, column 0 is file 9 for red and file 1 for black.
    return side == SIDE_RED ? 9 - column : column + 1;
}

int FileLetter(int square) {
    return TOKEN_LETTER + SquareColumn(square);
}

// 22 - row lands on the digit tokens of SHARED_TOKENS: row 0 gives token 22, "9", and row 9 gives
// token 13, "0".
int RankDigit(int square) {
    return 22 - SquareRow(square);
}

} // namespace

std::string CNotation::GetPieceSymbol(PieceCode piece, int system) {
    const int type = PieceTypeOf(piece);
    return type == EMPTY ? std::string() : SYMBOLS[type][BuiltInSystem(system)];
}

std::string CNotation::GetPositionMarker(int index, int system) {
    return index >= 0 && index < 3 ? SYMBOLS[TOKEN_FRONT + index][BuiltInSystem(system)] : "";
}

std::string CNotation::GetMovementMarker(int index, int system) {
    return index >= 0 && index < 3 ? SYMBOLS[TOKEN_ADVANCE + index][BuiltInSystem(system)] : "";
}

std::string CNotation::GetSymbolLetters(int system) {
    return SYMBOL_LETTERS[BuiltInSystem(system)];
}

// text is compared unchanged against the lowered symbol, so it must already be lower case. Types
// are tried from KING down so that a longer symbol wins over its prefix: in system 3 the king's
// "Tg" is tried before the elephant's "T". Returns -1 when no symbol matches.
int CNotation::FindPiece(std::string_view text, int system) {
    // Compared in place: a text import asks this for every move of every game.
    const auto begins = [text](std::string_view symbol) {
        if (text.size() < symbol.size()) return false;
        for (std::size_t i = 0; i < symbol.size(); ++i)
            if (text[i] != static_cast<char>(std::tolower(static_cast<unsigned char>(symbol[i])))) return false;
        return true;
    };
    for (int type = KING; type >= ROOK; --type)
        if (begins(SYMBOLS[type][BuiltInSystem(system)])) return type;
    return -1;
}

int CNotation::StandardMoveParts(PieceCode piece, MoveCode move, uint32_t flags,
                                 std::array<int, MAX_MOVE_TOKENS> &tokens) {
    // Builds four tokens: the type, a front, middle or rear marker or else the from-file number,
    // the direction, and then either the row distance (for a straight mover changing row) or the
    // target file. Worked: a red rook from 70 (row 7, column 7) to 34 (row 3) has rowDifference
    // -4, which is forward for red, so the tokens are ROOK, file number 2, advance and number 4,
    // and the function returns 4.
    const int type = PieceTypeOf(piece);
    const int side = PieceSideOf(piece);
    const int from = MoveFrom(move);
    const int to = MoveTo(move);
    const int rowDifference = SquareRow(to) - SquareRow(from);
    int n = 0;
    tokens[n++] = type;
    if (flags & NOTATION_FRONT)
        tokens[n++] = TOKEN_FRONT;
    else if (flags & NOTATION_MIDDLE)
        tokens[n++] = TOKEN_MIDDLE;
    else if (flags & NOTATION_REAR)
        tokens[n++] = TOKEN_REAR;
    else
        tokens[n++] = TOKEN_NUMBER + FileNumber(side, SquareColumn(from));
    const bool forward = side == SIDE_RED ? rowDifference < 0 : rowDifference > 0;
    const int direction = rowDifference == 0 ? TOKEN_SIDEWAYS : forward ? TOKEN_ADVANCE : TOKEN_RETREAT;
    tokens[n++] = direction;
    // Knights, elephants and advisors always change file, so their last part is the target file.
    const bool straightMover = type == ROOK || type == CANNON || type == PAWN || type == KING;
    if (direction != TOKEN_SIDEWAYS && straightMover)
        tokens[n++] = TOKEN_NUMBER + std::abs(rowDifference);
    else
        tokens[n++] = TOKEN_NUMBER + FileNumber(side, SquareColumn(to));
    tokens[n] = TOKEN_END;
    return n;
}

std::string CNotation::MoveToText(PieceCode piece, MoveCode move, uint32_t flags, int system, int kind,
                                  const NotationOptions *user) {
    // Low seven bits of 100 or more mark a game-result code rather than a move, and the full code
    // chooses the text.
    if ((move & 0x7F) >= 100) {
        switch (move) {
        case 101:
            return "  1-0 (Red won)";
        case 102:
            return "  0-1 (Blue won)";
        case 103:
            return "  0.5-0.5 (Draw)";
        default:
            return " 0-0 (NA)";
        }
    }
    const int from = MoveFrom(move);
    const int to = MoveTo(move);
    if (piece == EMPTY || PieceTypeOf(piece) == EMPTY || !OnBoard(from) || !OnBoard(to)) return "(NA)";

    std::array<int, MAX_MOVE_TOKENS> tokens;
    tokens.fill(TOKEN_END);
    int n = 0;
    switch (kind) {
    case NOTATION_STANDARD:
        n = StandardMoveParts(piece, move, flags, tokens);
        break;
    case NOTATION_SHORT_ALGEBRAIC:
        tokens[n++] = PieceTypeOf(piece);
        // A disambiguator is added only when GetNotationFlags found another like piece reaching
        // to: the from-rank when that piece shares the from-file, otherwise the from-file letter.
        if (flags & NOTATION_AMBIGUOUS) tokens[n++] = flags & NOTATION_SAME_FILE ? RankDigit(from) : FileLetter(from);
        tokens[n++] = FileLetter(to);
        tokens[n++] = RankDigit(to);
        break;
    case NOTATION_LONG_ALGEBRAIC:
        tokens[n++] = PieceTypeOf(piece);
        // Long algebraic is the ICCS coordinates with the piece token in front.
        [[fallthrough]];
    case NOTATION_ICCS:
        tokens[n++] = FileLetter(from);
        tokens[n++] = RankDigit(from);
        tokens[n++] = FileLetter(to);
        tokens[n++] = RankDigit(to);
        break;
    // An unknown kind leaves no tokens and yields an empty string.
    default:
        break;
    }
    if (n < MAX_MOVE_TOKENS) tokens[n] = TOKEN_END;

    std::string text;
    for (int token : tokens) {
        if (token == TOKEN_END) break;
        if (token != TOKEN_NONE) text += TokenText(token, system, user);
    }
    return text;
}

std::string FormatMove(const NotationOptions &notation, PieceCode piece, MoveCode move, uint32_t flags) {
    // The options supply the system and kind and also serve as the user symbol set.
    return CNotation::MoveToText(piece, move, flags, notation.system, notation.kind, &notation);
}

uint32_t GetNotationFlags(const CPosition &position, MoveCode move) {
    const int from = MoveFrom(move);
    const int to = MoveTo(move);
    if (!OnBoard(from) || !OnBoard(to)) return 0;
    const PieceCode piece = position.board[from];
    const int type = PieceTypeOf(piece);
    if (type == EMPTY) return 0;
    // Other pieces count as alike when they match piece in PIECE_LOW_BITS.
    const PieceCode like = piece & PIECE_LOW_BITS;
    auto isLike = [&](int square) {
        const PieceCode other = position.board[square];
        return other != EMPTY && (other & PIECE_LOW_BITS) == like;
    };

    uint32_t flags = 0;
    if (type == ROOK || type == CANNON || type == KNIGHT || type == PAWN) {
        const int column = SquareColumn(from);
        int first = -1, last = -1, count = 0;
        // Scans from's column from row 0 down, so first is the like piece on the lowest row and
        // last is the one on the highest.
        for (int square = column; square < BOARD_SIZE; square += BOARD_COLUMNS) {
            if (!isLike(square)) continue;
            if (first < 0) first = square;
            last = square;
            ++count;
        }
        // Red's front piece is first and black's is last. For example, with red rooks on 12 and 66
        // in column 3, the one on 12 gets NOTATION_FRONT and the one on 66 gets NOTATION_REAR; a
        // third rook between them gets NOTATION_MIDDLE.
        if (count >= 2) {
            if (count >= 3 && from != first && from != last)
                flags = NOTATION_MIDDLE;
            else if (PieceSideOf(piece) == SIDE_RED ? from == first : from == last)
                flags = NOTATION_FRONT;
            else
                flags = NOTATION_REAR;
        }
    }
    const int side = PieceSideOf(piece);
    // Any other like piece that can pseudo-legally reach to makes the move ambiguous, and
    // NOTATION_SAME_FILE records that such a piece shares from's file, so short algebraic
    // disambiguates by rank.
    for (int square = 0; square < BOARD_SIZE; ++square) {
        if (square == from || square == to || !isLike(square)) continue;
        if (position.IsPseudoLegalMove(square, to, side)) {
            flags |= NOTATION_AMBIGUOUS;
            if (SquareColumn(square) == SquareColumn(from)) flags |= NOTATION_SAME_FILE;
        }
    }
    return flags;
}
