/*
 * Applies the masked field's editing rules to a plain string, its caret and an optional selection
 * end. SetMask and SetProgramText come first: TypeCharacter reads the mask and prompt by position,
 * and Backspace restores characters from the program's text, else from the prompt. TypeCharacter
 * types any literal under the caret and after the typed character, so the caret steps over
 * literals. On a date mask each digit must pass CanCompleteDate. With the mask off, TypeCharacter
 * and Backspace return true and change nothing.
 */
#include "controls/model/MaskEdit.h"

#include "platform/TextHelpers.h"

#include <algorithm>
#include <array>

namespace {

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Whether a number of `width` digits fits the pattern: a digit, or anything else for an unknown digit.
bool Fits(int number, const char *pattern, int width) {
    // Compares from the last pattern character back, one decimal digit per step: 12 against "1_"
    // checks 2 with '_' (passes), then 1 with '1'.
    for (int i = width - 1; i >= 0; --i) {
        const char c = pattern[i];
        if (IsAsciiDigit(c) && c - '0' != number % 10) return false;
        number /= 10;
    }
    return true;
}

} // namespace

void CMaskEditModel::SetMask(const std::string &newMask, const std::string &newPrompt, bool isDate) {
    mask = newMask;
    prompt = newPrompt;
    date = isDate;
    useMask = true;
}

void CMaskEditModel::SetProgramText(const std::string &newText) {
    text = newText;
    programText = newText;
    caret = 0;
    selectionEnd = -1;
}

void CMaskEditModel::SetCaret(int position, int end) {
    const int length = static_cast<int>(text.size());
    // Only the caret is clamped; ClearSelection clamps the selection end to the text length
    // itself.
    caret = position < 0 ? 0 : position > length ? length : position;
    selectionEnd = end;
}

bool CMaskEditModel::IsLiteralAt(int position) const {
    return position >= 0 && position < static_cast<int>(prompt.size()) && prompt[position] != '_';
}

void CMaskEditModel::Overwrite(int position, char c) {
    // A position past the end fills the gap with c as well: "ab" at position 4 with 'x' gives
    // "abxxx".
    if (position < static_cast<int>(text.size()))
        text[position] = c;
    else
        text.insert(text.end(), static_cast<size_t>(position) - text.size() + 1, c);
}

bool CMaskEditModel::Accepts(char m, char c) const {
    switch (m) {
    case '0':
        return IsAsciiDigit(c);
    case '9':
        return IsAsciiDigit(c) || c == ' ';
    case '#':
        return IsAsciiDigit(c) || c == ' ' || c == '+' || c == '-';
    case 'L':
        return IsAsciiLetter(c);
    case '?':
        return IsAsciiLetter(c) || c == ' ';
    case 'A':
        return IsAsciiLetter(c) || IsAsciiDigit(c);
    case 'a':
        return IsAsciiLetter(c) || IsAsciiDigit(c) || c == ' ';
    case '&':
        // Every byte from 32 up except 127 passes, so bytes of 128 and over are accepted.
        return static_cast<unsigned char>(c) >= 32 && c != 127;
    default:
        return false;
    }
}

bool CMaskEditModel::CanCompleteDate(const std::string &dateText) {
    std::string padded = dateText;
    // Missing positions become '_', an unknown digit for Fits; positions 2 and 5, the separators,
    // are never read.
    padded.resize(10, '_');
    const char *day = padded.c_str();
    const char *month = day + 3;
    const char *year = day + 6;
    bool anyYear = false;
    bool leapYear = false;
    // Stops once some year and some leap year both fit: for "20__" the loop ends at 2000.
    for (int y = 1; y <= 9999 && !(anyYear && leapYear); ++y) {
        if (!Fits(y, year, 4)) continue;
        anyYear = true;
        leapYear = leapYear || IsLeapYear(y);
    }
    if (!anyYear) return false;
    // February counts 29 days here; the check below drops 29 February when no fitting year is a
    // leap year.
    static constexpr std::array<int, 12> DAYS = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int m = 1; m <= 12; ++m) {
        if (!Fits(m, month, 2)) continue;
        for (int d = 1; d <= DAYS[m - 1]; ++d) {
            if (!Fits(d, day, 2)) continue;
            if (m == 2 && d == 29 && !leapYear) continue;
            return true;
        }
    }
    return false;
}

bool CMaskEditModel::TypeCharacter(char c) {
    if (!useMask) return true;
    selectionEnd = -1;
    // The selection is already dropped when a control character is refused.
    if (static_cast<unsigned char>(c) < 32 || c == 127) return false;
    const std::string before = text;
    int position = caret;
    // On a literal the field types the literal itself first.
    if (IsLiteralAt(position)) {
        Overwrite(position, prompt[position]);
        ++position;
    }
    // Extra characters go in at any position, even past the mask, and skip the date check.
    bool accepted = extraCharacters.find(c) != std::string::npos;
    if (!accepted) {
        if (position >= static_cast<int>(mask.size())) return false;
        const char m = mask[position];
        accepted = Accepts(m, c);
        if (accepted && date && m == '0') {
            // The candidate is built as Overwrite would, so the date is checked before the text
            // changes.
            std::string candidate = text;
            if (position < static_cast<int>(candidate.size()))
                candidate[position] = c;
            else
                candidate.insert(candidate.end(), static_cast<size_t>(position) - candidate.size() + 1, c);
            accepted = CanCompleteDate(candidate);
        }
    }
    if (!accepted) {
        // A refused character leaves the field as it was, the literal typed above included.
        text = before;
        return false;
    }
    Overwrite(position, c);
    caret = position + 1;
    // In "00/00/0000", typing the second digit leaves the caret at 2, on '/', which is typed and
    // the caret moves to 3.
    if (IsLiteralAt(caret)) {
        Overwrite(caret, prompt[caret]);
        ++caret;
    }
    return true;
}

bool CMaskEditModel::ClearSelection() {
    if (!useMask || selectionEnd < 0 || selectionEnd == caret) return false;
    const int length = static_cast<int>(text.size());
    const int from = std::min(caret, selectionEnd);
    const int to = std::min(std::max(caret, selectionEnd), length);
    // A selection covering the whole text empties the field instead of filling it with the prompt.
    if (from <= 0 && to >= length) {
        text.clear();
    } else {
        for (int i = from; i < to; ++i)
            text[static_cast<size_t>(i)] = i < static_cast<int>(prompt.size()) ? prompt[static_cast<size_t>(i)] : ' ';
    }
    caret = std::min(from, static_cast<int>(text.size()));
    selectionEnd = -1;
    return true;
}

bool CMaskEditModel::Backspace() {
    if (!useMask) return true;
    if (selectionEnd >= 0 && selectionEnd != caret) return false;
    if (caret <= 0 || caret > static_cast<int>(text.size())) return false;
    --caret;
    // Past the end of both the program text and the prompt the character stays, though the caret
    // still moves back.
    if (caret < static_cast<int>(programText.size()))
        text[caret] = programText[caret];
    else if (caret < static_cast<int>(prompt.size()))
        text[caret] = prompt[caret];
    return true;
}
