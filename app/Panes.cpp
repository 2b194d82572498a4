/*
 * Implements the main window's dockable panes. A shared panel base paints its background, either a
 * tiled texture or a plain colour. It focuses its main child on a click and pops up a docking menu
 * whose commands and update-UI events go to the top-level window. The score chart hands the
 * current game's plies and the settings to LayoutScoreChart and only draws the geometry it gets
 * back. The thinking pane holds eight icon statics placed by LayoutThinkingPane. The chart and the
 * thinking pane publish themselves through globals that their destructors clear, and the docking
 * menu records the pane that opened it in a file-local pointer returned by ContextPane.
 */
#include "app/Panes.h"

#include "app/CommandIds.h"
#include "app/PaneLayout.h"
#include "app/Settings.h"
#include "draw/DrawRoutines.h"
#include "game/Game.h"
#include "game/GameFlow.h"

#include <wx/aui/framemanager.h>
#include <wx/dcbuffer.h>
#include <wx/menu.h>

// Set by the thinking pane's constructor and cleared by its destructor only while it still points
// at that pane, so a later pane replaces an earlier one and the earlier one's destruction leaves
// it alone.
CThinkingBar *g_pThinkingBar = nullptr;
// Kept the same way by the score chart's constructor and destructor.
CScoreChart *g_pScoreChart = nullptr;

