/*
 * Draws one game's engine scores as a chart. On every paint, CurrentLayout copies the game's ply
 * records and the chart-related settings into a ChartInput, and LayoutScoreChart turns that into a
 * ChartLayout. Render then paints that layout in layers: white ground, guess pies, caption, mate
 * band, grid, axes, labels, score line, point rings and the current-ply marker. Only the
 * full-range flag lives in the window; mode, pies, grid and tournament come from the settings at
 * each paint. Clicks, double-clicks and the context menu hand their work to the parent pane or the
 * top-level window.
 */
#include "app/ScoreChart.h"

#include "app/CommandIds.h"
#include "app/PaneBar.h"
#include "app/model/Settings.h"
#include "controls/MoveListCtrl.h"
#include "draw/DrawRoutines.h"
#include "game/Game.h"

#include <wx/dcbuffer.h>
#include <wx/menu.h>

// Points at the most recently constructed chart; the destructor clears it only while it still
// points at that chart.
CScoreChart *g_pScoreChart = nullptr;

namespace {

} // namespace

CScoreChart::CScoreChart(wxWindow *parent, int id, const CGame &shownGame)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE), game(shownGame) {
    // A newer chart replaces an older one here, and destroying the older one later leaves this
    // pointer on the newer one.
    g_pScoreChart = this;
    SetName("ScoreChart");
    // The paint handler covers every pixel itself, either by clearing or with the white rectangle,
    // so the system's background erase is not needed.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CScoreChart::OnPaint, this);
    Bind(wxEVT_CONTEXT_MENU, &CScoreChart::OnContextMenu, this);
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent &event) {
        SetFocus();
        // Skip lets other handlers of the click still run after the focus moves here.
        event.Skip();
    });
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent &) {
        // When the parent is not a CPaneBar, a double-click does nothing.
        if (auto *pane = dynamic_cast<CPaneBar *>(GetParent())) pane->SendCommand(ID_OPTION_GENERAL);
    });
}

CScoreChart::~CScoreChart() {
    if (g_pScoreChart == this) g_pScoreChart = nullptr;
}

void CScoreChart::SetFullRange(bool on) {
    fullRange = on;
    // The layout is not cached, so this repaint rebuilds it with the new flag.
    Refresh(true);
}

ChartLayout CScoreChart::CurrentLayout() const {
    const CSettings &settings = CurrentSettings();
    ChartInput input;
    const wxSize size = GetClientSize();
    input.client = {0, 0, size.x, size.y};
    // A negative lastEntry gives zero plies, which is an empty chart, and a larger one is cut to
    // HISTORY_SIZE records.
    const int plies = std::clamp(game.lastEntry, 0, HISTORY_SIZE);
    input.plies.reserve(static_cast<std::size_t>(plies));
    for (int i = 0; i < plies; ++i)
        input.plies.push_back({game.plyRecords[i].score, game.plyRecords[i].analysisMark});
    // The current ply is passed on as it is; deciding whether it shows is left to
    // LayoutScoreChart.
    input.currentPly = game.currentEntry;
    input.fullRange = fullRange;
    input.chartMode = settings.m_nChrtM;
    input.pies = settings.m_nPieM != 0;
    input.grid = settings.m_nChrtG != 0;
    // Only the tournament bit of the level mode counts; for example, m_nLimM 12 (normal plus
    // tournament) gives true.
    input.tournament = (settings.m_nLimM & LEVEL_TOURNAMENT) != 0;
    return LayoutScoreChart(input);
}

void CScoreChart::OnPaint(wxPaintEvent &) {
    wxAutoBufferedPaintDC dc(this);
    Render(dc);
}

