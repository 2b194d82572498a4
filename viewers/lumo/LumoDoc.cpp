#include "viewers/lumo/LumoDoc.h"

#include "controls/MoveListCtrl.h"
#include "database/ui/DBSelectDlg.h"
#include "database/ui/DBSheet.h"
#include "platform/wx/ScreenFit.h"
#include "platform/wx/Text.h"
#include "viewers/ViewerReplayPosition.h"
#include "viewers/ViewerShell.h"
#include "viewers/lumo/LumoView.h"
#include "viewers/ui/ViewerBoard.h"
#include "viewers/ui/ViewerFrame.h"

CLumoDoc::CLumoDoc(kes::IProfile &profile, const std::string &documentsFolder) : profile(profile) {
    viewers::InitViewerDrawer(drawer);
    database.SetPath(profile.GetString("DB", "Name", LumoDefaultDatabasePath(documentsFolder)));
    database.AddListener(*this);
}

CLumoDoc::~CLumoDoc() {
    // The window works on this document's database: it goes first.
    if (databaseFrame) {
        CPropertyFrame *frame = databaseFrame;
        frame->Close(true);
        databaseFrame = nullptr;
    }
    database.RemoveListener(*this);
}

void CLumoDoc::OnDatabaseChange(DatabaseChange change) {
    if (change == DatabaseChange::Path) profile.WriteString("DB", "Name", DatabasePath());
}

void CLumoDoc::OnNewDocument() {
    game.NewGameCounted();
    // No game is loaded: no caption and no comment of the game that was.
    game.Header().Reset();
    caption.clear();
    captionParts = {};
    if (view) {
        view->Refresh();
        RefreshMoveList(true);
    }
}

viewers::CViewerView *CLumoDoc::ShownView() const {
    return view;
}

void CLumoDoc::OnBrowseDatabase() {
    if (!databaseFrame) {
        // Kes may have changed the files since the last window: they are read again, a large database by the
        // window's worker. Index files that may not be the data file's own are listed, but nothing is changed.
        if (CDBSheet::ReadsAtOnce(database) && CDBSheet::ReadAtOnce(database) && !database.ForeignIndexReason().empty())
            ShowWarning(database.ForeignIndexReason());
        databaseFrame = new CPropertyFrame(window, *this);
        // The browser's sheet has Open, Note and Close only.
        if (wxWindow *help = databaseFrame->FindWindow(ID_DB_HELP)) help->Hide();
        databaseFrame->Layout();
        databaseFrame->Centre();
    }
    if (!databaseFrame->IsShown()) databaseFrame->Show();
    if (databaseFrame->IsIconized()) databaseFrame->Iconize(false);
    databaseFrame->Raise();
}

void CLumoDoc::ShowWarning(const std::string &text) {
    viewers::MessageBox(kes::ToWx(text), "Pelk", wxOK | wxICON_WARNING, window);
}

bool CLumoDoc::DatabaseUnreadable(const std::string &why) {
    // A database that does not exist yet, or whose files are damaged, says why and shows an empty list.
    ShowError("Could not open the database " + DatabasePath() + ".\n" + why);
    // Nothing of what was read before the failure is listed or counted: the window shows an empty database.
    database.Close();
    database.games.Close();
    database.players.Close();
    database.events.Close();
    return true;
}

void CLumoDoc::OnSelectDatabase() {
    CDBSelectDlg dialog(window, DatabasePath());
    if (kes::ShowModalOnScreen(dialog) != wxID_OK) return;
    const std::string chosen = dialog.GetChosenPath();
    if (chosen.empty() || chosen == DatabasePath()) return;
    // The open window lists the old database from its indexes, and its workers read them: it closes first.
    if (databaseFrame) {
        databaseFrame->Close(true);
        databaseFrame = nullptr;
    }
    database.SetPath(chosen);
}

std::unique_ptr<IReplayPosition> CLumoDoc::MakePreviewPosition() {
    return std::make_unique<CViewerReplayPosition>();
}

void CLumoDoc::OpenGame(int gameIndex) {
    OnLoadSelectedGame(gameIndex);
}

void CLumoDoc::OnLoadSelectedGame(int gameIndex) {
    if (!databaseFrame || gameIndex < 0 || gameIndex >= database.GetGameCount()) return;
    if (!game.LoadGame(database, gameIndex)) {
        // A game that cannot be read leaves a new board.
        caption.clear();
        captionParts = {};
    } else {
        const CGameHeader &header = game.Header();
        caption = LumoCaption(header.name[1], header.result, header.name[0]);
        captionParts = {header.name[1], LumoResultText(header.result), header.name[0]};
    }
    if (view) {
        view->Refresh();
        RefreshMoveList(true);
        if (window) window->Raise();
        view->SetFocus();
    }
}

BoardGame CLumoDoc::CurrentBoardGame() {
    return ViewerBoardGame(game);
}

void CLumoDoc::DatabaseWindowClosed() {
    databaseFrame = nullptr;
}

void CLumoDoc::ShowError(const std::string &text) {
    viewers::MessageBox(kes::ToWx(text), "Pelk", wxOK | wxICON_ERROR, window);
}

void CLumoDoc::OnUserMove() {
    if (game.IsHistoryFull()) return;
    game.MakeMoveWithText(game.UserMove());
    game.SwapSide();
    RefreshMoveList(true);
    if (view) view->Refresh();
}

void CLumoDoc::GoToPly(int ply) {
    if (ply == game.CurrentPly() || ply < 0 || ply > game.EndPly()) return;
    game.GoToPly(ply);
    if (view) {
        view->Refresh();
        RefreshMoveList(false);
    }
}
