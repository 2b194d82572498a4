#pragma once

#include <functional>

namespace kes {

// F1 on an open menu on Windows. While a menu is open its own message loop takes the keys, and no window of the
// program sees them; a message filter for menus of the thread that makes this object watches them instead.
// F1 without Shift, Ctrl or Alt calls `onKey`; when it returns true the key is taken and the open menus close.
// Elsewhere the object does nothing (the toolkit's menus there are watched by other means).
class MenuHelpKey {
public:
    explicit MenuHelpKey(std::function<bool()> onKey);
    ~MenuHelpKey();
    MenuHelpKey(const MenuHelpKey &) = delete;
    MenuHelpKey &operator=(const MenuHelpKey &) = delete;

    // Whether the filter is in place (on Windows, once the system accepted it).
    bool IsWatching() const { return watching; }

private:
    friend struct MenuHelpKeyFilter;
    std::function<bool()> onKey;
    bool watching = false;
};

} // namespace kes
