#pragma once

#include "database/GameDatabase.h"
#include "database/GameList.h"
#include "database/NameChoices.h"

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/timer.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CDBSheet;
class CEnterEdit;
class CGameDatabase;
class CGameListCtrl;
class CPreviewWnd;
class IDatabaseWindowHost;
class wxButton;
class wxNotebook;
class wxStaticText;
class wxTextCtrl;
namespace kes {
class Job;
class JobContext;
} // namespace kes

// Command ids of the sheet's buttons.
enum DatabaseWindowCommand : int {
    ID_DB_OPEN = 4098,
    ID_DB_CLOSE = 4099,
    ID_DB_NOTE = 4101,
    ID_DB_MARK = 4102,
    ID_DB_HELP = 4103,
    // The record edit's Enter: jump to the record.
    ID_DB_JUMP_TO_RECORD = 111,
};

// The record edit of a list page: Enter jumps to the record it names; wide enough for the largest record number.
CEnterEdit *MakeRecordEdit(wxWindow *page);
// The count and the status texts of a list page's record line: the status follows the count while it fits beside it,
// and goes under it, as wide as the line leaves them both, when it does not, so that a long message (another program
// changed the database) is read whole on a small screen. A new status text lays the page out again.
wxSizer *MakeCountAndStatus(wxStaticText *countText, wxStaticText *statusText);

// Enter in a list page's record edit: the row whose ID the edit names is chosen; otherwise (or while the list is not
// ready, `notReady` saying so) the status line says why and the edit shows the chosen row's ID again.
void JumpToTypedRecord(CGameListCtrl &list, wxTextCtrl &edit, wxStaticText &status, wxString &shownProblem,
                       const wxString &notReady = {});

// A page of the sheet. Pages that list games give their list, on which Open and Mark act; every page stops
// its workers when the window closes and lists anew when the database changed under it.
class CDBPage : public wxPanel {
public:
    explicit CDBPage(wxWindow *parent) : wxPanel(parent) {}
    // The page's game list; null for a page without one.
    virtual CGameListCtrl *GameList() { return nullptr; }
    virtual void StopJobs() {}
    virtual void DatabaseChanged() {}
    // The All Games list shows these rows now, of the database as the window holds it.
    virtual void GamesListed(const std::shared_ptr<const GameListRows> &) {}
};

// "All Games": every game of the database, made by a worker from a copy of the indexes (or from what the sheet's
// worker read), or the rows of the last window when the database is as they listed it; a record edit jumps to a
// row by its ID; when the list is filled the sheet's summary gives the totals and the dates.
class CDBPropertyPage1 : public CDBPage {
public:
    explicit CDBPropertyPage1(CDBSheet *sheet);
    ~CDBPropertyPage1() override;

    CGameListCtrl *GameList() override { return list; }
    void StopJobs() override;
    void DatabaseChanged() override { StartFill(); }

    // Lists the window's database as it holds it now. A large one is copied for the worker once the window has
    // answered what came before (its showing): two short holds of the window's thread, not one long one.
    void StartFill();
    // The list is not filled yet (the database is being read or listed).
    bool IsFilling() const;
    // Shows rows made elsewhere (from what the sheet's worker read): `stamp` names the files they were made from.
    void ShowFill(GameListFill fill, int players, const CGameDatabase::DiskStamp &stamp);
    // While the sheet reads the database.
    void ShowReading();
    // Enter in the record edit.
    void JumpToRecord();
    CEnterEdit *RecordEdit() const { return recordEdit; }
    wxString CountText() const;
    wxString StatusText() const;

    // Forgets the rows kept for the next window, handing them over (to be freed where it stalls no window).
    static std::shared_ptr<const GameListRows> TakeKeptRows();
    static void ForgetKeptRows() { TakeKeptRows(); }
    // A line for the status text once the list is filled.
    void SetNotice(const wxString &text);

private:
    void FillDone(std::shared_ptr<const GameListRows> rows, uint32_t earliestDate, uint32_t latestDate, int players);

    wxString notice;
    // The status line's text before a sort, and the last reason a record could not be found.
    wxString labelBeforeSort;
    wxString shownProblem;
    CDBSheet *sheet;
    CGameListCtrl *list = nullptr;
    CEnterEdit *recordEdit = nullptr;
    wxStaticText *countText = nullptr;
    wxStaticText *statusText = nullptr;
    std::unique_ptr<kes::Job> job;
    // A fill waits for its turn on the window's thread: a timer, so that the window's other events come first.
    bool fillWaiting = false;
    wxTimer fillTimer;
    void StartFillNow();
};

// The database window's content: the pages on the left, the preview, the summary and the buttons "Open",
// "Mark as deleting", "Note", "Help" and "Close" on the right. It listens to the host's database object: games that
// the program stores, imports, merges or purges are listed at once; the one-second check of the files follows
// the changes of other programs.
class CDBSheet : public wxPanel, public IDatabaseListener {
public:
    CDBSheet(wxWindow *parent, IDatabaseWindowHost &host);
    ~CDBSheet() override;

