#include "app/FileTypes.h"

#include "platform/FileIo.h"

#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// An argument of an Exec line: quoted when it holds a reserved character, with ", `, $ and \ escaped.
std::string QuoteExecArgument(const std::string &argument) {
    const std::string reserved = " \t\n\"'\\><~|&;$*?#()`";
    if (argument.find_first_of(reserved) == std::string::npos && !argument.empty()) return argument;
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    // The desktop entry's own escape layer doubles every backslash once more.
    std::string escaped;
    for (char c : quoted) {
        if (c == '\\') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// Writes the text unless the file holds it already; true when the file holds it afterwards. `changed` is set
// when it was written.
bool WriteIfDifferent(const fs::path &path, const std::string &text, bool &changed) {
    std::ifstream in(path, std::ios::binary);
    if (in) {
        std::ostringstream old;
        old << in.rdbuf();
        if (old.str() == text) return true;
    }
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::string error;
    const bool written = kes::WriteFileAtomically(
        path, std::span<const uint8_t>(reinterpret_cast<const uint8_t *>(text.data()), text.size()), error);
    changed = changed || written;
    return written;
}

} // namespace

std::string DesktopEntryText(const std::string &executable) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Kesto\n"
           "GenericName=Chinese Chess\n"
           "Comment=Play Chinese chess against the engine Kesto\n"
           "Exec=" +
           QuoteExecArgument(executable) +
           " %f\n"
           "Terminal=false\n"
           "Categories=Game;BoardGame;\n"
           "MimeType=" +
           std::string(CCF_MIME_TYPE) + ";\n";
}

std::string MimePackageText() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
           "  <mime-type type=\"" +
           std::string(CCF_MIME_TYPE) +
           "\">\n"
           "    <comment>CCF Document</comment>\n"
           "    <glob pattern=\"*.ccf\"/>\n"
           "  </mime-type>\n"
           "</mime-info>\n";
}

fs::path UserDataFolder() {
    if (const char *data = std::getenv("XDG_DATA_HOME"); data && *data == '/') return data;
    if (const char *home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local" / "share";
    return {};
}

bool RegisterFileTypes(const fs::path &dataFolder, const std::string &executable) {
    if (dataFolder.empty() || executable.empty()) return false;
    bool changed = false;
    const bool mime = WriteIfDifferent(dataFolder / "mime" / "packages" / "kesto-ccf.xml", MimePackageText(), changed);
    const bool desktop =
        WriteIfDifferent(dataFolder / "applications" / "kesto.desktop", DesktopEntryText(executable), changed);
    if (changed) {
        // The desktop's caches: the tools are run directly (no shell) and not waited for; a system without them
        // still reads the files at its next scan.
        const std::string mimeFolder = (dataFolder / "mime").string();
        const std::string applications = (dataFolder / "applications").string();
        wxPathList path;
        path.AddEnvList("PATH");
        auto run = [&path](const char *tool, const std::string &folder) {
            const wxString program = path.FindAbsoluteValidPath(tool);
            if (program.empty()) return;
            const std::string programPath = program.utf8_string();
            const char *argv[] = {programPath.c_str(), folder.c_str(), nullptr};
            wxLogNull quiet;
            wxExecute(argv, wxEXEC_ASYNC | wxEXEC_HIDE_CONSOLE);
        };
        run("update-mime-database", mimeFolder);
        run("update-desktop-database", applications);
    }
    return mime && desktop;
}
