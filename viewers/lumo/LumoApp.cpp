#include "viewers/lumo/LumoApp.h"

#include "viewers/lumo/LumoFrame.h"

#include <wx/image.h>
#include <wx/stdpaths.h>

bool CLumoApp::OnInit() {
    wxInitAllImageHandlers();
    kes::WxProfile &profile = OpenProfile("Halvard", "LUMO");
    // The command line may name a file; the browser reads none, so nothing is opened.
    const wxString documents = wxStandardPaths::Get().GetDocumentsDir();
    auto *frame = new CLumoFrame(profile, documents.utf8_string());
    frame->Show();
    frame->Doc().OnNewDocument();
    return true;
}
