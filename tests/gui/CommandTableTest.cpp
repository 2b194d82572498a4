// The frames' tables of commands: a row answers its ids only, runs with the id chosen, sets only the states it
// tests, and no id of a frame is answered by two rows (the second would never run).
#include "app/FrameTools.h"
#include "app/MainFrame.h"
#include "platform/wx/CommandTable.h"
#include "viewers/lumo/LumoFrame.h"
#include "viewers/yaxo/YaxoFrame.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

namespace {

struct ToyFrame {
    std::vector<int> ran;
    bool on = true;
};

const kes::Command<ToyFrame> TABLE[] = {
    {10, [](ToyFrame &w, int id) { w.ran.push_back(id); }},
    {kes::Command<ToyFrame>::Ids{20, 23}, [](ToyFrame &w, int id) { w.ran.push_back(id); },
     [](ToyFrame &w, int) { return w.on; }},
    {30, [](ToyFrame &w, int id) { w.ran.push_back(id); }, nullptr, [](ToyFrame &, int id) { return id == 30; }},
};

TEST(CommandTable, RowsRunWithTheChosenIdAndSetOnlyTheStatesTheyTest) {
    const std::span<const kes::Command<ToyFrame>> table(TABLE);
    ToyFrame window;
    for (int id : {10, 20, 23, 30, 24, 19}) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.Skip(false);
        const bool ran = kes::RunCommand(table, window, event);
        EXPECT_EQ(ran, id != 24 && id != 19) << id;
        EXPECT_EQ(event.GetSkipped(), !ran) << "an id the table does not answer goes on to the next handler";
    }
    EXPECT_EQ(window.ran, (std::vector<int>{10, 20, 23, 30}));

    struct Case {
        int id;
        bool skipped;
        bool setsEnabled;
        bool setsChecked;
        bool checked;
    };
    window.on = false;
    for (const Case &c : {Case{10, true, false, false, false}, Case{21, false, true, false, false},
                          Case{30, false, false, true, true}, Case{40, true, false, false, false}}) {
        wxUpdateUIEvent event(c.id);
        event.Skip(false);
        kes::UpdateCommand(table, window, event);
        EXPECT_EQ(event.GetSkipped(), c.skipped) << c.id;
        EXPECT_EQ(event.GetSetEnabled(), c.setsEnabled) << c.id;
        if (c.setsEnabled) {
            EXPECT_FALSE(event.GetEnabled()) << c.id;
        }
        EXPECT_EQ(event.GetSetChecked(), c.setsChecked) << c.id;
        if (c.setsChecked) {
            EXPECT_EQ(event.GetChecked(), c.checked) << c.id;
        }
    }
}

// The ids that two rows of a table both answer.
template <class Frame> std::vector<int> SharedIds(std::span<const kes::Command<Frame>> table) {
    std::vector<int> shared;
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_LE(table[i].first, table[i].last) << "row " << i;
        EXPECT_NE(table[i].run, nullptr) << "row " << i;
        for (size_t j = i + 1; j < table.size(); ++j)
            for (int id = table[j].first; id <= table[j].last; ++id)
                if (table[i].Answers(id)) shared.push_back(id);
    }
    return shared;
}

TEST(CommandTable, EachIdOfAFrameHasOneRow) {
    EXPECT_EQ(SharedIds(CMainFrame::Commands()), std::vector<int>{});
    EXPECT_EQ(SharedIds(CFrameTools::Commands()), std::vector<int>{});
    EXPECT_EQ(SharedIds(CLumoFrame::Commands()), std::vector<int>{});
    EXPECT_EQ(SharedIds(CYaxoFrame::Commands()), std::vector<int>{});
    EXPECT_EQ(SharedIds(viewers::CViewerFrame::Commands()), std::vector<int>{});
}

// The viewers' frames answer the ids of the commands they share in their common frame, and no other.
template <class Frame> std::vector<int> IdsAlsoInTheViewerFrame() {
    std::vector<int> shared;
    for (const kes::Command<Frame> &row : Frame::Commands())
        for (int id = row.first; id <= row.last; ++id)
            if (kes::FindCommand(viewers::CViewerFrame::Commands(), id)) shared.push_back(id);
    return shared;
}

TEST(CommandTable, ViewerFramesLeaveTheSharedCommandsToTheirCommonFrame) {
    EXPECT_EQ(IdsAlsoInTheViewerFrame<CLumoFrame>(), std::vector<int>{});
    EXPECT_EQ(IdsAlsoInTheViewerFrame<CYaxoFrame>(), std::vector<int>{});
}

// Kes's frame tools are asked before the frame: a row of the frame for one of their ids would never run.
TEST(CommandTable, KesFrameAndItsToolsAnswerDifferentIds) {
    std::vector<int> shared;
    for (const kes::Command<CFrameTools> &tool : CFrameTools::Commands())
        for (int id = tool.first; id <= tool.last; ++id)
            if (kes::FindCommand(CMainFrame::Commands(), id)) shared.push_back(id);
    EXPECT_EQ(shared, std::vector<int>{});
}

} // namespace
