#pragma once

#include "database/GameDatabase.h"
#include "database/ui/DatabaseWindowHost.h"
#include "draw/BoardDrawer.h"
#include "platform/Profile.h"
#include "viewers/ui/ViewerDocumentBase.h"
#include "viewers/ViewerGame.h"

#include <functional>
#include <string>

class CDBSelectDlg;

// The caption of the loaded game in its parts: the red player's name, the result text and the black player's name.
struct LumoCaptionParts {
    std::string red;
    std::string result;
    std::string black;
};
class CLumoView;
class CPropertyFrame;
class wxWindow;

// The database browser's document: its viewer game, the database (whose path is kept in the profile) and the
// database window, which it hosts: a game opened there is loaded into the viewer game. It owns the board view's
// drawer. It listens to its database object: a new path goes to the profile.
class CLumoDoc : public IDatabaseWindowHost, public viewers::CViewerDocumentBase, public IDatabaseListener {
public:
    // The path: <documents>/VuverizUV/MasterGames.gdb (the bare name without a documents folder), then the
    // profile's "DB" "Name".
    CLumoDoc(kes::IProfile &profile, const std::string &documentsFolder);
    ~CLumoDoc() override;

    void SetView(CLumoView *v) { view = v; }
    void SetWindow(wxWindow *w) { window = w; }
    CViewerGame &Game() override { return game; }
    CBoardDrawer &Drawer() { return drawer; }
    const CBoardDrawer &Drawer() const { return drawer; }
    const std::string &DatabasePath() const { return database.GetPath(); }
    CPropertyFrame *DatabaseFrame() const { return databaseFrame; }
    const std::string &Caption() const { return caption; }
    const LumoCaptionParts &CaptionParts() const { return captionParts; }

    void OnNewDocument() override;
    void OnBrowseDatabase();
    void OnSelectDatabase();
    void OnLoadSelectedGame(int gameIndex);
    void OnUserMove();
    void GoToPly(int ply) override;

    // IDatabaseWindowHost
    CGameDatabase &Database() override { return database; }
    std::unique_ptr<IReplayPosition> MakePreviewPosition() override;
    void OpenGame(int gameIndex) override;
    void ShowError(const std::string &text) override;
    bool DatabaseUnreadable(const std::string &why) override;
    void ShowWarning(const std::string &text) override;
    // The game on Lumo's board, for the Search page's opening match.
    BoardGame CurrentBoardGame() override;
    bool CanMarkGames() const override { return false; }
    void DatabaseWindowClosed() override;
    // IDatabaseListener
    void OnDatabaseChange(DatabaseChange change) override;

private:
    viewers::CViewerView *ShownView() const override;

    kes::IProfile &profile;
    CBoardDrawer drawer;
    CGameDatabase database;
    CViewerGame game{ViewerProgram::Lumo};
    std::string caption;
    LumoCaptionParts captionParts;
    CLumoView *view = nullptr;
    wxWindow *window = nullptr;
    CPropertyFrame *databaseFrame = nullptr;
};
