/*
 * Installs one message-filter hook per thread, shared by every live MenuHelpKey of that thread.
 * The first constructor on a thread sets it, each object registers itself in a thread-local list,
 * and the destructor that empties the list removes it. The hook sees messages inside menu loops
 * and, on a plain F1, offers the key to the watchers newest first until one callback accepts it.
 * Outside Windows the object only stores its callback and never watches.
 */
#include "platform/MenuHelpKey.h"

#include <utility>

#ifdef _WIN32
#include <algorithm>
#include <vector>
#include "platform/WindowsApi.h"
#endif

namespace kes {

#ifdef _WIN32

// One filter for each thread, in place while any object of that thread watches; the newest object asks first.
struct MenuHelpKeyFilter {
    static thread_local HHOOK hook;
    static thread_local std::vector<MenuHelpKey *> watchers;

    // The high-order bit of GetKeyState is set while the key is down.
    static bool Pressed(int key) { return (GetKeyState(key) & 0x8000) != 0; }

    static LRESULT CALLBACK Filter(int code, WPARAM wParam, LPARAM lParam) {
        const auto *msg = reinterpret_cast<const MSG *>(lParam);
        if (code == MSGF_MENU && msg && msg->message == WM_KEYDOWN && msg->wParam == VK_F1 && !Pressed(VK_SHIFT) &&
            !Pressed(VK_CONTROL) && !Pressed(VK_MENU)) {
            // A copy: a watcher may go while it is asked.
            const std::vector<MenuHelpKey *> asked(watchers.rbegin(), watchers.rend());
            for (MenuHelpKey *watcher : asked) {
                if (std::find(watchers.begin(), watchers.end(), watcher) == watchers.end()) continue;
                if (watcher->onKey && watcher->onKey()) {
                    // The key is consumed: EndMenu closes the open menus, and the nonzero answer
                    // keeps the menu from handling F1 itself.
                    EndMenu();
                    return 1;
                }
            }
        }
        return CallNextHookEx(hook, code, wParam, lParam);
    }
};

thread_local HHOOK MenuHelpKeyFilter::hook = nullptr;
thread_local std::vector<MenuHelpKey *> MenuHelpKeyFilter::watchers;

MenuHelpKey::MenuHelpKey(std::function<bool()> key) : onKey(std::move(key)) {
    if (!MenuHelpKeyFilter::hook)
        MenuHelpKeyFilter::hook =
            SetWindowsHookExW(WH_MSGFILTER, &MenuHelpKeyFilter::Filter, nullptr, GetCurrentThreadId());
    // When the system refuses the hook, the object is left unregistered and its destructor does
    // nothing.
    if (!MenuHelpKeyFilter::hook) return;
    MenuHelpKeyFilter::watchers.push_back(this);
    watching = true;
}

MenuHelpKey::~MenuHelpKey() {
    if (!watching) return;
    auto &watchers = MenuHelpKeyFilter::watchers;
    watchers.erase(std::remove(watchers.begin(), watchers.end(), this), watchers.end());
    if (watchers.empty()) {
        UnhookWindowsHookEx(MenuHelpKeyFilter::hook);
        MenuHelpKeyFilter::hook = nullptr;
    }
}

#else

MenuHelpKey::MenuHelpKey(std::function<bool()> key) : onKey(std::move(key)) {}

MenuHelpKey::~MenuHelpKey() = default;

#endif

} // namespace kes
