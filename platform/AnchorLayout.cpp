/*
 * Places a dialog control after a resize by running one routine separately on the horizontal and
 * vertical axes. With ANCHOR_HIDE it then also decides visibility.
 */
#include "platform/AnchorLayout.h"

namespace kes {

namespace {

// One axis: the low and high edges of the new span.
void PlaceAxis(bool low, bool high, int recordedLow, int recordedHigh, int size0, int size, int currentLow,
               int currentHigh, int &newLow, int &newHigh) {
    // A high-anchored edge keeps its distance from the far side: a recorded right edge of 380 in a
    // 400-wide client grown to 500 becomes 480.
    const int extent = currentHigh - currentLow;
    if (low && high) {
        newLow = recordedLow;
        newHigh = recordedHigh - size0 + size;
    } else if (high) {
        newHigh = recordedHigh - size0 + size;
        newLow = newHigh - extent;
    } else if (low) {
        newLow = recordedLow;
        newHigh = newLow + extent;
    } else {
        newLow = currentLow;
        newHigh = currentHigh;
    }
}

} // namespace

AnchorPlacement PlaceAnchored(int flags, const AnchorRect &recorded, int width0, int height0, int width, int height,
                              const AnchorRect &current) {
    AnchorPlacement placement;
    AnchorRect &r = placement.rect;
    PlaceAxis(flags & ANCHOR_LEFT, flags & ANCHOR_RIGHT, recorded.left, recorded.right, width0, width, current.left,
              current.right, r.left, r.right);
    PlaceAxis(flags & ANCHOR_TOP, flags & ANCHOR_BOTTOM, recorded.top, recorded.bottom, height0, height, current.top,
              current.bottom, r.top, r.bottom);
    // Shown only when the rectangle lies within the new client area and is not inverted.
    if (flags & ANCHOR_HIDE)
        placement.visible = r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height && r.left <= r.right &&
                            r.top <= r.bottom;
    return placement;
}

} // namespace kes
