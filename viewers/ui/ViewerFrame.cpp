/*
 * Builds the viewers' main frame and routes its commands. The constructor sets up the icons, a
 * four-field status bar and the accelerator keys, and binds the menu and update events. OnCommand
 * and OnUpdate look each event's id up in the static table that Commands returns, and that table's
 * enable checks read the document's game. MakeMenuBar and MakeToolBar wrap the program's own items
 * with the shared ones; a button without art gets a drawn glyph. MakePrintout prints the view
 * given through SetView, and without one Print does nothing.
 */
#include "viewers/ui/ViewerFrame.h"

#include "platform/wx/MessageBox.h"
#include "platform/wx/ProgramIcons.h"
#include "platform/wx/ScreenFit.h"
#include "viewers/ui/ViewerBoard.h"
#include "viewers/ui/ViewerCommands.h"
#include "viewers/ui/ViewerView.h"

#include <wx/accel.h>
#include <wx/artprov.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>
#include <wx/printdlg.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include <functional>

namespace viewers {

namespace {

constexpr int ID_VIEW_TOOLBAR = 59392 - 4000 * 8; // wx takes ids below 32768
// The two toggles must have consecutive ids, because the Bind calls below take the range
// ID_VIEW_TOOLBAR..ID_VIEW_STATUS_BAR (27392 and 27393).
constexpr int ID_VIEW_STATUS_BAR = ID_VIEW_TOOLBAR + 1;

// A button picture of 24 x 23 pixels with a few letters.
wxBitmap GlyphBitmap(const wxString &glyph) {
    wxBitmap bitmap(24, 23);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(wxColour(236, 233, 216)));
        dc.Clear();
        dc.SetPen(wxPen(wxColour(90, 90, 90)));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRoundedRectangle(1, 1, 22, 21, 3);
        // Multi-letter glyphs such as "|<" get a 7-point font and single letters get 10, so the
        // longer texts take less room in the 24-pixel button.
        wxFont font(wxFontInfo(glyph.length() > 1 ? 7 : 10).Bold().Family(wxFONTFAMILY_SWISS));
        dc.SetFont(font);
        dc.SetTextForeground(wxColour(0, 0, 128));
        const wxSize text = dc.GetTextExtent(glyph);
        // The text is centred: a glyph 10 pixels wide and 12 high lands at ((24 - 10) / 2, (23 -
        // 12) / 2) = (7, 5).
        dc.DrawText(glyph, (24 - text.x) / 2, (23 - text.y) / 2);
    }
    // The memory DC's block has closed by now, so the bitmap is released before it is converted.
    // Masking the background colour leaves only the frame and the letters visible.
    wxImage image = bitmap.ConvertToImage();
    image.SetMaskColour(236, 233, 216);
    return wxBitmap(image);
}

} // namespace

CViewerFrame::CViewerFrame(const wxString &programName, const ViewerAboutTexts &aboutTexts)
    : wxFrame(nullptr, wxID_ANY, "Untitled - " + programName), program(programName), about(aboutTexts) {
    // The program's icon bundle is preferred; the single icon from the About texts is used only
    // when the bundle is empty.
    if (const wxIconBundle icons = kes::ProgramIcons(); !icons.IsEmpty())
        SetIcons(icons);
    else if (about.icon.IsOk())
        SetIcon(about.icon);
    wxStatusBar *status = CreateStatusBar(STATUS_FIELDS);
    // The indicators as wide as their texts; the message takes the rest.
    int widths[STATUS_FIELDS] = {-1};
    const char *const indicators[] = {"CAP", "NUM", "SCRL"};
    // Field i takes indicators[i - 1]. For example, field 2 is as wide as "NUM" plus 12 DIP of
    // padding.
    for (int i = 1; i < STATUS_FIELDS; ++i)
        widths[i] = status->GetTextExtent(indicators[i - 1]).x + FromDIP(12);
    status->SetStatusWidths(STATUS_FIELDS, widths);
    SetStatusText("Ready");
    UpdateKeyIndicators();
    // The indicators are set once now and again on every idle event. Skip lets the idle event
    // reach other handlers.
    Bind(wxEVT_IDLE, [this](wxIdleEvent &event) {
        UpdateKeyIndicators();
        event.Skip();
    });
    Bind(wxEVT_MENU, &CViewerFrame::OnToggleBar, this, ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR);
    Bind(wxEVT_UPDATE_UI, &CViewerFrame::OnUpdateBar, this, ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR);
    Bind(wxEVT_MENU, [this](wxCommandEvent &) { ShowAbout(); }, wxID_ABOUT);
    // Bound with no id, these two handlers see menu and update-UI events of any id. RunCommand and
    // UpdateCommand look that id up in the Commands table.
    Bind(wxEVT_MENU, &CViewerFrame::OnCommand, this);
    Bind(wxEVT_UPDATE_UI, &CViewerFrame::OnUpdate, this);

    // Ctrl+Insert is a second key for Copy and Alt+Backspace a second key for Undo. The count
    // comes from the array, so new keys need only be added here.
    wxAcceleratorEntry keys[] = {
        {wxACCEL_CTRL, 'C', wxID_COPY},     {wxACCEL_CTRL, WXK_INSERT, wxID_COPY}, {wxACCEL_CTRL, 'N', wxID_NEW},
        {wxACCEL_CTRL, 'P', wxID_PRINT},    {wxACCEL_CTRL, 'Z', wxID_UNDO},        {wxACCEL_CTRL, 'Y', wxID_REDO},
        {wxACCEL_ALT, WXK_BACK, wxID_UNDO},
    };
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(std::size(keys)), keys));
}

