#include "app/ContextHelp.h"

#include "app/AnalysisDlg.h"
#include "app/CommandIds.h"
#include "app/GameEditDlg.h"
#include "app/GameOverDlg.h"
#include "app/OpeningBookDlg.h"
#include "app/OptionSheet.h"
#include "app/TipDlg.h"
#include "app/UserDlg.h"
#include "app/model/HelpContext.h"
#include "controls/RemarkDlg.h"
#include "controls/SelectGameDlg.h"
#include "database/ui/DBConvertInDlg.h"
#include "database/ui/DBConvertOutDlg.h"
#include "database/ui/DBMergeDlg.h"
#include "database/ui/DBNoteDlg.h"
#include "database/ui/DBSelectDlg.h"
#include "database/ui/DBSheet.h"
#include "platform/FileIo.h"
#include "platform/MenuHelpKey.h"
#include "platform/wx/GtkCalls.h"
#include "platform/wx/Text.h"

#include <wx/filesys.h>
#include <wx/frame.h>
#include <wx/fs_arc.h>
#include <wx/fs_mem.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpdlg.h>
#include <wx/html/htmlpars.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/zipstrm.h>
#include <wx/html/helpfrm.h>
#include <wx/notebook.h>

#include <wx/menu.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

namespace {

constexpr std::array<int, OPTION_PAGE_COUNT> OPTION_PAGE_RESOURCES = {IDD_OPT_PLAYER, IDD_OPT_LEVEL, IDD_OPT_GENERAL,
                                                                      IDD_OPT_VIEW, IDD_OPT_ADVANCE};
// The database window's pages in their order: All Games, Search, Statistic.
constexpr std::array DATABASE_PAGE_RESOURCES = {IDD_DB_ALL_GAMES, IDD_DB_SEARCH, IDD_DB_STATISTIC};

// Windows whose context is their class's.
const std::pair<std::type_index, int> WINDOW_CONTEXTS[] = {
    {typeid(CUserDlg), HelpWindowContext(IDD_USER)},
    {typeid(CGameOverDlg), HelpWindowContext(IDD_GAME_OVER)},
    {typeid(CTipDlg), HelpWindowContext(IDD_TIP)},
    {typeid(CSelectGameDlg), HelpWindowContext(IDD_SELECT_GAME)},
    {typeid(CRemarkDlg), HelpWindowContext(IDD_REMARK)},
    {typeid(CGameEditDlg), HelpWindowContext(IDD_GAME_EDIT)},
    {typeid(CAnalysisDlg), HelpCommandContext(ID_COMPUTE_ANALYSIS_COMMAND)},
    {typeid(COpeningBookDlg), HelpWindowContext(IDD_OPENING_BOOK)},
    {typeid(CDBSelectDlg), HelpWindowContext(IDD_DB_SELECT)},
    {typeid(CDBConvertInDlg), HelpWindowContext(IDD_DB_CONVERT_IN)},
    {typeid(CDBConvertOutDlg), HelpWindowContext(IDD_DB_CONVERT_OUT)},
    {typeid(CDBMergeDlg), HelpWindowContext(IDD_DB_MERGE)},
    {typeid(CDBNoteDlg), HelpWindowContext(IDD_DB_NOTE)},
};

// A sheet's context is that of the page it shows.
int SheetContext(wxWindow *window) {
    if (auto *sheet = dynamic_cast<COptSheet *>(window)) {
        const int page = sheet->CurrentPage();
        return page >= 0 && page < OPTION_PAGE_COUNT ? HelpWindowContext(OPTION_PAGE_RESOURCES[page]) : 0;
    }
    if (auto *frame = dynamic_cast<CPropertyFrame *>(window)) {
        const int page = frame->Sheet() ? frame->Sheet()->Pages()->GetSelection() : 0;
        return page >= 0 && page < static_cast<int>(DATABASE_PAGE_RESOURCES.size())
                   ? HelpWindowContext(DATABASE_PAGE_RESOURCES[page])
                   : HelpWindowContext(IDD_DB_ALL_GAMES);
    }
    return 0;
}

bool IsHelpWindow(wxWindow *window) {
    wxWindow *top = wxGetTopLevelParent(window);
    return wxDynamicCast(top, wxHtmlHelpFrame) || wxDynamicCast(top, wxHtmlHelpDialog);
}

// The numbers the help book knows Kes's commands by: the standard commands (wx's stock ids here) and the Standard
// Bar toggle by numbers of their own, Kes's own commands shifted back.
constexpr std::pair<int, int> STOCK_COMMANDS[] = {
    {wxID_NEW, 57600},   {wxID_OPEN, 57601},    {wxID_SAVE, 57603}, {wxID_SAVEAS, 57604},     {wxID_PRINT_SETUP, 57606},
    {wxID_PRINT, 57607}, {wxID_PREVIEW, 57609}, {wxID_COPY, 57634}, {wxID_PASTE, 57637},      {wxID_UNDO, 57643},
    {wxID_REDO, 57644},  {wxID_ABOUT, 57664},   {wxID_EXIT, 57665}, {ID_VIEW_TOOLBAR, 59392},
};

} // namespace

