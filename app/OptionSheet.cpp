/*
 * An options sheet with five pages: Players/Game, Level, General, View and Advance. Each page
 * loads a values struct from the settings (the Players page also from the game header), shows it
 * in its controls, and writes it back through an Apply helper. Before any change, a page reads its
 * controls back into `values`, so text typed since the last fill survives the change and the
 * enabling refresh that follows. The sheet remembers its last page in a static shared by every
 * sheet and marks each page opened when it is shown. Only opened pages are applied. OK is held
 * back while the Players page shows a half-typed date.
 */
#include "app/OptionSheet.h"

#include "app/Countries.h"
#include "controls/MaskEdit.h"
#include "draw/DrawRoutines.h"
#include "draw/PictureBundle.h"
#include "engine/Engine.h"
#include "platform/SystemMemory.h"
#include "platform/wx/MessageBox.h"
#include "platform/wx/ScreenFit.h"
#include "platform/wx/Text.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/colordlg.h>
#include <wx/combobox.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>
#include <wx/valtext.h>

#include <algorithm>
#include <string>

// The page shown when a sheet opens, kept from one sheet to the next. It is updated on each page
// change and by a valid `start` argument.
int COptSheet::startPage = 0;

namespace {

// Sized by PLAYER_TITLE_COUNT, so `Fill`'s clamp to PLAYER_TITLE_COUNT - 1 always lands on an
// entry. A read with no selection stores index 0.
const char *const TITLE_CHOICES[PLAYER_TITLE_COUNT] = {"", "MR", "MS", "DR", "CM", "ICM", "GM", "IGM"};
// The stored result is an index into this list. `Fill` shows an index outside the list as no
// selection.
const char *const RESULT_CHOICES[RESULT_CHOICE_COUNT] = {
    "", "0-0 (incomplete)", "0.5-0.5 (Draw)", "1-0 (Red wins)", "1-0 (Blue resigns)", "0-1 (Blue wins)",
    "0-1 (Red resigns)"};
// The stored `timeChoice` is an index into these eight entries.
const char *const TIME_CHOICES[] = {"2 seconds", "5 seconds", "10 seconds", "30 seconds", "1 minute",
                                    "2 minutes", "3 minutes", "Exactly"};
// The stored `depthChoice` is an index into these nine entries.
const char *const DEPTH_CHOICES[] = {"2 (fun)",      "4 (Learner)", "5 (Beginer)", "6 (Normal)", "8 (Good)",
                                     "10 (Advance)", "12 (Expert)", "14 (Master)", "Exactly"};
// Texture names as the board and background choices list them. `TextureChoices` puts one extra
// entry first, so texture k of this table appears at choice index k + 1.
const char *const TEXTURE_CHOICES_TEXT[] = {"Wood 1",   "Wood 2",   "Wood 3",   "Green",    "Paper",
                                            "Marble 1", "Marble 2", "Marble 3", "Marble 4", "Marble 5"};

// Builds a choice list from a brace list of literals, for lists written in place.
wxArrayString Strings(std::initializer_list<const char *> items) {
    wxArrayString array;
    for (const char *item : items)
        array.Add(item);
    return array;
}

// Builds a choice list from a fixed array; the template takes the count from the array type.
template <size_t N> wxArrayString Strings(const char *const (&items)[N]) {
    wxArrayString array;
    for (const char *item : items)
        array.Add(item);
    return array;
}

// A texture choice list whose index 0 is `first`, followed by every texture name.
wxArrayString TextureChoices(const char *first) {
    wxArrayString array;
    array.Add(first);
    for (const char *item : TEXTURE_CHOICES_TEXT)
        array.Add(item);
    return array;
}

// Converts a std::string from the values structs into a wxString for a control.
wxString Wx(const std::string &text) {
    return kes::ToWx(text);
}
// Converts control text back into the std::string form the values structs hold.
std::string Bytes(const wxString &text) {
    return kes::FromWx(text);
}

// The picture of a kind button: a person or a screen in the side's colour on the button's face, or on its shadow
// when pressed; at each display scale.
wxBitmapBundle KindBitmap(bool computer, int side, bool down) {
    // Edge of the picture at the base scale. Every scaled size is derived from it.
    constexpr int BASE = 34;
    const wxBitmapBundle picture =
        ToolPicture(std::string(computer ? "computer_" : "human_") + (side == RED_INDEX ? "red" : "blue"), BASE);
    // The button colour is baked into the image. The pressed bitmap uses the shadow colour so the
    // pressed state shows.
    const wxColour back = wxSystemSettings::GetColour(down ? wxSYS_COLOUR_BTNSHADOW : wxSYS_COLOUR_BTNFACE);
    wxVector<wxBitmap> bitmaps;
    // One bitmap per display scale, each filled with the background and then the picture
    // composited over it with its alpha.
    for (const int quarters : PICTURE_SCALE_QUARTERS) {
        const int size = ScaledPictureSize(BASE, quarters);
        wxImage image(size, size);
        image.SetRGB(wxRect(0, 0, size, size), back.Red(), back.Green(), back.Blue());
        // Without a picture the bitmap is a plain square of the background colour, so the button
        // still has a face.
        if (picture.IsOk())
            image.Paste(picture.GetBitmap(wxSize(size, size)).ConvertToImage(), 0, 0, wxIMAGE_ALPHA_BLEND_COMPOSE);
        bitmaps.push_back(wxBitmap(image));
    }
    // The bundle lets the toolkit pick the bitmap nearest the window's scale.
    return wxBitmapBundle::FromBitmaps(bitmaps);
}

// One row holding a label and a control. The control takes the spare width. A positive
// `labelWidth` gives the label a minimum width, so rows built with the same width line up, as the
// four player rows do with 90.
wxSizer *Labelled(wxWindow *parent, const wxString &label, wxWindow *control, int labelWidth = -1) {
    auto *row = new wxBoxSizer(wxHORIZONTAL);
    auto *text = new wxStaticText(parent, wxID_ANY, label);
    if (labelWidth > 0) text->SetMinSize(wxSize(labelWidth, -1));
    row->Add(text, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    row->Add(control, 1, wxALIGN_CENTER_VERTICAL);
    return row;
}

// Returned by value. Each text control passed it keeps its own copy, which accepts only digit
// keys.
wxTextValidator DigitsOnly() {
    return wxTextValidator(wxFILTER_DIGITS);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Page pattern

COptPage::COptPage(wxWindow *parent, int pageIndex) : wxPanel(parent, wxID_ANY), index(pageIndex) {}

// Gives a group box or label the bold GUI font. Children get the plain font back, since controls
// parented to a static box would otherwise take the bold font too. The cached best and minimum
// sizes are dropped so the sizer measures the wider bold text again instead of clipping it.
void COptPage::MakeBold(wxWindow *window) {
    const wxFont normal = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    window->SetFont(normal.Bold());
    // The controls inside a group keep the normal font.
    for (wxWindow *child : window->GetChildren())
        child->SetFont(normal);
    window->InvalidateBestSize();
    window->SetMinSize(wxDefaultSize);
}

// ---------------------------------------------------------------------------------------------------------------
// Players/Game

COptPlayer::COptPlayer(wxWindow *parent, CGameHeader &gameHeader, CSettings &gameSettings)
    : COptPage(parent, PAGE_PLAYERS), header(gameHeader), settings(gameSettings),
      loaded(LoadOptPlayer(gameHeader, gameSettings)), values(loaded) {
    // The page is built top to bottom: the two player boxes, the Exchange button, the Game box,
    // then the New game choice.
    auto *top = new wxBoxSizer(wxVERTICAL);
    wxArrayString countries;
    for (const char *country : COUNTRY_NAMES)
        countries.Add(country);

    // Two equally growing columns, one box per side.
    auto *players = new wxFlexGridSizer(2, 5, 5);
    players->AddGrowableCol(0, 1);
    players->AddGrowableCol(1, 1);
    // Blue (BLACK_INDEX) is created first and so sits in the left column, Red on the right.
    // Control ids differ by side.
    for (int side : {BLACK_INDEX, RED_INDEX}) {
        auto *box = new wxStaticBoxSizer(wxVERTICAL, this, side == RED_INDEX ? "Red" : "Blue");
        // Controls inside a box are parented to its static box, not to the page.
        wxWindow *owner = box->GetStaticBox();
        auto *kinds = new wxBoxSizer(wxHORIZONTAL);
        humanButton[side] =
            new wxBitmapToggleButton(owner, side == RED_INDEX ? 1020 : 1021, KindBitmap(false, side, false));
        // The pressed face is the same picture on the shadow colour, from `KindBitmap`.
        humanButton[side]->SetBitmapPressed(KindBitmap(false, side, true));
        humanButton[side]->SetToolTip(side == RED_INDEX ? "PLAYER_HUMAN_RED" : "PLAYER_HUMAN_BLUE");
        computerButton[side] =
            new wxBitmapToggleButton(owner, side == RED_INDEX ? 1022 : 1023, KindBitmap(true, side, false));
        computerButton[side]->SetBitmapPressed(KindBitmap(true, side, true));
        computerButton[side]->SetToolTip(side == RED_INDEX ? "PLAYER_COMPUTER_RED" : "PLAYER_COMPUTER_BLUE");
        kinds->Add(new wxStaticText(owner, wxID_ANY, "Human"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 3);
        kinds->Add(humanButton[side], 0, wxRIGHT, 10);
        kinds->Add(new wxStaticText(owner, wxID_ANY, "Computer"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 3);
        kinds->Add(computerButton[side]);
        box->Add(kinds, 0, wxALL, 3);
        // Clicking an already pressed button would toggle it off. `SetKind` ends in
        // `UpdateKindButtons`, which presses it again, so the two buttons behave as a pair with
        // exactly one down.
        humanButton[side]->Bind(wxEVT_TOGGLEBUTTON, [this, side](wxCommandEvent &) { SetKind(side, PLAYER_HUMAN); });
        computerButton[side]->Bind(wxEVT_TOGGLEBUTTON,
                                   [this, side](wxCommandEvent &) { SetKind(side, PLAYER_ENGINE); });

        // The title list is the fixed TITLE_CHOICES, so `Fill` can clamp a stored title into it.
        title[side] = new wxChoice(owner, side == RED_INDEX ? 1081 : 1080, wxDefaultPosition, wxDefaultSize,
                                   Strings(TITLE_CHOICES));
        name[side] = new wxTextCtrl(owner, side == RED_INDEX ? 1024 : 1025);
        // Rating accepts digits only through the `DigitsOnly` validator. It is still stored as
        // text.
        rating[side] = new wxTextCtrl(owner, side == RED_INDEX ? 1082 : 1085, wxEmptyString, wxDefaultPosition,
                                      wxSize(70, -1), 0, DigitsOnly());
        // The country list is a suggestion only. wxCB_DROPDOWN allows any text, and the text is
        // what gets stored.
        club[side] = new wxComboBox(owner, side == RED_INDEX ? 1141 : 1140, wxEmptyString, wxDefaultPosition,
                                    wxDefaultSize, countries, wxCB_DROPDOWN);
        const int labelWidth = 90;
        box->Add(Labelled(owner, "Title", title[side], labelWidth), 0, wxEXPAND | wxALL, 3);
        box->Add(Labelled(owner, "Name", name[side], labelWidth), 0, wxEXPAND | wxALL, 3);
        box->Add(Labelled(owner, "Rating", rating[side], labelWidth), 0, wxEXPAND | wxALL, 3);
        box->Add(Labelled(owner, "Country/City", club[side], labelWidth), 0, wxEXPAND | wxALL, 3);
        players->Add(box, 1, wxEXPAND);
    }
    top->Add(players, 0, wxEXPAND | wxALL, 5);
    auto *exchange = new wxButton(this, 1144, "Exchange players");
    exchange->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { ExchangePlayers(); });
    top->Add(exchange, 0, wxALIGN_CENTER | wxBOTTOM, 5);

    auto *game = new wxStaticBoxSizer(wxVERTICAL, this, "Game");
    wxWindow *owner = game->GetStaticBox();
    // Four columns: label, control, label, control. The first control column grows twice as fast
    // as the second.
    auto *grid = new wxFlexGridSizer(4, 5, 8);
    grid->AddGrowableCol(1, 2);
    grid->AddGrowableCol(3, 1);
    event = new wxTextCtrl(owner, 1028);
    eventNumber = new wxTextCtrl(owner, 1033, wxEmptyString, wxDefaultPosition, wxSize(70, -1), 0, DigitsOnly());
    place = new wxTextCtrl(owner, 1026);
    date = new CDateEdit(owner, 1029, wxSize(110, -1));
    round = new wxTextCtrl(owner, 1034);
    result = new wxChoice(owner, 1142, wxDefaultPosition, wxDefaultSize, Strings(RESULT_CHOICES));
    timeUse = new wxTextCtrl(owner, 1036);
    author = new wxTextCtrl(owner, 1035);
    // Each call fills one label and one control cell, so the eight calls make four rows of two
    // pairs: Event/Year, Place/Date, Round/Result, Time use/Author.
    const auto add = [&](const char *label, wxWindow *control) {
        grid->Add(new wxStaticText(owner, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(control, 1, wxEXPAND);
    };
    add("Event", event);
    add("Year", eventNumber);
    add("Place", place);
    add("Date", date);
    add("Round", round);
    add("Result", result);
    add("Time use", timeUse);
    add("Author", author);
    game->Add(grid, 1, wxEXPAND | wxALL, 4);
    top->Add(game, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);

    auto *newGameBox = new wxStaticBoxSizer(wxHORIZONTAL, this, "New game");
    const char *const newGameLabels[] = {"Reset names", "Exchange names", "No change"};
    // Ids 1030 to 1032. Only the first button carries wxRB_GROUP, so the three form one group, and
    // the checked index is stored as `newGamePlayers`.
    for (int i = 0; i < 3; ++i) {
        newGame[i] = new wxRadioButton(newGameBox->GetStaticBox(), 1030 + i, newGameLabels[i], wxDefaultPosition,
                                       wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        newGameBox->Add(newGame[i], 0, wxALL, 4);
    }
    top->Add(newGameBox, 0, wxEXPAND | wxALL, 5);
    SetSizer(top);
    // The controls are filled only once all of them exist, because `Fill` ends by enabling
    // controls for each side.
    Fill(values);
}

// Writes `v` into every control. ChangeValue sets text without sending a text-changed event.
void COptPlayer::Fill(const OptPlayerValues &v) {
    for (int side : {BLACK_INDEX, RED_INDEX}) {
        // A stored title outside the list is shown as the nearest end.
        title[side]->SetSelection(std::clamp(v.title[side], 0, PLAYER_TITLE_COUNT - 1));
        name[side]->ChangeValue(Wx(v.name[side]));
        rating[side]->ChangeValue(Wx(v.rating[side]));
        club[side]->SetValue(Wx(v.club[side]));
    }
    event->ChangeValue(Wx(v.event));
    eventNumber->ChangeValue(Wx(v.eventNumber));
    place->ChangeValue(Wx(v.place));
    date->SetProgramText(v.dateText);
    round->ChangeValue(Wx(v.round));
    // An out-of-range result is shown blank rather than clamped. `ReadControls` then keeps
    // `loaded.result`: a loaded 9 shows nothing and reads back as 9.
    result->SetSelection(v.result >= 0 && v.result < RESULT_CHOICE_COUNT ? v.result : wxNOT_FOUND);
    timeUse->ChangeValue(Wx(v.timeText));
    author->ChangeValue(Wx(v.author));
    // The clamp keeps the radio index within the three buttons.
    newGame[std::clamp(v.newGamePlayers, 0, 2)]->SetValue(true);
    // Button states and enabling come from `values.kind`, not from `v`. Every call here passes
    // `values`.
    UpdateKindButtons();
}

// Starts from `values`, so fields with no control on the page, such as the player kinds, pass
// through unchanged.
OptPlayerValues COptPlayer::ReadControls() const {
    OptPlayerValues v = values;
    for (int side : {BLACK_INDEX, RED_INDEX}) {
        // No title selected is read as index 0, the first list entry.
        v.title[side] = title[side]->GetSelection() == wxNOT_FOUND ? 0 : title[side]->GetSelection();
        v.name[side] = Bytes(name[side]->GetValue());
        v.rating[side] = Bytes(rating[side]->GetValue());
        v.club[side] = Bytes(club[side]->GetValue());
    }
    v.event = Bytes(event->GetValue());
    v.eventNumber = Bytes(eventNumber->GetValue());
    v.place = Bytes(place->GetValue());
    v.dateText = Bytes(date->GetValue());
    v.round = Bytes(round->GetValue());
    v.result = result->GetSelection();
    // With no selection, the result loaded with the page is kept. An unknown stored result
    // therefore survives an apply.
    if (v.result == wxNOT_FOUND) v.result = loaded.result;
    v.timeText = Bytes(timeUse->GetValue());
    v.author = Bytes(author->GetValue());
    // The last checked button wins. In one radio group only one can be checked.
    for (int i = 0; i < 3; ++i)
        if (newGame[i]->GetValue()) v.newGamePlayers = i;
    return v;
}

// A side played by the engine has its title, name, rating and country disabled. Both kind buttons
// are set, so exactly one is down.
void COptPlayer::UpdateKindButtons() {
    for (int side : {BLACK_INDEX, RED_INDEX}) {
        const bool engine = values.kind[side] == PLAYER_ENGINE;
        humanButton[side]->SetValue(!engine);
        computerButton[side]->SetValue(engine);
        title[side]->Enable(!engine);
        name[side]->Enable(!engine);
        rating[side]->Enable(!engine);
        club[side]->Enable(!engine);
    }
}

// Controls are read first so text typed since the last fill is in `values` before the kind
// changes.
void COptPlayer::SetKind(int side, PlayerKind kind) {
    values = ReadControls();
    values.kind[side] = kind;
    UpdateKindButtons();
}

// The page's controls are read into `values`, swapped by the file-scope `::ExchangePlayers`
// helper, then shown again.
void COptPlayer::ExchangePlayers() {
    values = ReadControls();
    ::ExchangePlayers(values);
    // `Fill` writes the date through SetProgramText from the stored form, so the raw text on
    // screen is saved first.
    const std::string dateText = values.dateText;
    Fill(values);
    // The date field keeps what the user typed.
    date->ChangeValue(Wx(dateText));
}

// Text unchanged since loading passes even if incomplete. Any other text must satisfy
// `IsDateTextComplete`.
bool COptPlayer::DateIsComplete() const {
    const std::string text = Bytes(date->GetValue());
    return text == loaded.dateText || IsDateTextComplete(text);
}

// Shown by the sheet when OK is pressed with a half-typed date.
void COptPlayer::TellIncompleteDate() {
    const std::string text = Bytes(date->GetValue());
    KesMessageBox("The date \"" + date->GetValue() +
                      "\" is not complete.\nType the day, the month and the year (dd/mm/yyyy), or clear the field "
                      "for a game without a date.",
                  "Option", wxOK | wxICON_EXCLAMATION, this);
    // The caret goes to the first '_' placeholder, or to the end if there is none. For
    // "12/0_/____" it lands at offset 4, the first unfilled position.
    date->SetFocus();
    date->SetInsertionPoint(static_cast<long>(text.find('_') == std::string::npos ? text.size() : text.find('_')));
}

// Reads the controls, hands them with the loaded values to `ApplyOptPlayer`, then runs the
// optional `onApplied` callback when one is set.
void COptPlayer::Apply() {
    values = ReadControls();
    ApplyOptPlayer(values, loaded, header, settings);
    if (onApplied) onApplied();
}

// ---------------------------------------------------------------------------------------------------------------
// Level

COptLevel::COptLevel(wxWindow *parent, CSettings &gameSettings)
    : COptPage(parent, PAGE_LEVEL), settings(gameSettings), values(LoadOptLevel(gameSettings)) {
    // Normal mode is a bold radio button with its time and depth options indented under it. The
    // three tournament modes follow under a bold label.
    auto *top = new wxBoxSizer(wxVERTICAL);
    // The bold font is set before creation, so that the button is measured with it.
    mode[0] = new wxRadioButton;
    // The two-step creation lets the font be set before the button computes its size.
    mode[0]->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Bold());
    mode[0]->Create(this, 1161, "Normal mode:", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    top->Add(mode[0], 0, wxALL, 5);

    auto *normal = new wxBoxSizer(wxVERTICAL);
    timeLimit = new wxCheckBox(this, 1163, "Limit time per move");
    normal->Add(timeLimit, 0, wxTOP | wxBOTTOM, 3);
    auto *timeRow = new wxBoxSizer(wxHORIZONTAL);
    // The preset time choice, then an exact value and unit. The spin runs from 1 to
    // LEVEL_TIME_VALUE_MAX.
    timeChoice = new wxChoice(this, 1063, wxDefaultPosition, wxDefaultSize, Strings(TIME_CHOICES));
    timeValue = new wxSpinCtrl(this, 1157, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1,
                               LEVEL_TIME_VALUE_MAX, 1);
    timeUnit = new wxChoice(this, 1173, wxDefaultPosition, wxDefaultSize, Strings({"seconds", "minutes", "hours"}));
    timeRow->Add(timeChoice, 0, wxRIGHT, 6);
    timeRow->Add(timeValue, 0, wxRIGHT, 6);
    timeRow->Add(timeUnit);
    normal->Add(timeRow, 0, wxLEFT, 20);
    includeTime = new wxCheckBox(this, 1171, "Include computing time when waiting human move");
    normal->Add(includeTime, 0, wxLEFT | wxTOP, 20);
    includeNote = new wxStaticText(this, wxID_ANY, "(if check, computer may save little time)");
    normal->Add(includeNote, 0, wxLEFT, 40);
    depthLimit = new wxCheckBox(this, 1165, "Limit search depth (if less than 6, Kesto does not do ponder)");
    normal->Add(depthLimit, 0, wxTOP | wxBOTTOM, 6);
    auto *depthRow = new wxBoxSizer(wxHORIZONTAL);
    depthChoice = new wxChoice(this, 1150, wxDefaultPosition, wxDefaultSize, Strings(DEPTH_CHOICES));
    // Exact depth runs from 2 to 200 and starts at 8 before `Fill` sets the stored value.
    depthValue = new wxSpinCtrl(this, 1160, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 2,
                                200, 8);
    depthRow->Add(depthChoice, 0, wxRIGHT, 6);
    depthRow->Add(depthValue);
    normal->Add(depthRow, 0, wxLEFT, 20);
    top->Add(normal, 0, wxLEFT | wxRIGHT, 25);

    // `MakeBold` turns this plain label bold. It has no children to reset.
    auto *tournament = new wxStaticText(this, wxID_ANY, "Tournament mode:");
    top->Add(tournament, 0, wxALL, 5);
    // The tournament buttons carry no wxRB_GROUP. Together with `SetMode`, which checks the chosen
    // button itself, the four buttons act as one choice.
    mode[1] = new wxRadioButton(this, 1079, "Bullet game (5 minutes per game)");
    mode[2] = new wxRadioButton(this, 1167, "Blitz game (15 minutes per game)");
    mode[3] = new wxRadioButton(this, 1169, "Standard game (first 40 moves in 2 hours, next 20 in 1 hour,");
    for (int i = 1; i < 4; ++i)
        top->Add(mode[i], 0, wxLEFT | wxTOP, 25);
    top->Add(new wxStaticText(this, wxID_ANY, "rest in 30 minutes)"), 0, wxLEFT, 48);
    MakeBold(tournament);
    SetSizer(top);

    // Each mode button passes its own index, which `ReadControls` later recovers by scanning.
    for (int i = 0; i < 4; ++i)
        mode[i]->Bind(wxEVT_RADIOBUTTON, [this, i](wxCommandEvent &) { SetMode(i); });
    // Both limit boxes go through `OnLimitCheck`, which lets the shared helpers settle how the two
    // limits interact.
    timeLimit->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent &) { OnLimitCheck(true); });
    depthLimit->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent &) { OnLimitCheck(false); });
    // A changed preset can enable or disable the exact value, so the controls are read and
    // enabling is refreshed.
    timeChoice->Bind(wxEVT_CHOICE, [this](wxCommandEvent &) {
        values = ReadControls();
        UpdateEnabling();
    });
    depthChoice->Bind(wxEVT_CHOICE, [this](wxCommandEvent &) {
        values = ReadControls();
        UpdateEnabling();
    });
    Fill(values);
}

// Every index is clamped before selecting, so out-of-range settings still select a control.
void COptLevel::Fill(const OptLevelValues &v) {
    mode[std::clamp(v.mode, 0, 3)]->SetValue(true);
    timeLimit->SetValue(v.timeLimit);
    timeChoice->SetSelection(std::clamp(v.timeChoice, 0, LEVEL_TIME_CHOICES));
    timeValue->SetValue(v.timeValue);
    timeUnit->SetSelection(std::clamp(v.timeUnit, 0, 2));
    includeTime->SetValue(v.includeTime);
    depthLimit->SetValue(v.depthLimit);
    depthChoice->SetSelection(std::clamp(v.depthChoice, 0, LEVEL_DEPTH_CHOICES));
    depthValue->SetValue(v.depthValue);
    UpdateEnabling();
}

// Copies every Level control into a copy of `values`. The checked mode is found by scanning the
// four buttons.
OptLevelValues COptLevel::ReadControls() const {
    OptLevelValues v = values;
    for (int i = 0; i < 4; ++i)
        if (mode[i]->GetValue()) v.mode = i;
    v.timeLimit = timeLimit->GetValue();
    v.timeChoice = timeChoice->GetSelection();
    v.timeValue = timeValue->GetValue();
    v.timeUnit = timeUnit->GetSelection();
    v.includeTime = includeTime->GetValue();
    v.depthLimit = depthLimit->GetValue();
    v.depthChoice = depthChoice->GetSelection();
    v.depthValue = depthValue->GetValue();
    return v;
}

// Enabling is derived from `values`, not from the controls, so every caller reads the controls
// into `values` first. The note under "Include computing time" follows its check box.
void COptLevel::UpdateEnabling() {
    const OptLevelEnabling e = LevelEnabling(values);
    timeLimit->Enable(e.limitChecks);
    depthLimit->Enable(e.limitChecks);
    timeChoice->Enable(e.timeChoice);
    includeTime->Enable(e.includeTime);
    includeNote->Enable(e.includeTime);
    timeValue->Enable(e.timeExact);
    timeUnit->Enable(e.timeExact);
    depthChoice->Enable(e.depthChoice);
    depthValue->Enable(e.depthExact);
}

// The requested mode overrides the scan in `ReadControls`, because the clicked button's state may
// not have settled when the event arrives.
void COptLevel::SetMode(int newMode) {
    values = ReadControls();
    values.mode = newMode;
    mode[std::clamp(newMode, 0, 3)]->SetValue(true);
    UpdateEnabling();
}

// `time` tells which box was clicked; its new state goes to the matching helper. Both boxes are
// then set from `values`, so any change a helper makes to either limit shows on screen.
void COptLevel::OnLimitCheck(bool time) {
    values = ReadControls();
    if (time)
        SetLevelTimeLimit(values, values.timeLimit);
    else
        SetLevelDepthLimit(values, values.depthLimit);
    timeLimit->SetValue(values.timeLimit);
    depthLimit->SetValue(values.depthLimit);
    UpdateEnabling();
}

// Reads the controls and writes them to the settings.
void COptLevel::Apply() {
    values = ReadControls();
    ApplyOptLevel(values, settings);
}

// ---------------------------------------------------------------------------------------------------------------
// General

COptGeneral::COptGeneral(wxWindow *parent, CSettings &gameSettings)
    : COptPage(parent, PAGE_GENERAL), settings(gameSettings), values(LoadOptGeneral(gameSettings)) {
    // Three bold groups: Miscellaneity, Report (with a nested user-defined symbols box) and
    // Guides.
    auto *top = new wxBoxSizer(wxVERTICAL);

    auto *misc = new wxStaticBoxSizer(wxVERTICAL, this, "Miscellaneity");
    wxWindow *m = misc->GetStaticBox();
    sound = new wxCheckBox(m, 1050, "Sound");
    dock = new wxCheckBox(m, 1060, "Dock on bottom with whole length (need reload Kesto)");
    spy = new wxCheckBox(m, 1119, "Spy computer computing");
    hintOn = new wxCheckBox(m, 1120, "Hint on");
    auto *miscRow = new wxBoxSizer(wxHORIZONTAL);
    miscRow->Add(sound, 0, wxRIGHT, 15);
    miscRow->Add(spy, 0, wxRIGHT, 15);
    miscRow->Add(hintOn);
    misc->Add(miscRow, 0, wxALL, 4);
    misc->Add(dock, 0, wxALL, 4);
    top->Add(misc, 0, wxEXPAND | wxALL, 5);

    auto *report = new wxStaticBoxSizer(wxVERTICAL, this, "Report");
    wxWindow *r = report->GetStaticBox();
    // Notation, column and symbol settings are stored as the selected index of each list.
    notation = new wxChoice(r, 1095, wxDefaultPosition, wxDefaultSize,
                            Strings({"Standard", "Short", "Algebraic", "Short Algebraic"}));
    columns = new wxChoice(r, 1094, wxDefaultPosition, wxDefaultSize,
                           Strings({"None", "Auto", "1", "2", "4", "6", "8"}));
    symbols = new wxChoice(r, 1096, wxDefaultPosition, wxDefaultSize,
                           Strings({"Symbol 1 (KAERCH+.-)", "Symbol 2 (KAERCH+=-)", "Symbol 3 (GAERCN+=-)",
                                    "Symbol 4(TgSTXPM.-/)", "Symbol 5 (TSVXPM.-/)", "User defined"}));
    auto *choices = new wxBoxSizer(wxHORIZONTAL);
    choices->Add(Labelled(r, "Notation", notation), 0, wxRIGHT, 12);
    choices->Add(Labelled(r, "Column", columns), 0, wxRIGHT, 12);
    choices->Add(Labelled(r, "Symbol", symbols));
    report->Add(choices, 0, wxALL, 4);

    // Nested inside the Report box, so its controls are parented to that box's static box.
    auto *user = new wxStaticBoxSizer(wxVERTICAL, r, "User defined symbols");
    wxWindow *u = user->GetStaticBox();
    // Eight columns: a blank corner and seven piece labels on the first row, then "Name" and seven
    // text boxes on the second.
    auto *names = new wxFlexGridSizer(8, 3, 4);
    // Columns in the order the page shows them, with the piece type each edits.
    const struct {
        const char *label;
        int type;
        int id;
    } pieces[] = {{"King", KING, 1097},  {"Advicer", ADVISOR, 1098}, {"Elephant", ELEPHANT, 1099},
                  {"Rook", ROOK, 1100},  {"Cannon", CANNON, 1101},   {"Horse", KNIGHT, 1102},
                  {"Pawn", PAWN, 1103}};
    names->Add(new wxStaticText(u, wxID_ANY, ""));
    for (const auto &p : pieces)
        names->Add(new wxStaticText(u, wxID_ANY, p.label), 0, wxALIGN_CENTER);
    names->Add(new wxStaticText(u, wxID_ANY, "Name"), 0, wxALIGN_CENTER_VERTICAL);
    for (const auto &p : pieces) {
        pieceSymbols[p.type] = new wxTextCtrl(u, p.id, wxEmptyString, wxDefaultPosition, wxSize(60, -1));
        names->Add(pieceSymbols[p.type]);
    }
    user->Add(names, 0, wxALL, 3);
    auto *markers = new wxBoxSizer(wxHORIZONTAL);
    // Each three-column grid puts its headers on one row and its three text boxes on the next.
    auto *positions = new wxFlexGridSizer(3, 3, 4);
    auto *movements = new wxFlexGridSizer(3, 3, 4);
    for (const char *label : {"Front", "Mid", "Rear"})
        positions->Add(new wxStaticText(u, wxID_ANY, label), 0, wxALIGN_CENTER);
    for (const char *label : {"Ahead", "Side", "Back"})
        movements->Add(new wxStaticText(u, wxID_ANY, label), 0, wxALIGN_CENTER);
    // Position boxes take ids 1112 to 1114 and movement boxes 1116 to 1118.
    for (int i = 0; i < 3; ++i) {
        positionMarkers[i] = new wxTextCtrl(u, 1112 + i, wxEmptyString, wxDefaultPosition, wxSize(60, -1));
        movementMarkers[i] = new wxTextCtrl(u, 1116 + i, wxEmptyString, wxDefaultPosition, wxSize(60, -1));
        positions->Add(positionMarkers[i]);
        movements->Add(movementMarkers[i]);
    }
    markers->Add(new wxStaticText(u, wxID_ANY, "Positions"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    markers->Add(positions, 0, wxRIGHT, 20);
    markers->Add(new wxStaticText(u, wxID_ANY, "Movements"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    markers->Add(movements);
    user->Add(markers, 0, wxALL, 3);
    report->Add(user, 0, wxEXPAND | wxALL, 4);
    top->Add(report, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);

    auto *guides = new wxStaticBoxSizer(wxHORIZONTAL, this, "Guides");
    moveGuide = new wxCheckBox(guides->GetStaticBox(), 1111, "Move guide");
    guideBook = new wxCheckBox(guides->GetStaticBox(), 1115, "Include Opening book moves");
    attacked = new wxCheckBox(guides->GetStaticBox(), 1121, "Attacked pieces");
    guides->Add(moveGuide, 0, wxALL, 4);
    guides->Add(guideBook, 0, wxALL, 4);
    guides->Add(attacked, 0, wxALL, 4);
    top->Add(guides, 0, wxEXPAND | wxALL, 5);
    // Bold titles. `MakeBold` resets the controls inside each group to the plain font.
    for (wxStaticBoxSizer *group : {misc, report, guides})
        MakeBold(group->GetStaticBox());
    SetSizer(top);

    // The General page has no `Fill`. Its controls are set once here and read directly in `Apply`.
    sound->SetValue(values.sound != 0);
    dock->SetValue(values.dockBottom != 0);
    spy->SetValue(values.spy != 0);
    notation->SetSelection(values.notation);
    columns->SetSelection(values.columns);
    symbols->SetSelection(values.symbols);
    // Indexes 0 to 6 reach every box only because the piece types in the table are 0 to 6.
    for (int i = 0; i < 7; ++i)
        pieceSymbols[i]->ChangeValue(Wx(values.pieceSymbols[i]));
    for (int i = 0; i < 3; ++i) {
        positionMarkers[i]->ChangeValue(Wx(values.positionMarkers[i]));
        movementMarkers[i]->ChangeValue(Wx(values.movementMarkers[i]));
    }
    moveGuide->SetValue(values.moveGuide != 0);
    guideBook->SetValue(values.guideBook != 0);
    attacked->SetValue(values.attacked != 0);
}

// Reads every control straight into `values`. `changed` keeps what `ApplyOptGeneral` reports, for
// the caller to act on.
void COptGeneral::Apply() {
    values.sound = sound->GetValue();
    values.dockBottom = dock->GetValue();
    values.spy = spy->GetValue();
    values.notation = notation->GetSelection();
    values.columns = columns->GetSelection();
    values.symbols = symbols->GetSelection();
    for (int i = 0; i < 7; ++i)
        values.pieceSymbols[i] = Bytes(pieceSymbols[i]->GetValue());
    for (int i = 0; i < 3; ++i) {
        values.positionMarkers[i] = Bytes(positionMarkers[i]->GetValue());
        values.movementMarkers[i] = Bytes(movementMarkers[i]->GetValue());
    }
    values.moveGuide = moveGuide->GetValue();
    values.guideBook = guideBook->GetValue();
    values.attacked = attacked->GetValue();
    // The result of the apply is stored on the page.
    changed = ApplyOptGeneral(values, settings);
}

// ---------------------------------------------------------------------------------------------------------------
// View

COptBoard::COptBoard(wxWindow *parent, CSettings &gameSettings)
    : COptPage(parent, PAGE_VIEW), settings(gameSettings), values(LoadOptBoard(gameSettings)) {
    // Two side-by-side groups: pieces on the left, board and background on the right.
    auto *top = new wxBoxSizer(wxHORIZONTAL);

    auto *pieces = new wxStaticBoxSizer(wxVERTICAL, this, "Pieces");
    wxWindow *p = pieces->GetStaticBox();
    // Face index 0 to 2 is stored as `pieceFace`. `PaintPieces` treats 2 differently from the
    // other two.
    const char *const faces[] = {"Charactor", "Graphic", "Westen"};
    auto *faceRow = new wxBoxSizer(wxHORIZONTAL);
    for (int i = 0; i < 3; ++i) {
        face[i] = new wxRadioButton(p, 1034 + i, faces[i], wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        faceRow->Add(face[i], 0, wxRIGHT, 8);
    }
    pieces->Add(faceRow, 0, wxALL, 4);
    auto *materialRow = new wxBoxSizer(wxHORIZONTAL);
    material[0] = new wxRadioButton(p, 1032, "Simple", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    material[1] = new wxRadioButton(p, 1033, "Wood");
    materialRow->Add(material[0], 0, wxRIGHT, 8);
    materialRow->Add(material[1]);
    pieces->Add(materialRow, 0, wxALL, 4);
    // The three preview windows are painted by the handlers bound below, from `values`.
    piecePreview = new wxWindow(p, 1098, wxDefaultPosition, wxSize(200, 96), wxBORDER_SUNKEN);
    pieces->Add(piecePreview, 0, wxEXPAND | wxALL, 4);
    // Two columns, so the four colour buttons sit in two rows.
    auto *pieceColours = new wxGridSizer(2, 4, 4);
    auto *light = new wxButton(p, 1092, "Light Color");
    auto *dark = new wxButton(p, 1091, "Dark Color");
    auto *shadow = new wxButton(p, 1093, "Shadow Color");
    auto *pieceDefaults = new wxButton(p, 1094, "Default Colors");
    for (wxButton *button : {light, dark, shadow, pieceDefaults})
        pieceColours->Add(button, 0, wxEXPAND);
    pieces->Add(pieceColours, 0, wxEXPAND | wxALL, 4);
    top->Add(pieces, 1, wxEXPAND | wxALL, 5);

    auto *boardBox = new wxStaticBoxSizer(wxVERTICAL, this, "Board");
    wxWindow *b = boardBox->GetStaticBox();
    // Index 0 is "Solid Color"; the textures follow from index 1.
    boardMaterial = new wxChoice(b, 1140, wxDefaultPosition, wxDefaultSize, TextureChoices("Solid Color"));
    boardBox->Add(boardMaterial, 0, wxEXPAND | wxALL, 4);
    boardPreview = new wxWindow(b, 1099, wxDefaultPosition, wxSize(200, 150), wxBORDER_SUNKEN);
    boardBox->Add(boardPreview, 0, wxEXPAND | wxALL, 4);
    auto *boardColours = new wxGridSizer(2, 4, 4);
    auto *solid = new wxButton(b, 1136, "Board Solid Color");
    auto *grid = new wxButton(b, 1089, "Grid Color");
    auto *gridShadow = new wxButton(b, 1090, "Shadow Color");
    auto *boardDefaults = new wxButton(b, 1137, "Set Default Colors");
    for (wxButton *button : {solid, grid, gridShadow, boardDefaults})
        boardColours->Add(button, 0, wxEXPAND);
    boardBox->Add(boardColours, 0, wxEXPAND | wxALL, 4);
    coordinates = new wxCheckBox(b, 1055, "Coodination");
    autoResize = new wxCheckBox(b, 1059, "Auto Resize");
    auto *checks = new wxBoxSizer(wxHORIZONTAL);
    checks->Add(coordinates, 0, wxRIGHT, 10);
    checks->Add(autoResize);
    boardBox->Add(checks, 0, wxALL, 4);
    // Index 0 is "None"; the textures follow from index 1.
    background = new wxChoice(b, 1141, wxDefaultPosition, wxDefaultSize, TextureChoices("None"));
    boardBox->Add(Labelled(b, "Back ground", background), 0, wxEXPAND | wxALL, 4);
    backgroundPreview = new wxWindow(b, 1100, wxDefaultPosition, wxSize(200, 40), wxBORDER_SUNKEN);
    boardBox->Add(backgroundPreview, 0, wxEXPAND | wxALL, 4);
    top->Add(boardBox, 1, wxEXPAND | wxALL, 5);
    SetSizer(top);

    // The face is clamped into the three buttons. Any nonzero material checks "Wood".
    face[std::clamp(values.pieceFace, 0, 2)]->SetValue(true);
    material[values.pieceMaterial ? 1 : 0]->SetValue(true);
    boardMaterial->SetSelection(values.boardMaterial);
    background->SetSelection(values.background);
    coordinates->SetValue(values.coordinates != 0);
    autoResize->SetValue(values.autoResize != 0);

    // Paint style is needed for wxAutoBufferedPaintDC. The handlers paint the background
    // themselves, so no separate erase flickers.
    for (wxWindow *preview : {piecePreview, boardPreview, backgroundPreview})
        preview->SetBackgroundStyle(wxBG_STYLE_PAINT);
    piecePreview->Bind(wxEVT_PAINT, [this](wxPaintEvent &) {
        wxAutoBufferedPaintDC dc(piecePreview);
        PaintPieces(dc);
    });
    boardPreview->Bind(wxEVT_PAINT, [this](wxPaintEvent &) {
        wxAutoBufferedPaintDC dc(boardPreview);
        PaintBoard(dc);
    });
    backgroundPreview->Bind(wxEVT_PAINT, [this](wxPaintEvent &) {
        wxAutoBufferedPaintDC dc(backgroundPreview);
        PaintBackground(dc);
    });
    // Face, material and check box changes read every control, then redraw both the piece and
    // board previews.
    const auto refreshPieces = [this](wxCommandEvent &) {
        ReadControls();
        piecePreview->Refresh();
        boardPreview->Refresh();
    };
    for (wxRadioButton *button : face)
        button->Bind(wxEVT_RADIOBUTTON, refreshPieces);
    for (wxRadioButton *button : material)
        button->Bind(wxEVT_RADIOBUTTON, refreshPieces);
    coordinates->Bind(wxEVT_CHECKBOX, refreshPieces);
    autoResize->Bind(wxEVT_CHECKBOX, refreshPieces);
    boardMaterial->Bind(wxEVT_CHOICE, [this](wxCommandEvent &) {
        ReadControls();
        boardPreview->Refresh();
    });
    background->Bind(wxEVT_CHOICE, [this](wxCommandEvent &) {
        ReadControls();
        backgroundPreview->Refresh();
    });
    // The colour buttons edit `values` fields directly by reference. The colours have no other
    // control on the page to read.
    light->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { PickColour(values.lightColour, piecePreview); });
    dark->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { PickColour(values.darkColour, piecePreview); });
    shadow->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { PickColour(values.shadowColour, piecePreview); });
    // Resets the piece colours in `values` and redraws. The choices and check boxes are left as
    // they are.
    pieceDefaults->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) {
        DefaultPieceColours(values);
        piecePreview->Refresh();
    });
    solid->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { PickColour(values.boardColour, boardPreview); });
    grid->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { PickColour(values.gridColour, boardPreview); });
    gridShadow->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { PickColour(values.boardShadow, boardPreview); });
    // Resets the board colours in `values` and redraws the board preview.
    boardDefaults->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) {
        DefaultBoardColours(values);
        boardPreview->Refresh();
    });
}

