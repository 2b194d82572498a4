#pragma once

#include "app/PaneBar.h"
#include "app/ScoreChart.h"

// The score-chart pane: the chart over its whole client area.
class CScoreChartBar : public CPaneBar {
public:
    CScoreChartBar(wxWindow *parent, const CGame &game);
    CScoreChart *Chart() const { return chart; }

private:
    CScoreChart *chart;
};
