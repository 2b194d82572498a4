#pragma once

#include "platform/Profile.h"

#include <wx/confbase.h>
#include <wx/string.h>

#include <memory>

namespace kes {

// The user's profile on wxConfig: on Windows the registry key Software\<vendor>\<application> of the current
// user, elsewhere the text file FilePath(vendor, application) in the user's XDG configuration folder.
//
// The file holds text, so a number written there reads back as its digits when a string is asked; an entry
// whose text is not a whole 32-bit number reads as missing when an integer is asked. Binary values are
// wxConfig's own: registry binaries on Windows, base64 text in the file.
class WxProfile : public IProfile {
public:
    explicit WxProfile(const wxString &vendor = "Halvard", const wxString &application = "KESTO");
    ~WxProfile() override;

    int GetInt(const std::string &section, const std::string &entry, int def) const override;
    std::string GetString(const std::string &section, const std::string &entry, const std::string &def) const override;
    std::optional<std::vector<std::uint8_t>> GetBinary(const std::string &section,
                                                       const std::string &entry) const override;

    bool WriteInt(const std::string &section, const std::string &entry, int value) override;
    bool WriteString(const std::string &section, const std::string &entry, const std::string &value) override;
    bool WriteBinary(const std::string &section, const std::string &entry,
                     const std::vector<std::uint8_t> &value) override;
    bool Remove(const std::string &section, const std::string &entry) override;

    // Writes what changed to the file or registry now (it is written anyway when the profile is destroyed).
    bool Flush();
    // Where the profile is kept: the file's path, or the registry key.
    wxString Location() const;

    // For what keeps its own state in wxConfig, such as the recent-file list.
    wxConfigBase &Config() { return *config; }

#ifndef __WINDOWS__
    // $XDG_CONFIG_HOME (or ~/.config when it is unset or not absolute)/<vendor>/<application>.conf
    static wxString FilePath(const wxString &vendor, const wxString &application);
#endif

private:
    std::unique_ptr<wxConfigBase> config;
};

} // namespace kes