// Unlike the other pages, this writes `values` in place. std::max maps a missing selection (-1) to
// index 0.
void COptBoard::ReadControls() {
    for (int i = 0; i < 3; ++i)
        if (face[i]->GetValue()) values.pieceFace = i;
    values.pieceMaterial = material[1]->GetValue() ? 1 : 0;
    values.boardMaterial = std::max(0, boardMaterial->GetSelection());
    values.background = std::max(0, background->GetSelection());
    values.coordinates = coordinates->GetValue();
    values.autoResize = autoResize->GetValue();
}

// Opens the full colour dialog on the current colour. Cancel leaves `colour` unchanged and skips
// the redraw.
void COptBoard::PickColour(int &colour, wxWindow *preview) {
    wxColourData data;
    data.SetChooseFull(true);
    data.SetColour(ColourFromRef(static_cast<uint32_t>(colour)));
    wxColourDialog dialog(this, &data);
    if (kes::ShowModalOnScreen(dialog) != wxID_OK) return;
    const wxColour chosen = dialog.GetColourData().GetColour();
    // Packs red in the low byte, then green, then blue. Red 255, green 128, blue 0 gives 255 + 128
    // * 256 = 33023.
    colour = static_cast<int>(chosen.Red() | chosen.Green() << 8 | chosen.Blue() << 16);
    preview->Refresh();
}

