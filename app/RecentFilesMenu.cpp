/*
 * Repairs the File menu after the file history appends entries below the exit item. File-range
 * items and separators that follow exit are taken out, and the files are reinserted after the last
 * file item above exit. When there is no such item, they go just above exit with a new separator.
 */
#include "app/RecentFilesMenu.h"

#include <wx/menu.h>

#include <vector>

void KeepRecentFilesAboveExit(wxMenu *menu, int firstFileId, int lastFileId, int exitId) {
    if (!menu) return;
    const auto isFile = [&](const wxMenuItem *item) {
        return item->GetId() >= firstFileId && item->GetId() <= lastFileId;
    };
    int exitPosition = -1;
    for (size_t i = 0; i < menu->GetMenuItemCount(); ++i)
        if (menu->FindItemByPosition(i)->GetId() == exitId) exitPosition = static_cast<int>(i);
    if (exitPosition < 0) return;
    std::vector<wxMenuItem *> files;
    for (size_t i = static_cast<size_t>(exitPosition) + 1; i < menu->GetMenuItemCount();) {
        wxMenuItem *item = menu->FindItemByPosition(i);
        if (isFile(item)) {
            files.push_back(menu->Remove(item));
        } else if (item->IsSeparator()) {
            menu->Destroy(item);
        } else {
            ++i;
        }
    }
    if (files.empty()) return;
    // Without an earlier block, inserting at exit's position puts the files directly above exit.
    size_t at = static_cast<size_t>(exitPosition);
    bool block = false;
    for (size_t i = 0; i < static_cast<size_t>(exitPosition); ++i)
        if (isFile(menu->FindItemByPosition(i))) {
            at = i + 1;
            block = true;
        }
    for (wxMenuItem *item : files)
        menu->Insert(at++, item);
    if (!block) menu->InsertSeparator(at);
}
