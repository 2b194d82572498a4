#include "viewers/lumo/LumoFrame.h"

#include "database/ui/DBSheet.h"
#include "platform/wx/ScreenFit.h"
#include "viewers/lumo/LumoView.h"
#include "viewers/ui/ViewerBoard.h"
#include "viewers/ui/ViewerCommands.h"

#include <wx/accel.h>
#include <wx/artprov.h>
#include <wx/menu.h>

ViewerAboutTexts CLumoFrame::AboutTexts() {
    ViewerAboutTexts texts;
    texts.title = "About Pelk";
    texts.version = "Pelk 1.1";
    texts.description = "Lists, searches and replays the games of a Kes game database.";
    texts.component = "Pelk is a component of a packaging software:";
    texts.icon = viewers::ProgramIcon(6, wxColour(190, 220, 255)); // red king
    return texts;
}

CLumoFrame::CLumoFrame(kes::IProfile &profile, const std::string &documentsFolder)
    : CViewerFrame("Pelk", AboutTexts()), doc(std::make_unique<CLumoDoc>(profile, documentsFolder)) {
    auto *file = new wxMenu;
    file->Append(viewers::ID_SELECT_DATABASE, "&Select database", "Select database");
    file->Append(viewers::ID_BROWSE_DATABASE, "&Browse database", "Browse game database");
    file->AppendSeparator();
    file->Append(wxID_EXIT, "E&xit", viewers::EXIT_PROMPT);
    auto *edit = new wxMenu;
    edit->Append(wxID_UNDO, "&Undo\tCtrl+Z", viewers::UNDO_PROMPT);
    edit->Append(wxID_REDO, "&Redo\tCtrl+Y", viewers::REDO_PROMPT);
    auto *viewMenu = new wxMenu;
    AppendBarToggles(viewMenu);
    auto *help = new wxMenu;
    help->Append(wxID_ABOUT, "&About Pelk", viewers::ABOUT_PROMPT);
    auto *bar = new wxMenuBar;
    bar->Append(file, "&File");
    bar->Append(edit, "&Edit");
    bar->Append(viewMenu, "&View");
    bar->Append(help, "&Help");
    SetMenuBar(bar);

    MakeToolBar({
        {viewers::ID_SELECT_DATABASE, "Select database", "Select database", wxART_FILE_OPEN, "S"},
        {viewers::ID_BROWSE_DATABASE, "Browse database", "Browse game database", "", "DB"},
        {},
        {viewers::ID_GO_FIRST, "Go First", "Go to first move", "", "|<"},
        {wxID_UNDO, "Undo", viewers::UNDO_PROMPT, "", "<"},
        {wxID_REDO, "Redo", viewers::REDO_PROMPT, "", ">"},
        {viewers::ID_GO_LAST, "Go Last", "Go to last move", "", ">|"},
        {},
        {viewers::ID_ROTATE, "Rotate", "Rotate board", "", "Ro", true},
        {viewers::ID_FLIP, "Flip", "Flip board", "", "Fl", true},
        {},
        {wxID_ABOUT, "About", viewers::ABOUT_PROMPT, wxART_HELP, "?"},
    });

    wxAcceleratorEntry keys[] = {
        {wxACCEL_CTRL, 'C', wxID_COPY},     {wxACCEL_CTRL, WXK_INSERT, wxID_COPY}, {wxACCEL_CTRL, 'N', wxID_NEW},
        {wxACCEL_CTRL, 'P', wxID_PRINT},    {wxACCEL_CTRL, 'Z', wxID_UNDO},        {wxACCEL_CTRL, 'Y', wxID_REDO},
        {wxACCEL_ALT, WXK_BACK, wxID_UNDO},
    };
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(std::size(keys)), keys));

    view = new CLumoView(this, *doc);
    SetView(view);
    doc->SetView(view);
    doc->SetWindow(this);
    SetClientSize(CLumoView::ContentSize());
    SetMinClientSize(CLumoView::ContentSize());

    BindCommands(*this);
    Bind(wxEVT_CLOSE_WINDOW, &CLumoFrame::OnClose, this);
}

CLumoFrame::~CLumoFrame() = default;

void CLumoFrame::OnClose(wxCloseEvent &event) {
    // The database window goes with the main window, before the document.
    if (CPropertyFrame *frame = doc->DatabaseFrame()) frame->Close(true);
    event.Skip();
}

// Lumo's own commands of the menus, toolbar and keys; the viewers' frame has the rest.
std::span<const kes::Command<CLumoFrame>> CLumoFrame::Commands() {
    using Frame = CLumoFrame;
    static const kes::Command<Frame> table[] = {
        // File
        {viewers::ID_SELECT_DATABASE, [](Frame &f, int) { f.doc->OnSelectDatabase(); }},
        {viewers::ID_BROWSE_DATABASE, [](Frame &f, int) { f.doc->OnBrowseDatabase(); }},
        // The board
        {viewers::ID_FLIP,
         [](Frame &f, int) {
             f.doc->Drawer().mirrored ^= 1;
             f.view->Refresh();
         },
         nullptr, [](Frame &f, int) { return f.doc->Drawer().mirrored != 0; }},
        {viewers::ID_ROTATE,
         [](Frame &f, int) {
             f.doc->Drawer().rotated ^= 1;
             f.view->Refresh();
         },
         nullptr, [](Frame &f, int) { return f.doc->Drawer().rotated != 0; }},
    };
    return table;
}
