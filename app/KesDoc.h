#pragma once

#include "app/GameNoteEdit.h"
#include "database/GameDatabase.h"
#include "database/ui/DatabaseWindowHost.h"
#include "draw/BoardDrawer.h"
#include "engine/OpeningBook.h"
#include "game/GameFile.h"
#include "game/GameFlow.h"
#include "game/GameUi.h"

#include <wx/docview.h>
#include <wx/string.h>
#include <wx/weakref.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class CPropertyFrame;
class CSettings;
struct BoardLook;
class wxFileHistory;
class wxFrame;
namespace kes {
class ReportMailbox;
}

// The one document of Kes, for the whole run: the game flow with the one game and the engine thread, the
// document's file, the game database, and the document's commands. New and Open reuse it.
//
// The program's settings are handed to it: it hands the game (and through it the engine) and the board drawer
// their options, now and whenever the settings change (HandDownSettings); the windows that read the settings
// are handed them. It owns the board view's drawer and the opening book, which it reads when it is made and
// hands to the game (and through it the engine) and the Opening Book window.
class CKesDoc : public wxDocument, public IGameUi, public IDatabaseWindowHost, public IDatabaseListener {
public:
    explicit CKesDoc(CSettings &settings);
    ~CKesDoc() override;

    CSettings &Settings() { return settings; }
    // Hands the options filled from the settings to the game and the board drawer; called after any change of
    // the settings. The engine takes them at the start of its next job.
    void HandDownSettings();

    // The board view's drawer: its look is handed down with the settings.
    CBoardDrawer &Drawer() { return drawer; }
    const CBoardDrawer &Drawer() const { return drawer; }
    CGameFlow &Flow() { return flow; }
    // "Opening.dat" as it was read; empty when it is missing or not a book.
    const COpeningBook &Book() const { return book; }
    CGame &Game() { return flow.Game(); }
    void SetFileHistory(wxFileHistory *history) { fileHistory = history; }
    void SetFrame(wxFrame *mainFrame) { frame = mainFrame; }
    wxFrame *GetFrame() const { return frame; }

    // New: asks to save a modified game, then starts a new game (or the handed-over game).
    bool FileNew();
    // Open: asks to save a modified game, then opens the file. False when the user cancelled or it failed.
    bool FileOpen(const wxString &path);
    // Reads a game file into the document; on failure tells the user why and leaves the game as it was.
    bool OpenFile(const wxString &path);
    // Writes the game to a file (through a temporary file beside it, in the file's own line ends); tells the
    // user when it fails. A game chosen from the document's file of several games goes back into its place
    // there, the other games kept as they are; the document's file of one game is written whole. When the file
    // no longer holds the game as it was read (another program changed it since), the user chooses Save As, an
    // append or Cancel. A read-only file is refused, with Save As offered.
    bool SaveFile(const wxString &path);
    // A game taken only in part (the user went on after "Error parsing game") is not saved silently over the
    // file it came from: its first Save goes through Save As.
    bool Save() override;
    bool SaveAs() override;
    bool IsTakenInPart() const { return takenInPart; }
    // The game's index in the document's file when the file holds several games, else -1.
    int GameIndexInFile() const { return gameInFile.index; }
    // "Do you want to save the changes?": true to go on (saved or not), false when the user cancelled, which
    // also drops a handed-over game.
    bool SaveModified();
    bool OnSaveModified() override { return SaveModified(); }
    // Stops the engine and joins its thread; the document is then inert.
    void CloseAtExit();

    // Clipboard.
    void CopyGame();
    void PasteGame();
    bool CanPaste() const;
    // A text game into the game; on failure tells the user why.
    bool LoadGameText(const std::string &text);
    // The game as rich text.
    std::string GetGameRtf();
    // The Game Edit dialog on the game's text.
    void EditTextGame();
    // Asks for a file and appends the game to it.
    void AppendGame();
    // Appends a line feed and the game text to a file (in the file's own line ends), creating it when missing,
    // as one step: on failure the file is left as it was and the user is told. False on failure. Appended to the
    // document's own file, the appended game is the document's game in that file from then on.
    bool AppendGameToFile(const wxString &path);
    // Prints the game as text, or shows its print preview.
    void PrintGame(bool preview);

    // The game note into the game's header (before a save, new game, load or copy), and back into the editor
    // after a change of game.
    void FlushNote();
    void LoadNote();
    // The editor of the game note (the move list pane's); it may go before the document, which then leaves it out.
    void SetNoteEdit(CGameNoteEdit *edit) { noteEdit = edit; }
    // Where the engine thread's report for the thinking pane goes (set by the view before the thread starts).
    void SetReportMailbox(kes::ReportMailbox *mailbox) { reportMailbox = mailbox; }
    // "Analysis": the analysis dialog, then the run from the beginning or the current position.
    void AnalysisCommand();

