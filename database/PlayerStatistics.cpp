/*
 * Gathers one player's results over a game list and writes them as a rich text report.
 * CollectStatistics walks the rows and keeps games where the player is red or black (any game for
 * "*" or an empty name) that load and are neither notes nor marked, passing each to AddGame.
 * AddGame tallies results by side, month and opponent, and walks the game's history backwards for
 * piece counts and the opening. Report turns the tallies into sections with optional chart word
 * lines, which ReplaceWordByPicture can swap for pictures.
 */
#include "database/PlayerStatistics.h"

#include "database/GameDatabase.h"
#include "database/NameMatch.h"
#include "database/PreviewPosition.h"
#include "engine/OpeningNames.h"
#include "game/GameFile.h"
#include "platform/TextHelpers.h"

#include <algorithm>
#include <charconv>

namespace {

// A number with a fixed count of decimals, in the C locale whatever the program's locale is.
std::string Fixed(double value, int decimals) {
    char buffer[64];
    // to_chars writes no terminator, so the string is cut at the pointer it returns.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

std::string Int(int64_t value) {
    return std::to_string(value);
}

double Percent(int count, int of) {
    // A zero total divides by 1, so an empty side shows 0.0% instead of dividing by zero.
    return 100.0 * count / (of == 0 ? 1 : of);
}

// The report's text: plain text, bold headings and names (the system's bytes, shown as UTF-8).
class ReportWriter {
public:
    void Text(std::string_view text) { document.AddText(text); }
    // Names are the system's bytes and go through BytesToUtf8; plain text is added as given.
    void Name(std::string_view bytes) { document.AddText(kes::BytesToUtf8(bytes)); }
    void Heading(std::string_view text) {
        kes::RichFormat bold;
        bold.bold = true;
        document.AddText(text, bold);
    }
    kes::RichDocument document;
};

} // namespace

const char *CPlayerStatistics::MonthName(int month) {
    static const char *const names[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return month >= 1 && month <= 12 ? names[month - 1] : "";
}

void CPlayerStatistics::AddGame(const GameListNames &names, const GameListRow &row, const std::string &name,
                                CPreviewPosition &position) {
    const int plies = position.PlyCount();
    if (plies <= 0) return;
    const std::string date = ListDateText(row.date);
    int monthKey = 0;
    if (!date.empty()) {
        // Dates compare as strings, so earliest and latest follow the byte order of the list's
        // date text.
        if (earliestDate.empty() || date < earliestDate) earliestDate = date;
        if (latestDate.empty() || date > latestDate) latestDate = date;
        const int year = NumberAtStart(date);
        const int month = date.size() > 5 ? NumberAtStart(std::string_view(date).substr(5)) : 0;
        // Months key as year * 256 + month: a date whose first number is 2019 and whose number
        // from its sixth character is 3 gives 516867; a zero year or a month outside 1..12 leaves
        // the game out of the timeline.
        if (year != 0 && month >= 1 && month <= 12) monthKey = year * 256 + month;
    }
    const std::string letter = ResultLetter(row.Result());
    // The side by the same match that selects the games.
    const bool red = EqualsIgnoringAsciiCase(names.Player(row.redId), name);
    const std::string opponent(red ? names.Player(row.blackId) : names.Player(row.redId));
    // Outcome is the player's: 1 win, 2 draw, 3 loss; a "W" result is a red win, and any letter
    // other than W or L counts as a draw. Side 1 is red, 0 black, and counts[side][0] is that
    // side's game count.
    int outcome = 2;
    if (letter == "W") outcome = red ? 1 : 3;
    if (letter == "L") outcome = red ? 3 : 1;
    const int side = red ? 1 : 0;
    ++tally.counts[side][0];
    ++tally.counts[side][std::size_t(outcome)];

    // addOutcome raises the wins, draws or losses of a month or opponent record by the outcome
    // code.
    const auto addOutcome = [outcome](auto &record) {
        (outcome == 1 ? record.wins : outcome == 2 ? record.draws : record.losses) += 1;
    };
    // The lists keep the order of first appearance; the maps find a record by its key.
    if (monthKey != 0) {
        // try_emplace stores the next list index only for a new key, so at->second is the record's
        // place either way.
        const auto [at, added] = monthPositions.try_emplace(monthKey, months.size());
        if (added) months.push_back(MonthTally{monthKey, 0, 0, 0});
        addOutcome(months[at->second]);
    }
    const auto [at, added] = opponentPositions.try_emplace(opponent, opponents.size());
    if (added) opponents.push_back(OpponentEntry{opponent, 0, 0, 0, 0});
    OpponentEntry &entry = opponents[at->second];
    ++entry.games;
    addOutcome(entry);

    totalPlies += plies;
    longest = std::max(longest, plies);
    shortest = std::min(shortest, plies);

    // Every position from the start to the end, read from the history from the end back: position i is the
    // one before ply i (its key kept in the history, its pieces those of the next position with the piece
    // that ply captured), the last is the end. The last named position is the game's opening.
    position.ToEnd();
    const int playerSide = red ? SIDE_RED : SIDE_BLACK;
    // counts starts as the player's pieces in the end position; going back, each of the player's
    // pieces captured by ply i is added back, giving the count before that ply.
    std::array<uint32_t, 7> counts{};
    for (int type = 0; type < 7; ++type)
        counts[std::size_t(type)] = position.PieceCount(playerSide, type);
    std::array<int64_t, 7> sums{};
    int opening = -1;
    // Walking backwards, the first opening key met is the latest named position in the game.
    for (int i = plies; i >= 0; --i) {
        if (i < plies) {
            const PieceCode captured = position.history[std::size_t(i)].capturedPiece;
            if (captured != EMPTY && PieceSideOf(captured) == playerSide) ++counts[std::size_t(PieceTypeOf(captured))];
        }
        const PositionKey key = i < plies ? position.history[std::size_t(i)].positionKeyBefore : position.positionKey;
        if (opening < 0)
            if (const int index = GetOpeningIndex(key); index >= 0 && index < OPENING_COUNT) opening = index;
        // sums adds the counts of every one of the plies + 1 positions, so dividing by positions
        // later gives the average pieces per position.
        for (std::size_t type = 0; type < 7; ++type)
            sums[type] += counts[type];
    }
    positions[0] += plies + 1;
    positions[std::size_t(outcome)] += plies + 1;
    for (std::size_t type = 0; type < 7; ++type) {
        pieceSums[0][type] += sums[type];
        pieceSums[std::size_t(outcome)][type] += sums[type];
    }
    if (opening >= 0) {
        // openings rows are side * 4 + outcome: rows 0 to 3 are black's total, wins, draws and
        // losses, rows 4 to 7 red's.
        ++openings[std::size_t(side * 4)][std::size_t(opening)];
        ++openings[std::size_t(side * 4 + outcome)][std::size_t(opening)];
    }
}

kes::RichDocument CPlayerStatistics::Report(const std::string &name, bool insertCharts,
                                            StatisticsChartData *charts) const {
    ReportWriter out;
    out.Heading("STATISTICS");
    out.Text("\n\nPlayer: ");
    out.Name(name);
    out.Text("\n");
    const int games = tally.Games();
    if (games == 0) {
        out.Text("\nCould not find any game.\n");
        return std::move(out.document);
    }
    StatisticsChartData data;
    data.tally = tally;
    if (!earliestDate.empty() || !latestDate.empty())
        out.Text("From: " + kes::BytesToUtf8(earliestDate) + " To: " + kes::BytesToUtf8(latestDate) + "\n");

    out.Text("\n\n");
    out.Heading("GENERAL");
    // counts[1] is red and counts[0] black, as AddGame sets side.
    const auto &r = tally.counts[1];
    const auto &b = tally.counts[0];
    const int wins = r[1] + b[1], draws = r[2] + b[2], losses = r[3] + b[3];
    out.Text("\n\tAll games: " + Int(games) + "; Win: " + Int(wins) + " (" + Fixed(Percent(wins, games), 1) +
             "%); Draw: " + Int(draws) + " (" + Fixed(Percent(draws, games), 1) + "%); Loss: " + Int(losses) + " (" +
             Fixed(Percent(losses, games), 1) + "%)\n");
    const auto sideLine = [&](const char *head, const char *all, const std::array<int, 4> &c) {
        out.Text(std::string(head) + all + Int(c[0]) + "; Win " + Int(c[1]) + " (" + Fixed(Percent(c[1], c[0]), 1) +
                 "%); Draw " + Int(c[2]) + " (" + Fixed(Percent(c[2], c[0]), 1) + "%); Loss " + Int(c[3]) + " (" +
                 Fixed(Percent(c[3], c[0]), 1) + "%)\n");
    };
    sideLine("\tPlay red side (move 1st): ", "All game ", r);
    sideLine("\tPlay blue side (move 2nd): ", "All games ", b);
    // Move counts come from plies: 3 games of 250 plies in all give 83 / 2 + 1 = 42 moves on
    // average, and a shortest game of 41 plies gives 21 moves.
    out.Text("\tAverage moves per game: " + Int((totalPlies / games) / 2 + 1) + "; The shortest game: " +
             Int((shortest + 1) / 2) + " moves; The longest game: " + Int((longest + 1) / 2) + " moves\n");
    if (insertCharts) out.Text("\nchart1\n");

    out.Text("\n\n");
    out.Heading("OPENING");
    out.Text("\n(Note: Number order: Win, Draw, Loss)\n");
    // A copy is ranked so the member stays intact: each round picks the opening with the highest
    // red plus black total (the lowest index on a tie), lists it and zeroes it; a zero best total
    // ends the list.
    auto table = openings;
    for (int rank = 1;; ++rank) {
        int best = 0;
        for (int i = 1; i < OPENING_COUNT; ++i)
            if (table[0][std::size_t(i)] + table[4][std::size_t(i)] >
                table[0][std::size_t(best)] + table[4][std::size_t(best)])
                best = i;
        const auto at = [&](int row) { return table[std::size_t(row)][std::size_t(best)]; };
        const int total = at(0) + at(4);
        if (total == 0) break;
        const char *openingName = GetOpeningNameByIndex(best);
        out.Text("\t" + Int(rank) + ") ");
        out.Name(openingName ? openingName : "");
        out.Text(" - Total: " + Int(total) + "; Both: " + Int(at(5) + at(1)) + ", " + Int(at(6) + at(2)) + ", " +
                 Int(at(7) + at(3)) + "; Red side: " + Int(at(5)) + ", " + Int(at(6)) + ", " + Int(at(7)) +
                 "; Blue side: " + Int(at(1)) + ", " + Int(at(2)) + ", " + Int(at(3)) + ";\n");
        // Chart values are red win, draw, loss, then blue win, draw, loss.
        data.openings.push_back({openingName ? openingName : "", {at(5), at(6), at(7), at(1), at(2), at(3)}});
        table[0][std::size_t(best)] = 0;
        table[4][std::size_t(best)] = 0;
    }
    // No picture of no bars: the line is left out when no opening is listed.
    if (insertCharts && !data.openings.empty()) out.Text("\nchart2\n");

    out.Text("\n\n");
    out.Heading("AVERAGE PIECES");
    out.Text("\n");
    static const char *const rowNames[4] = {"All games", "Win games", "Draw games", "Lost games"};
    static const char *const typeNames[6] = {"Rook", "Cannon", "Horse", "Pawn", "Elephant", "Adviser"};
    // Rows follow the outcome codes (0 all, 1 win, 2 draw, 3 loss); a row with no positions is
    // skipped, and only the first six of the seven piece types are shown.
    for (std::size_t row = 0; row < 4; ++row) {
        if (positions[row] == 0) continue;
        std::string line = std::string("\t") + rowNames[row] + ": ";
        for (std::size_t type = 0; type < 6; ++type) {
            if (type > 0) line += ", ";
            line += std::string(typeNames[type]) + ": " +
                    Fixed(static_cast<double>(pieceSums[row][type]) / positions[row], 2);
        }
        out.Text(line + "\n");
    }

    out.Text("\n\n");
    out.Heading("OPPONENTS");
    out.Text("\n");
    if (!opponents.empty()) {
        const int count = static_cast<int>(opponents.size());
        out.Text("\tTotal opponents: " + Int(count) + " (" + Fixed(static_cast<double>(games) / count, 2) +
                 " games per opponent)\n\n");
        // The first opponent with the most games is kept, since only a strictly larger count
        // replaces it.
        const OpponentEntry *most = &opponents.front();
        for (const OpponentEntry &o : opponents)
            if (o.games > most->games) most = &o;
        out.Text("\tThe most opponent: ");
        out.Name(most->name);
        out.Text(" - " + Int(most->games) + " games (" + Fixed(100.0 * most->games / games, 2) +
                 " % of total games)\n");
        // Ranks of the player's wins and losses: at most ten each, the first met on a tie.
        const auto ranking = [&](int OpponentEntry::*field, const char *verb) {
            ReportWriter lines;
            std::vector<int> left;
            for (const OpponentEntry &o : opponents)
                left.push_back(o.*field);
            // Each round takes the largest value left and zeroes it; a remaining best of 0 or an
            // empty list ends the ranking early. The percentage is of that opponent's games.
            for (int rank = 1; rank <= 10; ++rank) {
                const auto best = std::max_element(left.begin(), left.end());
                if (best == left.end() || *best == 0) break;
                const OpponentEntry &o = opponents[std::size_t(best - left.begin())];
                lines.Text("\t\t" + Int(rank) + ") ");
                lines.Name(o.name);
                lines.Text(std::string(": ") + verb + " " + Int(*best) + " games of " + Int(o.games) + " (" +
                           Fixed(100.0 * *best / o.games, 2) + "%)\n");
                *best = 0;
            }
            return lines.document;
        };
        // The player's wins are the opponents' defeats, hence "lost" for wins and "won" for
        // losses.
        const kes::RichDocument defeated = ranking(&OpponentEntry::wins, "lost");
        const kes::RichDocument victorious = ranking(&OpponentEntry::losses, "won");
        const auto append = [&](const kes::RichDocument &part) {
            for (std::size_t p = 0; p < part.paragraphs.size(); ++p) {
                // Runs of a part's first paragraph join the paragraph out is writing; each later
                // paragraph starts a new one.
                if (p > 0) out.document.NewParagraph();
                for (const kes::RichRun &run : part.paragraphs[p].runs)
                    out.document.AddText(run.text, run.format);
            }
        };
        out.Text("\n\tTop most defeated opponents:\n");
        append(defeated);
        out.Text("\n\tTop most victorious opponents:\n");
        append(victorious);
    }

    out.Text("\n\n");
    out.Heading("TIMELINE");
    out.Text("\n");
    if (earliestDate.empty() && latestDate.empty()) {
        out.Text("No information\n");
    } else {
        data.months = months;
        // Months are kept in order of first appearance, so a copy is sorted by key; the year is
        // key / 256 and the month key % 256.
        std::stable_sort(data.months.begin(), data.months.end(),
                         [](const MonthTally &a, const MonthTally &b) { return a.key < b.key; });
        for (const MonthTally &m : data.months)
            out.Text("\t" + Int(m.key / 256) + " " + MonthName(m.key % 256) + ": Total " +
                     Int(m.wins + m.draws + m.losses) + "; W " + Int(m.wins) + "; D " + Int(m.draws) + "; L " +
                     Int(m.losses) + "\n");
        data.hasTimeline = true;
        if (insertCharts) out.Text("\nchart3\n");
    }
    out.Text("\n\n");
    // charts is filled only here; the early return for no games leaves it as it was.
    if (charts) *charts = std::move(data);
    return std::move(out.document);
}

bool CollectStatistics(CDatabaseReader &database, const GameListRows &rows, const std::string &name,
                       CPlayerStatistics &statistics, const std::function<bool()> &cancelled,
                       const std::function<void(const std::string &status)> &status) {
    // One position and one game file serve every game.
    CPreviewPosition position;
    CGameFile file;
    // The player's test is decided once for each name.
    const GameListNames &names = *rows.names;
    // The player test runs once per name in the list's table; named rejects ids outside it, so a
    // side with an unknown id is simply not the player.
    const bool anyone = name == "*" || name.empty();
    std::vector<uint8_t> isPlayer(anyone ? 0 : names.players.size());
    for (std::size_t id = 0; id < isPlayer.size(); ++id)
        isPlayer[id] = EqualsIgnoringAsciiCase(name, names.players[id]);
    const auto named = [&isPlayer](int32_t id) {
        return id >= 0 && std::size_t(id) < isPlayer.size() && isPlayer[std::size_t(id)];
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Cancelling makes the result false, both here and by the check after the loop.
        if (cancelled && cancelled()) return false;
        const GameListRow &row = rows[i];
        if (!anyone && !named(row.redId) && !named(row.blackId)) continue;
        const int index = row.gameIndex;
        // Games marked for deletion are left out.
        if (index < 0 || index >= database.GetGameCount() || database.Entry(index).IsNote() ||
            database.Entry(index).IsMarked())
            continue;
        if (!position.LoadGame(database, index, file) || !position.LoadError().empty()) {
            // Rows that fail to load report progress only on every tenth row index.
            if (i % 10 == 0 && status) status("Searching: " + std::to_string(i));
            continue;
        }
        // Found is compared around AddGame because AddGame skips games without plies, so status
        // reports only games actually counted.
        const int before = statistics.Found();
        statistics.AddGame(names, row, name, position);
        if (statistics.Found() != before && status) status("Found: " + std::to_string(statistics.Found()));
    }
    return !(cancelled && cancelled());
}

bool ReplaceWordByPicture(kes::RichDocument &document, std::string_view word, std::vector<uint8_t> png, int width,
                          int height) {
    // Sizes are hundredths of a millimetre turned into twips (1440 an inch, 2540 hundredths an
    // inch), rounded to the nearest: 1000 gives 567.
    const auto twips = [](int hundredths) { return static_cast<int>((int64_t(hundredths) * 1440 + 1270) / 2540); };
    for (kes::RichParagraph &paragraph : document.paragraphs) {
        std::string text;
        for (const kes::RichRun &run : paragraph.runs)
            text += run.picture ? std::string("\x01") : run.text;
        if (text != word) continue;
        kes::RichRun run;
        run.picture = kes::RichPicture{std::move(png), twips(width), twips(height)};
        // Only the first paragraph whose whole text equals the word is replaced, its runs swapped
        // for the single picture run; false when none matches.
        paragraph.runs.assign(1, std::move(run));
        return true;
    }
    return false;
}