int HelpContextOfWindow(wxWindow *window, const wxWindow *mainWindow) {
    for (; window; window = window->GetParent()) {
        if (window == mainWindow) return HelpWindowContext(IDR_MAINFRAME);
        if (const int context = SheetContext(window)) return context;
        const std::type_index type(typeid(*window));
        for (const auto &[windowType, context] : WINDOW_CONTEXTS)
            if (type == windowType) return context;
        if (window->IsTopLevel()) break;
    }
    return 0;
}

int HelpContextOfCommand(int id) {
    for (const auto &[stock, command] : STOCK_COMMANDS)
        if (id == stock) return HelpCommandContext(command);
    if (id >= ID_FILE_MRU_FIRST && id <= ID_FILE_MRU_LAST) return HelpCommandContext(57616 + id - ID_FILE_MRU_FIRST);
    if (id >= 32768 - COMMAND_ID_SHIFT && id < 32768) return HelpCommandContext(id + COMMAND_ID_SHIFT);
    return id > 0 ? HelpCommandContext(id) : 0;
}

CContextHelp::CContextHelp(wxFrame &owner, ShowHelp help) : frame(owner), showHelp(std::move(help)) {
    Bind(wxEVT_MENU, &CContextHelp::OnHelpCommand, this, ID_HELP);
    Bind(wxEVT_MENU_HIGHLIGHT, &CContextHelp::OnMenuHighlight, this);
    Bind(wxEVT_MENU_CLOSE, &CContextHelp::OnMenuClose, this);
    wxEvtHandler::AddFilter(this);
    WatchMenuKeys();
}

CContextHelp::~CContextHelp() {
    wxEvtHandler::RemoveFilter(this);
}

int CContextHelp::FilterEvent(wxEvent &event) {
    if (event.GetEventType() != wxEVT_CHAR_HOOK || helping) return Event_Skip;
    const auto &key = static_cast<wxKeyEvent &>(event);
    if (key.GetKeyCode() != WXK_F1 || key.HasAnyModifiers()) return Event_Skip;
    auto *window = wxDynamicCast(event.GetEventObject(), wxWindow);
    if (!window || IsHelpWindow(window)) return Event_Skip;
    wxWindow *top = wxGetTopLevelParent(window);
    // Only the windows of this frame's program: its own and the dialogs over it.
    if (top != &frame && (!top || !wxDynamicCast(top, wxDialog)) && !dynamic_cast<CPropertyFrame *>(top))
        return Event_Skip;
    Help(highlightedCommand ? HelpContextOfCommand(highlightedCommand) : HelpContextOfWindow(window, &frame), top);
    return Event_Processed;
}

int CContextHelp::CurrentContext() const {
    if (highlightedCommand) return HelpContextOfCommand(highlightedCommand);
    wxWindow *window = wxWindow::FindFocus();
    if (!window || IsHelpWindow(window)) window = &frame;
    return HelpContextOfWindow(window, &frame);
}

void CContextHelp::OnHelpCommand(wxCommandEvent &event) {
    // A window other than the frame that sends the command asks for its own help.
    auto *sender = wxDynamicCast(event.GetEventObject(), wxWindow);
    if (sender && sender != &frame && !IsHelpWindow(sender)) {
        Help(HelpContextOfWindow(sender, &frame), wxGetTopLevelParent(sender));
        return;
    }
    wxWindow *focus = wxWindow::FindFocus();
    Help(CurrentContext(), focus && !IsHelpWindow(focus) ? wxGetTopLevelParent(focus) : &frame);
}

