#pragma once

#include <filesystem>
#include <string>

// The registration of Kes's game files with the desktop. On Linux (freedesktop conventions): a MIME type
// "application/x-kesto-ccf" for "*.ccf" files and a desktop entry that opens them with Kes, both in the
// user's data folder ($XDG_DATA_HOME, else ~/.local/share).

constexpr const char *CCF_MIME_TYPE = "application/x-kesto-ccf";

// The desktop entry of Kes for an executable path, its Exec line quoted by the desktop entry rules.
std::string DesktopEntryText(const std::string &executable);
// The shared-MIME-info package of the ".ccf" type.
std::string MimePackageText();
// The user's data folder; empty when neither XDG_DATA_HOME nor HOME is set.
std::filesystem::path UserDataFolder();

// Writes both files under `dataFolder` where they are missing or differ, and then asks the desktop to read
// them again; true when the files are as they should be.
bool RegisterFileTypes(const std::filesystem::path &dataFolder, const std::string &executable);
