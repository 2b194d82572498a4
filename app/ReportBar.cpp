/*
 * Builds the move-list pane from a game title static, a note editor that can be hidden and a move
 * list, all placed by LayoutReportPane. The list reads the document's game through the nested
 * Source, which ends the list at the first ply without text, reports navigation as locked in
 * tournament games, and jumps through the game flow. The file also builds the move list's context
 * menu and its submenus, and runs the remark dialog for the current move.
 */
#include "app/ReportBar.h"

#include "app/GameNoteEdit.h"
#include "app/GameTitleStatic.h"

#include "app/CommandIds.h"
#include "app/KesDoc.h"
#include "app/model/PaneLayout.h"
#include "app/model/Settings.h"
#include "controls/MoveListCtrl.h"
#include "controls/RemarkDlg.h"
#include "draw/DrawRoutines.h"
#include "platform/wx/ScreenFit.h"
#include "platform/wx/Text.h"

#include <wx/dcbuffer.h>
#include <wx/menu.h>
#include <wx/settings.h>

// The move list's view of Kes's game.
class CReportBar::Source : public IMoveListSource {
public:
    explicit Source(CKesDoc *document) : doc(document) {}
    // Counts plies up to lastEntry clamped to 0..HISTORY_SIZE, stopping at the first empty text:
    // with texts for plies 0 and 1 but not 2, the answer is 2 even when lastEntry is 5.
    int HistoryPlies() const override {
        const CGame &game = doc->Game();
        int plies = std::clamp(game.lastEntry, 0, HISTORY_SIZE);
        // The list stops at the first ply without a text.
        for (int i = 0; i < plies; ++i)
            if (game.plyRecords[i].text.empty()) return i;
        return plies;
    }
    int CurrentPly() const override { return doc->Game().currentEntry; }
    std::string PlyText(int ply) const override { return doc->Game().GetMoveTextWithRemark(ply); }
    std::string PlyComment(int ply) const override { return doc->Game().GetPlyComment(ply); }
    bool IsNavigationLocked() const override { return doc->Flow().IsTournamentGame(); }
    void GoToPly(int plies) override {
        CGameFlow &flow = doc->Flow();
        // A jump to the ply already shown is skipped, so the flow is not called for it.
        if (plies == flow.Game().currentEntry) return;
        flow.GoToPly(plies);
    }

private:
    CKesDoc *doc;
};

// ---------------------------------------------------------------------------------------------------------------
// The pane

CReportBar::CReportBar(wxWindow *parent, CKesDoc *doc)
    : CPaneBar(parent, 4004, "Move List", doc->Settings()) {
    source = std::make_unique<Source>(doc);
    titleStatic = new CGameTitleStatic(this, 4005, doc->Game(), doc->Settings());
    moveList = new CMoveListCtrl(this, 4004, *source);
    moveList->SetName("Report");
    // The style is built from the settings when the list calls this, rather than captured once
    // here.
    moveList->SetStyleProvider([this] {
        const CSettings &settings = Settings();
        MoveListStyle style;
        style.fontFace = kes::ToWx(settings.GetReportFontName());
        style.fontPoints = settings.GetReportFontSize();
        style.style = settings.m_nRSty;
        style.use = settings.m_nRUse;
        return style;
    });
    moveList->SetContextMenu(MakeMoveListMenu, CommandTarget());
    noteEdit = new CGameNoteEdit(this, 125, *doc);
    // The note starts shown or hidden according to noteVisible's initial value.
    noteEdit->Show(noteVisible);
    SetMainChild(titleStatic);
    titleStatic->Bind(wxEVT_LEFT_DOWN, &CPaneBar::OnLeftDown, static_cast<CPaneBar *>(this));
    titleStatic->Bind(wxEVT_CONTEXT_MENU, &CPaneBar::OnContextMenu, static_cast<CPaneBar *>(this));
    Bind(wxEVT_SIZE, [this](wxSizeEvent &event) {
        Relayout();
        event.Skip();
    });
}

CReportBar::~CReportBar() {
}