// The table is a function-local static built on the first call; every call returns a span over the
// same entries.
std::span<const kes::Command<CViewerFrame>> CViewerFrame::Commands() {
    using Frame = CViewerFrame;
    // These are the enable checks of the move steps. Both are false while the board is being
    // modified, and otherwise they bound the ply: at ply 0, Undo and Go First are disabled; at
    // EndPly, Redo and Go Last are.
    const auto canGoBack = [](Frame &f, int) {
        const CViewerGame &game = f.Document().Game();
        return !game.ModifyMode() && game.CurrentPly() > 0;
    };
    const auto canGoOn = [](Frame &f, int) {
        const CViewerGame &game = f.Document().Game();
        return !game.ModifyMode() && game.CurrentPly() < game.EndPly();
    };
    // Entries with no third member have no enable check. The int each function receives is unused
    // here.
    static const kes::Command<Frame> table[] = {
        // File
        {wxID_NEW, [](Frame &f, int) { f.Document().OnNewDocument(); }},
        {wxID_EXIT, [](Frame &f, int) { f.Close(); }},
        {wxID_PRINT, [](Frame &f, int) { f.Print(); }},
        // Edit and the moves
        {wxID_UNDO, [](Frame &f, int) { f.Document().Undo(); }, canGoBack},
        {wxID_REDO, [](Frame &f, int) { f.Document().Redo(); }, canGoOn},
        {ID_GO_FIRST, [](Frame &f, int) { f.Document().GoToPly(0); }, canGoBack},
        {ID_GO_LAST, [](Frame &f, int) { f.Document().GoToPly(f.Document().Game().EndPly()); }, canGoOn},
        {wxID_COPY, [](Frame &f, int) { f.Document().Copy(); }},
    };
    return table;
}

void CViewerFrame::OnCommand(wxCommandEvent &event) {
    kes::RunCommand(Commands(), *this, event);
}

void CViewerFrame::OnUpdate(wxUpdateUIEvent &event) {
    kes::UpdateCommand(Commands(), *this, event);
}

// The printout keeps the view's client size at the moment it is made, and holds a raw pointer to
// the view for Render, so the view must outlive the printout.
std::unique_ptr<wxPrintout> CViewerFrame::MakePrintout() {
    CViewerView *view = printedView;
    if (!view) return nullptr;
    return std::make_unique<CViewPrintout>(program, view->GetClientSize(),
                                           [view](wxDC &dc) { view->Render(dc, *wxWHITE); });
}

void CViewerFrame::Print() {
    auto printout = MakePrintout();
    if (!printout) return;
    wxPrinter printer;
    // The true argument makes wxPrinter show the print dialog first. The boolean result is turned
    // into 1 or 0 for RunToolkitModalOnScreen.
    kes::RunToolkitModalOnScreen([&] { return printer.Print(this, printout.get(), true) ? 1 : 0; });
}

void CViewerFrame::MakeMenuBar(wxMenu *file, wxMenu *edit, wxMenu *view) {
    // The separator is added only when the program gave File items, so an otherwise empty File
    // menu holds just Exit.
    if (file->GetMenuItemCount() > 0) file->AppendSeparator();
    file->Append(wxID_EXIT, "E&xit", EXIT_PROMPT);
    // Undo and Redo go above the program's Edit items. Their Ctrl+Z and Ctrl+Y labels match keys
    // that the accelerator table binds.
    edit->Insert(0, wxID_UNDO, "&Undo\tCtrl+Z", UNDO_PROMPT);
    edit->Insert(1, wxID_REDO, "&Redo\tCtrl+Y", REDO_PROMPT);
    view->InsertCheckItem(0, ID_VIEW_TOOLBAR, "&Toolbar", "Show or hide the toolbar");
    view->InsertCheckItem(1, ID_VIEW_STATUS_BAR, "&Status Bar", "Show or hide the status bar");
    auto *help = new wxMenu;
    help->Append(wxID_ABOUT, "&About " + program, ABOUT_PROMPT);
    auto *bar = new wxMenuBar;
    bar->Append(file, "&File");
    bar->Append(edit, "&Edit");
    bar->Append(view, "&View");
    bar->Append(help, "&Help");
    SetMenuBar(bar);
}

