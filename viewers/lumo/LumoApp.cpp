#include "viewers/lumo/LumoApp.h"

#include "viewers/lumo/LumoFrame.h"

#include <wx/image.h>
#include <wx/stdpaths.h>

bool CLumoApp::OnInit() {
    wxInitAllImageHandlers();
    SetVendorName("Halvard");
    SetAppName("LUMO");
    profile = std::make_unique<kes::WxProfile>("Halvard", "LUMO");
    history = std::make_unique<wxFileHistory>(4);
    history->Load(profile->Config());
    // The command line may name a file; the browser reads none, so nothing is opened.
    const wxString documents = wxStandardPaths::Get().GetDocumentsDir();
    auto *frame = new CLumoFrame(*profile, documents.utf8_string());
    frame->Show();
    frame->Doc().OnNewDocument();
    return true;
}

int CLumoApp::OnExit() {
    if (history && profile) {
        history->Save(profile->Config());
        profile->Flush();
    }
    return wxApp::OnExit();
}
