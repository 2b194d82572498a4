#pragma once

#include "game/ScoreChartLayout.h"

#include <wx/window.h>

class CGame;
class CSettings;

// The score chart: the engine's scores of one side's moves over `game`, and the guess pies.
class CScoreChart : public wxWindow {
public:
    CScoreChart(wxWindow *parent, int id, const CGame &game, const CSettings &settings);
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
    const CSettings &settings;
    bool fullRange = true;
};

