#include "app/ScoreChartBar.h"

CScoreChartBar::CScoreChartBar(wxWindow *parent) : CPaneBar(parent, 4000, "Score Chart & Guess Pies") {
    chart = new CScoreChart(this, 4000);
    SetMainChild(chart);
    Bind(wxEVT_SIZE, [this](wxSizeEvent &event) {
        chart->SetSize(GetClientSize());
        chart->Refresh(false);
        event.Skip();
    });
}