// Draws the red king left of centre and the black king right of it, on the button-face colour.
void COptBoard::PaintPieces(wxDC &dc) {
    const wxSize size = piecePreview->GetClientSize();
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
    if (values.pieceFace == 2) {
        // Face 2 builds scaled images sized so two pieces fit side by side: the smaller of half
        // the width and the full height, at least 8. A 200 by 96 area gives 96.
        drawer.BuildScaledImages(std::max(8, std::min(size.x / 2, size.y)));
    } else {
        // The material and face pick between fixed arguments, and the three stored colours tint
        // the images.
        drawer.BuildPieceImages(values.pieceMaterial ? 168 : 345, values.pieceFace ? 169 : 162,
                                static_cast<uint32_t>(values.lightColour), static_cast<uint32_t>(values.darkColour),
                                static_cast<uint32_t>(values.shadowColour), 0xFFFFFF, 1);
    }
    const wxBitmap &red = drawer.PieceImage(CBoardDrawer::ImageIndex(MakePieceCode(SIDE_RED, KING)));
    const wxBitmap &black = drawer.PieceImage(CBoardDrawer::ImageIndex(MakePieceCode(SIDE_BLACK, KING)));
    // If either image failed to build, the preview stays a plain cleared area.
    if (!red.IsOk() || !black.IsOk()) return;
    // Both kings share the red one's vertical offset, with 5 pixels on each side of the centre
    // line.
    const int y = (size.y - red.GetHeight()) / 2;
    dc.DrawBitmap(red, size.x / 2 - 5 - red.GetWidth(), y, true);
    dc.DrawBitmap(black, size.x / 2 + 5, y, true);
}

