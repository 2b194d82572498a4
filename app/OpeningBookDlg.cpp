/*
 * Shows the opening book as a tree control that is filled on demand from a CBookTreeModel, with a
 * small board preview of the selected line and a summary of the book. Building runs on a
 * background job. The whole build posts each finished first-level branch as a chunk that
 * AppendChunk adds to the model and tree. When it ends, the complete model replaces the current
 * one and RefreshItems brings the tree items up to date. Build Up rebuilds one selected node and
 * grafts the result in place. The `items` map and each item's NodeData link tree items and model
 * node indices both ways. A close is refused while a build runs.
 */
#include "app/OpeningBookDlg.h"

#include "engine/OpeningBook.h"
#include "game/GameFile.h"
#include "game/GameFlow.h"
#include "platform/Profile.h"
#include "platform/wx/BlitPaintDC.h"
#include "platform/wx/Text.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/gauge.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

// Profile section holding the three keys TmpFile, OpDepth and OpFind, read by LoadSettings and
// written by SaveSettings.
const char *const SECTION = "General";
// These status texts sit in moveLine while a build runs; EndBuild replaces them with the text of
// the shown line.
const char *const WAIT_TEXT = "Wait. Building Opening Tree... Note: i) Because of large data, this actions will take a "
                              "while; ii) You can work with current data while building.";
const char *const BUILD_UP_TEXT = "Wait. Building Up Current branch (no limited for that branch)...";

// The tree item's node in the model.
class NodeData : public wxTreeItemData {
public:
    explicit NodeData(int index) : node(index) {}
    // Index of this item's node in `model`.
    int node;
    // Set once FillChildren has appended the item's children, so they are added only once;
    // ResetChildren clears it so the next expansion adds them again from the model.
    bool filled = false;
};

} // namespace

