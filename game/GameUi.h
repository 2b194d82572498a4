#pragma once

#include <string>

// Sound events of the game object.
constexpr int SOUND_EVENT_ERROR = 13;

// What the game object asks of the window layer besides the board: the status line, sounds, the thinking
// pane's title and the questions about a game text. Every member has a silent default, so a game without a
// window (tests, tools) works as it is.
class IGameUi {
public:
    virtual ~IGameUi() = default;
    virtual void SetStatusText(const std::string &text) { (void)text; }
    virtual void PlaySoundEvent(int event) { (void)event; }
    // The thinking pane's title for a computing mode. Called on the engine thread: an implementation hands it
    // to the window thread itself.
    virtual void SetThinkingMode(int computingMode) { (void)computingMode; }
    // The dialog "Error parsing game": true for OK (take the game read so far), false for Cancel.
    virtual bool ContinueAfterParseErrors() { return true; }
    // The choice of a game in a text of several: 1..gameCount, or a negative number for Cancel.
    virtual int SelectGame(int gameCount) {
        (void)gameCount;
        return 1;
    }
    virtual void ShowMessage(const std::string &text) { (void)text; }
};