// Paints the board background and grid into the preview from the stored material and colours.
void COptBoard::PaintBoard(wxDC &dc) {
    const wxSize size = boardPreview->GetClientSize();
    const wxRect outer(0, 0, size.x, size.y);
    // Clipping keeps the background drawing inside the preview.
    dc.SetClippingRegion(outer);
    // A board of its own shape in the middle of the preview.
    const int height = std::max(size.y - 24, 9);
    const int width = height * 8 / 9;
    const wxRect board((size.x - width) / 2, (size.y - height) / 2, width, height);
    DrawBoardBackground(dc, outer, board, values.boardMaterial, ColourFromRef(static_cast<uint32_t>(values.boardColour)),
                        ColourFromRef(static_cast<uint32_t>(values.gridColour)),
                        ColourFromRef(static_cast<uint32_t>(values.boardShadow)), 1);
    // The grid colour serves both for the background call and for the grid lines.
    DrawBoardGrid(dc, board, ColourFromRef(static_cast<uint32_t>(values.gridColour)));
    dc.DestroyClippingRegion();
}

// Tiles the chosen background texture over the whole preview.
void COptBoard::PaintBackground(wxDC &dc) {
    const wxSize size = backgroundPreview->GetClientSize();
    TileTexture(dc, wxRect(0, 0, size.x, size.y), 0, false, values.background);
}

