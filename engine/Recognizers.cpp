/*
 * Keeps a table of member-function pointers, indexed by a pair of material codes, and probes it
 * during the search. ProbeRecognizer calls the entry for the current position only when both sides
 * are within the table's range. A recognizer returns 1 with `score` set when it decides the
 * position, and 0 when it leaves the position to the search. Null entries also give 0.
 */
#include "engine/Engine.h"
#include "engine/EvalTerms.h"

// Endgame recognizers: exact scores for a few endings with very little material, chosen by both sides' rook,
// cannon and knight counts.

namespace {

// Whether the side's rook, cannon and knight counts are all within 0..2, the range the recognizer table covers.
bool InRecognizerTable(const CPosition &p, int side) {
    return CountPieces(p, side, ROOK) <= 2 && CountPieces(p, side, CANNON) <= 2 && CountPieces(p, side, KNIGHT) <= 2;
}

int RecognizerIndex(int otherCode, int moverCode) {
    // Each code is below 27. For example, (0, 9) gives 9 and (9, 0) gives 243.
    return 27 * otherCode + moverCode;
}

} // namespace

void CEngine::InitRecognizers() {
    // Every entry not registered below stays null, and probing it returns 0.
    recognizers.fill(nullptr);
    recognizers[RecognizerIndex(0, 0)] = &CEngine::RecognizeNoAttackers;
    recognizers[RecognizerIndex(0, 9)] = &CEngine::RecognizeLoneRook;
    recognizers[RecognizerIndex(9, 0)] = &CEngine::RecognizeLoneRook;
}

int CEngine::ProbeRecognizer(int alpha, int beta, int depth, int &score) {
    if (!InRecognizerTable(*this, sideToMove) || !InRecognizerTable(*this, otherSide)) return 0;
    const Recognizer recognizer = RecognizerFor();
    return recognizer ? (this->*recognizer)(alpha, beta, depth, score) : 0;
}

int CEngine::RecognizeNoAttackers(int, int, int, int &score) {
    ++noAttackerRecognitions;
    int redPawns = CountPieces(*this, SIDE_RED, PAWN);
    int blackPawns = CountPieces(*this, SIDE_BLACK, PAWN);
    // With no pawns on either side, the score is 0.
    if (redPawns + blackPawns == 0) {
        score = 0;
        return 1;
    }
    // Only the case of one red pawn against at least two black advisors and elephants is settled;
    // every other pawn case returns 0.
    if (redPawns == 1 && blackPawns == 0 &&
        CountPieces(*this, SIDE_BLACK, ADVISOR) + CountPieces(*this, SIDE_BLACK, ELEPHANT) >= 2) {
        score = 0;
        return 1;
    }
    return 0;
}

int CEngine::RecognizeLoneRook(int, int, int, int &score) {
    ++loneRookRecognitions;
    // Below ply 4 the search decides.
    if (ply < 4) return 0;
    // The rook side is red whenever red has a rook, and black otherwise.
    const int rookSide = CountPieces(*this, SIDE_RED, ROOK) > 0 ? SIDE_RED : SIDE_BLACK;
    const int defender = OtherSide(rookSide);
    const bool red = rookSide == SIDE_RED;
    // d counts the defender's advisors and elephants, 0..4.
    const int d = CountPieces(*this, defender, ADVISOR) + CountPieces(*this, defender, ELEPHANT);
    const int pawns = CountPieces(*this, defender, PAWN);
    int value;
    if (pawns > 1) return 0;
    if (pawns == 1) {
        if (d == 4) {
            score = 0;
            return 1;
        }
        // Fewer defenders score higher, and subtracting the ply prefers shorter paths. For
        // example, d = 2 at ply 10 gives 200 * 42 - 10 = 8390.
        value = 200 * (44 - d) - static_cast<int>(ply);
    } else {
        if (d == 4) return 0;
        // The rook is in slot 0, or else in slot 1.
        const int rook = pieceLists[SideIndex(rookSide)][0] < BOARD_SIZE ? pieceLists[SideIndex(rookSide)][0]
                                                                         : pieceLists[SideIndex(rookSide)][1];
        if (rook >= BOARD_SIZE || IsSquareAttacked(rook, defender)) return 0;
        const int king = KingSquare(rookSide);
        // k is 2 when the square in front of the rook side's king inside its palace is free, 1
        // when only that square is occupied, and 0 when the next square is occupied as well.
        int k = 2;
        if (king < BOARD_SIZE) {
            int front = red ? king - 9 : king + 9;
            int second = red ? king - 18 : king + 18;
            bool frontInPalace = red ? front >= 64 : front < 27;
            bool secondInPalace = red ? second > 63 : second < 27;
            if (frontInPalace && board[front] != EMPTY) {
                k = 1;
                if (secondInPalace && board[second] != EMPTY) k = 0;
            }
        }
        // For example, k = 2, d = 3 and ply 8 give 2 * (2 + 4200) - 8 = 8396.
        value = 2 * (k + 100 * (45 - d)) - static_cast<int>(ply);
        // 200 more when the rook stands in the defender's half: below square 45 for a red rook, 45
        // or above for a black one.
        if (red ? rook < 45 : rook >= 45) value += 200;
        const int elephants = CountPieces(*this, defender, ELEPHANT);
        const int advisors = CountPieces(*this, defender, ADVISOR);
        const auto &defenderList = pieceLists[SideIndex(defender)];
        if (elephants == 1) {
            // The elephant is in slot 11, or else in slot 12. Sharing a row or column with the
            // rook adds 80.
            int elephant = defenderList[11] < BOARD_SIZE ? defenderList[11] : defenderList[12];
            if (elephant < BOARD_SIZE &&
                (SquareRow(elephant) == SquareRow(rook) || SquareColumn(elephant) == SquareColumn(rook)))
                value += 80;
        } else if (elephants == 0 && advisors == 2) {
            int defenderKing = defenderList[KING_SLOT];
            int column = SquareColumn(rook);
            // This is the defender's second row: squares 9-17 against a red rook, 72-80 against a
            // black one.
            bool secondRow = red ? rook >= 9 && rook <= 17 : rook >= 72 && rook <= 80;
            if ((column == 3 || column == 5) && defenderKing < BOARD_SIZE && column == SquareColumn(defenderKing))
                value += 80;
            else if (secondRow)
                value += 80;
        }
    }
    // The value is from the rook side's view, and it is negated when the defender is to move.
    score = sideToMove == rookSide ? value : -value;
    return 1;
}
