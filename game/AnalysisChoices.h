#pragma once

#include <array>

// The analysis dialog's choice lists: times per move in half-seconds and search depths; the entry after the
// last of each list is "Exactly".
constexpr std::array<int, 10> ANALYSIS_TIMES = {60, 120, 240, 360, 600, 1200, 2400, 3600, 7200, 14400};
constexpr std::array<int, 9> ANALYSIS_DEPTHS = {4, 5, 6, 8, 10, 12, 14, 16, 18};
constexpr int ANALYSIS_TIME_EXACTLY = static_cast<int>(ANALYSIS_TIMES.size());
constexpr int ANALYSIS_DEPTH_EXACTLY = static_cast<int>(ANALYSIS_DEPTHS.size());

// The units of an exact time: "second", "minus", "hour".
enum AnalysisTimeUnit : int { UNIT_SECOND = 0, UNIT_MINUTE = 1, UNIT_HOUR = 2 };

struct AnalysisTimeChoice {
    int index = ANALYSIS_TIME_EXACTLY;
    int unit = UNIT_SECOND;
    unsigned value = 1;
};

// "AnTi" as the dialog shows it: the list entry, and the exact time in the largest whole unit.
AnalysisTimeChoice TimeToChoice(int halfSeconds);
// The dialog's time in half-seconds, at least 1.
int ChoiceToTime(int index, int unit, unsigned value);
// "AnDe" as the list's entry ("Exactly" when none matches).
int DepthToChoice(int depth);
// The dialog's depth: the list entry, or the exact depth brought into 2..200.
int ChoiceToDepth(int index, unsigned exact);
