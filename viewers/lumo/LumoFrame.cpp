/*
 * Builds the browser's main window: its About texts, a File menu and toolbar with the select and
 * browse database commands, and the rotate and flip toggles. It then creates the view and the
 * document and wires them to each other. Commands are dispatched through a static table whose
 * entries call the document or toggle drawer flags and repaint. Closing the window closes the
 * database window first and then lets the default close handling run.
 */
#include "viewers/lumo/LumoFrame.h"

#include "database/ui/DBSheet.h"
#include "platform/wx/ScreenFit.h"
#include "viewers/lumo/LumoView.h"
#include "viewers/ui/ViewerBoard.h"
#include "viewers/ui/ViewerCommands.h"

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
    MakeMenuBar(file, new wxMenu, new wxMenu);
    MakeToolBar(
        {
            {viewers::ID_SELECT_DATABASE, "Select database", "Select database", "open"},
            {viewers::ID_BROWSE_DATABASE, "Browse database", "Browse game database", "database"},
        },
        {
            {viewers::ID_ROTATE, "Rotate", "Rotate board", "rotate", true},
            {viewers::ID_FLIP, "Flip", "Flip board", "flip", true},
        });

    // The document is made in the initializer list, before the view, which keeps a reference to
    // it. The document is then given its view and window so that it can refresh and parent its
    // dialogs.
    view = new CLumoView(this, *doc);
    SetView(view);
    doc->SetView(view);
    doc->SetWindow(this);
    // The content size is both the first and the minimum client size, so the board and the move
    // list are never cut.
    SetClientSize(CLumoView::ContentSize(*this));
    SetMinClientSize(CLumoView::ContentSize(*this));

    BindCommands(*this);
    Bind(wxEVT_CLOSE_WINDOW, &CLumoFrame::OnClose, this);
}

CLumoFrame::~CLumoFrame() = default;

void CLumoFrame::OnClose(wxCloseEvent &event) {
    // The database window goes with the main window, before the document.
    if (CPropertyFrame *frame = doc->DatabaseFrame()) frame->Close(true);
    // Skip lets the default handling go on and destroy the frame.
    event.Skip();
}

// Lumo's own commands of the menus, toolbar and keys; the viewers' frame has the rest.
std::span<const kes::Command<CLumoFrame>> CLumoFrame::Commands() {
    using Frame = CLumoFrame;
    // The table is built once and lives for the whole program, so the returned span stays valid.
    static const kes::Command<Frame> table[] = {
        // File
        {viewers::ID_SELECT_DATABASE, [](Frame &f, int) { f.doc->OnSelectDatabase(); }},
        {viewers::ID_BROWSE_DATABASE, [](Frame &f, int) { f.doc->OnBrowseDatabase(); }},
        // The board
        {viewers::ID_FLIP,
         [](Frame &f, int) {
             // XOR flips the lowest bit, and the check state reads the flag back as non-zero.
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
