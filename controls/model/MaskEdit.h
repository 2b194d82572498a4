#pragma once

#include <string>

// The input rules of a masked edit field (CMaskEdit): what a typed character, Backspace, Insert and Delete do
// to the text and the caret. The control passes its keys here and shows the text.
//
// Mask characters: "0" a digit; "9" a digit or a blank; "#" a digit, a blank, "+" or "-"; "L" a letter; "?" a
// letter or a blank; "A" a letter or a digit; "a" a letter, a digit or a blank; "&" any printable character.
// The prompt holds "_" at input positions and the literal characters elsewhere; the control types the literals
// itself.
class CMaskEditModel {
public:
    void SetMask(const std::string &mask, const std::string &prompt, bool date);
    void SetUseMask(bool use) { useMask = use; }
    bool UsesMask() const { return useMask; }
    void SetExtraCharacters(const std::string &extra) { extraCharacters = extra; }

    // The text the program sets; Backspace puts its characters back. The caret goes to the start.
    void SetProgramText(const std::string &text);
    const std::string &Text() const { return text; }
    int Caret() const { return caret; }
    // The caret and the end of a selection (-1 for none).
    void SetCaret(int position, int selectionEnd = -1);

    // A typed printable character; false when it is refused (the control beeps).
    bool TypeCharacter(char c);
    // false when Backspace does nothing (the control beeps).
    bool Backspace();
    // Backspace or Delete on a selection: its input positions go back to the prompt, and a selection of the
    // whole text empties the field. false without a selection.
    bool ClearSelection();
    // Insert, and Delete without a selection, change nothing in a masked field; false when the field takes them
    // as a plain edit.
    bool IgnoresKey() const { return useMask; }

    // Whether a date text "dd/mm/yyyy", read with unknown digits where it is incomplete, can still become a date.
    static bool CanCompleteDate(const std::string &text);

private:
    bool IsLiteralAt(int position) const;
    bool Accepts(char maskChar, char c) const;
    void Overwrite(int position, char c);

    std::string mask;
    std::string prompt;
    std::string text;
    std::string programText;
    std::string extraCharacters;
    bool useMask = false;
    bool date = false;
    int caret = 0;
    int selectionEnd = -1;
};

// The date field's mask and prompt.
constexpr const char *DATE_MASK = "00/00/0000";
constexpr const char *DATE_PROMPT = "__/__/____";