void CContextHelp::OnMenuHighlight(wxMenuEvent &event) {
    highlightedCommand = event.GetMenuId() > 0 ? event.GetMenuId() : 0;
    event.Skip();
}

void CContextHelp::OnMenuClose(wxMenuEvent &event) {
    highlightedCommand = 0;
    event.Skip();
}

bool CContextHelp::HelpOnHighlightedCommand() {
    if (highlightedCommand == 0) return false;
    const int context = HelpContextOfCommand(highlightedCommand);
    highlightedCommand = 0;
    frame.CallAfter([this, context] { Help(context, &frame); });
    return true;
}

void CContextHelp::Help(int context, wxWindow *owner) {
    highlightedCommand = 0;
    helping = true;
    showHelp(context, owner);
    helping = false;
}

// The toolkit's own calls (the program does not link the toolkit itself).
#ifdef __WXGTK__
namespace {

bool CanWatchMenus(const kes::gtk::Calls &gtk) {
    return gtk.signalConnectData && gtk.gdkEventGetKeyval && gtk.gdkEventGetState && gtk.menuGetAttachWidget &&
           gtk.widgetGetParent && gtk.menuShellCancel && gtk.menuGetType && gtk.typeCheckInstanceIsA;
}
bool IsMenuWidget(const kes::gtk::Calls &gtk, void *widget) {
    return widget && gtk.typeCheckInstanceIsA(widget, gtk.menuGetType());
}

constexpr unsigned KEY_F1 = 0xffbe;
constexpr unsigned SHIFT_CONTROL_ALT = 1 | 4 | 8;

void ConnectMenu(wxMenu *menu, void *self, void *callback) {
    if (!menu || !menu->m_menu) return;
    kes::gtk::Toolkit().signalConnectData(menu->m_menu, "key-press-event", callback, self, nullptr, 0);
    for (wxMenuItem *item : menu->GetMenuItems())
        if (item->IsSubMenu()) ConnectMenu(item->GetSubMenu(), self, callback);
}

} // namespace

void CContextHelp::WatchMenuKeys() {
    wxMenuBar *bar = frame.GetMenuBar();
    if (!bar || !CanWatchMenus(kes::gtk::Toolkit())) return;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        ConnectMenu(bar->GetMenu(i), this, reinterpret_cast<void *>(&CContextHelp::OnMenuKey));
}

int CContextHelp::OnMenuKey(void *menu, void *event, void *data) {
    auto *self = static_cast<CContextHelp *>(data);
    const kes::gtk::Calls &gtk = kes::gtk::Toolkit();
    unsigned key = 0;
    unsigned modifiers = 0;
    if (!gtk.gdkEventGetKeyval(event, &key) || key != KEY_F1) return 0;
    gtk.gdkEventGetState(event, &modifiers);
    if ((modifiers & SHIFT_CONTROL_ALT) != 0 || !self->HelpOnHighlightedCommand()) return 0;
    // Close the menus: up from this menu to the bar, then the bar.
    void *shell = menu;
    while (IsMenuWidget(gtk, shell)) {
        void *item = gtk.menuGetAttachWidget(shell);
        void *up = item ? gtk.widgetGetParent(item) : nullptr;
        if (!up) break;
        shell = up;
    }
    gtk.menuShellCancel(shell);
    return 1;
}
#else
// Windows: the menus' own message loop asks a message filter first (and closes the menus when it takes F1).
void CContextHelp::WatchMenuKeys() {
    menuKeys = std::make_unique<kes::MenuHelpKey>([this] { return HelpOnHighlightedCommand(); });
}

int CContextHelp::OnMenuKey(void *, void *, void *) {
    return 0;
}
#endif

