#pragma once

#include "database/DatabaseSearch.h"
#include "database/ui/DBSheet.h"
#include "database/ui/PageStepHook.h"

#include <wx/timer.h>

#include <memory>

class CEnterEdit;
class wxCheckBox;
class CPlayerNameBox;
class CDateField;
class CNameListBox;
class wxRadioButton;
class wxSpinCtrl;

// Control ids of the Search page.
enum DBSearchControl : int {
    ID_SEARCH_PLAYER = 1140,
    ID_SEARCH_RED = 1050,
    ID_SEARCH_BLUE = 1051,
    ID_SEARCH_WIN = 1054,
    ID_SEARCH_DRAW = 1053,
    ID_SEARCH_LOST = 1160,
    ID_SEARCH_EVENT = 1165,
    ID_SEARCH_DATE_FROM = 1171,
    ID_SEARCH_DATE_TO = 1062,
    ID_SEARCH_LENGTH_FROM = 1037,
    ID_SEARCH_LENGTH_TO = 1038,
    ID_SEARCH_BY_CRITERIA = 1174,
    ID_SEARCH_BY_MATCH = 1175,
    ID_SEARCH_MATCH_LENGTH = 1176,
    ID_SEARCH_ALL = 1155,
    ID_SEARCH_RESULT = 1156,
};

// "Search": the games that meet the criteria (player and side, event, result, date range, length range), or
// that open with the moves of the game on the board, listed in the page's own game list. A search runs over
// all games (the All Games list in its order) or over the previous result, as a worker on a copy of the rows;
// pressing a search button while it runs stops it.
class CDBPropertyPage2 : public CDBPage {
public:
    explicit CDBPropertyPage2(CDBSheet *sheet);
    ~CDBPropertyPage2() override;

    CGameListCtrl *GameList() override { return list; }
    void StopJobs() override;
    void DatabaseChanged() override;
    void GamesListed(const std::shared_ptr<const GameListRows> &rows) override;

    // The criteria as the controls hold them.
    SearchCriteria ReadCriteria() const;
    // A search button: starts a search, or stops the one running. While the database is read or its games
    // listed, the search waits for the list, the status saying so, and starts when the list is filled.
    void Search(bool fromResult);
    // A search is waiting for the list or running.
    bool IsSearching() const;
    void JumpToRecord();

    // The controls, for the program and for tests.
    CPlayerNameBox *PlayerBox() const { return player; }
    CNameListBox *EventBox() const { return event; }
    wxCheckBox *Check(int id) const;
    CDateField *DateFrom() const { return dateFrom; }
    CDateField *DateTo() const { return dateTo; }
    wxTextCtrl *LengthFrom() const { return lengthFrom; }
    wxTextCtrl *LengthTo() const { return lengthTo; }
    wxRadioButton *MatchChoice() const { return byMatch; }
    wxSpinCtrl *MatchLength() const { return matchLength; }
    wxButton *SearchButton(bool fromResult) const { return fromResult ? resultButton : allButton; }
    wxString CountText() const;
    wxString StatusText() const;

    // The lists' names are being made or wait for the All Games list (the event list is empty meanwhile).
    bool IsListingNames() const;
    // The database's sorted names as the last window made them, while its files are the ones they were made
    // from; none otherwise.
    static SearchNames KeptNames(const CGameDatabase &database);

    // Tests: called by the worker of each search started from now on before each row, with its run's context.
    void SetSearchStepHook(PageStepHook hook) { searchStepHook = std::move(hook); }
    // Forgets the names kept for the next window, handing them over (to be freed where it stalls no window).
    static SearchNames TakeKeptNames();
    static void ForgetKeptNames() { TakeKeptNames(); }

private:
    void FillChoices();
    void MakeNames();
    void ShowNames(const SearchNames &names);
    void SearchDone(std::shared_ptr<SearchResult> result);
    void RestoreButtons();

    CDBSheet *sheet;
    CGameListCtrl *list = nullptr;
    CEnterEdit *recordEdit = nullptr;
    wxStaticText *countText = nullptr;
    wxStaticText *statusText = nullptr;
    CPlayerNameBox *player = nullptr;
    wxCheckBox *red = nullptr;
    wxCheckBox *blue = nullptr;
    wxCheckBox *win = nullptr;
    wxCheckBox *draw = nullptr;
    wxCheckBox *lost = nullptr;
    CNameListBox *event = nullptr;
    CDateField *dateFrom = nullptr;
    CDateField *dateTo = nullptr;
    wxTextCtrl *lengthFrom = nullptr;
    wxTextCtrl *lengthTo = nullptr;
    wxRadioButton *byCriteria = nullptr;
    wxRadioButton *byMatch = nullptr;
    wxSpinCtrl *matchLength = nullptr;
    wxButton *allButton = nullptr;
    wxButton *resultButton = nullptr;
    bool fromResultRunning = false;
    // A search waits for the All Games list (of all games or of the result); the timer looks whether it is filled.
    bool waitingForList = false;
    bool waitingFromResult = false;
    wxTimer listedTimer;
    // The last reason a typed record could not be found.
    wxString shownProblem;
    // The All Games list's sort when a search of all games started: the result comes in that order.
    int searchedSortColumn = -1;
    bool searchedSortAscending = true;
    std::unique_ptr<kes::Job> job;
    PageStepHook searchStepHook;
    // Sorts the names for the lists, from the All Games rows' names once they are listed.
    std::unique_ptr<kes::Job> namesJob;
    bool namesWanted = false;
    // The names of the rows the All Games list showed last.
    std::shared_ptr<const GameListNames> listedNames;
};
