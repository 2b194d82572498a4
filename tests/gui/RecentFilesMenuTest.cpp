// The File menu's recent files stay above "Exit" as files are remembered, newest first, with one separator
// between them and "Exit".
#include "app/RecentFilesMenu.h"

#include <gtest/gtest.h>

#include <wx/filehistory.h>
#include <wx/menu.h>

#include <string>
#include <vector>

namespace {

constexpr int FIRST_FILE = 31000;

// The menu as texts: "-" for a separator, "Exit", or the file's name without its number and folder.
std::vector<std::string> Items(wxMenu &menu) {
    std::vector<std::string> items;
    for (size_t i = 0; i < menu.GetMenuItemCount(); ++i) {
        const wxMenuItem *item = menu.FindItemByPosition(i);
        const wxString label = item->GetItemLabelText();
        if (item->IsSeparator())
            items.push_back("-");
        else if (item->GetId() == wxID_OPEN || item->GetId() == wxID_EXIT)
            items.push_back(label.ToStdString());
        else
            items.push_back(label.AfterFirst(' ').AfterLast('/').ToStdString());
    }
    return items;
}

void Remember(wxFileHistory &history, wxMenu &menu, const char *path) {
    history.AddFileToHistory(path);
    KeepRecentFilesAboveExit(&menu, FIRST_FILE, FIRST_FILE + 9, wxID_EXIT);
}

} // namespace

TEST(RecentFilesMenu, NewFilesGoAboveExitNewestFirst) {
    wxMenu menu;
    menu.Append(wxID_OPEN, "Open");
    menu.AppendSeparator();
    menu.Append(wxID_EXIT, "Exit");
    wxFileHistory history(4, FIRST_FILE);
    history.UseMenu(&menu);

    Remember(history, menu, "/games/a.ccf");
    EXPECT_EQ(Items(menu), (std::vector<std::string>{"Open", "-", "a.ccf", "-", "Exit"}));
    Remember(history, menu, "/games/b.ccf");
    EXPECT_EQ(Items(menu), (std::vector<std::string>{"Open", "-", "b.ccf", "a.ccf", "-", "Exit"}));
    // A file remembered again moves to the top; the list keeps its length.
    Remember(history, menu, "/games/a.ccf");
    EXPECT_EQ(Items(menu), (std::vector<std::string>{"Open", "-", "a.ccf", "b.ccf", "-", "Exit"}));
    for (const char *path : {"/games/c.ccf", "/games/d.ccf", "/games/e.ccf"})
        Remember(history, menu, path);
    EXPECT_EQ(Items(menu), (std::vector<std::string>{"Open", "-", "e.ccf", "d.ccf", "c.ccf", "a.ccf", "-", "Exit"}));
    history.RemoveMenu(&menu);
}

TEST(RecentFilesMenu, FilesLoadedAtStartStayAndANewOneJoinsThem) {
    // As the frame builds its File menu: the history puts its own separator before the files.
    wxMenu menu;
    menu.Append(wxID_OPEN, "Open");
    wxFileHistory history(4, FIRST_FILE);
    history.AddFileToHistory("/games/a.ccf");
    history.UseMenu(&menu);
    history.AddFilesToMenu(&menu);
    menu.AppendSeparator();
    menu.Append(wxID_EXIT, "Exit");

    EXPECT_EQ(Items(menu), (std::vector<std::string>{"Open", "-", "a.ccf", "-", "Exit"}));
    Remember(history, menu, "/games/b.ccf");
    EXPECT_EQ(Items(menu), (std::vector<std::string>{"Open", "-", "b.ccf", "a.ccf", "-", "Exit"}));
    history.RemoveMenu(&menu);
}
