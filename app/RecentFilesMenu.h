#pragma once

class wxMenu;

// wxFileHistory appends a newly remembered file at the end of the File menu, below "Exit". This moves the
// recent files that stand below "Exit" up to the end of the recent-file block above it, with one separator
// between the block and "Exit".
void KeepRecentFilesAboveExit(wxMenu *menu, int firstFileId, int lastFileId, int exitId);
