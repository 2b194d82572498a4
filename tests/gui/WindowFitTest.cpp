// Windows that must show their controls whole: the option sheet lays out without toolkit complaints, the Player
// Bar shows a title and a rating whole, and the database window fits the screen with every Search page row
// inside the page.
#include "app/OptionSheet.h"
#include "app/PlayerBar.h"
#include "app/model/Settings.h"
#include "controls/TextStatic.h"
#include "database/GameDatabase.h"
#include "database/ui/DBConvertOutDlg.h"
#include "database/ui/DBSearchPage.h"
#include "database/ui/DBSheet.h"
#include "database/ui/DatabaseWindowHost.h"
#include "database/ui/DateField.h"
#include "database/ui/GameListCtrl.h"
#include "database/ui/PreviewWnd.h"
#include "game/GameHeader.h"
#include "platform/wx/ScreenFit.h"

#include "tests/support/Screenshot.h"
#include "tests/support/ToolkitComplaints.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/bookctrl.h>
#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/tglbtn.h>
#include <wx/utils.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

using guitest::PumpFor;

// What the toolkit writes to the standard error while the action runs (its criticals and warnings).
std::string StandardErrorOf(const std::function<void()> &action) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("kes-stderr-" + std::to_string(::getpid()) + ".txt"))
                                 .string();
    std::fflush(stderr);
    const int saved = ::dup(2);
    FILE *capture = std::fopen(path.c_str(), "w");
    if (saved < 0 || !capture) {
        action();
        return {};
    }
    ::dup2(::fileno(capture), 2);
    action();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::fclose(capture);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::filesystem::remove(path);
    return text.str();
}

struct DefaultSettings : CSettings {
    DefaultSettings() { SetDefaults(); }
};

// An empty database in the temporary folder, removed with the host.
class EmptyDatabaseHost : public IDatabaseWindowHost {
public:
    explicit EmptyDatabaseHost(const std::string &stem)
        : path((std::filesystem::temp_directory_path() / (stem + std::to_string(::getpid()) + ".gdb")).string()) {
        database.SetPath(path);
        database.Create();
    }
    ~EmptyDatabaseHost() override {
        database.Close();
        for (const char *ext : {".gdb", "1.gid", "2.gid", "3.gid"}) {
            std::filesystem::path file(path);
            file.replace_extension();
            std::filesystem::remove(file.string() + ext);
        }
    }
    CGameDatabase &Database() override { return database; }
    void OpenGame(int) override {}
    void ShowError(const std::string &) override {}
    void DatabaseWindowClosed() override { closed = true; }

    const std::string path;
    CGameDatabase database;
    bool closed = false;
};

} // namespace

TEST(WindowFit, FirstSizeStaysWithinTheScreenButNotBelowTheLeastSize) {
    const struct {
        wxSize wanted, area, least, expected;
    } cases[] = {
        {{700, 820}, {1024, 768}, {0, 0}, {700, 768}},     // the print preview on a 768-high screen
        {{1180, 640}, {1024, 768}, {760, 500}, {1024, 640}}, // the database window on a 1024-wide screen
        {{1180, 640}, {1280, 1024}, {760, 500}, {1180, 640}},
        {{1180, 640}, {640, 480}, {760, 500}, {760, 500}},  // a screen smaller than the least size
    };
    for (const auto &c : cases)
        EXPECT_EQ(kes::SizeWithinArea(c.wanted, c.area, c.least), c.expected)
            << c.wanted.x << "x" << c.wanted.y << " on " << c.area.x << "x" << c.area.y;
}

