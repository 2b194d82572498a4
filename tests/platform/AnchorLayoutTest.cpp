#include "platform/AnchorLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace kes {

// A control recorded at (10, 20)-(110, 70) in a 300 x 200 dialog; the dialog becomes 400 x 150.
TEST(AnchorLayout, EdgesKeepTheirDistances) {
    const AnchorRect recorded{10, 20, 110, 70};
    const AnchorRect current{15, 25, 95, 55}; // moved and shrunk since
    struct Case {
        int flags;
        AnchorRect rect;
    };
    const std::vector<Case> cases = {
        {ANCHOR_LEFT | ANCHOR_RIGHT | ANCHOR_TOP | ANCHOR_BOTTOM, {10, 20, 210, 20}},
        {ANCHOR_LEFT | ANCHOR_TOP, {10, 20, 90, 50}},
        {ANCHOR_RIGHT | ANCHOR_BOTTOM, {130, -10, 210, 20}},
        {ANCHOR_RIGHT, {130, 25, 210, 55}},
        {ANCHOR_BOTTOM, {15, -10, 95, 20}},
        {ANCHOR_HIDE, {15, 25, 95, 55}},
    };
    for (const Case &c : cases) {
        const AnchorPlacement p = PlaceAnchored(c.flags, recorded, 300, 200, 400, 150, current);
        EXPECT_EQ(p.rect, c.rect) << c.flags;
        EXPECT_TRUE(p.visible) << c.flags;
    }
}

TEST(AnchorLayout, HiddenWhileItDoesNotFit) {
    // Anchored right and bottom, 100 x 50, recorded at the lower right corner of 300 x 200.
    const AnchorRect recorded{190, 140, 290, 190};
    const int flags = ANCHOR_RIGHT | ANCHOR_BOTTOM | ANCHOR_HIDE;
    struct Case {
        int width, height;
        bool visible;
    };
    const std::vector<Case> cases = {{300, 200, true}, {110, 60, true}, {109, 200, false},
                                     {300, 59, false}, {50, 20, false}, {500, 400, true}};
    for (const Case &c : cases) {
        const AnchorPlacement p = PlaceAnchored(flags, recorded, 300, 200, c.width, c.height, recorded);
        EXPECT_EQ(p.visible, c.visible) << c.width << " x " << c.height;
        EXPECT_EQ(p.rect.Width(), 100);
    }
    // Without the flag it stays shown however small the dialog.
    EXPECT_TRUE(PlaceAnchored(ANCHOR_RIGHT, recorded, 300, 200, 20, 20, recorded).visible);
}

} // namespace kes
