#pragma once

#include "app/model/Settings.h"
#include "platform/wx/MessageBox.h"

#include <wx/app.h>
#include <wx/filehistory.h>
#include <wx/string.h>

#include <functional>
#include <memory>
#include <string>

namespace kes {
class IProfile;
class WxProfile;
} // namespace kes
class CMainFrame;

// The program folder, with its trailing separator; empty when the executable's path has none.
extern std::string g_strProgramDir;

// The folder part of an executable's path, up to and including its last separator ('/' or '\').
std::string ProgramDirOf(const std::string &executablePath);

// The start-up from the document on: the document (handed the program's settings), the frame with its view
// (which starts the engine thread), and the command line's file or a new game. Null, after telling the user
// why, when the file cannot be opened; the program then ends.
CMainFrame *CreateKesWindows(CSettings &settings, kes::IProfile &profile, wxFileHistory *history, const wxString &file);

// Writes the settings and the recent files into the profile and the profile to its file or key: false when any
// of it could not be written.
bool SaveKesProfile(CSettings &settings, kes::WxProfile &profile, wxFileHistory &history);

// The application of Kes: the program folder, the help file, the profile "Halvard"/"KESTO", the ten recent
// files and the settings, loaded at start and saved at exit.
class CKesApp : public wxApp {
public:
    CKesApp();
    ~CKesApp() override;

    bool OnInit() override;
    int OnExit() override;

    CSettings &Settings() { return settings; }
    const wxString &HelpFile() const { return helpFile; }
    wxFileHistory &FileHistory() { return fileHistory; }

private:
    // The first idle time after the window was shown and painted.
    void OnFirstIdle(wxIdleEvent &event);

    CSettings settings;
    wxString helpFile;
    std::unique_ptr<kes::WxProfile> profile;
    wxFileHistory fileHistory;
};
