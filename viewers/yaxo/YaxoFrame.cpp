#include "viewers/yaxo/YaxoFrame.h"

#include "draw/BoardDrawer.h"
#include "platform/wx/ScreenFit.h"
#include "viewers/ui/ViewerBoard.h"
#include "viewers/ui/ViewerCommands.h"
#include "viewers/yaxo/YaxoView.h"

#include <wx/accel.h>
#include <wx/artprov.h>
#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/printdlg.h>

using namespace viewers;

ViewerAboutTexts CYaxoFrame::AboutTexts() {
    ViewerAboutTexts texts;
    texts.title = "About Ivu";
    texts.version = "Ivu ver 1.0";
    texts.description = "Best lines of the rook against king, two advisors and two elephants.";
    texts.component = "Ivu is a component of a packaging software:";
    texts.icon = ProgramIcon(0, wxColour(255, 236, 170)); // red rook
    return texts;
}

CYaxoFrame::CYaxoFrame() : CMainFrame("Untitled - Ivu", (InitViewerDrawer(), AboutTexts()), wxDefaultSize) {
    auto *file = new wxMenu;
    file->Append(wxID_EXIT, "E&xit", EXIT_PROMPT);
    auto *edit = new wxMenu;
    edit->Append(wxID_UNDO, "&Undo\tCtrl+Z", UNDO_PROMPT);
    edit->Append(wxID_REDO, "&Redo\tCtrl+Y", REDO_PROMPT);
    edit->Append(wxID_COPY, "&Copy\tCtrl+C", COPY_PROMPT);
    edit->AppendCheckItem(ID_MODIFY, "&Modify", "Moddify current board");
    edit->Append(ID_CRITERIA, "Cr&iteria", "Criteria for choosing positions");
    auto *viewMenu = new wxMenu;
    AppendBarToggles(viewMenu);
    viewMenu->AppendCheckItem(ID_ENGLISH, "&English", "English Notation");
    viewMenu->AppendCheckItem(ID_VIETNAMESE, "&Vietnamese", "Vietnamese Notation");
    auto *help = new wxMenu;
    help->Append(wxID_ABOUT, "&About Ivu", ABOUT_PROMPT);
    auto *bar = new wxMenuBar;
    bar->Append(file, "&File");
    bar->Append(edit, "&Edit");
    bar->Append(viewMenu, "&View");
    bar->Append(help, "&Help");
    SetMenuBar(bar);

    MakeToolBar({
        {ID_GO_FIRST, "Go First", "Go to first move", "", "|<"},
        {wxID_UNDO, "Undo", UNDO_PROMPT, "", "<"},
        {wxID_REDO, "Redo", REDO_PROMPT, "", ">"},
        {ID_GO_LAST, "Go Last", "Go to last move", "", ">|"},
        {},
        {ID_FLIP, "Flip", "Flip Board", "", "Fl", true},
        {},
        {ID_MODIFY, "Modify", "Moddify current board", "", "M", true},
        {},
        {ID_CRITERIA, "Criteria", "Criteria for choosing positions", "", "Cr"},
        {},
        {ID_ENGLISH, "English Notation", "English Notation", "", "E", true},
        {ID_VIETNAMESE, "Vietnamese Notation", "Vietnamese Notation", "", "V", true},
        {},
        {wxID_ABOUT, "About", ABOUT_PROMPT, wxART_HELP, "?"},
    });

    wxAcceleratorEntry keys[] = {
        {wxACCEL_CTRL, WXK_INSERT, wxID_COPY}, {wxACCEL_CTRL, 'N', wxID_NEW},
        {wxACCEL_ALT, WXK_BACK, wxID_UNDO},    {wxACCEL_CTRL, 'P', wxID_PRINT},
        {wxACCEL_CTRL, 'C', wxID_COPY},        {wxACCEL_CTRL, 'Z', wxID_UNDO},
        {wxACCEL_CTRL, 'Y', wxID_REDO},
    };
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(std::size(keys)), keys));

    view = new CYaxoView(this, doc);
    doc.SetView(view);
    doc.SetWindow(this);
    SetClientSize(CYaxoView::ContentSize());
    SetMinClientSize(CYaxoView::ContentSize());

    Bind(wxEVT_MENU, &CYaxoFrame::OnCommand, this);
    Bind(wxEVT_UPDATE_UI, &CYaxoFrame::OnUpdate, this);
}

void CYaxoFrame::OnCommand(wxCommandEvent &event) {
    CViewerGame &game = doc.Game();
    switch (event.GetId()) {
    case ID_GO_FIRST: doc.GoToPly(0); break;
    case ID_GO_LAST: doc.GoToPly(game.EndPly()); break;
    case wxID_UNDO: doc.Undo(); break;
    case wxID_REDO: doc.Redo(); break;
    case ID_MODIFY: doc.ToggleModify(); break;
    case ID_CRITERIA: doc.OnCriteria(); break;
    case ID_FLIP: doc.Flip(); break;
    case ID_ENGLISH: doc.SetNotation(1); break;
    case ID_VIETNAMESE: doc.SetNotation(0); break;
    case wxID_COPY: doc.Copy(); break;
    case wxID_NEW: doc.OnNewDocument(); break;
    case wxID_PRINT: Print(); break;
    case wxID_EXIT: Close(); break;
    default: event.Skip(); break;
    }
}

void CYaxoFrame::OnUpdate(wxUpdateUIEvent &event) {
    const CViewerGame &game = doc.Game();
    switch (event.GetId()) {
    // The line is not stepped through while the board is being edited.
    case ID_GO_FIRST:
    case wxID_UNDO:
        event.Enable(!game.ModifyMode() && game.CurrentPly() > 0);
        break;
    case ID_GO_LAST:
    case wxID_REDO:
        event.Enable(!game.ModifyMode() && game.CurrentPly() < game.EndPly());
        break;
    case ID_MODIFY: event.Check(game.ModifyMode()); break;
    case ID_FLIP: event.Check(g_pBoardDrawer->rotated != 0); break;
    case ID_ENGLISH: event.Check(game.NotationFlag() == 1); break;
    case ID_VIETNAMESE: event.Check(game.NotationFlag() == 0); break;
    default: event.Skip(); break;
    }
}

std::unique_ptr<wxPrintout> CYaxoFrame::MakePrintout() {
    return std::make_unique<CViewPrintout>("Ivu", view->GetClientSize(),
                                           [this](wxDC &dc) { view->Render(dc, *wxWHITE); });
}

void CYaxoFrame::Print() {
    wxPrinter printer;
    auto printout = MakePrintout();
    kes::RunToolkitModalOnScreen([&] { return printer.Print(this, printout.get(), true) ? 1 : 0; });
}
