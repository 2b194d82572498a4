/*
 * Opens the viewer's profile and its four-entry recent file list, and saves the list and flushes
 * the profile on exit.
 */
#include "viewers/ui/ViewerApp.h"

namespace viewers {

kes::WxProfile &CViewerApp::OpenProfile(const wxString &vendor, const wxString &program) {
    SetVendorName(vendor);
    SetAppName(program);
    profile = std::make_unique<kes::WxProfile>(vendor, program);
    history = std::make_unique<wxFileHistory>(4);
    history->Load(profile->Config());
    return *profile;
}

int CViewerApp::OnExit() {
    // Without an earlier OpenProfile call both are null, and nothing is saved.
    if (history && profile) {
        history->Save(profile->Config());
        profile->Flush();
    }
    return wxApp::OnExit();
}

} // namespace viewers
