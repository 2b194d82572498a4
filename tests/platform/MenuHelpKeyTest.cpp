// The menus' F1 filter, asked as the menus' own message loop asks it (CallMsgFilter with the menu code), so that
// no window or display is needed.
#ifdef _WIN32
#include "platform/MenuHelpKey.h"

#include "platform/WindowsApi.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

// Holds one key down in the thread's key state while it lives.
class HeldKey {
public:
    explicit HeldKey(int key) : key(key) { Set(0x80); }
    ~HeldKey() { Set(0); }

private:
    void Set(BYTE state) {
        if (!key) return;
        std::array<BYTE, 256> keys{};
        GetKeyboardState(keys.data());
        keys[static_cast<std::size_t>(key)] = state;
        SetKeyboardState(keys.data());
    }
    int key;
};

bool AskFilter(int code, UINT message, WPARAM key) {
    MSG msg{};
    msg.message = message;
    msg.wParam = key;
    return CallMsgFilterW(&msg, code) != FALSE;
}

TEST(MenuHelpKey, TakesOnlyAPlainF1InAMenu) {
    struct Case {
        const char *name;
        int code;
        UINT message;
        WPARAM key;
        int heldKey;
        bool asked;
    };
    const Case cases[] = {
        {"F1 in a menu", MSGF_MENU, WM_KEYDOWN, VK_F1, 0, true},
        {"F1 in a dialog's loop", MSGF_DIALOGBOX, WM_KEYDOWN, VK_F1, 0, false},
        {"another key", MSGF_MENU, WM_KEYDOWN, VK_F2, 0, false},
        {"F1 let go", MSGF_MENU, WM_KEYUP, VK_F1, 0, false},
        {"Shift+F1", MSGF_MENU, WM_KEYDOWN, VK_F1, VK_SHIFT, false},
        {"Ctrl+F1", MSGF_MENU, WM_KEYDOWN, VK_F1, VK_CONTROL, false},
        {"Alt+F1", MSGF_MENU, WM_KEYDOWN, VK_F1, VK_MENU, false},
    };
    int calls = 0;
    kes::MenuHelpKey watch([&] {
        ++calls;
        return true;
    });
    ASSERT_TRUE(watch.IsWatching());
    for (const Case &c : cases) {
        calls = 0;
        HeldKey held(c.heldKey);
        EXPECT_EQ(AskFilter(c.code, c.message, c.key), c.asked) << c.name;
        EXPECT_EQ(calls, c.asked ? 1 : 0) << c.name;
    }
}

TEST(MenuHelpKey, AKeyNotWantedGoesOnToTheMenuAndTheNewestWatcherIsAskedFirst) {
    std::string order;
    kes::MenuHelpKey older([&] {
        order += "older ";
        return true;
    });
    auto newer = std::make_unique<kes::MenuHelpKey>([&] {
        order += "newer ";
        return false;
    });
    EXPECT_TRUE(AskFilter(MSGF_MENU, WM_KEYDOWN, VK_F1));
    EXPECT_EQ(order, "newer older ");

    // Gone, it is asked no more; the last one gone takes the filter away.
    newer.reset();
    order.clear();
    EXPECT_TRUE(AskFilter(MSGF_MENU, WM_KEYDOWN, VK_F1));
    EXPECT_EQ(order, "older ");
}

TEST(MenuHelpKey, NoFilterOnceTheLastWatcherIsGone) {
    int calls = 0;
    {
        kes::MenuHelpKey watch([&] {
            ++calls;
            return false;
        });
        EXPECT_FALSE(AskFilter(MSGF_MENU, WM_KEYDOWN, VK_F1));
    }
    EXPECT_FALSE(AskFilter(MSGF_MENU, WM_KEYDOWN, VK_F1));
    EXPECT_EQ(calls, 1);
}

} // namespace
#endif
