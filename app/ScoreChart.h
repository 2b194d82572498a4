#pragma once

#include "game/ScoreChartLayout.h"

#include <wx/window.h>

class CGame;

// The score chart: the engine's scores of one side's moves over `game`, and the guess pies.
class CScoreChart : public wxWindow {
public:
    CScoreChart(wxWindow *parent, int id, const CGame &game);
    ~CScoreChart() override;

    void SetFullRange(bool on);
    bool IsFullRange() const { return fullRange; }
    // What a paint draws now.
    ChartLayout CurrentLayout() const;
    void Render(wxDC &dc);

private:
    void OnPaint(wxPaintEvent &event);
    void OnContextMenu(wxContextMenuEvent &event);

    const CGame &game;
    bool fullRange = true;
};

extern CScoreChart *g_pScoreChart;
