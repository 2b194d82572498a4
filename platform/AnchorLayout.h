#pragma once

namespace kes {

// Anchor flags of a control in a resizable dialog.
constexpr int ANCHOR_LEFT = 1;
constexpr int ANCHOR_RIGHT = 2;
constexpr int ANCHOR_TOP = 4;
constexpr int ANCHOR_BOTTOM = 8;
// Hide the control while it does not fit inside the dialog.
constexpr int ANCHOR_HIDE = 16;

struct AnchorRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool operator==(const AnchorRect &) const = default;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

struct AnchorPlacement {
    AnchorRect rect;
    // Whether the control is shown; always true without ANCHOR_HIDE.
    bool visible = true;
};

// The new rectangle of a control anchored by `flags` to the edges of a dialog whose client size went from
// (width0, height0), when the control was recorded at `recorded`, to (width, height); `current` is where the
// control is now. An edge anchored keeps its distance to its side; a control anchored on one side only keeps
// its current size; neither side keeps its current place.
AnchorPlacement PlaceAnchored(int flags, const AnchorRect &recorded, int width0, int height0, int width, int height,
                              const AnchorRect &current);

} // namespace kes
