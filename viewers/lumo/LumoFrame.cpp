#include "viewers/lumo/LumoFrame.h"

#include "database/ui/DBSheet.h"
#include "draw/BoardDrawer.h"
#include "platform/wx/ScreenFit.h"
#include "viewers/lumo/LumoView.h"
#include "viewers/ui/ViewerBoard.h"
#include "viewers/ui/ViewerCommands.h"

#include <wx/accel.h>
#include <wx/artprov.h>
#include <wx/menu.h>
#include <wx/printdlg.h>

using namespace viewers;

ViewerAboutTexts CLumoFrame::AboutTexts() {
    ViewerAboutTexts texts;
    texts.title = "About Pelk";
    texts.version = "Pelk 1.1";
    texts.description = "Lists, searches and replays the games of a Kes game database.";
    texts.component = "Pelk is a component of a packaging software:";
    texts.icon = ProgramIcon(6, wxColour(190, 220, 255)); // red king
    return texts;
}

CLumoFrame::CLumoFrame(kes::IProfile &profile, const std::string &documentsFolder)
    : CMainFrame("Untitled - Pelk", (InitViewerDrawer(), AboutTexts()), wxDefaultSize),
      doc(std::make_unique<CLumoDoc>(profile, documentsFolder)) {
    auto *file = new wxMenu;
    file->Append(ID_SELECT_DATABASE, "&Select database", "Select database");
    file->Append(ID_BROWSE_DATABASE, "&Browse database", "Browse game database");
    file->AppendSeparator();
    file->Append(wxID_EXIT, "E&xit", EXIT_PROMPT);
    auto *edit = new wxMenu;
    edit->Append(wxID_UNDO, "&Undo\tCtrl+Z", UNDO_PROMPT);
    edit->Append(wxID_REDO, "&Redo\tCtrl+Y", REDO_PROMPT);
    auto *viewMenu = new wxMenu;
    AppendBarToggles(viewMenu);
    auto *help = new wxMenu;
    help->Append(wxID_ABOUT, "&About Pelk", ABOUT_PROMPT);
    auto *bar = new wxMenuBar;
    bar->Append(file, "&File");
    bar->Append(edit, "&Edit");
    bar->Append(viewMenu, "&View");
    bar->Append(help, "&Help");
    SetMenuBar(bar);

    MakeToolBar({
        {ID_SELECT_DATABASE, "Select database", "Select database", wxART_FILE_OPEN, "S"},
        {ID_BROWSE_DATABASE, "Browse database", "Browse game database", "", "DB"},
        {},
        {ID_GO_FIRST, "Go First", "Go to first move", "", "|<"},
        {wxID_UNDO, "Undo", UNDO_PROMPT, "", "<"},
        {wxID_REDO, "Redo", REDO_PROMPT, "", ">"},
        {ID_GO_LAST, "Go Last", "Go to last move", "", ">|"},
        {},
        {ID_ROTATE, "Rotate", "Rotate board", "", "Ro", true},
        {ID_FLIP, "Flip", "Flip board", "", "Fl", true},
        {},
        {wxID_ABOUT, "About", ABOUT_PROMPT, wxART_HELP, "?"},
    });

    wxAcceleratorEntry keys[] = {
        {wxACCEL_CTRL, 'C', wxID_COPY},     {wxACCEL_CTRL, WXK_INSERT, wxID_COPY}, {wxACCEL_CTRL, 'N', wxID_NEW},
        {wxACCEL_CTRL, 'P', wxID_PRINT},    {wxACCEL_CTRL, 'Z', wxID_UNDO},        {wxACCEL_CTRL, 'Y', wxID_REDO},
        {wxACCEL_ALT, WXK_BACK, wxID_UNDO},
    };
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(std::size(keys)), keys));

    view = new CLumoView(this, *doc);
    doc->SetView(view);
    doc->SetWindow(this);
    SetClientSize(CLumoView::ContentSize());
    SetMinClientSize(CLumoView::ContentSize());

    Bind(wxEVT_MENU, &CLumoFrame::OnCommand, this);
    Bind(wxEVT_UPDATE_UI, &CLumoFrame::OnUpdate, this);
    Bind(wxEVT_CLOSE_WINDOW, &CLumoFrame::OnClose, this);
}

CLumoFrame::~CLumoFrame() = default;

void CLumoFrame::OnClose(wxCloseEvent &event) {
    // The database window goes with the main window, before the document.
    if (CPropertyFrame *frame = doc->DatabaseFrame()) frame->Close(true);
    event.Skip();
}

void CLumoFrame::OnCommand(wxCommandEvent &event) {
    CViewerGame &game = doc->Game();
    switch (event.GetId()) {
    case ID_GO_FIRST: doc->GoToPly(0); break;
    case ID_GO_LAST: doc->GoToPly(game.EndPly()); break;
    case wxID_UNDO: doc->Undo(); break;
    case wxID_REDO: doc->Redo(); break;
    case wxID_COPY: doc->Copy(); break;
    case wxID_NEW: doc->OnNewDocument(); break;
    case ID_SELECT_DATABASE: doc->OnSelectDatabase(); break;
    case ID_BROWSE_DATABASE: doc->OnBrowseDatabase(); break;
    case ID_FLIP:
        g_pBoardDrawer->mirrored ^= 1;
        view->Refresh();
        break;
    case ID_ROTATE:
        g_pBoardDrawer->rotated ^= 1;
        view->Refresh();
        break;
    case wxID_PRINT: {
        wxPrinter printer;
        auto printout = MakePrintout();
        kes::RunToolkitModalOnScreen([&] { return printer.Print(this, printout.get(), true) ? 1 : 0; });
        break;
    }
    case wxID_EXIT: Close(); break;
    default: event.Skip(); break;
    }
}

void CLumoFrame::OnUpdate(wxUpdateUIEvent &event) {
    const CViewerGame &game = doc->Game();
    switch (event.GetId()) {
    case ID_GO_FIRST:
    case wxID_UNDO: event.Enable(game.CurrentPly() > 0); break;
    case ID_GO_LAST:
    case wxID_REDO: event.Enable(game.CurrentPly() < game.EndPly()); break;
    case ID_FLIP: event.Check(g_pBoardDrawer->mirrored != 0); break;
    case ID_ROTATE: event.Check(g_pBoardDrawer->rotated != 0); break;
    default: event.Skip(); break;
    }
}

std::unique_ptr<wxPrintout> CLumoFrame::MakePrintout() {
    return std::make_unique<CViewPrintout>("Pelk", view->GetClientSize(),
                                           [this](wxDC &dc) { view->Render(dc, *wxWHITE); });
}
