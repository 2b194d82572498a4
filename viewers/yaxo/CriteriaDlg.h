#pragma once

#include <wx/dialog.h>

#include <array>
#include <cstdint>

class wxCheckBox;
class wxTextCtrl;

// "Criteria for choosing positions": the range of moves to mate or to convert, and the points on which the
// elephants and advisors may stand, laid out as on the board seen from red's side.
class CCriteriaDlg : public wxDialog {
public:
    static constexpr int ID_FROM = 1015;
    static constexpr int ID_TO = 1016;
    static constexpr int ID_MAX = 1017;
    // Check box ids of the elephant points 2, 6, 18, 22, 26, 38, 42 and of the advisor points 3, 5, 13, 21, 23.
    static constexpr std::array<int, 7> ELEPHANT_IDS = {1003, 1007, 1004, 1006, 1009, 1005, 1008};
    static constexpr std::array<int, 5> ADVISOR_IDS = {1011, 1013, 1010, 1012, 1014};

    explicit CCriteriaDlg(wxWindow *parent);

    uint32_t fromMoves = 0;
    uint32_t toMoves = 0;
    uint32_t maxMoves = 0;
    std::array<bool, 7> elephants{};
    std::array<bool, 5> advisors{};

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

private:
    wxTextCtrl *fromEdit = nullptr;
    wxTextCtrl *toEdit = nullptr;
    std::array<wxCheckBox *, 7> elephantBoxes{};
    std::array<wxCheckBox *, 5> advisorBoxes{};
};
