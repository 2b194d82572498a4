/*
 * Stores the profile's integers, strings and byte blocks in a wxConfig, each under the key
 * /section/entry. The constructor picks the registry on Windows or a text file elsewhere, making
 * the file's folder first. Each read checks the entry's stored type before reading it, so a value
 * of another kind gives the default or nothing. Changes are written by Flush or, at the latest, by
 * the destructor, both with wx logging silenced.
 */
#include "platform/wx/WxProfile.h"
#include "platform/wx/Text.h"

#include <wx/base64.h>
#include <wx/config.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>
#ifndef __WINDOWS__
#include <wx/fileconf.h>
#endif

#include <charconv>

namespace kes {

namespace {

// An absolute key with the section as group and the entry as name, e.g. section "Options" and
// entry "Level" give "/Options/Level".
wxString Key(const std::string &section, const std::string &entry) {
    return "/" + ToWx(section) + "/" + ToWx(entry);
}

} // namespace

#ifndef __WINDOWS__
wxString WxProfile::FilePath(const wxString &vendor, const wxString &application) {
    wxString folder;
    // An unset or relative XDG_CONFIG_HOME falls back to ~/.config; the result is
    // folder/vendor/application.conf, e.g. ~/.config/Halvard/KESTO.conf for the default names.
    if (!wxGetEnv("XDG_CONFIG_HOME", &folder) || !wxIsAbsolutePath(folder))
        folder = wxFileName(wxGetHomeDir(), ".config").GetFullPath();
    wxFileName path(folder, application + ".conf");
    path.AppendDir(vendor);
    return path.GetFullPath();
}
#endif

WxProfile::WxProfile(const wxString &vendor, const wxString &application) {
    // A damaged file loses its bad lines, not the start of the program.
    wxLogNull quiet;
#ifdef __WINDOWS__
    config = std::make_unique<wxConfig>(application, vendor);
#else
    const wxString path = FilePath(vendor, application);
    // The whole chain of folders is made first so that the file can be written there later.
    wxFileName::Mkdir(wxFileName(path).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    config = std::make_unique<wxFileConfig>(application, vendor, path, wxString(), wxCONFIG_USE_LOCAL_FILE);
#endif
    // Values are the user's texts: a "$" in a name is not a variable.
    config->SetExpandEnvVars(false);
}

WxProfile::~WxProfile() {
    // The configuration writes again as it goes: a file that cannot be written is the caller's to tell.
    wxLogNull quiet;
    config->Flush();
    // Reset while the log is still silenced, so anything logged as the configuration is destroyed
    // stays quiet too.
    config.reset();
}

wxString WxProfile::Location() const {
#ifdef __WINDOWS__
    return "HKEY_CURRENT_USER\\Software\\" + config->GetVendorName() + "\\" + config->GetAppName();
#else
    return FilePath(config->GetVendorName(), config->GetAppName());
#endif
}

bool WxProfile::Flush() {
    wxLogNull quiet;
    return config->Flush();
}

int WxProfile::GetInt(const std::string &section, const std::string &entry, int def) const {
    const wxString key = Key(section, entry);
    switch (config->GetEntryType(key)) {
    case wxConfigBase::Type_Integer: {
        long value = 0;
        // A stored number outside the 32-bit range reads as the default rather than being cut
        // down.
        if (config->Read(key, &value) && value >= INT32_MIN && value <= INT32_MAX) return static_cast<int>(value);
        return def;
    }
    case wxConfigBase::Type_String: {
        wxString text;
        if (!config->Read(key, &text)) return def;
        // White space around the text is ignored, but the rest must be a whole number with at most
        // a leading minus: " 42 " gives 42, while "42x", "" or a number past int's range give the
        // default.
        const std::string digits = FromWx(text.Strip(wxString::both));
        int value = 0;
        const char *end = digits.data() + digits.size();
        const auto [ptr, ec] = std::from_chars(digits.data(), end, value);
        return ec == std::errc() && ptr == end && !digits.empty() ? value : def;
    }
    default:
        return def;
    }
}

std::string WxProfile::GetString(const std::string &section, const std::string &entry, const std::string &def) const {
    const wxString key = Key(section, entry);
    wxString text;
    if (config->GetEntryType(key) != wxConfigBase::Type_String || !config->Read(key, &text)) return def;
    return FromWx(text);
}

std::optional<std::vector<std::uint8_t>> WxProfile::GetBinary(const std::string &section,
                                                              const std::string &entry) const {
    const wxString key = Key(section, entry);
    wxMemoryBuffer buffer;
    switch (config->GetEntryType(key)) {
    case wxConfigBase::Type_String: {
        wxString text;
        if (!config->Read(key, &text)) return std::nullopt;
        // An empty text stands for an empty block, which the decoder's empty result could not tell
        // apart from a failure.
        if (text.empty()) return std::vector<std::uint8_t>();
        size_t errorAt = 0;
        buffer = wxBase64Decode(text, wxBase64DecodeMode_Strict, &errorAt);
        if (buffer.IsEmpty()) return std::nullopt;
        break;
    }
    case wxConfigBase::Type_Unknown: // a registry binary
        // A missing entry also has no known type, so its presence is checked before reading.
        if (!config->HasEntry(key) || !config->Read(key, &buffer)) return std::nullopt;
        break;
    default:
        return std::nullopt;
    }
    const auto *data = static_cast<const std::uint8_t *>(buffer.GetData());
    return std::vector<std::uint8_t>(data, data + buffer.GetDataLen());
}

bool WxProfile::WriteInt(const std::string &section, const std::string &entry, int value) {
    return config->Write(Key(section, entry), static_cast<long>(value));
}

bool WxProfile::WriteString(const std::string &section, const std::string &entry, const std::string &value) {
    return config->Write(Key(section, entry), ToWx(value));
}

bool WxProfile::WriteBinary(const std::string &section, const std::string &entry,
                            const std::vector<std::uint8_t> &value) {
    wxMemoryBuffer buffer;
    buffer.AppendData(value.data(), value.size());
    // In the file the buffer is kept as base64 text, which GetBinary decodes again.
    return config->Write(Key(section, entry), buffer);
}

bool WxProfile::Remove(const std::string &section, const std::string &entry) {
    const wxString key = Key(section, entry);
    // Removing an entry that is not there counts as success; its group is kept even when it
    // becomes empty.
    return !config->HasEntry(key) || config->DeleteEntry(key, false);
}

} // namespace kes
