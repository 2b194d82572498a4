#pragma once

#include "controls/SortHeaderCtrl.h"
#include "database/GameList.h"

#include <wx/imaglist.h>
#include <wx/listctrl.h>

#include <array>
#include <functional>

class CGameDatabase;
class CPreviewWnd;
class wxTextCtrl;

// A game list of the database window: a virtual list over a row vector, with the columns of GameList.h
// (the Search page shows the match column too). A click on a column header sorts by it, a second click
// turns the order; choosing a row loads its game into the preview and shows its ID in the record edit.
// Column 0 shows the deletion mark as the games index holds it now.
class CGameListCtrl : public wxListCtrl {
public:
    CGameListCtrl(wxWindow *parent, wxWindowID id, bool withMatchColumn = false);

    // The database listed, the preview that shows the chosen game, and the record edit (may be null).
    void Setup(CGameDatabase *database, CPreviewWnd *preview, wxTextCtrl *recordEdit);

    // Replaces the rows (the current sort is kept); the chosen game stays chosen when it is still listed.
    void SetRows(std::vector<GameListRow> rows);
    CGameListModel &Model() { return model; }
    const CGameListModel &Model() const { return model; }

    // Sorts by a column as a click on its header does.
    void ClickColumn(int column);
    // Forgets the sort and removes the header's sort arrow.
    void ClearSort();
    // The rows are in this sort already (taken from a list sorted so): the header shows it and new rows follow it.
    void SetSortedBy(int column, bool ascending);
    // The Opening column becomes this narrow and stays so (the Search page's first match search); the Match column
    // then shows more of the opening's room.
    void NarrowOpeningColumn(int width);
    // Selects the row whose ID is `text` and scrolls it into view; false when no row has that ID.
    bool JumpToRecord(const wxString &text);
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
    wxString OnGetItemText(long item, long column) const override;
    int OnGetItemImage(long item) const override;
    int OnGetItemColumnImage(long item, long column) const override;

private:
    void OnColumnClick(wxListEvent &event);
    // The sort arrow in the header, with room beside a right-aligned title, which it would cover otherwise.
    void ShowSortArrow();
    // The list with the Match column narrows its name columns (players, event, opening) as far as it must, down to a
    // few letters, so that the Match column is inside the list; they widen again up to their first widths. Not
    // after the user sized a column.
    void FitColumns();
    void OnSelectionChanged(wxListEvent &event);
    void MakeImages();

    CGameListModel model;
    CGameDatabase *database = nullptr;
    CPreviewWnd *preview = nullptr;
    wxTextCtrl *recordEdit = nullptr;
    std::function<bool()> readCheck;
    wxImageList images;
    CSortHeaderCtrl header{this};
    bool withMatch = false;
    // The columns' widths before fitting.
    std::array<int, GAME_LIST_COLUMNS> naturalWidths{};
    bool columnsSizedByUser = false;
};