namespace {

// The pane whose docking menu opened last; set by ShowDockingMenu and SetContextPane, read through
// ContextPane, and cleared when that pane is destroyed.
CPaneBar *g_pContextPane = nullptr;

// The background given to each thinking-pane static.
constexpr uint32_t LIGHT_GREY = 0xE7E7E7;
// The statics' control ids, in the pane's order (title, icon, A..F).
constexpr int STATIC_IDS[THINKING_STATIC_COUNT] = {4007, 4012, 4009, 4010, 4008, 4014, 4013, 4011};
// Icon ids picked by SetState for states 0, 1 and 2; the constructor starts the pane on index 2's
// id.
constexpr int STATE_ICONS[3] = {176, 177, 178};

// All drawing in this file reads the current game's settings through this accessor.
const CSettings &Settings() {
    return CurrentGameSettings();
}

// Converts edge coordinates to wxWidgets' origin-and-size form, clamping a reversed pair to zero:
// left 10 and right 4 give width 0 rather than -6.
wxRect ToWx(const ListRect &r) {
    return wxRect(r.left, r.top, std::max(0, r.right - r.left), std::max(0, r.bottom - r.top));
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Pane base

CPaneBar::CPaneBar(wxWindow *parent, int id, const wxString &paneTitle)
    : wxPanel(parent, id, wxDefaultPosition, wxSize(200, 100), wxTAB_TRAVERSAL | wxFULL_REPAINT_ON_RESIZE),
      title(paneTitle), commandTarget(wxGetTopLevelParent(parent)) {
    // Creating a pane clears any pane recorded by an earlier docking menu.
    g_pContextPane = nullptr;
    // The paint style leaves all background drawing to OnPaint, which fills the whole client area
    // on every path.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_LEFT_DOWN, &CPaneBar::OnLeftDown, this);
    // A double click goes through the same handler, so it also focuses the main child.
    Bind(wxEVT_LEFT_DCLICK, &CPaneBar::OnLeftDown, this);
    Bind(wxEVT_CONTEXT_MENU, &CPaneBar::OnContextMenu, this);
    Bind(wxEVT_PAINT, &CPaneBar::OnPaint, this);
    Bind(wxEVT_SIZE, &CPaneBar::OnSizeRepaint, this);
}

CPaneBar::~CPaneBar() {
    // Only clears the record if it still names this pane.
    if (g_pContextPane == this) g_pContextPane = nullptr;
}

CPaneBar *CPaneBar::ContextPane() {
    return g_pContextPane;
}

void CPaneBar::SetContextPane(CPaneBar *pane) {
    g_pContextPane = pane;
}

// Delivers a menu command to the top-level window found at construction, as if picked from its
// menu, with this pane as the event object; does nothing when there is no such window.
void CPaneBar::SendCommand(int id) {
    if (!commandTarget) return;
    wxCommandEvent command(wxEVT_MENU, id);
    command.SetEventObject(this);
    commandTarget->GetEventHandler()->ProcessEvent(command);
}

// Resizes the pane through its AUI manager: a floating pane gets a new floating size, a docked one
// a new best size, and Update applies it. A window that no manager handles is left alone.
void CPaneBar::SetPaneSize(const wxSize &size) {
    wxAuiManager *manager = wxAuiManager::GetManager(this);
    if (!manager) return;
    wxAuiPaneInfo &pane = manager->GetPane(this);
    if (!pane.IsOk()) return;
    if (pane.IsFloating())
        pane.FloatingSize(size);
    else
        pane.BestSize(size);
    manager->Update();
}

void CPaneBar::OnLeftDown(wxMouseEvent &event) {
    // A click anywhere on the pane moves the focus to its main child, when one is set; Skip keeps
    // the click's default handling.
    if (mainChild) mainChild->SetFocus();
    event.Skip();
}

wxPoint CPaneBar::DockingMenuPoint(const wxPoint &screenPoint) const {
    // wxDefaultPosition marks a menu asked for from the keyboard, so it opens at (5, 5) in the
    // client area; otherwise the mouse's screen point becomes client coordinates.
    return screenPoint == wxDefaultPosition ? wxPoint(5, 5) : ScreenToClient(screenPoint);
}

void CPaneBar::ShowDockingMenu(const wxPoint &screenPoint) {
    // Recorded before the menu shows, so ContextPane names this pane while the menu's commands are
    // handled.
    g_pContextPane = this;
    wxMenu menu;
    menu.AppendCheckItem(ID_PANE_FLOAT, "&Float");
    menu.AppendSeparator();
    menu.AppendCheckItem(ID_PANE_DOCK_TOP, "Dock &Top");
    menu.AppendCheckItem(ID_PANE_DOCK_LEFT, "Dock &Left");
    menu.AppendCheckItem(ID_PANE_DOCK_RIGHT, "Dock &Right");
    menu.AppendCheckItem(ID_PANE_DOCK_BOTTOM, "Dock &Bottom");
    menu.AppendSeparator();
    menu.AppendCheckItem(ID_PANE_DOCK_ANY, "Dock &Any");
    menu.AppendSeparator();
    menu.AppendCheckItem(ID_CAPTION_TEXT, "Caption text");
    // The commands go to the main window, also from a floating pane.
    auto forward = [this](wxCommandEvent &event) {
        if (commandTarget) commandTarget->GetEventHandler()->ProcessEvent(event);
    };
    auto forwardUpdate = [this](wxUpdateUIEvent &event) {
        if (commandTarget) commandTarget->GetEventHandler()->ProcessEvent(event);
    };
    menu.Bind(wxEVT_MENU, forward);
    // Update-UI events are forwarded as well, so the main window's handlers set the check marks of
    // these items.
    menu.Bind(wxEVT_UPDATE_UI, forwardUpdate);
    // PopupMenu returns only when the menu closes, so the local menu and its lambdas outlive every
    // event they handle.
    PopupMenu(&menu, DockingMenuPoint(screenPoint));
}

void CPaneBar::OnContextMenu(wxContextMenuEvent &event) {
    ShowDockingMenu(event.GetPosition());
}

void CPaneBar::OnPaint(wxPaintEvent &) {
    wxAutoBufferedPaintDC dc(this);
    const wxRect rect(GetClientSize());
    // A textured pane tiles the picture chosen in the settings; a zero setting, or a picture the
    // cache cannot supply, falls back to the plain background colour.
    if (textured && Settings().m_nBgBm) {
        const CResPicture *picture = WindowTextureCache().Picture(Settings().m_nBgBm);
        if (picture) {
            TilePicture(dc, rect, *picture);
            return;
        }
    }
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
}

void CPaneBar::OnSizeRepaint(wxSizeEvent &event) {
    // The whole pane is invalidated, because a tiled background depends on the full client area;
    // Skip lets other size handling still run.
    Refresh(true);
    event.Skip();
}

// ---------------------------------------------------------------------------------------------------------------
// Score chart

CScoreChart::CScoreChart(wxWindow *parent, int id)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE) {
    g_pScoreChart = this;
    SetName("ScoreChart");
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CScoreChart::OnPaint, this);
    Bind(wxEVT_CONTEXT_MENU, &CScoreChart::OnContextMenu, this);
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent &event) {
        SetFocus();
        event.Skip();
    });
    // A double click asks the enclosing pane to open the general options; outside a CPaneBar it
    // does nothing.
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent &) {
        if (auto *pane = dynamic_cast<CPaneBar *>(GetParent())) pane->SendCommand(ID_OPTION_GENERAL);
    });
}