void CReportBar::Relayout() {
    const wxSize size = GetClientSize();
    // LayoutReportPane gets the client size, the note's visibility and the title's needed height,
    // and returns the title, note and list rectangles.
    const ReportPaneLayout layout = LayoutReportPane(size.x, size.y, noteVisible, titleStatic->NeededHeight());
    titleStatic->SetSize(ToWxRect(layout.title));
    titleStatic->Refresh(false);
    noteEdit->SetSize(ToWxRect(layout.note));
    moveList->SetSize(ToWxRect(layout.list));
    moveList->Refresh(false);
}

void CReportBar::ToggleNote() {
    // The note is flushed before it hides and loaded after it shows. Relayout runs before the
    // focus moves, so the editor already has its new size.
    if (noteVisible) noteEdit->FlushNote();
    noteVisible = !noteVisible;
    noteEdit->Show(noteVisible);
    if (noteVisible) noteEdit->LoadNote();
    Relayout();
    if (noteVisible) noteEdit->SetFocus();
}

// ---------------------------------------------------------------------------------------------------------------
// Menu and remark dialog

std::unique_ptr<wxMenu> MakeMoveListMenu() {
    auto menu = std::make_unique<wxMenu>();
    menu->Append(ID_EDIT_COPY, "&Copy");
    menu->Append(ID_EDIT_PASTE, "&Paste");
    menu->AppendSeparator();
    // The doubled ampersand shows a literal one rather than marking a mnemonic.
    menu->Append(ID_EDIT_REMARK, "&Edit  Remark && Commentary");
    menu->AppendSeparator();
    menu->AppendCheckItem(ID_NOTATION_STANDARD, "Standa&rd Notation");
    menu->AppendCheckItem(ID_NOTATION_SHORT, "&Short Notation");
    menu->AppendCheckItem(ID_NOTATION_COMPUTER, "&Computer Notation");
    menu->AppendCheckItem(ID_NOTATION_SHORT_COMPUTER, "Short C&omputer Notation");
    menu->AppendSubMenu(MakeSymbolMenu(), "Notation Symbol");
    menu->AppendSubMenu(MakeColumnMenu(), "Column");
    return menu;
}

// The caller owns the returned menu until AppendSubMenu hands it to a parent menu.
wxMenu *MakeSymbolMenu() {
    auto *menu = new wxMenu;
    static const char *const SYMBOLS[] = {
        "Symbol 1 (K, A, E, R, C, H, P + . -)", "Symbol 2 (K, A, E, R, C, H, P + = -)",
        "Symbol 3 (G, A, E, R, C, N, P + . -)", "Symbol 4 (Tg, S, T, X, P, M, B . - /)",
        "Symbol 5 (T, S, V, X, P, M, B . - /)", "Symbol User Define"};
    for (int i = 0; i < 6; ++i)
        menu->AppendCheckItem(ID_SYMBOL_FIRST + i, SYMBOLS[i]);
    return menu;
}

wxMenu *MakeColumnMenu() {
    auto *menu = new wxMenu;
    static const char *const COLUMNS[] = {"&None", "&Auto", "&One", "&Two", "&Four", "&Six", "&Eight"};
    for (int i = 0; i < 7; ++i)
        menu->AppendCheckItem(ID_COLUMN_FIRST + i, COLUMNS[i]);
    return menu;
}

bool EditCurrentMoveRemark(wxWindow *parent, CGame &game) {
    // Edits the ply just played: currentEntry 5 gives index 4, captioned "3. " plus its move text,
    // while index 5 would read "3..." plus its text. Returns false, leaving the game unchanged,
    // when no ply comes before the current one or the dialog is cancelled.
    const int i = game.currentEntry - 1;
    if (i < 0) return false;
    const std::string caption =
        std::to_string(i / 2 + 1) + "." + (i % 2 == 0 ? " " : "...") + game.GetMoveTextWithRemark(i);
    CRemarkDlg dialog(parent);
    dialog.SetMove(caption, game.plyRecords[i].remark, game.plyRecords[i].comment);
    if (kes::ShowModalOnScreen(dialog) != wxID_OK) return false;
    RemarkCode remark = 0;
    std::string comment;
    dialog.GetRemark(remark, comment);
    // The dialog's remark and comment are written back only after OK.
    game.plyRecords[i].remark = remark;
    game.plyRecords[i].comment = comment;
    return true;
}
