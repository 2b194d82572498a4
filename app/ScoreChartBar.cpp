/*
 * Makes a score chart the pane's main child and stretches it over the whole client area on every
 * size event.
 */
#include "app/ScoreChartBar.h"

CScoreChartBar::CScoreChartBar(wxWindow *parent, const CGame &game)
    : CPaneBar(parent, 4000, "Score Chart & Guess Pies") {
    chart = new CScoreChart(this, 4000, game);
    SetMainChild(chart);
    Bind(wxEVT_SIZE, [this](wxSizeEvent &event) {
        chart->SetSize(GetClientSize());
        chart->Refresh(false);
        event.Skip();
    });
}
