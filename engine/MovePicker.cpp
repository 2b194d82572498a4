/*
 * Hands the node search one move per call from the current ply's slice of the move list, with the
 * stage and read position held in variables the caller owns. The staged picker offers the hash
 * move, then captures sorted by the score in the upper bits, the two killers, up to three moves by
 * history score, then the rest. The evasion picker generates check evasions once and selects them
 * best first. Entries already handed out are removed or zeroed, so later stages skip them.
 */
#include "engine/Engine.h"

#include <algorithm>
#include <functional>

// The staged move pickers of the node search: one move per call, generated lazily.

namespace {

enum PickerStage : int {
    STAGE_START = 0,
    STAGE_CAPTURES,
    STAGE_KILLER1,
    STAGE_KILLER2,
    STAGE_QUIET,
    STAGE_HISTORY1,
    STAGE_HISTORY2,
    STAGE_HISTORY3,
    STAGE_REST_FIRST,
    STAGE_REST,
    STAGE_DONE,
};
// The stage values are shared with CEngine's PICK_REST and PICK_DONE, so inserting or reordering
// stages before them fails here at compile time.
static_assert(STAGE_REST == CEngine::PICK_REST && STAGE_DONE == CEngine::PICK_DONE);

enum EvasionStage : int {
    EVASION_START = 0,
    EVASION_SELECT,
};

// Entries hold the ordering score in the upper 16 bits and the move below, so comparing whole
// entries compares scores; a capture scoring at least 9000 is returned before the killers.
constexpr MoveListEntry GOOD_CAPTURE_THRESHOLD = 9000u << 16;

MoveCode MoveOf(MoveListEntry entry) {
    return entry & MOVE_MASK;
}

// Removes the entry with `move` from [start, end) by moving the last entry into its place; true when found.
bool RemoveMove(CEngine &e, int start, MoveCode move) {
    // Both the ply's list end and the next list's start drop by one, so a later list still begins
    // right after this one; list order is not kept.
    int &end = e.listBounds[e.Ply() + 1];
    for (int i = start; i < end; ++i) {
        if (MoveOf(e.moveList[i]) == move) {
            e.moveList[i] = e.moveList[end - 1];
            --end;
            e.listBounds[e.Ply() + 2] = end;
            return true;
        }
    }
    return false;
}

bool IsPseudoLegal(const CEngine &e, MoveCode move) {
    return e.IsPseudoLegalMove(MoveFrom(move), MoveTo(move), e.sideToMove);
}

} // namespace