// Reads the controls into `values`, then stores whether `ApplyOptBoard` reported a change in
// `changed`.
void COptBoard::Apply() {
    ReadControls();
    changed = ApplyOptBoard(values, settings);
}

// ---------------------------------------------------------------------------------------------------------------
// Advance

COptAdvance::COptAdvance(wxWindow *parent, CSettings &gameSettings, std::function<void()> clear)
    : COptPage(parent, PAGE_ADVANCE), settings(gameSettings), clearHash(std::move(clear)),
      values(LoadOptAdvance(gameSettings)) {
    // The size automatic hashing would use, shown in the check box label.
    autoSize = static_cast<int>(GetAutoHashSize());
    // Bytes to megabytes.
    const uint64_t physical = kes::TotalPhysicalMemory() >> 20;
    // The largest hash the spin allows: physical memory, at least 1 so the spin range stays valid,
    // at most HASH_SIZE_LIMIT_MB.
    memoryMb = static_cast<int>(std::clamp<uint64_t>(physical, 1, HASH_SIZE_LIMIT_MB));

    auto *top = new wxBoxSizer(wxVERTICAL);
    auto *important = new wxStaticBoxSizer(wxVERTICAL, this, "Important parameters");
    wxWindow *i = important->GetStaticBox();
    important->Add(new wxStaticText(i, wxID_ANY, "Any incorrect change may reduce strength of this software"), 0,
                   wxALL, 4);
    ponder = new wxCheckBox(i, 1050, "Think in human time (ponder)");
    important->Add(ponder, 0, wxALL, 4);
    book = new wxCheckBox(i, 1052, "Use opening book");
    bookRandom = new wxCheckBox(i, 1053, "Random");
    bookBest = new wxCheckBox(i, 1054, "The best");
    auto *bookRow = new wxBoxSizer(wxHORIZONTAL);
    bookRow->Add(book, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 15);
    bookRow->Add(new wxStaticText(i, wxID_ANY, "Select"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    bookRow->Add(bookRandom, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    bookRow->Add(bookBest, 0, wxALIGN_CENTER_VERTICAL);
    important->Add(bookRow, 0, wxALL, 4);
    autoHash = new wxCheckBox(i, 1056, wxString::Format("Auto size of hash table (%dMB)", autoSize));
    important->Add(autoHash, 0, wxALL, 4);
    auto *hashRow = new wxBoxSizer(wxHORIZONTAL);
    // Range 1 to `memoryMb`, with the stored size clamped into it, because a spin cannot start
    // outside its range.
    hashSize = new wxSpinCtrl(i, 1035, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1,
                              memoryMb, std::clamp(values.hashSize, 1, memoryMb));
    hashRow->Add(new wxStaticText(i, wxID_ANY, "Exactly"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    hashRow->Add(hashSize, 0, wxRIGHT, 6);
    // The label shows the same upper bound as the spin.
    hashRow->Add(new wxStaticText(i, 1093, wxString::Format("MB (from 1 to %d )", memoryMb)), 0,
                 wxALIGN_CENTER_VERTICAL);
    important->Add(hashRow, 0, wxLEFT, 24);
    important->Add(new wxStaticText(i, wxID_ANY, "(The new setting will take effect in the nex time)"), 0,
                   wxLEFT | wxBOTTOM, 24);
    auto *priorityRow = new wxBoxSizer(wxHORIZONTAL);
    priorityRow->Add(new wxStaticText(i, wxID_ANY, "Chess thread priority:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
                     8);
    const char *const priorities[] = {"Above", "Normal", "Below"};
    // Priority radios with ids 1030 to 1032. The index is stored as `priority`.
    for (int p = 0; p < 3; ++p) {
        priority[p] =
            new wxRadioButton(i, 1030 + p, priorities[p], wxDefaultPosition, wxDefaultSize, p == 0 ? wxRB_GROUP : 0);
        priorityRow->Add(priority[p], 0, wxRIGHT, 8);
    }
    important->Add(priorityRow, 0, wxALL, 4);
    auto *defaults = new wxButton(i, 1088, "Default");
    auto *defaultRow = new wxBoxSizer(wxHORIZONTAL);
    defaultRow->Add(new wxStaticText(i, wxID_ANY, "Press Default button to recover default values"), 0,
                    wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    defaultRow->Add(defaults);
    important->Add(defaultRow, 0, wxALL, 4);
    top->Add(important, 0, wxEXPAND | wxALL, 5);

    auto *logBox = new wxStaticBoxSizer(wxVERTICAL, this, "Log");
    log = new wxCheckBox(logBox->GetStaticBox(), 1055, "Write log file (log.txt)");
    logAppend = new wxCheckBox(logBox->GetStaticBox(), 1048, "Append to old log file");
    logBox->Add(log, 0, wxALL, 4);
    logBox->Add(logAppend, 0, wxLEFT | wxBOTTOM, 24);
    top->Add(logBox, 0, wxEXPAND | wxALL, 5);
    auto *clearButton = new wxButton(this, 1090, "Clear Hash table");
    top->Add(clearButton, 0, wxALL, 5);
    MakeBold(important->GetStaticBox());
    SetSizer(top);
    Fill();

    // Only these four boxes change what `AdvanceEnabling` enables, so only they refresh it.
    for (wxCheckBox *box : {autoHash, log, book, bookRandom})
        box->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent &) {
            ReadControls();
            UpdateEnabling();
        });
    defaults->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { SetDefaults(); });
    clearButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { ClearHash(); });
}

// Writes `values` to the controls. Used at creation and after `SetDefaults`, so the hash size and
// priority are clamped again for values that did not come from the spin.
void COptAdvance::Fill() {
    ponder->SetValue(values.ponder != 0);
    book->SetValue(values.book != 0);
    bookRandom->SetValue(values.bookRandom != 0);
    bookBest->SetValue(values.bookBest != 0);
    autoHash->SetValue(values.autoHash != 0);
    hashSize->SetValue(std::clamp(values.hashSize, 1, memoryMb));
    priority[std::clamp(values.priority, 0, 2)]->SetValue(true);
    log->SetValue(values.log != 0);
    logAppend->SetValue(values.logAppend != 0);
    UpdateEnabling();
}

// Writes in place, like the View page. The checked priority is found by scanning.
void COptAdvance::ReadControls() {
    values.ponder = ponder->GetValue();
    values.book = book->GetValue();
    values.bookRandom = bookRandom->GetValue();
    values.bookBest = bookBest->GetValue();
    values.autoHash = autoHash->GetValue();
    values.hashSize = hashSize->GetValue();
    for (int p = 0; p < 3; ++p)
        if (priority[p]->GetValue()) values.priority = p;
    values.log = log->GetValue();
    values.logAppend = logAppend->GetValue();
}

// Enabling is derived from `values`, so callers read the controls first.
void COptAdvance::UpdateEnabling() {
    const OptAdvanceEnabling e = AdvanceEnabling(values);
    hashSize->Enable(e.hashSize);
    logAppend->Enable(e.logAppend);
    bookRandom->Enable(e.bookRandom);
    bookBest->Enable(e.bookBest);
}

// The controls are read first, so any field `DefaultAdvance` leaves alone keeps what is on screen
// rather than what was loaded.
void COptAdvance::SetDefaults() {
    ReadControls();
    DefaultAdvance(values);
    Fill();
}

// Clears at once through the owner's callback, not on OK. Does nothing when no callback was given.
void COptAdvance::ClearHash() {
    if (clearHash) clearHash();
}

// `memoryMb` goes to the apply helper along with the values.
void COptAdvance::Apply() {
    ReadControls();
    ApplyOptAdvance(values, memoryMb, settings);
}

// ---------------------------------------------------------------------------------------------------------------
// Sheet

COptSheet::COptSheet(wxWindow *parent, CSettings &settings, CGameHeader &header, std::function<void()> clearHash,
                     int start) {
    // Two-step creation. The pages need the book control that Create makes.
    Create(parent, wxID_ANY, "Option", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    wxBookCtrlBase *book = GetBookCtrl();
    players = new COptPlayer(book, header, settings);
    level = new COptLevel(book, settings);
    general = new COptGeneral(book, settings);
    view = new COptBoard(book, settings);
    advance = new COptAdvance(book, settings, std::move(clearHash));
    // The order here must match the PAGE_* indexes that `OnOk` and `OnPageChanged` use, and the
    // titles below.
    pages = {players, level, general, view, advance};
    const char *const titles[] = {"Players/Game", "Level", "General", "View", "Advance"};
    for (int i = 0; i < OPTION_PAGE_COUNT; ++i)
        book->AddPage(pages[static_cast<size_t>(i)], titles[i]);
    // Buttons are created before layout so the layout includes them.
    CreateButtons(wxOK | wxCANCEL);
    LayoutDialog();
    // A valid `start` replaces the remembered page. Otherwise the last page viewed is shown,
    // clamped in case the static holds something stale. With `start` of -1, the previous sheet's
    // page opens.
    if (start >= 0 && start < OPTION_PAGE_COUNT) startPage = start;
    startPage = std::clamp(startPage, 0, OPTION_PAGE_COUNT - 1);
    book->SetSelection(static_cast<size_t>(startPage));
    // The handler is bound only after this selection, so the starting page is marked opened here
    // by hand.
    pages[static_cast<size_t>(startPage)]->MarkOpened();
    book->Bind(wxEVT_BOOKCTRL_PAGE_CHANGED, &COptSheet::OnPageChanged, this);
    // Only the OK button goes through `OnOk`. Cancel keeps its default handling.
    Bind(wxEVT_BUTTON, &COptSheet::OnOk, this, wxID_OK);
}

// A half-typed date keeps the sheet open on its page rather than being dropped without a word.
void COptSheet::OnOk(wxCommandEvent &event) {
    // Skipping lets the default OK handling close the sheet. A Players page never opened still
    // holds its loaded values and is not applied, so its date is not checked.
    if (!players->WasOpened() || players->DateIsComplete()) {
        event.Skip();
        return;
    }
    // Switching pages here also runs `OnPageChanged`, so the Players page becomes the remembered
    // one.
    GetBookCtrl()->SetSelection(static_cast<size_t>(PAGE_PLAYERS));
    players->TellIncompleteDate();
}

// Remembers the new page for the next sheet and marks it opened, so `ApplyPages` will apply it.
void COptSheet::OnPageChanged(wxBookCtrlEvent &event) {
    const int page = event.GetSelection();
    if (page >= 0 && page < OPTION_PAGE_COUNT) {
        startPage = page;
        pages[static_cast<size_t>(page)]->MarkOpened();
    }
    // Skipped so the book control finishes its own handling of the change.
    event.Skip();
}

int COptSheet::CurrentPage() const {
    // GetBookCtrl has no const form, hence the cast.
    return const_cast<COptSheet *>(this)->GetBookCtrl()->GetSelection();
}

// Pages never shown are not applied, so their settings are left exactly as they were.
void COptSheet::ApplyPages() {
    for (COptPage *page : pages)
        if (page->WasOpened()) page->Apply();
}