void CViewerFrame::MakeToolBar(const std::vector<ToolButton> &before, const std::vector<ToolButton> &after) {
    std::vector<ToolButton> buttons = before;
    // Entries with id 0 are separators. One follows `before` only when it is non-empty, one always
    // follows the four steps, and one follows `after` only when it is non-empty. With `before`
    // empty and two `after` buttons, the order is: four steps, separator, two buttons, separator,
    // About.
    if (!buttons.empty()) buttons.push_back({});
    buttons.insert(buttons.end(), {
                                      {ID_GO_FIRST, "Go First", "Go to first move", "", "|<"},
                                      {wxID_UNDO, "Undo", UNDO_PROMPT, "", "<"},
                                      {wxID_REDO, "Redo", REDO_PROMPT, "", ">"},
                                      {ID_GO_LAST, "Go Last", "Go to last move", "", ">|"},
                                      {},
                                  });
    buttons.insert(buttons.end(), after.begin(), after.end());
    if (!after.empty()) buttons.push_back({});
    buttons.push_back({wxID_ABOUT, "About", ABOUT_PROMPT, wxART_HELP, "?"});

    wxToolBar *bar = CreateToolBar(wxTB_FLAT | wxTB_HORIZONTAL);
    bar->SetToolBitmapSize(wxSize(24, 23));
    for (const ToolButton &b : buttons) {
        if (b.id == 0) {
            bar->AddSeparator();
            continue;
        }
        wxBitmap bitmap = b.art.empty() ? GlyphBitmap(b.glyph)
                                        : wxArtProvider::GetBitmap(b.art, wxART_TOOLBAR, wxSize(22, 22));
        // The art provider can fail to give a valid bitmap, and then the drawn glyph is used
        // instead.
        if (!bitmap.IsOk()) bitmap = GlyphBitmap(b.glyph);
        // The label serves as the tool's text and its short help, while the prompt is the long
        // help that DoGiveHelp shows in the status bar.
        bar->AddTool(b.id, b.label, bitmap, wxNullBitmap, b.check ? wxITEM_CHECK : wxITEM_NORMAL, b.label, b.prompt);
    }
    bar->Realize();
    // The toolkit may not tell when the mouse leaves a button for the bar's edge: leaving the bar ends the prompt.
    bar->Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent &event) {
        DoGiveHelp(wxEmptyString, false);
        event.Skip();
    });
}

void CViewerFrame::DoGiveHelp(const wxString &text, bool show) {
    if (!GetStatusBar()) return;
    // Field 0 shows the text only while `show` is true and the text is non-empty; otherwise it
    // shows "Ready".
    SetStatusText(show && !text.empty() ? text : wxString("Ready"), 0);
}

void CViewerFrame::UpdateKeyIndicators() {
    wxStatusBar *status = GetStatusBar();
    // Without a status bar, or with fewer fields than the indicators need, the field indices below
    // would not exist.
    if (!status || status->GetFieldsCount() < STATUS_FIELDS) return;
    const struct {
        wxKeyCode key;
        const char *text;
    } indicators[] = {{WXK_CAPITAL, "CAP"}, {WXK_NUMLOCK, "NUM"}, {WXK_SCROLL, "SCRL"}};
    for (int i = 1; i < STATUS_FIELDS; ++i) {
        const wxString text = wxGetKeyState(indicators[i - 1].key) ? indicators[i - 1].text : "";
        // Only changed fields are written, so idle polling does not rewrite the bar each time.
        if (status->GetStatusText(i) != text) status->SetStatusText(text, i);
    }
}

void CViewerFrame::ShowAbout() {
    CViewerAboutDlg dialog(this, about);
    kes::ShowModalOnScreen(dialog);
}

void CViewerFrame::OnToggleBar(wxCommandEvent &event) {
    // Either bar is handled as a plain window. SendSizeEvent makes the frame lay out its client
    // area again after a bar appears or disappears.
    wxWindow *bar = event.GetId() == ID_VIEW_TOOLBAR ? static_cast<wxWindow *>(GetToolBar()) : GetStatusBar();
    if (!bar) return;
    bar->Show(!bar->IsShown());
    SendSizeEvent();
}

void CViewerFrame::OnUpdateBar(wxUpdateUIEvent &event) {
    wxWindow *bar = event.GetId() == ID_VIEW_TOOLBAR ? static_cast<wxWindow *>(GetToolBar()) : GetStatusBar();
    // The menu check follows whether the bar is shown, and is cleared when the bar does not exist.
    event.Check(bar && bar->IsShown());
}

wxIcon ProgramIcon(int pieceImage, const wxColour &back) {
    // A drawer set up like the viewers' drawers, used here only for its piece images.
    CBoardDrawer drawer;
    InitViewerDrawer(drawer);
    wxBitmap bitmap(32, 32);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(back));
        dc.Clear();
        const wxBitmap &piece = drawer.PieceImage(pieceImage);
        // The piece is centred and drawn with its mask: a 28-pixel piece lands at (2, 2). An
        // invalid image leaves just the coloured square.
        if (piece.IsOk())
            dc.DrawBitmap(piece, (32 - piece.GetWidth()) / 2, (32 - piece.GetHeight()) / 2, true);
    }
    wxIcon icon;
    icon.CopyFromBitmap(bitmap);
    return icon;
}

} // namespace viewers

#include <wx/msgdlg.h>

namespace viewers {
int MessageBox(const wxString &text, const wxString &caption, long style, wxWindow *parent) {
    return kes::MessageBoxOverDialogs(text, caption, style, parent);
}
} // namespace viewers