    // Adds a page; the sheet makes "All Games" itself.
    void AddPage(CDBPage *page, const wxString &title);
    wxNotebook *Pages() const { return pages; }
    CDBPropertyPage1 *AllGamesPage() const { return allGames; }
    CPreviewWnd *Preview() const { return preview; }
    IDatabaseWindowHost &Host() const { return host; }
    CGameDatabase &Database() const;

    void SetSummary(const wxString &text);
    wxString Summary() const;
    // Open and Mark act on a game list's chosen game; a page without a list turns them off.
    void EnableGameButtons(bool enable);
    // The page in front, when it lists games.
    CDBPage *ActivePage() const;
    // The database's player names for the name boxes, sorted, with "*" (any player) or without; made when a box
    // first needs them and kept until the database changes.
    std::shared_ptr<const CNameChoices> PlayerChoices(bool withAnyone);
    // Whether PlayerChoices has its names at hand, so that it sorts none.
    bool HasPlayerChoices() const;

    // The buttons' work.
    void OpenSelectedGame();
    void ToggleMark();
    void ShowNote();
    void RunCommand(int id);
    // The window is closing: every page stops its workers and waits for them.
    void StopJobs();
    // The window is closing: it listens to the database no more.
    void StopListening();
    // IDatabaseListener: changes of the games are listed anew; a new path closes the window, whose lists name the
    // old database's games.
    void OnDatabaseChange(DatabaseChange change) override;
    // The window's database is being read by the sheet's worker: it lists nothing and changes nothing meanwhile.
    bool IsReading() const;
    // A game was stored while the window is open: the pages list anew.
    void DatabaseChanged();
    // Asked before a record is read for a row and before a change: true when the database on disk is the one
    // the lists show. Otherwise the database is read again, the pages list anew with no game chosen, the All
    // Games status says so, and the answer is false.
    bool CheckDatabaseCurrent();
    // Called every second and when the window comes to the front: a database that another program changed is
    // read again and listed anew, so that no game it purged stays in the lists or the preview. Not while a modal
    // dialog or message box is open (the code that showed it may be working on the database).
    void FollowDisk();

    // Whether the database object holds its files as they are now (read, and not changed since).
    static bool IsDatabaseRead(const CGameDatabase &database);
    // Whether a new window lists the database at once: it is read, or its indexes are small enough to read in a
    // moment (or missing). A larger one is read by the window's worker while the window shows.
    static bool ReadsAtOnce(const CGameDatabase &database);
    // Whether the database's index files are small enough to be read, or copied, in a moment (or missing).
    static bool HasSmallIndexes(const CGameDatabase &database);
    // Reads the database as its files are now (again when another program changed them); 1/0 as Open. For a window
    // that lists it at once, and for the workers that read it for a dialog.
    static int ReadAtOnce(CGameDatabase &database);
    // Tests: the size of the three index files up to which a database is read at once.
    static void SetReadAtOnceLimit(std::uintmax_t bytes);
    // Lets go of what the last window kept for the next one (its All Games rows and the Search page's names): a
    // change that a tool makes while no window shows leaves them naming the games as they were, and the tool's
    // worker needs their memory.
    static void ForgetKeptLists();
    // Makes the pages still to be made ("Search" and "Statistic", made after the window first shows).
    void MakeEveryPage();

private:
    void OnPageChanged(wxCommandEvent &event);
    void OnButton(wxCommandEvent &event);
    void ListPagesAnew();
    void MakeNextPage();
    void ReadDatabase();
    void WarnOfForeignIndexes();
    struct ReadResult;
    struct LetGo;
    void ReadDone(std::shared_ptr<ReadResult> result);

    IDatabaseWindowHost &host;
    wxTimer diskTimer;
    wxTimer pageTimer;
    // The database's generation that the lists show.
    unsigned listedGeneration = 0;
    wxNotebook *pages = nullptr;
    CDBPropertyPage1 *allGames = nullptr;
    CPreviewWnd *preview = nullptr;
    wxStaticText *summary = nullptr;
    wxButton *openButton = nullptr;
    wxButton *markButton = nullptr;
    std::shared_ptr<const CNameChoices> players;
    std::shared_ptr<const CNameChoices> playersAndAnyone;
    std::unique_ptr<kes::Job> readJob;
    // Reads that found the files changed once read, and whether the worker reads again when it has ended.
    int readAttempts = 0;
    bool readAgain = false;
    // The worker reads the files because another program changed them.
    bool readAfterChange = false;
    bool listening = false;
};

// The database window: a small frame titled "Game database - [%s]" with the host's database path, around the
// sheet. Closing it (its close box or "Close") stops the workers, waits for them, and tells the host once. It does
// not float on the main window: the main window comes in front of it to show a game opened from it.
class CPropertyFrame : public wxFrame {
public:
    CPropertyFrame(wxWindow *parent, IDatabaseWindowHost &host);

    CDBSheet *Sheet() const { return sheet; }

private:
    void OnClose(wxCloseEvent &event);

    IDatabaseWindowHost &host;
    CDBSheet *sheet = nullptr;
    bool closing = false;
};

// "Database note": the note of the database as rich text, with an OK button.
class CDBNoteDlg;