COpeningBookDlg::COpeningBookDlg(wxWindow *parent, CGameFlow &gameFlow, const COpeningBook &openingBook,
                                 const BoardLook &boardLook, kes::IProfile &userProfile, std::function<void()> openNew,
                                 std::function<void()> destroyed)
    : wxDialog(parent, wxID_ANY, "Opening Book", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      flow(gameFlow), book(openingBook), profile(userProfile), openNewGame(std::move(openNew)),
      onDestroy(std::move(destroyed)), preview(MakeTree()), job(this) {
    // The preview writes moves in the engine notation of the current game's options.
    preview->SetNotation(flow.Game().Options().engine.notation);
    // The preview board looks as the main board does.
    previewDrawer.SetLook(boardLook);
    // LoadSettings must come before CreateControls, because the check boxes and the depth spin box
    // take their first values from useCache, matchGame and depthLimit.
    LoadSettings();
    CreateControls();
    // UpdateControls needs openButton and buildUpButton, so it runs after CreateControls.
    UpdateControls();
    CentreOnParent();
    // The first build starts once the window is up.
    CallAfter([this] { StartWholeBuild(); });
}

COpeningBookDlg::~COpeningBookDlg() {
    // The job is stopped before anything else is torn down. Forget clears onDestroy, so the owner
    // is told only once, whether the window went through Forget or straight to destruction.
    job.Stop();
    SaveSettings();
    if (onDestroy) onDestroy();
}

// Saves the settings and tells the owner the window is going, then drops the callback so the
// destructor does not call it a second time.
void COpeningBookDlg::Forget() {
    SaveSettings();
    if (onDestroy) onDestroy();
    onDestroy = nullptr;
}

// Each call makes a new CBookTree over the same book, book path and temp file name. The preview
// and every build job each get their own tree.
std::unique_ptr<CBookTree> COpeningBookDlg::MakeTree() const {
    return std::make_unique<CBookTree>(book, GetOpeningBookPath(), "Opening.tmp");
}

void COpeningBookDlg::LoadSettings() {
    // Any nonzero stored value becomes 1. The depth is clamped by ClampBookDepth whatever the
    // profile holds.
    useCache = profile.GetInt(SECTION, "TmpFile", 1) ? 1 : 0;
    depthLimit = ClampBookDepth(profile.GetInt(SECTION, "OpDepth", BOOK_DEPTH_DEFAULT));
    matchGame = profile.GetInt(SECTION, "OpFind", 1) ? 1 : 0;
}

void COpeningBookDlg::SaveSettings() {
    // Reads the controls, so it needs CreateControls to have run. A depth typed into the spin box
    // reaches depthLimit only here, which is why the box is labelled "Next time".
    useCache = cacheBox->GetValue() ? 1 : 0;
    matchGame = matchBox->GetValue() ? 1 : 0;
    depthLimit = ClampBookDepth(depthBox->GetValue());
    profile.WriteInt(SECTION, "TmpFile", useCache);
    profile.WriteInt(SECTION, "OpDepth", depthLimit);
    profile.WriteInt(SECTION, "OpFind", matchGame);
}

void COpeningBookDlg::CreateControls() {
    // Layout: the tree on the left; the preview, step buttons, line fields and summary on the
    // right; below them the move line, the progress gauge, the command row and the options row.
    auto *top = new wxBoxSizer(wxVERTICAL);
    auto *upper = new wxBoxSizer(wxHORIZONTAL);

    tree = new wxTreeCtrl(this, ID_TREE, wxDefaultPosition, wxSize(470, 380),
                          wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_SINGLE | wxBORDER_SUNKEN);
    upper->Add(tree, 1, wxEXPAND | wxALL, 6);

    auto *side = new wxBoxSizer(wxVERTICAL);
    previewPanel = new wxPanel(this, ID_PREVIEW, wxDefaultPosition, wxSize(252, 278), wxBORDER_STATIC);
    previewPanel->SetBackgroundStyle(wxBG_STYLE_PAINT);
    side->Add(previewPanel, 0, wxALIGN_CENTER_HORIZONTAL | wxBOTTOM, 4);

    auto *boardRow = new wxBoxSizer(wxHORIZONTAL);
    showBoard = new wxCheckBox(this, ID_SHOW_BOARD, "Prev");
    flip = new wxCheckBox(this, ID_FLIP, "Flip");
    rotate = new wxCheckBox(this, ID_ROTATE, "Ro.");
    showBoard->SetValue(true);
    boardRow->Add(showBoard, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    boardRow->Add(flip, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    boardRow->Add(rotate, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
    // The step buttons' ids are dispatched in OnButton to StepFirst, StepBack, StepForward and
    // StepLast.
    const struct {
        int id;
        const char *label;
    } steps[] = {{ID_STEP_FIRST, "|<"}, {ID_STEP_BACK, "<"}, {ID_STEP_FORWARD, ">"}, {ID_STEP_LAST, ">|"}};
    for (const auto &step : steps)
        boardRow->Add(new wxButton(this, step.id, step.label, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT), 0,
                      wxALIGN_CENTER_VERTICAL);
    side->Add(boardRow, 0, wxALIGN_CENTER_HORIZONTAL | wxBOTTOM, 4);

    // Four columns, 4 pixels between rows and 6 between columns, so both label and field pairs fit
    // on one row.
    auto *lineRow = new wxFlexGridSizer(4, 4, 6);
    length = new wxTextCtrl(this, ID_LENGTH, wxEmptyString, wxDefaultPosition, wxSize(50, -1), wxTE_READONLY);
    variant = new wxTextCtrl(this, ID_VARIANT, wxEmptyString, wxDefaultPosition, wxSize(70, -1), wxTE_READONLY);
    lineRow->Add(new wxStaticText(this, wxID_ANY, "Length"), 0, wxALIGN_CENTER_VERTICAL);
    lineRow->Add(length, 0, wxALIGN_CENTER_VERTICAL);
    lineRow->Add(new wxStaticText(this, wxID_ANY, "Variant number:"), 0, wxALIGN_CENTER_VERTICAL);
    lineRow->Add(variant, 0, wxALIGN_CENTER_VERTICAL);
    side->Add(lineRow, 0, wxALIGN_CENTER_HORIZONTAL | wxBOTTOM, 4);

    auto *summary = new wxStaticBoxSizer(wxVERTICAL, this, "Summary");
    auto *summaryGrid = new wxFlexGridSizer(4, 4, 10);
    const char *const labels[] = {"Total variants:", "Total nodes:", "Longest:", "Shortest:"};
    const int ids[] = {ID_TOTAL_LINES, ID_TOTAL_NODES, ID_LONGEST, ID_SHORTEST};
    // totals[] follows the label order (variants, nodes, longest, shortest). StartWholeBuild fills
    // it in that order and TotalText indexes it the same way.
    for (int i = 0; i < 4; ++i) {
        summaryGrid->Add(new wxStaticText(summary->GetStaticBox(), wxID_ANY, labels[i]));
        totals[i] = new wxStaticText(summary->GetStaticBox(), ids[i], wxEmptyString, wxDefaultPosition,
                                     wxSize(60, -1));
        summaryGrid->Add(totals[i]);
    }
    summary->Add(summaryGrid, 0, wxALL, 4);
    side->Add(summary, 0, wxEXPAND);
    upper->Add(side, 0, wxEXPAND | wxTOP | wxRIGHT | wxBOTTOM, 6);
    top->Add(upper, 1, wxEXPAND);

    moveLine = new wxStaticText(this, ID_MOVE_LINE, "Move Line", wxDefaultPosition, wxSize(-1, 40),
                                wxBORDER_SUNKEN | wxST_NO_AUTORESIZE);
    top->Add(moveLine, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
    // Range 100; ShowProgress keeps the value between 1 and 99. The gauge is shown only between
    // StartBuild and EndBuild.
    progress = new wxGauge(this, ID_PROGRESS, 100, wxDefaultPosition, wxSize(-1, 10));
    progress->Hide();
    top->Add(progress, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 6);

    auto *buttons = new wxBoxSizer(wxHORIZONTAL);
    const struct {
        int id;
        const char *label;
    } commands[] = {{ID_NEXT_BRANCH, "Next Branch"}, {ID_PREV_BRANCH, "Prev Branch"},
                    {ID_EXPAND_ALL, "Expand All"},   {ID_COLLAPSE_ALL, "Collapse all"},
                    {ID_BUILD_UP, "Build Up"}};
    for (const auto &command : commands) {
        auto *button = new wxButton(this, command.id, command.label);
        buttons->Add(button, 0, wxRIGHT, 4);
        // Kept so UpdateControls can disable Build Up while a build runs.
        if (command.id == ID_BUILD_UP) buildUpButton = button;
    }
    top->Add(buttons, 0, wxLEFT | wxRIGHT | wxTOP, 6);

    auto *bottom = new wxBoxSizer(wxHORIZONTAL);
    auto *options = new wxBoxSizer(wxVERTICAL);
    matchBox = new wxCheckBox(this, ID_MATCH_GAME, "Match current game");
    cacheBox = new wxCheckBox(this, ID_USE_CACHE, "Use temp file to speed up");
    matchBox->SetValue(matchGame != 0);
    cacheBox->SetValue(useCache != 0);
    options->Add(matchBox, 0, wxBOTTOM, 4);
    options->Add(cacheBox);
    bottom->Add(options, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
    auto *next = new wxStaticBoxSizer(wxHORIZONTAL, this, "Next time:");
    // The spin box allows 1 to BOOK_DEPTH_MAX and starts at the loaded depth.
    depthBox = new wxSpinCtrl(next->GetStaticBox(), ID_DEPTH, wxEmptyString, wxDefaultPosition, wxSize(120, -1),
                              wxSP_ARROW_KEYS, 1, BOOK_DEPTH_MAX, depthLimit);
    next->Add(new wxStaticText(next->GetStaticBox(), wxID_ANY, "Limit depth"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
              6);
    next->Add(depthBox, 0, wxALIGN_CENTER_VERTICAL);
    bottom->Add(next, 0, wxALIGN_CENTER_VERTICAL);
    bottom->AddStretchSpacer();
    // wxID_OK and wxID_CANCEL are handled in OnButton, which does not skip them: OK opens the
    // selected line and Cancel goes to CloseWindow.
    openButton = new wxButton(this, wxID_OK, "Open Selected Opening");
    openButton->SetDefault();
    bottom->Add(openButton, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    bottom->Add(new wxButton(this, wxID_CANCEL, "Close"), 0, wxALIGN_CENTER_VERTICAL);
    top->Add(bottom, 0, wxEXPAND | wxALL, 6);

    SetSizerAndFit(top);
    // Escape sends wxID_CANCEL, so it takes the same path as the Close button.
    SetEscapeId(wxID_CANCEL);

    // Node 0 is the root. Its entry in `items` is relied on by AppendChunk, CollapseAll and
    // ItemOf's recursion.
    const wxTreeItemId root = tree->AddRoot(kes::ToWx(model.Node(0).text), -1, -1, new NodeData(0));
    items[0] = root;

    tree->Bind(wxEVT_TREE_SEL_CHANGED, &COpeningBookDlg::OnSelChanged, this);
    // Expanding or collapsing changes what GetSelectedLine returns for the selected item, so these
    // events take the selection path too.
    tree->Bind(wxEVT_TREE_ITEM_EXPANDED, &COpeningBookDlg::OnSelChanged, this);
    tree->Bind(wxEVT_TREE_ITEM_COLLAPSED, &COpeningBookDlg::OnSelChanged, this);
    // Children are added just before an item opens, never earlier.
    tree->Bind(wxEVT_TREE_ITEM_EXPANDING, &COpeningBookDlg::OnExpanding, this);
    previewPanel->Bind(wxEVT_PAINT, &COpeningBookDlg::OnPaintPreview, this);
    Bind(wxEVT_BUTTON, &COpeningBookDlg::OnButton, this);
    Bind(wxEVT_CHECKBOX, &COpeningBookDlg::OnCheck, this);
    Bind(wxEVT_CLOSE_WINDOW, &COpeningBookDlg::OnClose, this);
}

// ---------------------------------------------------------------------------------------------------------------
// The tree control, filled on demand from the model

wxTreeItemId COpeningBookDlg::AddItem(const wxTreeItemId &parent, int node) {
    const BookTreeNode &data = model.Node(node);
    const wxTreeItemId item = tree->AppendItem(parent, kes::ToWx(data.text), -1, -1, new NodeData(node));
    // The expand button is shown from the model before any children exist, which lets OnExpanding
    // add them on demand.
    tree->SetItemHasChildren(item, !data.children.empty());
    // Registering the item lets ItemOf, SetPathBold and RefreshItems find it by node index.
    items[node] = item;
    return item;
}

int COpeningBookDlg::NodeOf(const wxTreeItemId &item) const {
    // Returns -1 for an invalid item or one without NodeData.
    if (!item.IsOk()) return -1;
    const auto *data = static_cast<NodeData *>(tree->GetItemData(item));
    return data ? data->node : -1;
}

void COpeningBookDlg::FillChildren(const wxTreeItemId &item) {
    // Adds nothing for an item without data or one already filled, so repeated expansions do not
    // duplicate children.
    auto *data = static_cast<NodeData *>(tree->GetItemData(item));
    if (!data || data->filled) return;
    data->filled = true;
    for (int child : model.Node(data->node).children)
        AddItem(item, child);
}

void COpeningBookDlg::ResetChildren(const wxTreeItemId &item) {
    auto *data = static_cast<NodeData *>(tree->GetItemData(item));
    if (!data) return;
    // Forget the items below before they go.
    for (auto it = items.begin(); it != items.end();) {
        // For every registered item except this node's own entry, walk its ancestors. Entries
        // lying below `item` are erased, because DeleteChildren is about to invalidate their ids.
        // The item itself stays in the map since it survives.
        wxTreeItemId parent = it->second.IsOk() && it->first != data->node ? tree->GetItemParent(it->second)
                                                                           : wxTreeItemId();
        bool under = false;
        for (; parent.IsOk(); parent = tree->GetItemParent(parent))
            if (parent == item) {
                under = true;
                break;
            }
        it = under ? items.erase(it) : std::next(it);
    }
    tree->DeleteChildren(item);
    data->filled = false;
    // The has-children mark comes back from the model, so the next expansion refills the item
    // through FillChildren.
    tree->SetItemHasChildren(item, !model.Node(data->node).children.empty());
}

wxTreeItemId COpeningBookDlg::ItemOf(int node) {
    // An out-of-range node has no item.
    if (node < 0 || node >= model.Size()) return {};
    if (auto it = items.find(node); it != items.end()) return it->second;
    const int parent = model.Node(node).parent;
    // Recurses up to a node that has an item, filling each parent on the way down. For node 7
    // under node 3 under the root: ItemOf(3) fills the root, creating item 3; filling item 3 then
    // creates item 7. If the parent was already filled but the node is still missing, the result
    // is an invalid id.
    const wxTreeItemId parentItem = ItemOf(parent);
    if (!parentItem.IsOk()) return {};
    FillChildren(parentItem);
    auto it = items.find(node);
    return it == items.end() ? wxTreeItemId() : it->second;
}

void COpeningBookDlg::OnExpanding(wxTreeEvent &event) {
    FillChildren(event.GetItem());
}

void COpeningBookDlg::AppendChunk(const CBookTreeModel &chunk) {
    // The chunk's root has one child: a single first-level branch copied out by the worker.
    if (chunk.Node(0).children.empty()) return;
    const int before = model.Size();
    model.AppendSubtree(0, chunk, chunk.Node(0).children.front());
    const wxTreeItemId root = items[0];
    auto *data = static_cast<NodeData *>(tree->GetItemData(root));
    // AddItem takes `before`, the model size before the append, as the index of the branch's top
    // node. If the root was never filled, the expansion below fills it from the model instead, new
    // branch included.
    if (data->filled) AddItem(root, before);
    tree->SetItemHasChildren(root, true);
    // The root opens so that branches show as they arrive.
    if (!tree->IsExpanded(root)) tree->Expand(root);
}

void COpeningBookDlg::RefreshItems() {
    // Runs after the whole model is replaced. Every registered item gets its text and expand mark
    // from the node with the same index. A filled item whose child count no longer matches the
    // model is collected as stale.
    std::vector<wxTreeItemId> stale;
    for (const auto &[node, item] : items) {
        if (node >= model.Size() || !item.IsOk()) continue;
        tree->SetItemText(item, kes::ToWx(model.Node(node).text));
        tree->SetItemHasChildren(item, !model.Node(node).children.empty());
        const auto *data = static_cast<NodeData *>(tree->GetItemData(item));
        if (data && data->filled && tree->GetChildrenCount(item, false) != model.Node(node).children.size())
            stale.push_back(item);
    }
    // Resets come after the loop, because ResetChildren erases entries of `items` and would
    // invalidate the iteration.
    for (const wxTreeItemId &item : stale)
        if (tree->GetItemData(item)) ResetChildren(item);
}

// ---------------------------------------------------------------------------------------------------------------
// Builds

void COpeningBookDlg::StartBuild(const wxString &status) {
    // While `building` is set, Build Up is disabled, a close is deferred, and SelectionChanged
    // leaves the status text in moveLine alone.
    building = true;
    moveLine->SetLabel(status);
    progress->SetValue(0);
    progress->Show();
    Layout();
    UpdateControls();
}

void COpeningBookDlg::EndBuild() {
    // This is the job's finish callback. The label gets the text of the full shown line; ShowStep
    // then puts the board back at stepIndex.
    building = false;
    ++buildsDone;
    progress->Hide();
    Layout();
    moveLine->SetLabel(kes::ToWx(preview->SetPath(shownLine)));
    ShowStep();
    UpdateControls();
}

void COpeningBookDlg::ShowProgress(uint64_t nodes) {
    // Progress is nodes * 100 / BOOK_PROGRESS_SCALE, clamped to 1..99. Half the scale gives 50;
    // anything past the scale stays at 99, so the gauge never reads full while running.
    progress->SetValue(static_cast<int>(std::clamp<uint64_t>(nodes * 100 / BOOK_PROGRESS_SCALE, 1, 99)));
}

void COpeningBookDlg::StartWholeBuild() {
    // Runs only while wholeBuild is set and clears it, so a later call does nothing.
    if (building || !wholeBuild) return;
    wholeBuild = false;
    StartBuild(WAIT_TEXT);
    for (wxStaticText *total : totals)
        total->SetLabel(wxEmptyString);
    // The worker gets copies of the settings and notation, never the dialog's members.
    const bool cache = useCache != 0;
    const int depth = depthLimit;
    job.Start(
        [this, cache, depth, notation = flow.Game().Options().engine.notation,
         stepHook = buildStepHook](const kes::JobContext &ctx) {
            auto builder = MakeTree();
            builder->SetNotation(notation);
            auto built = std::make_shared<CBookTreeModel>();
            // Index in `built` of the first-level branch being built. When the progress callback
            // reports the next level-1 node, the previous branch is complete and is posted.
            int lastFirst = -1;
            // Each chunk is copied into its own model, so the UI thread never reads `built` while
            // the worker is still filling it.
            auto postChunk = [&](int first) {
                auto chunk = std::make_shared<CBookTreeModel>();
                chunk->AppendSubtree(0, *built, first);
                ctx.Post([this, chunk] { AppendChunk(*chunk); });
            };
            builder->SetProgress([&](uint64_t nodes, int level, int node) {
                if (stepHook) stepHook();
                // Cancelling the job is passed on by setting the builder's stop flag inside its
                // own progress callback.
                if (ctx.IsCancelled()) builder->stop = true;
                if (level == 1) {
                    if (lastFirst >= 0) postChunk(lastFirst);
                    lastFirst = node;
                }
                // Progress is posted at each first-level node and every 256 nodes, rather than on
                // every node.
                if (level == 1 || nodes % 256 == 0) ctx.Post([this, nodes] { ShowProgress(nodes); });
            });
            // A build counts as whole only if FillTree reports success and the job was not
            // cancelled.
            const bool whole = builder->FillTree(*built, cache, depth) && !ctx.IsCancelled();
            // The last branch has no successor to trigger its post, so it is sent here.
            if (lastFirst >= 0) postChunk(lastFirst);
            // The cache file is written only from a whole build.
            if (whole && cache) builder->SaveCache(*built, depth);
            const BookTreeTotals sums = builder->Totals();
            ctx.Post([this, built, whole, sums] {
                // The chunks came in the same order: the items keep their nodes.
                model = *built;
                RefreshItems();
                // After a partial build the model and items are updated, but the totals stay empty
                // and no game is matched.
                if (!whole) return;
                const uint64_t values[] = {sums.lines, sums.nodes, static_cast<uint64_t>(sums.longest),
                                           static_cast<uint64_t>(sums.shortest)};
                for (int i = 0; i < 4; ++i)
                    totals[i]->SetLabel(wxString::Format("%llu", static_cast<unsigned long long>(values[i])));
                if (matchBox->GetValue()) {
                    const CGame &game = flow.Game();
                    std::vector<MoveCode> moves;
                    // Moves are taken up to lastEntry but never past HISTORY_SIZE.
                    for (int i = 0; i < game.lastEntry && i < HISTORY_SIZE; ++i)
                        moves.push_back(game.history[i].move);
                    const int node = MatchCurrentGame(model, moves, game.standardStart != 0);
                    // Node 0 is the root; a result of 0 or below selects nothing.
                    if (node > 0) SelectNode(node);
                }
            });
        },
        [this] { EndBuild(); });
}

void COpeningBookDlg::BuildUp() {
    // One build at a time. The root and an item without data (node below 0) cannot be built up.
    if (building) return;
    const wxTreeItemId item = tree->GetSelection();
    const int node = NodeOf(item);
    if (node < 0) return;
    // The node's old children go from both the model and the tree before the rebuild, so the
    // branch is built fresh.
    model.Node(node).children.clear();
    ResetChildren(item);
    // Path, level and line count are copied so the worker needs nothing from `model`.
    const std::vector<MoveCode> path = model.PathTo(node);
    const int level = model.Node(node).level;
    const uint64_t linesBefore = model.Node(node).linesBefore;
    buildNode = node;
    StartBuild(BUILD_UP_TEXT);
    job.Start(
        [this, path, level, linesBefore, node, notation = flow.Game().Options().engine.notation,
         stepHook = buildStepHook](const kes::JobContext &ctx) {
            // A position of its own: the preview's stays with the user.
            auto builder = MakeTree();
            builder->SetNotation(notation);
            auto branch = std::make_shared<CBookTreeModel>();
            builder->SetProgress([&](uint64_t nodes, int, int) {
                if (stepHook) stepHook();
                if (ctx.IsCancelled()) builder->stop = true;
                if (nodes % 256 == 0) ctx.Post([this, nodes] { ShowProgress(nodes); });
            });
            // The branch is built under the node's path, continuing the line count from
            // linesBefore.
            builder->BuildBranch(path, level, linesBefore, *branch);
            ctx.Post([this, branch, node] {
                // After grafting, the node's item is looked up again, and its children are reset
                // and reopened so they come from the new branch.
                model.Graft(node, *branch);
                const wxTreeItemId grown = ItemOf(node);
                ResetChildren(grown);
                tree->Expand(grown);
            });
        },
        [this] { EndBuild(); });
}

// ---------------------------------------------------------------------------------------------------------------
// Selection and the preview

std::vector<MoveCode> COpeningBookDlg::GetSelectedLine() const {
    const int node = NodeOf(tree->GetSelection());
    // Neither the root nor an empty selection gives a line.
    if (node <= 0) return {};
    std::vector<MoveCode> line = model.PathTo(node);
    const wxTreeItemId item = tree->GetSelection();
    // A collapsed item with children stands for its first line: the path is extended along first
    // children to a leaf. A node three moves deep whose first-child chain goes two more moves
    // gives five moves. An expanded item gives just its own path.
    if (!model.Node(node).children.empty() && !tree->IsExpanded(item))
        for (int at = model.Node(node).children.front();; at = model.Node(at).children.front()) {
            line.push_back(model.Node(at).move);
            if (model.Node(at).children.empty()) break;
        }
    return line;
}

void COpeningBookDlg::SetPathBold(int node, bool bold) {
    // Walks from the node up to, but not including, the root, touching only items that already
    // exist.
    for (int at = node; at > 0; at = model.Node(at).parent)
        if (auto it = items.find(at); it != items.end() && it->second.IsOk()) tree->SetItemBold(it->second, bold);
}

void COpeningBookDlg::OnSelChanged(wxTreeEvent &event) {
    // Skipped so the tree control still does its own handling of the event.
    event.Skip();
    SelectionChanged();
}

void COpeningBookDlg::SelectionChanged() {
    const wxTreeItemId item = tree->GetSelection();
    const int node = NodeOf(item);
    if (node < 0) return;
    // The old path is unbolded unless it is the same node or no longer exists after the model
    // shrank.
    if (previousNode >= 0 && previousNode != node && previousNode < model.Size()) SetPathBold(previousNode, false);
    previousNode = node;
    SetPathBold(node, true);

    // The variant number is that of the line's last node. With linesBefore of 11 the field reads
    // 12; the root leaves it empty.
    int last = node;
    if (node > 0 && !model.Node(node).children.empty() && !tree->IsExpanded(item))
        while (!model.Node(last).children.empty())
            last = model.Node(last).children.front();
    variant->ChangeValue(node > 0 ? wxString::Format("%llu", static_cast<unsigned long long>(
                                                                  model.Node(last).linesBefore + 1))
                                  : wxString());
    const std::vector<MoveCode> line = GetSelectedLine();
    // The step position and length reset only when the line really changes, so a repeated
    // selection keeps the user's step.
    if (line != shownLine) {
        shownLine = line;
        stepIndex = static_cast<int>(line.size());
        length->ChangeValue(wxString::Format("%d", stepIndex));
        // While building, moveLine keeps the status text; EndBuild restores the line text.
        if (!building) moveLine->SetLabel(kes::ToWx(preview->SetPath(shownLine)));
        ShowStep();
    }
    UpdateControls();
}

void COpeningBookDlg::SelectNode(int node) {
    // ItemOf creates the item and its ancestors if needed. The state is updated here as well; a
    // repeated update for the same line leaves shownLine and the step alone.
    const wxTreeItemId item = ItemOf(node);
    if (!item.IsOk()) return;
    tree->EnsureVisible(item);
    tree->SelectItem(item);
    SelectionChanged();
}

void COpeningBookDlg::ShowStep() {
    // The preview shows the position after the first stepIndex moves of the shown line.
    preview->SetPath(std::span<const MoveCode>(shownLine.data(), static_cast<size_t>(stepIndex)));
    previewPanel->Refresh();
}

void COpeningBookDlg::OnPaintPreview(wxPaintEvent &) {
    kes::BlitPaintDC dc(previewPanel);
    dc.SetBackground(wxBrush(previewPanel->GetBackgroundColour()));
    dc.Clear();
    const wxRect area = wxRect(previewPanel->GetClientSize()).Deflate(2);
    // With "Prev" off, the panel shows a crossed box instead of the board.
    if (!showBoard->GetValue()) {
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(area);
        dc.DrawLine(area.GetTopLeft(), area.GetBottomRight());
        dc.DrawLine(area.GetTopRight(), area.GetBottomLeft());
        return;
    }
    if (!previewReady) {
        // The small board is prepared on first paint only.
        previewDrawer.InitSmallBoard();
        previewReady = true;
    }
    // Flip and rotate are read at paint time, so OnCheck only needs a refresh.
    previewDrawer.mirrored = flip->GetValue() ? 1 : 0;
    previewDrawer.rotated = rotate->GetValue() ? 1 : 0;
    previewDrawer.DrawSmallBoard(dc, area, preview->board.data(), preview->GetShownMove());
}

void COpeningBookDlg::StepTo(int index) {
    // Clamped to 0..line length. With five moves at step 5, StepForward asks for 6, gets 5, and
    // does nothing.
    index = std::clamp(index, 0, static_cast<int>(shownLine.size()));
    if (shownLine.empty() || index == stepIndex) return;
    stepIndex = index;
    ShowStep();
}

void COpeningBookDlg::StepFirst() {
    StepTo(0);
}

void COpeningBookDlg::StepBack() {
    StepTo(stepIndex - 1);
}

void COpeningBookDlg::StepForward() {
    StepTo(stepIndex + 1);
}

void COpeningBookDlg::StepLast() {
    StepTo(static_cast<int>(shownLine.size()));
}

// ---------------------------------------------------------------------------------------------------------------
// Branches, expanding and collapsing

void COpeningBookDlg::StepBranch(int direction) {
    // Walks up from the selection. At each level it looks for the sibling `direction` places away.
    // If there is none (first or last sibling), it moves up to the parent and tries there.
    for (int at = NodeOf(tree->GetSelection()); at > 0; at = model.Node(at).parent) {
        const std::vector<int> &siblings = model.Node(model.Node(at).parent).children;
        const auto it = std::find(siblings.begin(), siblings.end(), at);
        if (it == siblings.end()) continue;
        const auto index = (it - siblings.begin()) + direction;
        if (index < 0 || index >= std::ssize(siblings)) continue;
        int leaf = siblings[static_cast<size_t>(index)];
        // Descends along first children to a leaf, expanding each item on the way so the leaf's
        // item exists and shows.
        while (!model.Node(leaf).children.empty()) {
            tree->Expand(ItemOf(leaf));
            leaf = model.Node(leaf).children.front();
        }
        SelectNode(leaf);
        return;
    }
}

void COpeningBookDlg::PrevBranch() {
    StepBranch(-1);
}

void COpeningBookDlg::NextBranch() {
    StepBranch(1);
}

void COpeningBookDlg::ExpandAll() {
    // Depth-first walk with an explicit stack. ItemOf creates each item before it is expanded, and
    // leaves are not expanded. Freeze/Thaw keeps the control from redrawing on every expansion.
    std::vector<int> stack = {0};
    tree->Freeze();
    while (!stack.empty()) {
        const int node = stack.back();
        stack.pop_back();
        if (model.Node(node).children.empty()) continue;
        tree->Expand(ItemOf(node));
        stack.insert(stack.end(), model.Node(node).children.begin(), model.Node(node).children.end());
    }
    tree->Thaw();
    if (tree->GetSelection().IsOk()) tree->EnsureVisible(tree->GetSelection());
}

void COpeningBookDlg::CollapseAll() {
    // Every first-level subtree is collapsed, while the root stays open so the first level remains
    // visible.
    const wxTreeItemId root = items[0];
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree->GetFirstChild(root, cookie); child.IsOk();
         child = tree->GetNextChild(root, cookie))
        tree->CollapseAllChildren(child);
    tree->Expand(root);
    // The tree was scrolled for the open branches: it shows the first level from the top again.
    tree->ScrollTo(root);
}

// ---------------------------------------------------------------------------------------------------------------
// Commands

void COpeningBookDlg::UpdateControls() {
    // Open needs a non-empty line, so the root or no selection disables it. Build Up needs no
    // running build and some selection.
    openButton->Enable(!GetSelectedLine().empty());
    buildUpButton->Enable(!building && tree->GetSelection().IsOk());
}

void COpeningBookDlg::OpenSelected() {
    const std::vector<MoveCode> line = GetSelectedLine();
    if (line.empty()) return;
    auto file = std::make_unique<CGameFile>();
    file->Reset();
    // Lines longer than GAME_FILE_MAX_MOVES are cut to that many moves, and each move is masked
    // with MOVE_MASK.
    const int count = std::min<int>(static_cast<int>(line.size()), GAME_FILE_MAX_MOVES);
    for (int i = 0; i < count; ++i)
        file->moves[static_cast<size_t>(i)] = line[static_cast<size_t>(i)] & MOVE_MASK;
    file->moveCount = count;
    // A line of the book is no database game: "Save current game" must never replace one with it.
    flow.SetHandOffGame(std::move(file), -1, std::string());
    // The owner's callback opens the handed-off game.
    if (openNewGame) openNewGame();
}

// The Close button and Escape come here.
void COpeningBookDlg::CloseWindow() {
    job.Cancel();
    // A build ends soon after its stop request; the window stays until then.
    if (building) return;
    Forget();
    Destroy();
}

void COpeningBookDlg::OnClose(wxCloseEvent &event) {
    // A close that can be vetoed is refused while building, after asking the job to stop. A close
    // that cannot be vetoed destroys the window at once.
    if (event.CanVeto() && building) {
        job.Cancel();
        event.Veto();
        return;
    }
    Forget();
    Destroy();
}

void COpeningBookDlg::OnButton(wxCommandEvent &event) {
    // Ids not listed are skipped so other handlers still see them.
    switch (event.GetId()) {
    case ID_STEP_FIRST:
        StepFirst();
        break;
    case ID_STEP_BACK:
        StepBack();
        break;
    case ID_STEP_FORWARD:
        StepForward();
        break;
    case ID_STEP_LAST:
        StepLast();
        break;
    case ID_PREV_BRANCH:
        PrevBranch();
        break;
    case ID_NEXT_BRANCH:
        NextBranch();
        break;
    case ID_EXPAND_ALL:
        ExpandAll();
        break;
    case ID_COLLAPSE_ALL:
        CollapseAll();
        break;
    case ID_BUILD_UP:
        BuildUp();
        break;
    case wxID_OK:
        OpenSelected();
        break;
    case wxID_CANCEL:
        CloseWindow();
        break;
    default:
        event.Skip();
        break;
    }
}

void COpeningBookDlg::OnCheck(wxCommandEvent &event) {
    // The match and cache boxes need nothing here: their values are read at the end of a build and
    // in SaveSettings.
    switch (event.GetId()) {
    case ID_SHOW_BOARD:
    case ID_FLIP:
    case ID_ROTATE:
        previewPanel->Refresh();
        break;
    default:
        event.Skip();
        break;
    }
}

wxString COpeningBookDlg::MoveLineText() const {
    return moveLine->GetLabel();
}

// Index 0 to 3 in summary order (variants, nodes, longest, shortest); any other index gives an
// empty string.
wxString COpeningBookDlg::TotalText(int index) const {
    return index >= 0 && index < 4 ? totals[index]->GetLabel() : wxString();
}
