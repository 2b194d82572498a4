#include "viewers/yaxo/YaxoFrame.h"

#include "platform/wx/ScreenFit.h"
#include "viewers/ui/ViewerBoard.h"
#include "viewers/ui/ViewerCommands.h"
#include "viewers/yaxo/YaxoView.h"

#include <wx/accel.h>
#include <wx/artprov.h>
#include <wx/menu.h>

ViewerAboutTexts CYaxoFrame::AboutTexts() {
    ViewerAboutTexts texts;
    texts.title = "About Ivu";
    texts.version = "Ivu ver 1.0";
    texts.description = "Best lines of the rook against king, two advisors and two elephants.";
    texts.component = "Ivu is a component of a packaging software:";
    texts.icon = viewers::ProgramIcon(0, wxColour(255, 236, 170)); // red rook
    return texts;
}

CYaxoFrame::CYaxoFrame() : CViewerFrame("Ivu", AboutTexts()) {
    auto *file = new wxMenu;
    file->Append(wxID_EXIT, "E&xit", viewers::EXIT_PROMPT);
    auto *edit = new wxMenu;
    edit->Append(wxID_UNDO, "&Undo\tCtrl+Z", viewers::UNDO_PROMPT);
    edit->Append(wxID_REDO, "&Redo\tCtrl+Y", viewers::REDO_PROMPT);
    edit->Append(wxID_COPY, "&Copy\tCtrl+C", viewers::COPY_PROMPT);
    edit->AppendCheckItem(viewers::ID_MODIFY, "&Modify", "Moddify current board");
    edit->Append(viewers::ID_CRITERIA, "Cr&iteria", "Criteria for choosing positions");
    auto *viewMenu = new wxMenu;
    AppendBarToggles(viewMenu);
    viewMenu->AppendCheckItem(viewers::ID_ENGLISH, "&English", "English Notation");
    viewMenu->AppendCheckItem(viewers::ID_VIETNAMESE, "&Vietnamese", "Vietnamese Notation");
    auto *help = new wxMenu;
    help->Append(wxID_ABOUT, "&About Ivu", viewers::ABOUT_PROMPT);
    auto *bar = new wxMenuBar;
    bar->Append(file, "&File");
    bar->Append(edit, "&Edit");
    bar->Append(viewMenu, "&View");
    bar->Append(help, "&Help");
    SetMenuBar(bar);

    MakeToolBar({
        {viewers::ID_GO_FIRST, "Go First", "Go to first move", "", "|<"},
        {wxID_UNDO, "Undo", viewers::UNDO_PROMPT, "", "<"},
        {wxID_REDO, "Redo", viewers::REDO_PROMPT, "", ">"},
        {viewers::ID_GO_LAST, "Go Last", "Go to last move", "", ">|"},
        {},
        {viewers::ID_FLIP, "Flip", "Flip Board", "", "Fl", true},
        {},
        {viewers::ID_MODIFY, "Modify", "Moddify current board", "", "M", true},
        {},
        {viewers::ID_CRITERIA, "Criteria", "Criteria for choosing positions", "", "Cr"},
        {},
        {viewers::ID_ENGLISH, "English Notation", "English Notation", "", "E", true},
        {viewers::ID_VIETNAMESE, "Vietnamese Notation", "Vietnamese Notation", "", "V", true},
        {},
        {wxID_ABOUT, "About", viewers::ABOUT_PROMPT, wxART_HELP, "?"},
    });

    wxAcceleratorEntry keys[] = {
        {wxACCEL_CTRL, WXK_INSERT, wxID_COPY}, {wxACCEL_CTRL, 'N', wxID_NEW},
        {wxACCEL_ALT, WXK_BACK, wxID_UNDO},    {wxACCEL_CTRL, 'P', wxID_PRINT},
        {wxACCEL_CTRL, 'C', wxID_COPY},        {wxACCEL_CTRL, 'Z', wxID_UNDO},
        {wxACCEL_CTRL, 'Y', wxID_REDO},
    };
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(std::size(keys)), keys));

    view = new CYaxoView(this, doc);
    SetView(view);
    doc.SetView(view);
    doc.SetWindow(this);
    SetClientSize(CYaxoView::ContentSize());
    SetMinClientSize(CYaxoView::ContentSize());

    BindCommands(*this);
}

// Yaxo's own commands of the menus, toolbar and keys; the viewers' frame has the rest.
std::span<const kes::Command<CYaxoFrame>> CYaxoFrame::Commands() {
    using Frame = CYaxoFrame;
    static const kes::Command<Frame> table[] = {
        {viewers::ID_MODIFY, [](Frame &f, int) { f.doc.ToggleModify(); }, nullptr,
         [](Frame &f, int) { return f.doc.Game().ModifyMode(); }},
        {viewers::ID_CRITERIA, [](Frame &f, int) { f.doc.OnCriteria(); }},
        // View
        {viewers::ID_FLIP, [](Frame &f, int) { f.doc.Flip(); }, nullptr,
         [](Frame &f, int) { return f.doc.Drawer().rotated != 0; }},
        {viewers::ID_ENGLISH, [](Frame &f, int) { f.doc.SetNotation(1); }, nullptr,
         [](Frame &f, int) { return f.doc.Game().NotationFlag() == 1; }},
        {viewers::ID_VIETNAMESE, [](Frame &f, int) { f.doc.SetNotation(0); }, nullptr,
         [](Frame &f, int) { return f.doc.Game().NotationFlag() == 0; }},
    };
    return table;
}
