#include "viewers/yaxo/YaxoApp.h"

#include "platform/wx/WxProfile.h"
#include "viewers/yaxo/YaxoFrame.h"

#include <wx/filehistory.h>
#include <wx/image.h>

bool CYaxoApp::OnInit() {
    wxInitAllImageHandlers();
    SetVendorName("Local AppWizard-Generated Applications");
    SetAppName("IVU");
    profile = std::make_unique<kes::WxProfile>("Local AppWizard-Generated Applications", "IVU");
    history = std::make_unique<wxFileHistory>(4);
    history->Load(profile->Config());
    // The command line may name a file; the viewer reads none, so nothing is opened.
    auto *frame = new CYaxoFrame;
    frame->Show();
    frame->Doc().OnNewDocument();
    return true;
}

int CYaxoApp::OnExit() {
    if (history && profile) {
        history->Save(profile->Config());
        profile->Flush();
    }
    return wxApp::OnExit();
}
