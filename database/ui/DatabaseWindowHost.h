#pragma once

#include "database/DatabaseSearch.h"
#include "database/PreviewPosition.h"
#include "database/ui/PageStepHook.h"
#include "draw/BoardLook.h"

#include <memory>
#include <string>

class CGameDatabase;

// What the database window asks of the program that shows it. Kes hands an opened game to its document and
// is told by command 323 that the window closed; a viewer loads the game into its own board.
class IDatabaseWindowHost {
public:
    virtual ~IDatabaseWindowHost() = default;

    // The program's database object, which the window lists: opened by the host before the window is made, and
    // listened to while the window is open.
    virtual CGameDatabase &Database() = 0;
    // The look of the preview's board.
    virtual BoardLook PreviewLook() const { return {}; }
    // The position the preview replays games on.
    virtual std::unique_ptr<IReplayPosition> MakePreviewPosition() { return std::make_unique<CPreviewPosition>(); }
    // "Open": the game of games-index entry gameIndex goes to the program's board.
    virtual void OpenGame(int gameIndex) = 0;
    // A failure the user must know of, in a message box with the error icon.
    virtual void ShowError(const std::string &text) = 0;
    // A warning (index files that may not be the data file's own), in a message box with the warning icon.
    virtual void ShowWarning(const std::string &text) { ShowError(text); }
    // The database could not be read when the window opened (the reason given): answers whether the window
    // stays (listing what the database object holds) or closes. By default the reason is shown and it closes.
    virtual bool DatabaseUnreadable(const std::string &why) {
        ShowError(why);
        return false;
    }
    // "Help".
    virtual void ShowHelp() {}
    // The game on the program's board, for the Search page's opening match; none by default.
    virtual BoardGame CurrentBoardGame() { return {}; }
    // False where the window only reads the database (no deletion marks).
    virtual bool CanMarkGames() const { return true; }
    // The window has closed; called once.
    virtual void DatabaseWindowClosed() = 0;

    // Run by the All Games page's worker before each row it lists; none in the programs. The window starts its fill
    // as it opens: a test that holds a fill hands its hook to the host that opens the window.
    PageStepHook fillStepHook;
};
