#pragma once

#include "platform/wx/ToolkitStart.h"
#include "platform/wx/WxProfile.h"

#include <wx/app.h>
#include <wx/filehistory.h>

#include <memory>

namespace viewers {

// What the viewers' applications share: the profile under the program's keys, with the four recent files it keeps
// (kept but not shown), saved when the program ends.
class CViewerApp : public wxApp {
public:
    CViewerApp() { kes::PrepareToolkit(); }
    int OnExit() override;

protected:
    // Names the program and reads its profile; call first in OnInit.
    kes::WxProfile &OpenProfile(const wxString &vendor, const wxString &program);

private:
    std::unique_ptr<kes::WxProfile> profile;
    std::unique_ptr<wxFileHistory> history;
};

} // namespace viewers
