#pragma once

#include "platform/wx/WxProfile.h"

#include <wx/app.h>
#include <wx/filehistory.h>

#include <memory>

// The endgame viewer: its profile (four recent files, kept but not shown), the main window, the first position.
class CYaxoApp : public wxApp {
public:
    bool OnInit() override;
    int OnExit() override;

private:
    std::unique_ptr<kes::WxProfile> profile;
    std::unique_ptr<wxFileHistory> history;
};