namespace {

// A page larger than this is no page of ours, and a book larger than this in all is no book of ours.
constexpr std::size_t MAX_PAGE_BYTES = std::size_t(16) << 20;
constexpr std::size_t MAX_BOOK_BYTES = std::size_t(64) << 20;

// The text of a page as the help viewer reads it: its bytes decoded by the charset its meta tag names (read from
// the bytes taken as Latin-1), as the toolkit's HTML filter decodes them; empty when it names none (the viewer
// reads the Latin-1 text then).
std::wstring ViewerText(const std::string &page) {
    const wxString latin(page.data(), wxConvISO8859_1, page.size());
    const wxString charset = wxHtmlParser::ExtractCharsetInformation(latin);
    if (charset.empty()) return {};
    return wxString(page.data(), wxCSConv(charset), page.size()).ToStdWstring();
}

} // namespace

bool CheckHelpBookBytes(const std::vector<uint8_t> &bytes, wxString &error) {
    wxLogNull quiet;
    wxMemoryInputStream file(bytes.data(), bytes.size());
    wxZipInputStream zip(file);
    std::size_t total = 0;
    for (std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry()); entry; entry.reset(zip.GetNextEntry())) {
        if (entry->IsDir()) continue;
        std::string page;
        char chunk[65536];
        while (zip.Read(chunk, sizeof chunk).LastRead() > 0 && page.size() <= MAX_PAGE_BYTES)
            page.append(chunk, zip.LastRead());
        total += page.size();
        if (page.size() > MAX_PAGE_BYTES || total > MAX_BOOK_BYTES ||
            (zip.GetLastError() != wxSTREAM_NO_ERROR && !zip.Eof())) {
            error = "Its page " + entry->GetName() + " is damaged or too large.";
            return false;
        }
        // Contents, index and pages alike: the viewer reads each with the same recursive reader, first as Latin-1
        // to find its charset (so the bytes are checked before that), then as decoded by it.
        int depth = HelpNestingDepth(page);
        if (depth != HELP_TEXT_UNREADABLE && depth <= MAX_HELP_NESTING) {
            const int decoded = HelpNestingDepth(std::wstring_view(ViewerText(page)));
            depth = decoded == HELP_TEXT_UNREADABLE ? decoded : std::max(depth, decoded);
        }
        if (depth == HELP_TEXT_UNREADABLE) {
            error = "Its page " + entry->GetName() + " cannot be read by the help viewer.";
            return false;
        }
        if (depth > MAX_HELP_NESTING) {
            error = wxString::Format("Its page %s nests its elements %d deep; a help page may nest them %d deep.",
                                     entry->GetName(), depth, MAX_HELP_NESTING);
            return false;
        }
    }
    if (zip.GetLastError() != wxSTREAM_EOF && zip.GetLastError() != wxSTREAM_NO_ERROR) {
        error = "It is not a help book.";
        return false;
    }
    return true;
}

bool CheckHelpBook(const wxString &path, wxString &error) {
    std::vector<uint8_t> bytes;
    std::string why;
    // A FIFO or a device in the book's place is refused without waiting on it.
    if (!kes::ReadFileBytes(kes::PathFromWx(path), bytes, why, MAX_BOOK_BYTES)) {
        error = "It cannot be opened.";
        return false;
    }
    return CheckHelpBookBytes(bytes, error);
}

bool AddCheckedHelpBook(wxHtmlHelpController &controller, const wxString &path, wxString &error) {
    static const bool handlers = [] {
        wxFileSystem::AddHandler(new wxArchiveFSHandler);
        wxFileSystem::AddHandler(new wxMemoryFSHandler);
        return true;
    }();
    (void)handlers;
    // The checked copy, under a name of its own for each content read, so that a viewer still open keeps the one
    // it read.
    static std::vector<uint8_t> checked;
    static int copies = 0;
    std::vector<uint8_t> bytes;
    std::string why;
    if (!kes::ReadFileBytes(kes::PathFromWx(path), bytes, why, MAX_BOOK_BYTES)) {
        error = "It cannot be opened.";
        return false;
    }
    if (copies == 0 || bytes != checked) {
        if (!CheckHelpBookBytes(bytes, error)) return false;
        checked = std::move(bytes);
        ++copies;
        wxMemoryFSHandler::AddFileWithMimeType(wxString::Format("kes-help-%d.htb", copies), checked.data(),
                                               checked.size(), "application/zip");
    }
    if (!controller.AddBook(wxString::Format("memory:kes-help-%d.htb", copies))) {
        error = "It is not a help book.";
        return false;
    }
    return true;
}