CScoreChart::~CScoreChart() {
    if (g_pScoreChart == this) g_pScoreChart = nullptr;
}

// Switches the chart's range mode and repaints; CurrentLayout passes the flag on to the layout.
void CScoreChart::SetFullRange(bool on) {
    fullRange = on;
    Refresh(true);
}

// Gathers what the layout needs: the client area, each recorded ply's score and analysis mark, the
// current ply, and the chart, pie, grid and tournament options. Without a game the ply list stays
// empty.
ChartLayout CScoreChart::CurrentLayout() const {
    const CSettings &settings = Settings();
    ChartInput input;
    const wxSize size = GetClientSize();
    input.client = {0, 0, size.x, size.y};
    if (g_pGame) {
        const CGame &game = *g_pGame;
        // The clamp keeps a negative or oversized lastEntry inside plyRecords: -3 reads no plies,
        // and anything above HISTORY_SIZE reads HISTORY_SIZE.
        const int plies = std::clamp(game.lastEntry, 0, HISTORY_SIZE);
        input.plies.reserve(static_cast<std::size_t>(plies));
        for (int i = 0; i < plies; ++i)
            input.plies.push_back({game.plyRecords[i].score, game.plyRecords[i].analysisMark});
        input.currentPly = game.currentEntry;
    }
    input.fullRange = fullRange;
    input.chartMode = settings.m_nChrtM;
    input.pies = settings.m_nPieM != 0;
    input.grid = settings.m_nChrtG != 0;
    // Tournament mode is one bit of the level setting.
    input.tournament = (settings.m_nLimM & LEVEL_TOURNAMENT) != 0;
    return LayoutScoreChart(input);
}

void CScoreChart::OnPaint(wxPaintEvent &) {
    wxAutoBufferedPaintDC dc(this);
    // Render takes any device context; painting passes it a buffered one.
    Render(dc);
}

