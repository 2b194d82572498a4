#pragma once

#include "draw/BoardDrawer.h"
#include "game/BookTree.h"
#include "platform/wx/Job.h"

#include <wx/dialog.h>
#include <wx/treectrl.h>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace kes {
class IProfile;
}
class CGameFlow;
class wxButton;
class wxCheckBox;
class wxGauge;
class wxPanel;
class wxSpinCtrl;
class wxStaticText;
class wxTextCtrl;

// The modeless "Opening Book" window: the book as a tree of moves, built on a worker when the window opens, a
// preview board of the selected line with steps through it, the book's totals, the current game's line, branches
// grown beyond the depth limit, and a line handed to the document as a new game.
class COpeningBookDlg : public wxDialog {
public:
    // `openNewGame` sends the New command to the main window; `onDestroy` tells the owner the window is gone.
    // `book`: the book the game plays from, which outlives the window. `boardLook`: the main board's look, for the
    // preview board.
    COpeningBookDlg(wxWindow *parent, CGameFlow &flow, const COpeningBook &book, const BoardLook &boardLook,
                    kes::IProfile &profile, std::function<void()> openNewGame, std::function<void()> onDestroy);
    ~COpeningBookDlg() override;

    bool IsBuilding() const { return building; }
    // Builds ended since the window opened.
    int BuildsDone() const { return buildsDone; }
    // The moves of the selected line (extended to a leaf when the selected item is collapsed).
    std::vector<MoveCode> GetSelectedLine() const;
    const std::vector<MoveCode> &ShownLine() const { return shownLine; }
    int StepIndex() const { return stepIndex; }
    const CBookTreeModel &Model() const { return model; }
    wxTreeCtrl *Tree() const { return tree; }
    // The tree item of a node, its ancestors filled in as needed.
    wxTreeItemId ItemOf(int node);
    int NodeOf(const wxTreeItemId &item) const;
    wxString MoveLineText() const;
    wxString TotalText(int index) const;
    wxWindow *Control(int id) const { return FindWindow(id); }
    // Called on the worker before each node that a build started from now on inserts (tests hold a build with it).
    void SetBuildStepHook(std::function<void()> hook) { buildStepHook = std::move(hook); }

    // The commands (buttons and check boxes), as a click runs them.
    void StepFirst();
    void StepBack();
    void StepForward();
    void StepLast();
    void PrevBranch();
    void NextBranch();
    void ExpandAll();
    void CollapseAll();
    void BuildUp();
    void OpenSelected();
    void CloseWindow();

    // Control ids.
    enum : int {
        ID_TREE = 1116,
        ID_PREVIEW = 1099,
        ID_SHOW_BOARD = 1050,
        ID_FLIP = 1051,
        ID_ROTATE = 1052,
        ID_STEP_FIRST = 1127,
        ID_STEP_BACK = 1128,
        ID_STEP_FORWARD = 1090,
        ID_STEP_LAST = 1091,
        ID_LENGTH = 1036,
        ID_VARIANT = 1038,
        ID_TOTAL_LINES = 1037,
        ID_TOTAL_NODES = 1121,
        ID_LONGEST = 1122,
        ID_SHORTEST = 1123,
        ID_MOVE_LINE = 1120,
        ID_PROGRESS = 1149,
        ID_NEXT_BRANCH = 1125,
        ID_PREV_BRANCH = 1126,
        ID_EXPAND_ALL = 1117,
        ID_COLLAPSE_ALL = 1119,
        ID_BUILD_UP = 1129,
        ID_MATCH_GAME = 1154,
        ID_USE_CACHE = 1150,
        ID_DEPTH = 1001,
    };

private:
    // The preview at the line's first `index` moves (kept within the line).
    void StepTo(int index);
    // The next (1) or previous (-1) branch: the nearest sibling that way of the selection or of one of its
    // ancestors, opened down its first moves to a leaf.
    void StepBranch(int direction);
    void CreateControls();
    void LoadSettings();
    void SaveSettings();
    void StartWholeBuild();
    void StartBuild(const wxString &status);
    void EndBuild();
    void UpdateControls();
    void ShowProgress(uint64_t nodes);
    void AppendChunk(const CBookTreeModel &chunk);
    void RefreshItems();

    wxTreeItemId AddItem(const wxTreeItemId &parent, int node);
    void FillChildren(const wxTreeItemId &item);
    void ResetChildren(const wxTreeItemId &item);
    void SetPathBold(int node, bool bold);
    void SelectNode(int node);
    void ShowStep();

    void OnSelChanged(wxTreeEvent &event);
    void OnExpanding(wxTreeEvent &event);
    void OnPaintPreview(wxPaintEvent &event);
    void OnButton(wxCommandEvent &event);
    void OnCheck(wxCommandEvent &event);
    void OnClose(wxCloseEvent &event);
    void SelectionChanged();
    // The window is going: its settings to the profile, the owner told.
    void Forget();
    // A tree on the book, "Opening.tmp" in the current folder as its cache.
    std::unique_ptr<CBookTree> MakeTree() const;

    CGameFlow &flow;
    const COpeningBook &book;
    kes::IProfile &profile;
    std::function<void()> openNewGame;
    std::function<void()> onDestroy;

    CBookTreeModel model;
    // The position of the line on the preview board.
    std::unique_ptr<CBookTree> preview;
    CBoardDrawer previewDrawer;
    bool previewReady = false;
    kes::Job job;
    bool building = false;
    int buildsDone = 0;
    std::function<void()> buildStepHook;
    bool wholeBuild = true;
    int buildNode = -1;
    int previousNode = -1;
    std::vector<MoveCode> shownLine;
    int stepIndex = 0;
    std::unordered_map<int, wxTreeItemId> items;

    int useCache = 1;
    int depthLimit = BOOK_DEPTH_DEFAULT;
    int matchGame = 1;

    wxTreeCtrl *tree = nullptr;
    wxPanel *previewPanel = nullptr;
    wxCheckBox *showBoard = nullptr;
    wxCheckBox *flip = nullptr;
    wxCheckBox *rotate = nullptr;
    wxTextCtrl *length = nullptr;
    wxTextCtrl *variant = nullptr;
    wxStaticText *totals[4] = {};
    wxStaticText *moveLine = nullptr;
    wxGauge *progress = nullptr;
    wxCheckBox *matchBox = nullptr;
    wxCheckBox *cacheBox = nullptr;
    wxSpinCtrl *depthBox = nullptr;
    wxButton *openButton = nullptr;
    wxButton *buildUpButton = nullptr;
};