// Resumes at `stage` and `index`, starting from STAGE_START, and loops past stages that yield
// nothing until one returns a move; gives NO_MOVE once done or when no list slot is left for this
// ply.
MoveCode CEngine::NextStagedMove(int &stage, int &index) {
    if (ply + 2 >= LIST_BOUND_COUNT) return NO_MOVE;
    const int start = listBounds[ply];
    const MoveCode hash = hashMove[ply];
    for (;;) {
        int &end = listBounds[ply + 1];
        switch (stage) {
        case STAGE_START:
            // Empties this ply's list; the hash move is offered before any generation and is only
            // tested for pseudo-legality.
            end = start;
            stage = STAGE_CAPTURES;
            index = -1;
            if (IsPseudoLegal(*this, hash)) return hash;
            break;
        case STAGE_CAPTURES:
            if (index < 0) {
                index = start;
                GenerateCaptures();
                // The hash move was already returned, so its capture entry is dropped before
                // sorting, which puts the highest scores first.
                RemoveMove(*this, start, hash);
                std::sort(moveList.begin() + start, moveList.begin() + end, std::greater<MoveListEntry>());
            }
            // Example: captures scored 9500, 9100 and 8000 return the first two here; the 8000 one
            // stays at `index` for the later stages.
            if (index < end && moveList[index] >= GOOD_CAPTURE_THRESHOLD) return MoveOf(moveList[index++]);
            stage = STAGE_KILLER1;
            break;
        case STAGE_KILLER1:
            stage = STAGE_KILLER2;
            if (killers.First(ply) != hash && IsPseudoLegal(*this, killers.First(ply))) return killers.First(ply);
            break;
        case STAGE_KILLER2:
            stage = STAGE_QUIET;
            if (killers.Second(ply) != hash && IsPseudoLegal(*this, killers.Second(ply))) return killers.Second(ply);
            break;
        case STAGE_QUIET:
            // Quiet moves are appended after the remaining captures, so [index, end) now holds
            // both; the picker ends only when both are empty.
            if (GenerateQuietMoves() == 0 && index >= end) {
                stage = STAGE_DONE;
                return NO_MOVE;
            }
            stage = STAGE_HISTORY1;
            break;
        case STAGE_HISTORY1:
        case STAGE_HISTORY2:
        case STAGE_HISTORY3: {
            const auto &scores = historyTable.Of(sideToMove);
            int best = -1;
            uint32_t bestScore = 0;
            // The first pass takes the moves already tried out of the list (the killers of this ply do not
            // change while its moves are searched).
            const bool first = stage == STAGE_HISTORY1;
            const MoveCode k1 = killers.First(ply);
            const MoveCode k2 = killers.Second(ply);
            for (int i = index; i < end; ++i) {
                const MoveListEntry entry = moveList[i];
                // Zero marks an entry already returned or discarded.
                if (entry == 0) continue;
                const MoveCode move = MoveOf(entry);
                if (first && (move == hash || move == k1 || move == k2)) {
                    moveList[i] = 0;
                    continue;
                }
                // A move with history score zero is never chosen here; when none scores above zero
                // the history stages end at once.
                uint32_t score = move < HISTORY_TABLE_SIZE ? scores[move] : 0;
                if (score > bestScore) {
                    bestScore = score;
                    best = i;
                }
            }
            if (best < 0) {
                stage = STAGE_REST_FIRST;
                break;
            }
            // At most three moves come from the history stages; each returned entry is zeroed
            // rather than removed.
            stage = stage == STAGE_HISTORY3 ? STAGE_REST_FIRST : stage + 1;
            MoveCode move = MoveOf(moveList[best]);
            moveList[best] = 0;
            return move;
        }
        case STAGE_REST_FIRST: {
            stage = STAGE_REST;
            // Selection step: the largest remaining entry is swapped to `index`; if it is zero,
            // every remaining entry is zero and the stage moves on without returning.
            int best = index;
            for (int i = index; i < end; ++i)
                if (moveList[i] > moveList[best]) best = i;
            if (index < end) {
                std::swap(moveList[index], moveList[best]);
                if (moveList[index] != 0) return MoveOf(moveList[index++]);
            }
            break;
        }
        case STAGE_REST:
            return NextRestMove(stage, index);
        default:
            return NO_MOVE;
        }
    }
}

// Reports, without changing state, the move the staged picker is expected to give next in a few
// stages; other stages give NO_MOVE. Nothing is tested for legality here.
MoveCode CEngine::PeekNextMove(int stage, int index) const {
    switch (stage) {
    case STAGE_CAPTURES:
        if (index < 0) return NO_MOVE; // not generated yet
        if (index < listBounds[ply + 1] && moveList[index] >= GOOD_CAPTURE_THRESHOLD) return MoveOf(moveList[index]);
        return killers.First(ply);
    case STAGE_KILLER2:
        return killers.Second(ply);
    case STAGE_REST: {
        const int end = listBounds[ply + 1];
        while (index < end && moveList[index] == 0)
            ++index;
        return index < end ? MoveOf(moveList[index]) : NO_MOVE;
    }
    default:
        return NO_MOVE;
    }
}

// Generates the evasions on the first call; the hash move comes first only when it is among them,
// then the rest come best first, one per call.
MoveCode CEngine::NextEvasion(int &stage, int &index) {
    ++evasionCalls;
    if (ply + 2 >= LIST_BOUND_COUNT) return NO_MOVE;
    const int start = listBounds[ply];
    if (stage == EVASION_START) {
        stage = EVASION_SELECT;
        index = start;
        if (GenerateEvasions() == 0) return NO_MOVE;
        if (RemoveMove(*this, start, hashMove[ply])) return hashMove[ply];
    }
    int end = listBounds[ply + 1];
    if (index >= end) return NO_MOVE;
    int best = index;
    for (int i = index + 1; i < end; ++i)
        if (moveList[i] > moveList[best]) best = i;
    std::swap(moveList[index], moveList[best]);
    return MoveOf(moveList[index++]);
}

// Returns in `move` the largest nonzero entry of [start, end) and zeroes it; false when all are
// zero.
bool CEngine::TakeBestMove(int start, int end, MoveCode &move) {
    int best = -1;
    for (int i = start; i < end; ++i)
        if (moveList[i] != 0 && (best < 0 || moveList[i] > moveList[best])) best = i;
    if (best < 0) return false;
    move = moveList[best] & MOVE_MASK;
    moveList[best] = 0;
    return true;
}
