#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kes {
class BinaryWriter;
}

// 0 none, 1 "MR", 2 "MS", 3 "DR", 4 "CM", 5 "ICM", 6 "GM", 7 "IGM".
using PlayerTitle = int;
// 1 human, 2 the engine.
using PlayerKind = int;
// 0 none, 1 "0-0", 2 "0.5-0.5", 3 "1-0", 4 "1-0 (Resign)", 5 "0-1", 6 "0-1 (Resign)".
using GameResult = int;
// year << 9 | month << 5 | day; 0 means no date.
using PackedDate = uint32_t;

constexpr PlayerKind PLAYER_HUMAN = 1;
constexpr PlayerKind PLAYER_ENGINE = 2;

// The current user of the program, who fills an empty human player's fields at a new game.
struct CurrentUser {
    std::string name;
    std::string title;
    int rating = 0;
};

std::string PlayerTitleText(PlayerTitle code);
PlayerTitle ParsePlayerTitle(std::string_view text);
const char *GetEngineName();

// A year written with one or two digits: 0-9 are 2000-2009, 10-99 are 1910-1999; other years stay.
int FullYear(int year);
// Dates: ParseDate answers 0 when the text is no date (also for years outside 1-9999).
PackedDate ParseDate(std::string_view text);
bool UnpackDate(PackedDate packed, int &year, int &month, int &day);
std::string FormatDate(PackedDate packed);
PackedDate PackDate(int year, int month, int day);
PackedDate TodayDate();

// Header fields and comments are written as they stand, except for the bytes the text reader would take for
// part of the format: control bytes, blanks at either end of a value that the reader trims, the "/*" or "*/"
// of a comment, the "{" of "start{" and "setup{", the ";" between the fields of a list line, and the "\" of
// a "\x". Each such byte is written "\xHH" (two hex digits), which UnescapeFieldText turns back into it.
enum class FieldText {
    Line,        // a header line's value
    List,        // a field of a line that the reader splits at ";"
    Comment,     // the game comment, read without blanks at its ends
    MoveComment, // a move's comment, read as it stands
};
// With escapeFirst the first byte is written "\xHH" whatever it is, so that the value cannot read as a word
// that means something else ("NA", the engine's name).
std::string EscapeFieldText(std::string_view text, FieldText use, bool escapeFirst = false);
std::string UnescapeFieldText(std::string_view text);

// Everything about a game except its moves. Per-side fields are indexed by side index: 0 black, 1 red.
class CGameHeader {
public:
    CGameHeader();
    virtual ~CGameHeader() = default;

    void Reset();
    void ResetGame();
    void ResetSide(int side);
    void ResetEvent();
    void SwapSides();

    PlayerTitle GetTitle(int side) const { return title[side]; }
    int GetRating(int side) const { return rating[side]; }
    const std::string &GetClub(int side) const { return club[side]; }
    const std::string &GetPlayerName(int side) const { return name[side]; }
    const std::string &GetPlace() const { return place; }
    const std::string &GetEvent() const { return event; }
    int GetEventNumber() const { return eventNumber; }
    const std::string &GetAuthor() const { return author; }
    const std::string &GetComment() const { return comment; }

    std::string GetResultText() const;
    char GetResultLetter() const;
    // The result as the captions mark it between the players: "(W)" when red won (resigned or not), "(L)" when
    // black won, "(D)" for a draw; empty for no result and "0-0".
    std::string GetResultMark() const;

    std::string GetTimeLimitText(int side) const;
    void ParseTimeLimit(int side, std::string_view text);
    void ParseTimeLimits(std::string_view text);

    // The header's lines of the text game format, and their reader. The reader sets the fields whose
    // keyword line it finds and leaves the others as they are.
    std::string GetText() const;
    // The value of the GAME line as written: the game title, else "red(sign)black" when both names are known.
    std::string GetGameLineValue() const;
    void ParseText(std::string_view text);
    void ParsePlayerLine(std::string_view value, int side);

    void FillHumanNames(const CurrentUser &user);

    // A side's name as the game text writes it: the engine's name for the engine's side, else the name.
    std::string DisplayName(int side) const;

    // True when any field holds more than a reset header with no date holds.
    bool HasContent() const;

    // The header block of a database game record (GameHeaderRecord.cpp): written from its 203 byte on,
    // answering its length L; read from a record whose first byte (`in`'s) is the record's 201 byte, after
    // a reset, never past the end of `in`. A field the record leaves out reads as empty or 0.
    uint32_t WriteRecordBlock(kes::BinaryWriter &out) const;
    void ReadRecordBlock(std::span<const uint8_t> in);

    std::array<PlayerTitle, 2> title{};
    std::array<std::string, 2> name;
    std::array<PlayerKind, 2> kind{};
    std::array<int, 2> rating{};
    std::array<std::string, 2> club;
    PackedDate date = 0;
    PackedDate secondDate = 0;
    std::string sponsor;
    std::string event;
    std::string place;
    int section = 0;
    int stage = 0;
    int board = 0;
    int eventNumber = 0;
    GameResult result = 0;
    std::string round;
    std::string comment;
    std::string gameTitle;
    std::string author;
    std::array<int, 2> clockTime{};

private:
    // The GAME line of a game without a title.
    std::string NamesLineValue() const;
};
