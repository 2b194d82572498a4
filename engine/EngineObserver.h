#pragma once

#include <cstdint>
#include <string>

// The six lines of the thinking pane.
enum ThinkingLine : int {
    THINKING_DEPTH = 0,     // A: depth
    THINKING_CURRENT = 1,   // B: current root move
    THINKING_FIRST = 2,     // C: move number and first move of the principal variation
    THINKING_VARIATION = 3, // D: the principal variation
    THINKING_SCORE = 4,     // E: score
    THINKING_NODES = 5,     // F: nodes and speed
    THINKING_LINE_COUNT = 6
};

// What the engine shows while it thinks. Called on the engine thread (ClearThinkingLines also on the
// user-interface thread); an implementation copies the texts and hands them to the window thread itself.
class IEngineObserver {
public:
    virtual ~IEngineObserver() = default;

    virtual void SetThinkingLine(ThinkingLine line, const std::string &text) = 0;
    // The engine's considered moves on the board ("Spy"); 97 (no move) for none.
    virtual void SetMoveMarkers(uint32_t expectedReply, uint32_t bestMove, uint32_t predictedReply) = 0;
    virtual void ClearMoveMarkers() = 0;
    // The coach hint in the caption band ("Coa").
    virtual void SetCaptionText(const std::string &text) = 0;
};
