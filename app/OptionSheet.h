#pragma once

#include "app/model/OptionModels.h"
#include "draw/BoardDrawer.h"

#include <wx/panel.h>
#include <wx/bookctrl.h>
#include <wx/propdlg.h>

#include <array>
#include <functional>
#include <memory>

class CDateEdit;
class wxBitmapToggleButton;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxComboBox;
class wxRadioButton;
class wxSpinCtrl;
class wxStaticText;
class wxTextCtrl;

// The option sheet's pages, in their order.
enum OptionPage : int { PAGE_PLAYERS = 0, PAGE_LEVEL = 1, PAGE_GENERAL = 2, PAGE_VIEW = 3, PAGE_ADVANCE = 4 };
constexpr int OPTION_PAGE_COUNT = 5;

// What a page shares: it loads its values when the sheet is built, shows them when its window is made, and
// writes them back on OK only when the user opened it.
class COptPage : public wxPanel {
public:
    COptPage(wxWindow *parent, int index);
    int Index() const { return index; }
    bool WasOpened() const { return opened; }
    void MarkOpened() { opened = true; }
    // Reads the controls back and writes the values.
    virtual void Apply() = 0;

protected:
    // A bold copy of the default font, for group captions.
    static void MakeBold(wxWindow *window);

private:
    int index;
    bool opened = false;
};

class COptPlayer : public COptPage {
public:
    COptPlayer(wxWindow *parent, CGameHeader &header, CSettings &settings);
    void Apply() override;
    // The values as the controls show them.
    OptPlayerValues ReadControls() const;
    void ExchangePlayers();
    void SetKind(int side, PlayerKind kind);
    // Whether the date field holds the date as loaded, no date or a whole date.
    bool DateIsComplete() const;
    // Tells the user that the date is not whole and puts the caret into the field.
    void TellIncompleteDate();
    // Run after OK, once the header changed.
    std::function<void()> onApplied;

private:
    void Fill(const OptPlayerValues &values);
    void UpdateKindButtons();

    CGameHeader &header;
    CSettings &settings;
    OptPlayerValues loaded;
    OptPlayerValues values;
    // By side index: 0 blue (black), 1 red.
    std::array<wxBitmapToggleButton *, 2> humanButton{};
    std::array<wxBitmapToggleButton *, 2> computerButton{};
    std::array<wxChoice *, 2> title{};
    std::array<wxTextCtrl *, 2> name{};
    std::array<wxTextCtrl *, 2> rating{};
    std::array<wxComboBox *, 2> club{};
    wxTextCtrl *event = nullptr;
    wxTextCtrl *eventNumber = nullptr;
    wxTextCtrl *place = nullptr;
    CDateEdit *date = nullptr;
    wxTextCtrl *round = nullptr;
    wxChoice *result = nullptr;
    wxTextCtrl *timeUse = nullptr;
    wxTextCtrl *author = nullptr;
    std::array<wxRadioButton *, 3> newGame{};
};

class COptLevel : public COptPage {
public:
    COptLevel(wxWindow *parent, CSettings &settings);
    void Apply() override;
    OptLevelValues ReadControls() const;
    void SetMode(int mode);

private:
    void Fill(const OptLevelValues &values);
    void UpdateEnabling();
    void OnLimitCheck(bool time);

    CSettings &settings;
    OptLevelValues values;
    std::array<wxRadioButton *, 4> mode{};
    wxCheckBox *timeLimit = nullptr;
    wxChoice *timeChoice = nullptr;
    wxSpinCtrl *timeValue = nullptr;
    wxChoice *timeUnit = nullptr;
    wxCheckBox *includeTime = nullptr;
    wxStaticText *includeNote = nullptr;
    wxCheckBox *depthLimit = nullptr;
    wxChoice *depthChoice = nullptr;
    wxSpinCtrl *depthValue = nullptr;
};

