/*
 * Builds, on first use, one move table per piece kind, each holding every move from every square
 * together with finished move-list words. BuildTables gives each kind a fixed block of stride
 * records per square and asks a step generator (Ray, KnightSteps, PawnSteps, ElephantSteps,
 * AdvisorSteps or KingSteps) for the targets. AddRays or AddSteps then lays the targets into the
 * block and links them with next and nextRay. MakeRecord fills each record's quiet and capture
 * words for the sides that may stand on the from-square. Each chain is then copied into the
 * compact cells and count arrays, and GetMoveTables keeps the result for the program's lifetime.
 */
#include "engine/MoveTables.h"

#include "engine/EvalTables.h"
#include "engine/Position.h"

#include <cassert>
#include <span>

namespace {

// Puts the score in the bits above the 16-bit move code, so ordering entries by value orders them
// by score first; MakeRecord asserts that each capture score fits in 16 bits so the two parts do
// not overlap.
constexpr MoveListEntry MakeEntry(int score, int from, int to) {
    return static_cast<MoveListEntry>(score) << 16 | MakeMoveCode(from, to);
}

// Linear search of a short point list, used both to classify a from-square and to test whether a
// target is allowed.
bool IsPoint(std::span<const int> points, int square) {
    for (int p : points)
        if (p == square) return true;
    return false;
}

// Which sides may stand on a square with a piece of this table (bit 0 black, bit 1 red).
int SidesOnSquare(MoveTableKind kind, int square) {
    // Elephant and advisor points are split by side, so their records carry words for one side
    // only and the other side's words stay 0.
    switch (kind) {
    case TABLE_RED_PAWN:
        return 2;
    case TABLE_BLACK_PAWN:
        return 1;
    case TABLE_ELEPHANT:
        return IsPoint(RED_ELEPHANT_POINTS, square) ? 2 : IsPoint(BLACK_ELEPHANT_POINTS, square) ? 1 : 0;
    case TABLE_ADVISOR:
        return IsPoint(RED_ADVISOR_POINTS, square) ? 2 : IsPoint(BLACK_ADVISOR_POINTS, square) ? 1 : 0;
    case TABLE_KING:
        return 3;
    default:
        return 3;
    }
}

int PieceTypeOfTable(MoveTableKind kind) {
    switch (kind) {
    case TABLE_ROOK:
        return ROOK;
    case TABLE_CANNON:
        return CANNON;
    case TABLE_KNIGHT:
        return KNIGHT;
    case TABLE_RED_PAWN:
    case TABLE_BLACK_PAWN:
        return PAWN;
    case TABLE_ELEPHANT:
        return ELEPHANT;
    case TABLE_ADVISOR:
        return ADVISOR;
    default:
        return KING;
    }
}

// The quiet score (without the base) of a move for a side index, from the tables as red sees them.
int QuietValue(MoveTableKind kind, int sideIndex, int from, int to) {
    bool red = sideIndex == 1;
    // Black reads the red-view tables mirrored, so a black move to square 80 reads entry 9.
    int view = red ? to : BOARD_SIZE - 1 - to;
    int rowFrom = SquareRow(from);
    int rowTo = SquareRow(to);
    // Red advances toward row 0; a move that stays on its row is neither forward nor backward.
    bool forward = red ? rowTo < rowFrom : rowTo > rowFrom;
    bool backward = red ? rowTo > rowFrom : rowTo < rowFrom;
    switch (kind) {
    case TABLE_ROOK:
        // Worked: a red rook moving from 50 (row 5) to 41 (row 4) is forward,
        // ROOK_QUIET_SCORES[41] is 124, and the result is 134.
        return backward ? ROOK_BACKWARD_SCORE : ROOK_QUIET_SCORES[view] + (forward ? 10 : 0);
    case TABLE_CANNON:
        return backward ? CANNON_BACKWARD_SCORE : CANNON_QUIET_SCORES[view];
    case TABLE_KNIGHT:
        return backward ? KNIGHT_BACKWARD_SCORE : KNIGHT_QUIET_SCORES[view];
    case TABLE_RED_PAWN:
    case TABLE_BLACK_PAWN:
        return PAWN_QUIET_SCORES[view];
    case TABLE_ELEPHANT:
        return ELEPHANT_QUIET_SCORES[view];
    case TABLE_ADVISOR:
        return ADVISOR_QUIET_SCORES[view];
    default:
        return KING_QUIET_SCORES[view];
    }
}

struct Step {
    int to;
    int leg;
};

// The targets of one ray of a rook or cannon, nearest first.
std::vector<int> Ray(int from, int direction) {
    std::vector<int> cells;
    int row = SquareRow(from);
    // Vertical rays end only at the board's bounds; horizontal ones also end where the index wraps
    // into another row, so from 8 going +1 reaches 9 on row 1 and stops.
    for (int to = from + direction;; to += direction) {
        if (to < 0 || to >= BOARD_SIZE) break;
        if ((direction == 1 || direction == -1) && SquareRow(to) != row) break;
        cells.push_back(to);
    }
    return cells;
}

std::vector<Step> KnightSteps(int from) {
    int column = SquareColumn(from);
    struct Offset {
        int delta;
        int leg;
        bool fits;
    };
    // Each delta jumps two rows and one column or one row and two columns, and leg is the adjacent
    // cell in the long direction. fits rejects a column wrap, and the bounds test below rejects
    // rows off the board; for example -7 (up one row, right two) needs column <= 6 and has leg
    // from+1.
    const Offset offsets[] = {
        {-17, -9, column <= 7}, {-19, -9, column >= 1}, {-7, 1, column <= 6}, {-11, -1, column >= 2},
        {7, -1, column >= 2},   {11, 1, column <= 6},   {17, 9, column >= 1}, {19, 9, column <= 7},
    };
    std::vector<Step> steps;
    for (const Offset &o : offsets) {
        int to = from + o.delta;
        if (o.fits && to >= 0 && to < BOARD_SIZE) steps.push_back({to, from + o.leg});
    }
    return steps;
}

std::vector<Step> PawnSteps(int from, bool red) {
    std::vector<Step> steps;
    // Red steps toward lower squares. Once past the middle (rows 0-4 for red, 5-9 for black), a
    // pawn may also step sideways, so a red pawn on row 0 has only sideways steps.
    int forward = from + (red ? -9 : 9);
    if (forward >= 0 && forward < BOARD_SIZE) steps.push_back({forward, -1});
    bool crossed = red ? from < 45 : from >= 45;
    if (crossed) {
        if (SquareColumn(from) < 8) steps.push_back({from + 1, -1});
        if (SquareColumn(from) > 0) steps.push_back({from - 1, -1});
    }
    return steps;
}

std::vector<Step> ElephantSteps(int from) {
    std::vector<Step> steps;
    std::span<const int> points;
    if (IsPoint(RED_ELEPHANT_POINTS, from))
        points = RED_ELEPHANT_POINTS;
    else if (IsPoint(BLACK_ELEPHANT_POINTS, from))
        points = BLACK_ELEPHANT_POINTS;
    else
        return steps;
    // A target counts only if it is on the same side's point list, which also keeps the elephant
    // on its own half; the eye is the midpoint cell.
    const int deltas[4][2] = {{-20, -10}, {-16, -8}, {16, 8}, {20, 10}};
    for (const auto &d : deltas)
        if (IsPoint(points, from + d[0])) steps.push_back({from + d[0], from + d[1]});
    return steps;
}

std::vector<Step> AdvisorSteps(int from) {
    std::vector<Step> steps;
    std::span<const int> points;
    if (IsPoint(RED_ADVISOR_POINTS, from))
        points = RED_ADVISOR_POINTS;
    else if (IsPoint(BLACK_ADVISOR_POINTS, from))
        points = BLACK_ADVISOR_POINTS;
    else
        return steps;
    for (int d : {-10, -8, 8, 10})
        if (IsPoint(points, from + d)) steps.push_back({from + d, -1});
    return steps;
}

std::vector<Step> KingSteps(int from) {
    std::vector<Step> steps;
    std::span<const int> palace;
    // The first and second nine PALACE_SQUARES are the two palaces, and the king moves only within
    // the one that holds from.
    if (IsPoint(std::span<const int>(PALACE_SQUARES).subspan(0, 9), from))
        palace = std::span<const int>(PALACE_SQUARES).subspan(0, 9);
    else if (IsPoint(std::span<const int>(PALACE_SQUARES).subspan(9, 9), from))
        palace = std::span<const int>(PALACE_SQUARES).subspan(9, 9);
    else
        return steps;
    for (int d : {-9, -1, 1, 9}) {
        int to = from + d;
        // Steps of one column that wrap into another row are dropped before the palace test.
        if ((d == 1 || d == -1) && SquareRow(to) != SquareRow(from)) continue;
        if (IsPoint(palace, to)) steps.push_back({to, -1});
    }
    return steps;
}

MoveTableEntry MakeRecord(MoveTableKind kind, int from, const Step &step) {
    MoveTableEntry e;
    int to = step.to;
    e.leg = static_cast<int8_t>(step.leg);
    e.target = static_cast<uint8_t>(to);
    e.move = static_cast<uint16_t>(MakeMoveCode(from, to));
    int type = PieceTypeOfTable(kind);
    int sides = SidesOnSquare(kind, from);
    // Words are made only for the sides that can stand on from; the others keep their 0 defaults.
    for (int sideIndex = 0; sideIndex < 2; ++sideIndex) {
        if (!(sides & (1 << sideIndex))) continue;
        int enemy = 1 - sideIndex;
        MoveListEntry quiet = MakeEntry(QUIET_SCORE_BASE + QuietValue(kind, sideIndex, from, to), from, to);
        std::array<MoveListEntry, 7> captures{};
        for (int victim = 0; victim < 7; ++victim) {
            // A capture scores the enemy's square value for the victim on to, plus
            // CAPTURE_SCORE_BASE, minus the mover's own square value on from unless the mover is a
            // king.
            int score = PIECE_SQUARE_TABLES[enemy][victim][to] + CAPTURE_SCORE_BASE;
            if (kind != TABLE_KING) score -= PIECE_SQUARE_TABLES[sideIndex][type][from];
            assert(score > 0 && score < 0x10000);
            captures[victim] = MakeEntry(score, from, to);
        }
        if (sideIndex == 1) {
            e.redQuiet = quiet;
            e.redCapture = captures;
        } else {
            e.blackQuiet = quiet;
            e.blackCapture = captures;
        }
    }
    return e;
}

// Lays the rays of one from-square into its records and links them.
void AddRays(MoveTable &table, int stride, MoveTableKind kind, int from) {
    // Rays go in the order +9, -1, +1, -9, all into one block at from*stride. Every square has 9
    // vertical and 8 horizontal targets, so each block holds exactly 17 records. From square 0,
    // records 0-8 are targets 9 to 81 with nextRay 9, and records 9-16 are targets 1 to 8 with
    // nextRay -1.
    int base = from * stride;
    int count = 0;
    std::vector<int> rayStarts;
    for (int direction : {9, -1, 1, -9}) {
        std::vector<int> cells = Ray(from, direction);
        if (cells.empty()) continue;
        rayStarts.push_back(base + count);
        for (int to : cells)
            table.entries[base + count++] = MakeRecord(kind, from, {to, -1});
    }
    // next runs through every record of the block across ray boundaries, so a walk along next sees
    // all targets, while nextRay jumps to the start of the following ray.
    for (int i = 0; i < count; ++i)
        table.entries[base + i].next = static_cast<int16_t>(i + 1 < count ? base + i + 1 : -1);
    for (std::size_t r = 0; r < rayStarts.size(); ++r) {
        int end = r + 1 < rayStarts.size() ? rayStarts[r + 1] : base + count;
        int16_t nextRay = static_cast<int16_t>(r + 1 < rayStarts.size() ? rayStarts[r + 1] : -1);
        for (int i = rayStarts[r]; i < end; ++i)
            table.entries[i].nextRay = nextRay;
    }
    table.first[from] = static_cast<int16_t>(count > 0 ? base : -1);
}

void AddSteps(MoveTable &table, int stride, MoveTableKind kind, int from, const std::vector<Step> &steps) {
    int base = from * stride;
    int count = static_cast<int>(steps.size());
    // More steps than the stride would spill into the next square's block.
    assert(count <= stride);
    for (int i = 0; i < count; ++i) {
        table.entries[base + i] = MakeRecord(kind, from, steps[i]);
        table.entries[base + i].next = static_cast<int16_t>(i + 1 < count ? base + i + 1 : -1);
    }
    table.first[from] = static_cast<int16_t>(count > 0 ? base : -1);
}

MoveTableSet BuildTables() {
    MoveTableSet tables;
    for (int kind = 0; kind < TABLE_COUNT; ++kind) {
        MoveTable &table = tables[kind];
        int stride = MOVE_TABLE_STRIDES[kind];
        // Each square owns a fixed block of stride records, and unused records keep the default -1
        // links.
        table.entries.assign(static_cast<std::size_t>(stride) * BOARD_SIZE, MoveTableEntry{});
        table.first.fill(-1);
        auto k = static_cast<MoveTableKind>(kind);
        for (int from = 0; from < BOARD_SIZE; ++from) {
            switch (k) {
            case TABLE_ROOK:
            case TABLE_CANNON:
                AddRays(table, stride, k, from);
                break;
            case TABLE_KNIGHT:
                AddSteps(table, stride, k, from, KnightSteps(from));
                break;
            case TABLE_RED_PAWN:
                AddSteps(table, stride, k, from, PawnSteps(from, true));
                break;
            case TABLE_BLACK_PAWN:
                AddSteps(table, stride, k, from, PawnSteps(from, false));
                break;
            case TABLE_ELEPHANT:
                AddSteps(table, stride, k, from, ElephantSteps(from));
                break;
            case TABLE_ADVISOR:
                AddSteps(table, stride, k, from, AdvisorSteps(from));
                break;
            default:
                AddSteps(table, stride, k, from, KingSteps(from));
                break;
            }
        }
        // The compact walk: each chain occupies its square's block in order.
        table.stride = stride;
        // cells mirrors entries index for index. The assert holds because each chain fills its
        // block from its start with no gaps, and count records how many cells of the block are
        // live.
        table.cells.assign(table.entries.size(), MoveCell{});
        for (int from = 0; from < BOARD_SIZE; ++from) {
            int n = 0;
            for (int i = table.first[from]; i >= 0; i = table.entries[i].next) {
                assert(i == from * stride + n);
                const MoveTableEntry &entry = table.entries[i];
                table.cells[i] = {entry.target, entry.leg, {}};
                ++n;
            }
            table.count[from] = static_cast<uint8_t>(n);
        }
    }
    return tables;
}

} // namespace

const MoveTableSet &GetMoveTables() {
    // A function-local static, so C++ runs BuildTables once, even when the first calls are
    // concurrent, and every later call returns the same object.
    static const MoveTableSet tables = BuildTables();
    return tables;
}