void CScoreChart::Render(wxDC &dc) {
    // The layout is built again on every render, so a change to the settings shows at the next
    // paint.
    const ChartLayout c = CurrentLayout();
    const wxSize size = GetClientSize();
    // This return comes before the font is selected, so there is nothing to restore.
    if (!c.visible) {
        // Nothing at all: the parent shows through.
        dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
        dc.Clear();
        return;
    }
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(0, 0, size.x, size.y);
    wxFont font;
    // The returned font goes back into the DC at the end of Render.
    const wxFont previous = SelectPointFont(dc, font, "Arial", 8);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(*wxBLACK);

    for (const ChartPie &pie : c.pies) {
        const wxRect q = ToWxRect(pie.rect);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxColour(119, 119, 240)));
        dc.DrawEllipse(q);
        // The top ellipse is 3 pixels shorter than the base, so a blue rim shows beneath it like
        // the pie's thickness; for example, height 20 gives 17.
        const wxRect top(q.x, q.y, q.width, std::max(0, q.height - 3));
        dc.SetBrush(wxBrush(ColourFromRef(pie.restColour)));
        dc.DrawEllipse(top);
        dc.SetBrush(wxBrush(ColourFromRef(pie.sliceColour)));
        // With no match, only a radius straight up is drawn. When matched reaches judged, the
        // whole top is filled. Otherwise a slice is drawn; for example, a fraction of 0.25 sweeps
        // from 90 to 180 degrees.
        if (pie.matched == 0) {
            dc.SetPen(wxPen(ColourFromRef(pie.sliceColour), 2));
            dc.DrawLine(pie.centre.x, pie.centre.y, pie.centre.x, q.y);
        } else if (pie.matched >= pie.judged) {
            dc.DrawEllipse(top);
        } else {
            // Counter-clockwise from straight up by 360 f degrees.
            dc.DrawEllipticArc(top.x, top.y, top.width, top.height, 90.0, 90.0 + 360.0 * pie.fraction);
        }
        // The percentage and, 10 pixels below it, the ratio both start 5 pixels left of the label
        // point.
        dc.DrawText(pie.percentText, pie.label.x - 5, pie.label.y);
        dc.DrawText(pie.ratioText, pie.label.x - 5, pie.label.y + 10);
    }
    if (c.hasCaption) dc.DrawLabel("CORRECT RATIO OF GUESSING MOVES", ToWxRect(c.caption), wxALIGN_CENTER);

    // The hatched band is drawn before the grid and axes, so they lie over it.
    if (c.hasMateBand) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxColour(160, 240, 240), wxBRUSHSTYLE_CROSSDIAG_HATCH));
        dc.DrawRectangle(ToWxRect(c.mateBand));
    }
    for (const ChartGridLine &line : c.gridLines) {
        dc.SetPen(wxPen(line.marked ? wxColour(85, 119, 187) : wxColour(208, 208, 208), 1));
        dc.DrawLine(line.from.x, line.from.y, line.to.x, line.to.y);
    }
    dc.SetPen(wxPen(*wxBLACK, 2));
    dc.DrawLine(c.plot.left, c.plot.top, c.plot.left, c.plot.bottom);
    // With no plies there is no zero line, so the horizontal axis sits on the plot's bottom edge.
    const int axisY = c.count == 0 ? c.plot.bottom : c.zeroY;
    dc.DrawLine(c.plot.left, axisY, c.plot.right, axisY);
    for (const ChartLabel &label : c.labels) {
        if (label.rightAligned)
            dc.DrawLabel(label.text, ToWxRect(label.box), wxALIGN_RIGHT | wxALIGN_TOP);
        else
            dc.DrawText(label.text, label.at.x, label.at.y);
    }
    // The score line, rings and current marker are drawn only when there are plies.
    if (c.count != 0) {
        dc.SetPen(wxPen(ColourFromRef(c.lineColour), 2));
        for (const auto &segment : c.segments)
            dc.DrawLine(segment[0].x, segment[0].y, segment[1].x, segment[1].y);
        dc.SetBrush(*wxWHITE_BRUSH);
        // White-filled circles of radius 3 cover the line's joints.
        for (const ChartPoint &point : c.rings)
            dc.DrawCircle(point.x, point.y, 3);
        if (c.hasCurrent) {
            dc.SetPen(wxPen(wxColour(0, 255, 0), 2));
            // The 10-by-10 green circle is drawn last, so it lies over the line and the rings.
            dc.DrawEllipse(c.current.x - 5, c.current.y - 5, 10, 10);
        }
    }
    RestorePointFont(dc, font, previous);
}

void CScoreChart::OnContextMenu(wxContextMenuEvent &event) {
    wxMenu menu;
    menu.AppendCheckItem(ID_CHART_RED, "&Red side chart");
    menu.AppendCheckItem(ID_CHART_BLUE, "&Blue side chart");
    menu.AppendCheckItem(ID_CHART_NONE, "&None");
    menu.AppendSeparator();
    menu.AppendCheckItem(ID_CHART_PIES, "Guess &pies");
    menu.AppendSeparator();
    menu.AppendCheckItem(ID_CHART_ALL_MOVES, "&All moves range");
    menu.AppendCheckItem(ID_CHART_TO_CURRENT, "To &current move");
    menu.AppendSeparator();
    menu.AppendCheckItem(ID_CHART_GRID, "&Grid");
    // The top-level window is the fallback target; a pane parent supplies its own command target
    // instead.
    wxWindow *target = wxGetTopLevelParent(GetParent());
    if (auto *pane = dynamic_cast<CPaneBar *>(GetParent())) target = pane->CommandTarget();
    // Commands and update-UI events are both forwarded, so the target's handlers do the work and
    // set the check marks. With no target, the menu does nothing.
    menu.Bind(wxEVT_MENU, [target](wxCommandEvent &e) {
        if (target) target->GetEventHandler()->ProcessEvent(e);
    });
    menu.Bind(wxEVT_UPDATE_UI, [target](wxUpdateUIEvent &e) {
        if (target) target->GetEventHandler()->ProcessEvent(e);
    });
    wxPoint point = event.GetPosition();
    // A context menu opened from the keyboard carries wxDefaultPosition, so the menu opens at (5,
    // 5) in client coordinates.
    point = point == wxDefaultPosition ? wxPoint(5, 5) : ScreenToClient(point);
    PopupMenu(&menu, point);
}