void CScoreChart::Render(wxDC &dc) {
    // Draws in layers: a white background, the guess pies and their caption, the mate band, the
    // grid, the axes and labels, then the score line with its point rings and current-ply marker.
    // Each layer is drawn only when the layout provides it.
    const ChartLayout c = CurrentLayout();
    const wxSize size = GetClientSize();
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
    const wxFont previous = SelectPointFont(dc, font, "Arial", 8);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(*wxBLACK);

    for (const ChartPie &pie : c.pies) {
        const wxRect q = ToWx(pie.rect);
        dc.SetPen(*wxTRANSPARENT_PEN);
        // Each pie is a blue base ellipse with a top ellipse 3 pixels shorter drawn over it, which
        // leaves a rim along the bottom; the slice is then drawn on the top ellipse.
        dc.SetBrush(wxBrush(wxColour(119, 119, 240)));
        dc.DrawEllipse(q);
        const wxRect top(q.x, q.y, q.width, std::max(0, q.height - 3));
        dc.SetBrush(wxBrush(ColourFromRef(pie.restColour)));
        dc.DrawEllipse(top);
        dc.SetBrush(wxBrush(ColourFromRef(pie.sliceColour)));
        // With no matched guesses the slice shrinks to a 2-pixel line from the centre straight up;
        // with matched at least judged the whole top takes the slice colour. A fraction of 0.25,
        // for example, sweeps from 90 to 180 degrees.
        if (pie.matched == 0) {
            dc.SetPen(wxPen(ColourFromRef(pie.sliceColour), 2));
            dc.DrawLine(pie.centre.x, pie.centre.y, pie.centre.x, q.y);
        } else if (pie.matched >= pie.judged) {
            dc.DrawEllipse(top);
        } else {
            // Counter-clockwise from straight up by 360 f degrees.
            dc.DrawEllipticArc(top.x, top.y, top.width, top.height, 90.0, 90.0 + 360.0 * pie.fraction);
        }
        // Both texts start 5 pixels left of the label point, with the ratio 10 pixels below the
        // percentage.
        dc.DrawText(pie.percentText, pie.label.x - 5, pie.label.y);
        dc.DrawText(pie.ratioText, pie.label.x - 5, pie.label.y + 10);
    }
    if (c.hasCaption) dc.DrawLabel("CORRECT RATIO OF GUESSING MOVES", ToWx(c.caption), wxALIGN_CENTER);

    if (c.hasMateBand) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxColour(160, 240, 240), wxBRUSHSTYLE_CROSSDIAG_HATCH));
        dc.DrawRectangle(ToWx(c.mateBand));
    }
    for (const ChartGridLine &line : c.gridLines) {
        dc.SetPen(wxPen(line.marked ? wxColour(85, 119, 187) : wxColour(208, 208, 208), 1));
        dc.DrawLine(line.from.x, line.from.y, line.to.x, line.to.y);
    }
    dc.SetPen(wxPen(*wxBLACK, 2));
    dc.DrawLine(c.plot.left, c.plot.top, c.plot.left, c.plot.bottom);
    // With no plies the horizontal axis sits on the plot's bottom edge; otherwise it runs through
    // the zero-score row.
    const int axisY = c.count == 0 ? c.plot.bottom : c.zeroY;
    dc.DrawLine(c.plot.left, axisY, c.plot.right, axisY);
    for (const ChartLabel &label : c.labels) {
        // Right-aligned labels are fitted into a box; the others are drawn from a point.
        if (label.rightAligned)
            dc.DrawLabel(label.text, ToWx(label.box), wxALIGN_RIGHT | wxALIGN_TOP);
        else
            dc.DrawText(label.text, label.at.x, label.at.y);
    }
    if (c.count != 0) {
        dc.SetPen(wxPen(ColourFromRef(c.lineColour), 2));
        for (const auto &segment : c.segments)
            dc.DrawLine(segment[0].x, segment[0].y, segment[1].x, segment[1].y);
        dc.SetBrush(*wxWHITE_BRUSH);
        // Each ring is a white-filled circle of radius 3, outlined in the line colour.
        for (const ChartPoint &point : c.rings)
            dc.DrawCircle(point.x, point.y, 3);
        if (c.hasCurrent) {
            // The current ply gets a green 10-pixel circle centred on its point, drawn last so it
            // stays on top.
            dc.SetPen(wxPen(wxColour(0, 255, 0), 2));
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
    wxWindow *target = wxGetTopLevelParent(GetParent());
    // Commands go to the pane's command target when the parent is a CPaneBar, and otherwise to the
    // top-level window above the parent.
    if (auto *pane = dynamic_cast<CPaneBar *>(GetParent())) target = pane->CommandTarget();
    menu.Bind(wxEVT_MENU, [target](wxCommandEvent &e) {
        if (target) target->GetEventHandler()->ProcessEvent(e);
    });
    menu.Bind(wxEVT_UPDATE_UI, [target](wxUpdateUIEvent &e) {
        if (target) target->GetEventHandler()->ProcessEvent(e);
    });
    wxPoint point = event.GetPosition();
    // A keyboard-opened menu appears at (5, 5), as in DockingMenuPoint.
    point = point == wxDefaultPosition ? wxPoint(5, 5) : ScreenToClient(point);
    PopupMenu(&menu, point);
}

CScoreChartBar::CScoreChartBar(wxWindow *parent) : CPaneBar(parent, 4000, "Score Chart & Guess Pies") {
    chart = new CScoreChart(this, 4000);
    SetMainChild(chart);
    Bind(wxEVT_SIZE, [this](wxSizeEvent &event) {
        // The chart always fills the bar. Refresh(false) skips the erase because Render paints
        // every pixel on both of its paths.
        chart->SetSize(GetClientSize());
        chart->Refresh(false);
        event.Skip();
    });
}

// ---------------------------------------------------------------------------------------------------------------
// Thinking pane

CThinkingBar::CThinkingBar(wxWindow *parent) : CPaneBar(parent, 4006, "Thinking") {
    g_pThinkingBar = this;
    SetTextured(true);
    // Creates the statics in STATIC_IDS order; the title gets a 14-point face and the others 10,
    // and only THINKING_D is aligned left and top.
    for (int i = 0; i < THINKING_STATIC_COUNT; ++i) {
        auto *item = new CIconStatic;
        item->Create(this, STATIC_IDS[i]);
        item->SetBackgroundRef(LIGHT_GREY);
        item->SetTextColour(0x000000);
        item->SetBevel(1);
        item->SetFontFace("Arial", i == THINKING_TITLE_STATIC ? 14 : 10);
        if (i == THINKING_D) item->SetTextFormat(wxALIGN_LEFT | wxALIGN_TOP, true);
        // Clicks, double clicks and context menus on any static reach the pane's own handlers, so
        // the whole pane acts as one surface for focus, level options and the docking menu.
        item->Bind(wxEVT_LEFT_DOWN, &CPaneBar::OnLeftDown, static_cast<CPaneBar *>(this));
        item->Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent &) { SendCommand(ID_OPTION_LEVEL); });
        item->Bind(wxEVT_CONTEXT_MENU, &CPaneBar::OnContextMenu, static_cast<CPaneBar *>(this));
        statics[static_cast<std::size_t>(i)] = item;
    }
    statics[THINKING_ICON_STATIC]->SetIcon(178);
    SetMainChild(statics[THINKING_TITLE_STATIC]);
    // Double clicks on the pane's background also open the level options.
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent &) { SendCommand(ID_OPTION_LEVEL); });
    Bind(wxEVT_SIZE, [this](wxSizeEvent &event) {
        Relayout();
        event.Skip();
    });
}

