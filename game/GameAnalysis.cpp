// The game analysis: the engine searches every position of the game as if it were to move there, compares its
// choice and score with the move that was played, appends a commentary to the analysis text file and, when the
// options ask for it, writes remarks and comments into the ply records.
#include "engine/Engine.h"
#include "engine/SearchReport.h"
#include "game/Game.h"
#include "game/AnalysisChoices.h"
#include "engine/Notation.h"
#include "platform/SystemCalls.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <locale>
#include <sstream>

namespace {

// A loss above this many points marks the judged move with "?".
constexpr int LOSS_THRESHOLD = 300;
// A change of the mover's score above this many points is a good or a bad move.
constexpr int CHANGE_THRESHOLD = 200;

constexpr RemarkCode REMARK_GOOD = 1;
constexpr RemarkCode REMARK_BAD = 2;

std::string Printf(const char *format, auto... values) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, values...);
    return buffer;
}

} // namespace

std::string FormatAnalysisDate(std::time_t when) {
    const std::tm local = kes::LocalTime(when);
    // The names of days and months are the C locale's, whatever the user's locale is.
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::put_time(&local, "%A, %d %B %Y, %H:%M");
    return out.str();
}

void CGame::StartAnalysis(const std::string &gameName) {
    StartAnalysis(gameName, std::time(nullptr));
}

void CGame::StartAnalysis(const std::string &gameName, std::time_t now) {
    for (PlyRecord &record : plyRecords)
        record.analysisMark = 0;
    analysisDone = 0;
    lastBestLine.clear();
    lastAnalysisScore = NO_SCORE;
    analysisWriteFailed = false;
    const std::string title = "ANALYSIS on " + FormatAnalysisDate(now);
    AppendAnalysisText("\n\n<<<<<<<< " + title + " >>>>>>>>\nGame Name: " + gameName + "\n\n");
    if (options.analysisComments) header.comment = title;
}

MoveCode CGame::NextPlayedMove() const {
    if (currentEntry < 0 || currentEntry >= lastEntry || currentEntry >= HISTORY_SIZE) return NO_MOVE;
    const MoveCode move = history[currentEntry].move;
    // A result marker ends the game: no played move follows it.
    return IsResultMarker(move) ? NO_MOVE : move;
}

int CGame::BeginAnalysisStep() {
    if (analysisDone) return 0;
    if (NextPlayedMove() == NO_MOVE) analysisDone = 1;
    return 1;
}

AnalysisSearch CGame::TakeAnalysisSearch(int thinkResult) {
    AnalysisSearch search;
    search.result = thinkResult;
    search.chosenMove = engine->chosenMove;
    // A book or a forced answer made no search, so it has no score of its own.
    search.score = thinkResult == THINK_SEARCHED ? engine->LastScore(sideToMove) : NO_SCORE;
    const MoveCode played = NextPlayedMove();
    if (thinkResult == THINK_SEARCHED && played != NO_MOVE && search.chosenMove != played) {
        std::array<MoveCode, MAX_PLY + 2> moves{};
        engine->GetPrincipalVariationText(moves.data(), search.bestLine, [this](PieceCode piece, MoveCode move) {
            return FormatMove(options.engine.notation, piece, move, 0);
        });
        // Without a transposition table the line is the engine's move alone.
        const int from = MoveFrom(search.chosenMove);
        if (search.bestLine.empty() && from < BOARD_SIZE && MoveTo(search.chosenMove) < BOARD_SIZE &&
            board[from] != EMPTY)
            search.bestLine =
                FormatMove(options.engine.notation, board[MoveFrom(search.chosenMove)], search.chosenMove, 0) + " ";
    }
    return search;
}

