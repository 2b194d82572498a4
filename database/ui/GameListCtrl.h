#pragma once

#include "controls/SortHeaderCtrl.h"
#include "database/GameList.h"
#include "platform/wx/FreedMemoryReturn.h"

#include <wx/imaglist.h>
#include <wx/listctrl.h>

#include <array>
#include <functional>
#include <memory>

class CGameDatabase;
class CPreviewWnd;
class wxTextCtrl;
namespace kes {
class Job;
}

// A game list of the database window: a virtual list over a row vector, with the columns of GameList.h
// (the Search page shows the match column too). A click on a column header sorts by it, a second click
// turns the order; choosing a row loads its game into the preview and shows its ID in the record edit.
// Column 0 shows the deletion mark as the games index holds it now.
class CGameListCtrl : public wxListCtrl {
public:
    CGameListCtrl(wxWindow *parent, wxWindowID id, bool withMatchColumn = false);
    ~CGameListCtrl() override;

    // The database listed, the preview that shows the chosen game, and the record edit (may be null).
    void Setup(CGameDatabase *database, CPreviewWnd *preview, wxTextCtrl *recordEdit);

    // Replaces the rows (the current sort is kept); the chosen game stays chosen when it is still listed.
    void SetRows(GameListRows rows);
    void SetRows(std::shared_ptr<const GameListRows> rows);
    CGameListModel &Model() { return model; }
    const CGameListModel &Model() const { return model; }

    // Sorts by a column as a click on its header does. A long list is sorted by a worker: the header shows the sort
    // at once, the rows follow when sorted (the window answers meanwhile); a click meanwhile asks for the next sort.
    void ClickColumn(int column);
    // The sort the list shows or is being sorted into (-1: none), and its direction.
    int SortColumn() const { return wantedColumn; }
    bool SortAscending() const { return wantedAscending; }
    bool IsSorting() const;
    // The window is closing: a sort under way stops, and nothing of it comes back.
    void StopSort();
    // Forgets the sort and removes the header's sort arrow.
    void ClearSort();
    // The rows are in this sort already (taken from a list sorted so): the header shows it and new rows follow it.
    void SetSortedBy(int column, bool ascending);
    // Told when a sort by the worker begins (true) and ends (false).
    void SetSortNotice(std::function<void(bool sorting)> notice) { sortNotice = std::move(notice); }
    // Lists of more rows than this are sorted by a worker (tests set it lower).
    static void SetSortAtOnceLimit(int rows);
    // The Opening column becomes this narrow and stays so (the Search page's first match search); the Match column
    // then shows more of the opening's room.
    void NarrowOpeningColumn(int width);
    // Selects the row whose ID is `text` and scrolls it into view; false when no row has that ID.
    bool JumpToRecord(const wxString &text);
    // Why the record edit's text names no row of the list (empty when it names one): for the status line.
    wxString RecordProblem(const wxString &text) const;
    // Selects and shows a row (-1: no row).
    void SelectRow(int row);
    int SelectedRow() const;
    // The games-index entry of the selected row, -1 for none.
    int SelectedGameIndex() const;
    // Brings the preview in step with the selected row (a page coming to the front); nothing while the list
    // is not shown.
    void SyncPreview();
    // Repaints the mark of a game.
    void RefreshGame(int gameIndex);
    // Asked before a row's game is read: false when the rows are out of date (the owner lists anew).
    void SetReadCheck(std::function<bool()> check) { readCheck = std::move(check); }

    bool IsMarked(int gameIndex) const;

protected:
    bool TryBefore(wxEvent &event) override;
    wxString OnGetItemText(long item, long column) const override;
    int OnGetItemImage(long item) const override;
    int OnGetItemColumnImage(long item, long column) const override;

private:
    void OnColumnClick(wxListEvent &event);
    // Sorts the rows into the wanted sort: at once for a short list, else by the worker.
    void SortRows();
    void SortDone(std::shared_ptr<const GameListRows> sorted, int column, bool ascending);
    // The rows change under the selection: the chosen game stays chosen where it is now.
    void PutRows(std::shared_ptr<const GameListRows> rows, int column, bool ascending);
    // The sort arrow in the header, with room beside a right-aligned title, which it would cover otherwise.
    void ShowSortArrow();
    // The list with the Match column narrows its name columns (players, event, opening) as far as it must, down to a
    // few letters, so that the Match column is inside the list; they widen again up to their first widths. Not
    // after the user sized a column.
    void FitColumns();
    // The ID column shows the largest running number whole.
    void FitIdColumn();
    void OnSelectionChanged(wxListEvent &event);
    void MakeImages();

    CGameListModel model;
    CGameDatabase *database = nullptr;
    CPreviewWnd *preview = nullptr;
    wxTextCtrl *recordEdit = nullptr;
    std::function<bool()> readCheck;
    std::function<void(bool)> sortNotice;
    wxImageList images;
    CSortHeaderCtrl header{this};
    bool withMatch = false;
    // The sort asked for last; the model's is the one its rows are in.
    int wantedColumn = -1;
    bool wantedAscending = true;
    std::unique_ptr<kes::Job> sortJob;
    // Rows replaced (a fill, a search, a sort) leave much memory free.
    kes::FreedMemoryReturn freedMemory;
    // The row whose selection the list told last (-1: none or deselected).
    int selectedRow = -1;
    // The column titles as ShowSortArrow set them last.
    std::array<wxString, GAME_LIST_COLUMNS> shownTitles;
    // The columns' widths before fitting.
    std::array<int, GAME_LIST_COLUMNS> naturalWidths{};
    bool columnsSizedByUser = false;
};