// A window centred over its main window (the database window, the print preview) lies within the work area
// wherever the main window stands: near an edge, partly off the screen, on a screen with a panel, on a second screen.
TEST(WindowFit, AWindowCentredOverItsOwnerStaysWithinTheWorkArea) {
    const wxRect screen(0, 0, 1024, 768);
    const wxRect panelled(0, 30, 1024, 738);
    const wxRect second(1024, 0, 1280, 1024);
    const struct {
        const char *name;
        wxSize size;
        wxRect owner, area, expected;
    } cases[] = {
        {"in the middle", {600, 400}, {112, 84, 800, 600}, screen, {212, 184, 600, 400}},
        {"below a main window low on the screen", {1024, 615}, {0, 300, 900, 700}, screen, {0, 153, 1024, 615}},
        {"near the bottom right corner", {700, 500}, {700, 500, 600, 400}, screen, {324, 268, 700, 500}},
        {"main window partly off the top left", {700, 500}, {-300, -200, 600, 400}, screen, {0, 0, 700, 500}},
        {"under a panel at the top", {700, 500}, {0, 0, 400, 300}, panelled, {0, 30, 700, 500}},
        {"larger than the area", {1180, 820}, {0, 0, 1024, 768}, screen, screen},
        {"on a second screen", {700, 500}, {1900, 700, 400, 300}, second, {1604, 524, 700, 500}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(kes::CentredWithinArea(c.size, c.owner, c.area), c.expected) << c.name;
}

// The GUI tests fail on the toolkit's complaints: a spin field given less than its least width is one (its buttons
// are squeezed out), caught here and so not failing this test.
TEST(WindowFit, TheToolkitsComplaintOfASqueezedSpinFieldIsCaught) {
    guitest::TakeToolkitComplaints();
    auto *frame = new wxDialog(nullptr, wxID_ANY, "Spin");
    auto *sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxSpinCtrl(frame, wxID_ANY, "1", wxDefaultPosition, wxSize(110, -1), wxSP_ARROW_KEYS, 1, 100000, 1));
    frame->SetSizerAndFit(sizer);
    frame->Show();
    PumpFor(100);
    frame->Destroy();
    PumpFor(20);
    const std::vector<std::string> complaints = guitest::TakeToolkitComplaints();
    ASSERT_FALSE(complaints.empty());
    EXPECT_NE(complaints.front().find("Gtk-CRITICAL"), std::string::npos) << complaints.front();
}

TEST(WindowFit, OptionSheetPagesLayOutWithoutToolkitCriticals) {
    DefaultSettings settings;
    CGameHeader header;
    const std::string complaints = StandardErrorOf([&] {
        auto *sheet = new COptSheet(nullptr, settings, header, [] {}, 1);
        sheet->Show();
        PumpFor(100);
        for (size_t page = 0; page < sheet->GetBookCtrl()->GetPageCount(); ++page) {
            sheet->GetBookCtrl()->SetSelection(page);
            PumpFor(50);
        }
        sheet->Destroy();
        PumpFor(20);
    });
    EXPECT_EQ(complaints.find("CRITICAL"), std::string::npos) << complaints;
}

TEST(WindowFit, PlayerBarShowsATitleAndARatingWhole) {
    CGameHeader header;
    auto *frame = new wxFrame(nullptr, wxID_ANY, "Players", wxDefaultPosition, wxSize(1200, 80));
    auto *bar = new CPlayerBar(frame, header);
    frame->Show();
    PumpFor(50);
    // Title and rating combos of both sides hold the longest title and a four-digit rating beside their
    // drop-down button (about as wide as the combo is high) and the entry's padding.
    const struct {
        int combo;
        const char *text;
    } cases[] = {{0, "IGM"}, {2, "2450"}, {4, "IGM"}, {6, "2450"}};
    for (const auto &c : cases) {
        wxComboBox *combo = bar->Combo(c.combo);
        const int needed = combo->GetTextExtent(c.text).x + combo->GetSize().y + 8;
        EXPECT_GE(combo->GetSize().x, needed) << "combo " << c.combo << " for " << c.text;
    }
    frame->Destroy();
    PumpFor(20);
}

// Each side's kind button holds its label whole with room on both sides, whichever label it shows, and the bar
// keeps its width when a side changes hands: the frame's pane keeps the width that the bar had when it was made.
TEST(WindowFit, PlayerBarKindButtonsHoldEitherLabel) {
    CGameHeader header;
    auto *frame = new wxFrame(nullptr, wxID_ANY, "Players", wxDefaultPosition, wxSize(1200, 80));
    auto *bar = new CPlayerBar(frame, header);
    frame->Show();
    PumpFor(50);
    const int width = bar->GetBestSize().x;
    const PlayerKind kinds[][2] = {{PLAYER_HUMAN, PLAYER_HUMAN},
                                   {PLAYER_ENGINE, PLAYER_ENGINE},
                                   {PLAYER_HUMAN, PLAYER_ENGINE},
                                   {PLAYER_ENGINE, PLAYER_HUMAN}};
    for (const auto &kind : kinds) {
        header.kind = {kind[0], kind[1]};
        bar->Refill();
        PumpFor(20);
        EXPECT_EQ(bar->GetBestSize().x, width) << "blue " << kind[0] << ", red " << kind[1];
        for (const int side : {BLACK_INDEX, RED_INDEX}) {
            wxToggleButton *button = bar->KindButton(side);
            EXPECT_GE(button->GetSize().x, button->GetTextExtent(button->GetLabel()).x + 8)
                << "side " << side << ": " << button->GetLabel();
        }
    }
    frame->Destroy();
    PumpFor(20);
}

TEST(WindowFit, DatabaseWindowFitsTheScreenAndItsSearchPage) {
    EmptyDatabaseHost host("kes-fit-");
    CPropertyFrame *frame = nullptr;
    const std::string complaints = StandardErrorOf([&] {
        frame = new CPropertyFrame(nullptr, host);
        frame->Show();
        PumpFor(100);
    });
    EXPECT_EQ(complaints.find("CRITICAL"), std::string::npos) << complaints;
    // Never larger than the screen's work area, unless the window's own least size is.
    const wxRect area = wxDisplay(0u).GetClientArea();
    const wxSize least = frame->GetMinSize();
    EXPECT_LE(frame->GetSize().x, std::max(area.width, least.x));
    EXPECT_LE(frame->GetSize().y, std::max(area.height, least.y));

    // On a screen 1024 pixels wide every control of every page lies within the window.
    frame->SetSize(1024, 700);
    frame->Layout();
    PumpFor(100);
    const int right = frame->ClientToScreen(wxPoint(frame->GetClientSize().x, 0)).x;
    std::function<void(wxWindow *, size_t)> checkInside = [&](wxWindow *window, size_t page) {
        for (wxWindow *child : window->GetChildren()) {
            if (!child->IsShown()) continue;
            EXPECT_LE(child->GetScreenRect().GetRight(), right)
                << "page " << page << ": " << child->GetClassInfo()->GetClassName() << " \"" << child->GetLabel()
                << "\"";
            checkInside(child, page);
        }
    };
    wxNotebook *pages = frame->Sheet()->Pages();
    for (size_t i = 0; i < pages->GetPageCount(); ++i) {
        pages->SetSelection(i);
        PumpFor(50);
        checkInside(frame, i);
    }
    frame->Close(true);
    PumpFor(50);
    EXPECT_TRUE(host.closed);
}

// A database of many long event names: the Search page's event list scrolls both ways from its first layout on.
TEST(WindowFit, DatabaseWindowOfManyEventsLaysOutWithoutToolkitCriticals) {
    EmptyDatabaseHost host("kes-events-");
    for (int i = 0; i < 60; ++i)
        host.database.events.FindOrAdd("National Team Championship of the Provinces, round " + std::to_string(i), "", 0,
                                       0, 0);
    CPropertyFrame *frame = nullptr;
    const std::string complaints = StandardErrorOf([&] {
        frame = new CPropertyFrame(nullptr, host);
        frame->Show();
        PumpFor(100);
        frame->Sheet()->Pages()->SetSelection(1);
        PumpFor(100);
    });
    EXPECT_EQ(complaints.find("CRITICAL"), std::string::npos) << complaints;
    frame->Close(true);
    PumpFor(50);
}

TEST(WindowFit, ConvertToKeepsTheSpinButtonsOfSixDigitRecordNumbers) {
    EmptyDatabaseHost host("kes-spin-");
    const std::string complaints = StandardErrorOf([&] {
        CDBConvertOutDlg dialog(nullptr, host.Database());
        for (wxSpinCtrl *spin : {dialog.FromSpin(), dialog.ToSpin()}) {
            spin->SetRange(1, 100046);
            spin->SetValue(100046);
        }
        dialog.Show();
        PumpFor(150);
        // The number and both buttons: the field is wider than the number by at least two buttons' room.
        for (wxSpinCtrl *spin : {dialog.FromSpin(), dialog.ToSpin()})
            EXPECT_GE(spin->GetSize().x, spin->GetTextExtent("100046").x + 2 * spin->GetSize().y) << spin->GetId();
        dialog.Hide();
    });
    EXPECT_EQ(complaints.find("gtk_box_gadget_distribute"), std::string::npos) << complaints;
    EXPECT_EQ(complaints.find("CRITICAL"), std::string::npos) << complaints;
}

TEST(WindowFit, DatabaseWindowShowsItsTextsWholeAtTheFirstSizeAndOnASmallScreen) {
    EmptyDatabaseHost host("kes-texts-");
    auto *frame = new CPropertyFrame(nullptr, host);
    frame->Show();
    PumpFor(100);
    wxNotebook *pages = frame->Sheet()->Pages();
    auto *search = dynamic_cast<CDBPropertyPage2 *>(pages->GetPage(1));
    ASSERT_NE(search, nullptr);
    // The first size on a large screen, and the whole width of a 1024 x 768 screen.
    const struct {
        const char *name;
        wxSize size;
    } sizes[] = {{"first size", frame->FromDIP(wxSize(1180, 640))}, {"1024x768", wxSize(1024, 740)}};
    for (const auto &s : sizes) {
        frame->SetSize(s.size);
        for (size_t i = 0; i < 2; ++i) {
            pages->SetSelection(i);
            PumpFor(60);
            // The record edit holds the largest record number of a 100,000-game database.
            auto *edit = dynamic_cast<wxTextCtrl *>(pages->GetPage(i)->FindWindow(1170));
            ASSERT_NE(edit, nullptr);
            EXPECT_GE(edit->GetSize().x, edit->GetSizeFromTextSize(edit->GetTextExtent("100000").x).x)
                << s.name << ", page " << i;
        }
        // Every column of the Search list, Match the last, lies inside the list.
        CGameListCtrl *list = search->GameList();
        int columns = 0;
        for (int c = 0; c < list->GetColumnCount(); ++c)
            columns += list->GetColumnWidth(c);
        EXPECT_LE(columns, list->GetClientSize().x) << s.name;
        // The date fields show a date whole.
        for (CDateField *field : {search->DateFrom(), search->DateTo()}) {
            wxTextCtrl *entry = field->GetTextCtrl();
            EXPECT_GE(entry->GetSize().x, entry->GetSizeFromTextSize(entry->GetTextExtent("8888-88-88").x).x) << s.name;
        }
    }
    // Sorted by ID, the right-aligned title keeps room for the sort arrow beside it.
    CGameListCtrl *list = frame->Sheet()->AllGamesPage()->GameList();
    list->ClickColumn(COLUMN_ID);
    wxListItem title;
    title.SetMask(wxLIST_MASK_TEXT);
    ASSERT_TRUE(list->GetColumn(COLUMN_ID, title));
    EXPECT_TRUE(title.GetText().StartsWith("ID"));
    EXPECT_GE(list->GetTextExtent(title.GetText()).x, list->GetTextExtent("ID").x + list->GetCharHeight());
    EXPECT_LE(list->GetTextExtent(title.GetText()).x + 12, list->GetColumnWidth(COLUMN_ID));
    list->ClickColumn(COLUMN_RED);
    ASSERT_TRUE(list->GetColumn(COLUMN_ID, title));
    EXPECT_EQ(title.GetText(), "ID") << "the room goes with the arrow";
    frame->Close(true);
    PumpFor(50);
}

TEST(WindowFit, PreviewErrorTextWrapsWithinItsBox) {
    wxBitmap bitmap(10, 10);
    wxMemoryDC dc(bitmap);
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    const int width = 150;
    const char *const texts[] = {
        "The record of this game cannot be read: it ends before its moves do.",
        "Cannot read /home/someone/Documents/VuverizUV/A-very-long-folder-name/MasterGames.gdb at record 12",
        "Two lines:\nthe second one is long enough to be wrapped as well",
    };
    for (const char *text : texts) {
        const wxString wrapped = wxJoin(WrapTextLines(dc, text, width), '\n', '\0');
        for (const wxString &line : wxSplit(wrapped, '\n', '\0'))
            EXPECT_LE(dc.GetTextExtent(line).x, width) << '"' << line << "\" of \"" << text << '"';
        // Nothing is lost: only blanks and line ends differ.
        wxString kept = wrapped, original = text;
        for (wxString *t : {&kept, &original}) {
            t->Replace(" ", "");
            t->Replace("\n", "");
        }
        EXPECT_EQ(kept, original);
    }
}
