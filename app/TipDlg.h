#pragma once

#include "app/model/TipsFile.h"

#include <wx/dialog.h>

#include <filesystem>

namespace kes {
class IProfile;
}
class wxButton;
class wxCheckBox;

// "Tip of the Day": the tip area, "Show Tips on StartUp", "Next Tip" and "Close". The tips come from
// "KestoTip.tip"; the profile's section "Tip" keeps the start-up flag and the next tip.
class CTipDlg : public wxDialog {
public:
    CTipDlg(wxWindow *parent, kes::IProfile &profile, const std::filesystem::path &tipsFile);
    ~CTipDlg() override;

    const CTipBook &Book() const { return book; }
    bool ShowAtStartUp() const { return book.ShowAtStartUp(); }

private:
    void OnNext(wxCommandEvent &event);
    void OnClose(wxCommandEvent &event);

    kes::IProfile &profile;
    CTipBook book;
    wxWindow *tipArea;
    wxCheckBox *showCheck;
    wxButton *nextButton;
};

// The tips file beside the program.
std::filesystem::path DefaultTipsFile();
