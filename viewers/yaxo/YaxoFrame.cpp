/*
 * Builds the endgame viewer's main window on the shared viewer frame: about texts, the Edit and
 * View menus, a toolbar, and the view linked to the document. A static command table maps each
 * Yaxo command id to a document call and, for check items, to the game or drawer state that ticks
 * them.
 */
#include "viewers/yaxo/YaxoFrame.h"

#include "platform/wx/ScreenFit.h"
#include "viewers/ui/ViewerBoard.h"
#include "viewers/ui/ViewerCommands.h"
#include "viewers/yaxo/YaxoView.h"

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
    auto *edit = new wxMenu;
    edit->Append(wxID_COPY, "&Copy\tCtrl+C", viewers::COPY_PROMPT);
    edit->AppendCheckItem(viewers::ID_MODIFY, "&Modify", "Moddify current board");
    edit->Append(viewers::ID_CRITERIA, "Cr&iteria", "Criteria for choosing positions");
    auto *viewMenu = new wxMenu;
    viewMenu->AppendCheckItem(viewers::ID_ENGLISH, "&English", "English Notation");
    viewMenu->AppendCheckItem(viewers::ID_VIETNAMESE, "&Vietnamese", "Vietnamese Notation");
    MakeMenuBar(new wxMenu, edit, viewMenu);
    MakeToolBar({}, {
                        {viewers::ID_FLIP, "Flip", "Flip Board", "flip", true},
                        {},
                        {viewers::ID_MODIFY, "Modify", "Moddify current board", "pencil", true},
                        {},
                        {viewers::ID_CRITERIA, "Criteria", "Criteria for choosing positions", "criteria"},
                        {},
                        {viewers::ID_ENGLISH, "English Notation", "English Notation", "english", true},
                        {viewers::ID_VIETNAMESE, "Vietnamese Notation", "Vietnamese Notation", "vietnamese", true},
                    });

    // The view comes after the menus and toolbar, and the document learns both the view and this
    // frame, which becomes the parent of its criteria dialog and message boxes.
    view = new CYaxoView(this, doc);
    SetView(view);
    doc.SetView(view);
    doc.SetWindow(this);
    // Client size and minimum are both the view's content size, so the window opens just big
    // enough for board, side panel and buttons and cannot shrink below that.
    SetClientSize(CYaxoView::ContentSize());
    SetMinClientSize(CYaxoView::ContentSize());

    // Commands are bound last, once document and view are linked, since every handler reaches the
    // document.
    BindCommands(*this);
}

// Yaxo's own commands of the menus, toolbar and keys; the viewers' frame has the rest.
std::span<const kes::Command<CYaxoFrame>> CYaxoFrame::Commands() {
    using Frame = CYaxoFrame;
    // A function-local static, so the returned span stays valid for the whole run; English is
    // ticked on notation flag 1, Vietnamese on 0, the values SetNotation sets.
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