CThinkingBar::~CThinkingBar() {
    if (g_pThinkingBar == this) g_pThinkingBar = nullptr;
}

void CThinkingBar::Relayout() {
    // Places each static in the rectangle LayoutThinkingPane returns for the current client size,
    // indexed like the statics, and shows it.
    const wxSize size = GetClientSize();
    const auto rects = LayoutThinkingPane(size.x, size.y);
    for (int i = 0; i < THINKING_STATIC_COUNT; ++i) {
        CIconStatic *item = statics[static_cast<std::size_t>(i)];
        item->SetSize(ToWx(rects[static_cast<std::size_t>(i)]));
        item->Show();
    }
}

void CThinkingBar::SetMode(int computingMode) {
    // The title depends on both the computing mode and the level setting.
    statics[THINKING_TITLE_STATIC]->SetText(ThinkingModeTitle(computingMode, Settings().m_nLimM));
    // Update repaints the title at once instead of at the next idle paint.
    statics[THINKING_TITLE_STATIC]->Update();
}

void CThinkingBar::Clear() {
    // Blanks every text except the icon static's.
    for (int i = 0; i < THINKING_STATIC_COUNT; ++i)
        if (i != THINKING_ICON_STATIC) statics[static_cast<std::size_t>(i)]->SetText(wxString());
    statics[THINKING_TITLE_STATIC]->Update();
}

void CThinkingBar::SetState(int state) {
    // States outside 0..2 are ignored, which keeps STATE_ICONS in bounds.
    if (state < 0 || state > 2) return;
    statics[THINKING_ICON_STATIC]->SetIcon(STATE_ICONS[state]);
}

void CThinkingBar::SetLine(int line, const wxString &text) {
    if (line < 0 || line >= 6) return;
    statics[static_cast<std::size_t>(THINKING_A + line)]->SetText(text);
}

wxString CThinkingBar::LineText(int line) const {
    if (line < 0 || line >= 6) return {};
    return statics[static_cast<std::size_t>(THINKING_A + line)]->GetText();
}

wxString CThinkingBar::TitleText() const {
    return statics[THINKING_TITLE_STATIC]->GetText();
}

int CThinkingBar::StateIcon() const {
    return statics[THINKING_ICON_STATIC]->IconId();
}
