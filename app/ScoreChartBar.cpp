#include "app/ScoreChartBar.h"

CScoreChartBar::CScoreChartBar(wxWindow *parent, const CGame &game, const CSettings &settings)
    : CPaneBar(parent, 4000, "Score Chart & Guess Pies", settings) {
    chart = new CScoreChart(this, 4000, game, settings);
    SetMainChild(chart);
    Bind(wxEVT_SIZE, [this](wxSizeEvent &event) {
        chart->SetSize(GetClientSize());
        chart->Refresh(false);
        event.Skip();
    });
}