    void OnGameChanged();
    void OnGameOverCommand();
    int LastGameOverCode() const { return flow.gameOverCode; }

    // The database commands (DatabaseCommands.cpp). The tools are used only while no database window is open;
    // they work on the document's database object, and tell its listeners what they changed.
    // The database object keeps the path: the document takes it from the settings when it is made and hands each
    // new path back to them (the profile keeps it); the database window and the tools ask the document.
    std::string DatabasePath() const { return database.GetPath(); }
    bool IsDatabaseWindowOpen() const { return databaseFrame != nullptr; }
    bool CanUseDatabaseTools();
    void SetDatabasePath(const std::string &path);
    void DatabaseSelect();
    void DatabaseClose();
    void DatabaseConvertFrom();
    void DatabaseConvertTo();
    void DatabaseMerge();
    void DatabasePurge();

    // IGameUi.
    void SetStatusText(const std::string &text) override;
    void SetThinkingMode(int computingMode) override;
    bool ContinueAfterParseErrors() override;
    int SelectGame(int gameCount) override;
    void PlaySoundEvent(int event) override;
    void ShowMessage(const std::string &text) override;

    // The database window (KesDocDatabase.cpp). Browse opens the database and shows its window (one at a
    // time); Save current game stores the game, in place of the handed-over game when it came from this
    // database; the window's closing notice (command 323) forgets the window.
    void BrowseDatabase();
    void SaveGameToDatabase();
    bool CanBrowseDatabase();
    bool CanSaveGameToDatabase();
    void OnDatabaseWindowClosed();
    CPropertyFrame *DatabaseFrame() const { return databaseFrame; }

    // IDatabaseWindowHost.
    CGameDatabase &Database() override;
    void OpenGame(int gameIndex) override;
    void ShowError(const std::string &text) override;
    bool DatabaseUnreadable(const std::string &why) override;
    void ShowWarning(const std::string &text) override;
    void ShowHelp() override;
    void DatabaseWindowClosed() override;
    // IDatabaseListener: a new path goes to the settings.
    void OnDatabaseChange(DatabaseChange change) override;
    BoardGame CurrentBoardGame() override;
    BoardLook PreviewLook() const override;

    // The file name the frame's title shows.
    wxString GetTitleName() const;

private:
    void FileChanged(const wxString &path);
    // The answers of a load's questions, taken when the load is done.
    void BeginLoad();
    enum class WriteOutcome { WRITTEN, FAILED, GAME_MOVED };
    // Writes the game; `ownFile` when the path is the document's file. `written` gets the file's new bytes.
    WriteOutcome WriteGameFile(const wxString &path, bool ownFile, std::string &written, std::string &error);
    // The document's game is no longer in its file as it was read: Save As, or append it to the file.
    bool SaveMovedGame(const wxString &path);
    // The file cannot be written: Save As is offered.
    bool SaveReadOnlyFile(const wxString &path);
    // Appends a line end and the game text; `appended` is the game as it lies in the file afterwards (index -1
    // when it cannot be told apart there). Tells the user when it fails.
    bool AppendGameText(const wxString &path, ReadGameText &appended);
    // The game just appended to `path` is the document's game there.
    void TakeAppendedGame(const wxString &path, ReadGameText appended);

    CSettings &settings;
    CBoardDrawer drawer;
    // Before the flow: the engine thread reads it until the flow is shut down.
    COpeningBook book;
    CGameFlow flow;
    // The game database, its path taken from the settings when the document is made.
    CGameDatabase database;
    wxFileHistory *fileHistory = nullptr;
    wxFrame *frame = nullptr;
    kes::ReportMailbox *reportMailbox = nullptr;
    wxWeakRef<CGameNoteEdit> noteEdit;
    CPropertyFrame *databaseFrame = nullptr;
    bool takenInPart = false;
    // The game of the document's file of several that the document holds, as it was read or last saved there.
    ReadGameText gameInFile;
    // The document's file as it was read or last written, when the document's game is its only game: Save
    // writes it whole only while it holds these bytes still.
    std::optional<std::string> fileAsRead;
    // Set by the questions while a load runs: the answer to "Error parsing game" (1 OK, -1 Cancel, 0 not
    // asked); the game chosen from a file of several (1-based; -1 for Cancel, 0 for no choice).
    int partAnswer = 0;
    int chosenGame = 0;
    // The index words of the database game handed to the board (all but its record id and flags), to know it
    // again by them when another program has given its record id to another game.
    std::array<uint32_t, 8> handOffKey{};
    // Whether the last FileNew made a new document (false when the save prompt was cancelled or failed).
    bool newDocumentMade = false;
};

// The rich text of a plain text: backslashes and braces escaped, line feeds as paragraphs, tabs, and
// characters beyond ASCII as Unicode escapes.
std::string MakeRtfText(const std::string &text);

// The board drawer's options in the settings.
BoardLook KesBoardLook(const CSettings &settings);

