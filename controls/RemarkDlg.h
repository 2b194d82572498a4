#pragma once

#include "game/Remark.h"

#include <wx/dialog.h>

#include <array>
#include <string>

class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

// "Edit remark and comment": the remark of one move (blank, "!", "?", "!!", "!?", "??", "+", "++" in code order)
// and its comment.
class CRemarkDlg : public wxDialog {
public:
    static constexpr int ID_COMMENT = 1100;
    static constexpr int ID_CURRENT_MOVE = 1145;
    static constexpr int ID_FIRST_REMARK = 1030;

    explicit CRemarkDlg(wxWindow *parent);

    // Before the dialog runs: the move's caption text, its remark and comment (bytes). A remark outside 0-7
    // (a damaged record) shows as none.
    void SetMove(const std::string &moveText, RemarkCode remark, const std::string &comment);
    // After OK.
    void GetRemark(RemarkCode &remark, std::string &comment) const;

    wxRadioButton *RemarkButton(int code) const { return buttons[static_cast<std::size_t>(code)]; }
    wxTextCtrl *CommentEdit() const { return commentEdit; }
    wxStaticText *MoveLabel() const { return moveLabel; }

private:
    std::array<wxRadioButton *, REMARK_CODE_COUNT> buttons{};
    wxTextCtrl *commentEdit = nullptr;
    wxStaticText *moveLabel = nullptr;
};