void CGame::FinishAnalysisStep(const AnalysisSearch &search) {
    const bool remarks = options.analysisComments != 0;
    const int n = currentEntry;
    int score = search.score;

    // The move that led here, against the line the engine preferred there.
    if (!lastBestLine.empty() && lastAnalysisScore != NO_SCORE && score != NO_SCORE && -score < lastAnalysisScore &&
        n > 0) {
        const std::string text = "Kesto: " + FormatScore(-score) + " [" + lastBestLine + " " +
                                 FormatScore(lastAnalysisScore) + "]";
        AppendAnalysisText("/*" + text + "*/\n");
        if (remarks) {
            plyRecords[n - 1].comment = text;
            if (lastAnalysisScore + score > LOSS_THRESHOLD) plyRecords[n - 1].remark = REMARK_BAD;
        }
    }
    lastBestLine.clear();

    if (n > 0 && plyRecords[n - 1].score == NO_SCORE && score != NO_SCORE) plyRecords[n - 1].score = -score;

    const MoveCode played = NextPlayedMove();
    if (played != NO_MOVE) {
        const std::string moveText = FormatMove(options.engine.notation, board[MoveFrom(played)], played, 0) + " ";
        // Red's move begins a line; a game set up with black to move begins with black's.
        if (sideToMove == SIDE_RED || n == 0) {
            const int blackFirst = ((n % 2 == 0) != (sideToMove == SIDE_RED)) ? 1 : 0;
            AppendAnalysisText(Printf("\n%d) %s", (n + blackFirst) / 2 + 1, moveText.c_str()));
        } else {
            AppendAnalysisText(moveText);
        }
        const bool agreed = search.chosenMove == played;
        if (agreed && search.result == THINK_BOOK) {
            AppendAnalysisText("(Opening) ");
        } else if (agreed && search.result == THINK_FORCED) {
            score = NO_SCORE;
        } else if (agreed) {
            if (n > 0 && lastAnalysisResult == THINK_BOOK && remarks) plyRecords[n - 1].comment = "Out of opening book";
            const int old = n >= 2 ? plyRecords[n - 2].score : NO_SCORE;
            if (old != NO_SCORE && score != NO_SCORE && std::abs(score - old) > CHANGE_THRESHOLD) {
                const std::string s = Printf("%d [old %d]", score, old);
                const bool good = score > old;
                AppendAnalysisText(std::string(good ? "/*Kesto: Good move " : "/*Kesto: Bad move ") + s + "*/ ");
                if (remarks) {
                    plyRecords[n].comment = s;
                    plyRecords[n].remark = good ? REMARK_GOOD : REMARK_BAD;
                }
            }
            plyRecords[n].analysisMark = 2;
        } else if (search.result != THINK_BOOK && search.result != THINK_FORCED) {
            lastBestLine = search.bestLine;
            plyRecords[n].analysisMark = 1;
        }
    }
    lastAnalysisScore = score;
    lastAnalysisResult = search.result;
}

int CGame::AnalyseMove() {
    if (!BeginAnalysisStep()) return 0;
    const int result = RunEngineSearch(SEARCH_ANALYSIS, NO_MOVE);
    FinishAnalysisStep(TakeAnalysisSearch(result));
    return 1;
}

void CGame::StoreAnalysisScore() {
    // Every ply gets its score from the search of the position after it (FinishAnalysisStep), from the
    // mover's view; the engine's last score belongs to the other side once the game has stepped forward.
}

bool CGame::AppendAnalysisText(const std::string &text) {
    if (!options.analysisText) return true;
    std::ofstream out(kes::PathFromUtf8(analysisFileName), std::ios::out | std::ios::app);
    if (out) out << text;
    out.close();
    if (out) return true;
    // The run goes on (the game still gets its remarks); the user is told once.
    if (!analysisWriteFailed) {
        analysisWriteFailed = true;
        Ui().SetStatusText("Could not write the analysis text file " + analysisFileName);
    }
    return false;
}

AnalysisTimeChoice TimeToChoice(int halfSeconds) {
    AnalysisTimeChoice choice;
    for (int i = 0; i < ANALYSIS_TIME_EXACTLY; ++i)
        if (ANALYSIS_TIMES[static_cast<size_t>(i)] == halfSeconds) {
            choice.index = i;
            break;
        }
    const unsigned seconds = std::max(halfSeconds / 2, 1);
    if (seconds / 3600 > 0 && seconds % 3600 == 0) {
        choice.unit = UNIT_HOUR;
        choice.value = seconds / 3600;
    } else if (seconds < 3600 && seconds % 60 == 0) {
        choice.unit = UNIT_MINUTE;
        choice.value = seconds / 60;
    } else {
        choice.unit = UNIT_SECOND;
        choice.value = seconds;
    }
    return choice;
}

int ChoiceToTime(int index, int unit, unsigned value) {
    if (index >= 0 && index < ANALYSIS_TIME_EXACTLY) return ANALYSIS_TIMES[static_cast<size_t>(index)];
    static constexpr unsigned UNIT_SECONDS[] = {1, 60, 3600};
    const unsigned seconds = std::min(value, 22016u * 3600u);
    const uint64_t time = uint64_t(seconds) * UNIT_SECONDS[unit >= 0 && unit <= 2 ? unit : 0] * 2;
    return static_cast<int>(std::clamp<uint64_t>(time, 1, uint64_t(22016) * 3600 * 2));
}

int DepthToChoice(int depth) {
    for (int i = 0; i < ANALYSIS_DEPTH_EXACTLY; ++i)
        if (ANALYSIS_DEPTHS[static_cast<size_t>(i)] == depth) return i;
    return ANALYSIS_DEPTH_EXACTLY;
}

int ChoiceToDepth(int index, unsigned exact) {
    if (index >= 0 && index < ANALYSIS_DEPTH_EXACTLY) return ANALYSIS_DEPTHS[static_cast<size_t>(index)];
    return static_cast<int>(std::clamp(exact, 2u, 200u));
}