class COptGeneral : public COptPage {
public:
    COptGeneral(wxWindow *parent, CSettings &settings);
    void Apply() override;
    bool Changed() const { return changed; }

private:
    CSettings &settings;
    OptGeneralValues values;
    bool changed = false;
    wxCheckBox *sound = nullptr;
    wxCheckBox *dock = nullptr;
    wxChoice *notation = nullptr;
    wxChoice *columns = nullptr;
    wxChoice *symbols = nullptr;
    std::array<wxTextCtrl *, 7> pieceSymbols{}; // by PieceType
    std::array<wxTextCtrl *, 3> positionMarkers{};
    std::array<wxTextCtrl *, 3> movementMarkers{};
    wxCheckBox *moveGuide = nullptr;
    wxCheckBox *guideBook = nullptr;
    wxCheckBox *attacked = nullptr;
    wxCheckBox *spy = nullptr;
    wxCheckBox *hintOn = nullptr;
};

class COptBoard : public COptPage {
public:
    COptBoard(wxWindow *parent, CSettings &settings);
    void Apply() override;
    bool Changed() const { return changed; }
    const OptBoardValues &Values() const { return values; }

private:
    void ReadControls();
    void FillColours();
    void PaintPieces(wxDC &dc);
    void PaintBoard(wxDC &dc);
    void PaintBackground(wxDC &dc);
    void PickColour(int &colour, wxWindow *preview);

    CSettings &settings;
    OptBoardValues values;
    bool changed = false;
    // The previews' own drawer.
    CBoardDrawer drawer;
    std::array<wxRadioButton *, 3> face{};
    std::array<wxRadioButton *, 2> material{};
    wxChoice *boardMaterial = nullptr;
    wxChoice *background = nullptr;
    wxCheckBox *coordinates = nullptr;
    wxCheckBox *autoResize = nullptr;
    wxWindow *piecePreview = nullptr;
    wxWindow *boardPreview = nullptr;
    wxWindow *backgroundPreview = nullptr;
};

class COptAdvance : public COptPage {
public:
    // clearHash clears the engine's tables at once.
    COptAdvance(wxWindow *parent, CSettings &settings, std::function<void()> clearHash);
    void Apply() override;
    void SetDefaults();
    void ClearHash();

private:
    void ReadControls();
    void Fill();
    void UpdateEnabling();

    CSettings &settings;
    std::function<void()> clearHash;
    OptAdvanceValues values;
    int autoSize = 0;
    int memoryMb = 1;
    wxCheckBox *ponder = nullptr;
    wxCheckBox *book = nullptr;
    wxCheckBox *bookRandom = nullptr;
    wxCheckBox *bookBest = nullptr;
    wxCheckBox *autoHash = nullptr;
    wxSpinCtrl *hashSize = nullptr;
    std::array<wxRadioButton *, 3> priority{};
    wxCheckBox *log = nullptr;
    wxCheckBox *logAppend = nullptr;
};

// The "Option" sheet: five pages, no Apply button; it opens at the start page (the page shown last when none is
// given) and applies the pages the user opened when it ends with OK.
class COptSheet : public wxPropertySheetDialog {
public:
    // startPage -1 opens the page shown last.
    COptSheet(wxWindow *parent, CSettings &settings, CGameHeader &header, std::function<void()> clearHash,
              int startPage = -1);
    // The pages' apply steps, in page order (the pages never opened write nothing).
    void ApplyPages();
    int CurrentPage() const;
    COptPage *Page(int index) const { return pages[static_cast<size_t>(index)]; }
    COptPlayer *Players() const { return players; }
    COptLevel *Level() const { return level; }
    COptGeneral *General() const { return general; }
    COptBoard *View() const { return view; }
    COptAdvance *Advance() const { return advance; }

    // The page shown last, for the whole run.
    static int startPage;

private:
    void OnPageChanged(wxBookCtrlEvent &event);
    void OnOk(wxCommandEvent &event);

    std::array<COptPage *, OPTION_PAGE_COUNT> pages{};
    COptPlayer *players = nullptr;
    COptLevel *level = nullptr;
    COptGeneral *general = nullptr;
    COptBoard *view = nullptr;
    COptAdvance *advance = nullptr;
};
