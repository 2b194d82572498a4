#include "app/KesApp.h"

#include "app/CommandIds.h"
#include "app/FileTypes.h"
#include "app/KesDoc.h"
#include "app/MainFrame.h"
#include "database/GameDatabase.h"
#include "engine/OpeningBook.h"
#include "engine/PageProvider.h"
#include "platform/ProgramFolder.h"
#include "platform/wx/Text.h"
#include "platform/wx/ToolkitStart.h"
#include "platform/wx/WxProfile.h"

#include <wx/msgdlg.h>
#include <wx/stdpaths.h>

std::string g_strProgramDir;

namespace {

const char *const RECENT_FILES_PATH = "/Recent File List";

} // namespace

std::string ProgramDirOf(const std::string &executablePath) {
    const std::size_t last = executablePath.find_last_of("/\\");
    return last == std::string::npos ? std::string() : executablePath.substr(0, last + 1);
}

CMainFrame *CreateKesWindows(CSettings &settings, kes::IProfile &profile, wxFileHistory *history,
                             const wxString &file) {
    auto *doc = new CKesDoc(settings);
    auto *frame = new CMainFrame(doc, profile, history);
    const bool started = file.empty() ? doc->FileNew() : doc->OpenFile(file);
    if (!started) {
        frame->Destroy();
        return nullptr;
    }
    frame->UpdateTitle();
    return frame;
}

CKesApp::CKesApp() : fileHistory(10, ID_FILE_MRU_FIRST) { kes::PrepareToolkit(); }

CKesApp::~CKesApp() = default;

bool CKesApp::OnInit() {
    g_strProgramDir = ProgramDirOf(kes::FromWx(wxStandardPaths::Get().GetExecutablePath()));
    helpFile = kes::ToWx(g_strProgramDir) + "Kesto.htb";
    SetVendorName("Halvard");
    SetAppName("KESTO");
    profile = std::make_unique<kes::WxProfile>("Halvard", "KESTO");
    wxConfigBase &config = profile->Config();
    config.SetPath(RECENT_FILES_PATH);
    fileHistory.Load(config);
    config.SetPath("/");
    settings.SetDocumentsFolder(kes::FromWx(wxStandardPaths::Get().GetDocumentsDir()));
    settings.LoadAll(*profile);
    // The default database is made, with its folder, when it is first written.
    CGameDatabase::SetDefaultPath(settings.GetDefaultDatabasePath());

    // The hash table's pages are provided once the window has painted: providing them meanwhile (512 MB at the
    // default size) held the window back by a third. The engine uses the table as far as it is provided.
    CPageProvider::HoldThreads();
    // A game file named on the command line is opened; one that cannot be opened ends the program.
    const wxString file = argc > 1 ? argv[1] : wxString();
    CMainFrame *frame = CreateKesWindows(settings, *profile, &fileHistory, file);
    if (!frame) {
        CPageProvider::ReleaseThreads();
        return false;
    }
    SetTopWindow(frame);
    if (settings.m_nRePa) frame->MaximiseWhenShown();
    frame->Show();
    frame->Update();
    Bind(wxEVT_IDLE, &CKesApp::OnFirstIdle, this);
    // A damaged opening book is used as far as it was read; the user hears of it once.
    if (const std::string notice = DamagedBookNotice(frame->GetDocument()->Book()); !notice.empty())
        KesMessageBox(kes::ToWx(notice), "Kesto", wxOK | wxICON_WARNING, frame);
#ifdef __linux__
    RegisterFileTypes(UserDataFolder(), kes::FromWx(wxStandardPaths::Get().GetExecutablePath()));
#endif
    frame->ShowStartupDialogs(false);
    return true;
}

void CKesApp::OnFirstIdle(wxIdleEvent &event) {
    Unbind(wxEVT_IDLE, &CKesApp::OnFirstIdle, this);
    CPageProvider::ReleaseThreads();
    event.Skip();
}

bool SaveKesProfile(CSettings &settings, kes::WxProfile &profile, wxFileHistory &history) {
    const bool saved = settings.Save(profile);
    wxConfigBase &config = profile.Config();
    config.SetPath(RECENT_FILES_PATH);
    history.Save(config);
    config.SetPath("/");
    return profile.Flush() && saved;
}

int CKesApp::OnExit() {
    if (profile && !SaveKesProfile(settings, *profile, fileHistory))
        KesMessageBox("Kesto could not write its settings to\n" + profile->Location() +
                          "\nThe settings of this session are lost.",
                      "Kesto", wxOK | wxICON_WARNING);
    return wxApp::OnExit();
}
