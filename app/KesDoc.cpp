/*
 * Runs the document's commands: it opens a game file into the game flow, saves the game back,
 * appends it to other files, and handles the clipboard, printing and analysis, and it answers the
 * flow's questions during a load. After a load, OpenFile records which game of a file of several
 * the document holds (gameInFile), or the whole file's bytes when that game is the only one
 * (fileAsRead), and whether the game was taken only in part. Before writing, WriteGameFile
 * compares the file on disk with that record, and SaveFile renews the record from the bytes just
 * written. ContinueAfterParseErrors and SelectGame set partAnswer and chosenGame while a load
 * runs; BeginLoad clears them first, and OpenFile and LoadGameText read them once the load
 * returns.
 */
#include "app/KesDoc.h"
#include "app/AnalysisDlg.h"
#include "app/CommandIds.h"

#include "app/GameEditDlg.h"
#include "app/GameNoteEdit.h"
#include "app/GameOverDlg.h"
#include "app/KesApp.h"
#include "app/RecentFilesMenu.h"
#include "app/model/EventSounds.h"
#include "app/model/Settings.h"
#include "controls/PrintRichEdit.h"
#include "controls/SelectGameDlg.h"
#include "database/ui/DBSheet.h"
#include "database/ui/PreviewWnd.h"
#include "draw/BoardDrawer.h"
#include "game/GameFile.h"
#include "platform/FileIo.h"
#include "platform/ProgramFolder.h"
#include "platform/ReportMailbox.h"
#include "platform/Rtf.h"
#include "platform/wx/OpenMenus.h"
#include "platform/wx/RichClipboard.h"
#include "platform/wx/ScreenFit.h"
#include "platform/wx/SoundPlayer.h"
#include "platform/wx/Text.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/filedlg.h>
#include <wx/filehistory.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>


namespace {

std::filesystem::path ToPath(const wxString &path) {
    return kes::PathFromWx(path);
}

// An empty path is never the same file. std::filesystem::equivalent fails when either path does
// not exist, for example a Save As target not yet made; the names are then compared with
// wxFileName instead.
bool IsSameFile(const wxString &a, const wxString &b) {
    if (a.empty() || b.empty()) return false;
    std::error_code code;
    const bool same = std::filesystem::equivalent(ToPath(a), ToPath(b), code);
    return code ? wxFileName(a).SameAs(wxFileName(b)) : same;
}

// Games one after the other without "FORMAT" lines, as the folder import reads them: opening takes the first,
// which is only a part of the file.
bool HoldsLaterGames(const std::string &text) {
    // Two or more ranges means the file already separates its games, and a choice of game covers
    // that case. Otherwise the text is read as a batch, and the answer is true only when a second
    // game parses after the first and holds a game.
    if (FindGameRanges(text).size() >= 2) return false;
    CGameFile batch;
    if (!batch.OpenBatchText(text) || !batch.ParseNextGame()) return false;
    return batch.ParseNextGame() && batch.HoldsGame();
}

// The line end to write a game into a file with: the file's own, unless it was read as a binary game file.
std::string_view FileLineEnd(std::string_view text) {
    // Counts control bytes other than CR, LF and tab. At least HLV_MIN_CONTROL_BYTES of them marks
    // the text as binary, and "\n" is used; otherwise the line end is the one LineEndOf finds in
    // the text.
    const auto controls = std::count_if(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) < 32 && c != '\r' && c != '\n' && c != '\t';
    });
    return controls >= HLV_MIN_CONTROL_BYTES ? std::string_view("\n") : LineEndOf(text);
}

// A view over the same bytes: it is valid only while `text` lives.
std::span<const uint8_t> BytesOf(std::string_view text) {
    return {reinterpret_cast<const uint8_t *>(text.data()), text.size()};
}

} // namespace

std::string MakeRtfText(const std::string &text) {
    return kes::WriteRtf(kes::RichDocument::FromPlainText(text));
}

BoardLook KesBoardLook(const CSettings &settings) {
    BoardLook look;
    look.texture = settings.m_nAbMat;
    look.background = static_cast<std::uint32_t>(settings.m_nAbBk);
    look.grid = static_cast<std::uint32_t>(settings.m_nAbGC);
    look.gridShadow = static_cast<std::uint32_t>(settings.m_nAbSGC);
    look.coordinates = settings.m_nAbCoo;
    look.notation = settings.m_nNota;
    look.material = settings.m_nAPMa;
    look.face = settings.m_nAPTy;
    look.redColour = static_cast<std::uint32_t>(settings.m_nAPCR);
    look.blackColour = static_cast<std::uint32_t>(settings.m_nAPCB);
    look.shadowColour = static_cast<std::uint32_t>(settings.m_nAPCS);
    look.autoResize = settings.m_nAbRsz;
    return look;
}

// The book is loaded before its pointer goes to the game, and its load error is discarded. The
// database gets its path from the settings and reports its changes back to this document.
// HandDownSettings runs last, so the flow and the drawer start with the current settings.
CKesDoc::CKesDoc(CSettings &settingsIn) : settings(settingsIn), flow(settingsIn.Game()) {
    Game().SetUi(this);
    // A missing or foreign book leaves the book empty, silently; a damaged one is used as far as it was read.
    std::string ignored;
    book.Load(GetOpeningBookPath(), ignored);
    Game().SetBook(&book);
    database.SetPath(settings.GetDatabasePath());
    database.AddListener(*this);
    SetTitle("Untitled");
    HandDownSettings();
}

// The engine and the database window are stopped before the listener is removed. The game's UI
// pointer is cleared last, so nothing calls back into the document once it is gone.
CKesDoc::~CKesDoc() {
    CloseAtExit();
    database.RemoveListener(*this);
    Game().SetUi(nullptr);
}

// The database window's preview gets the new look only while that window and its sheet exist; a
// window opened later asks PreviewLook for it.
void CKesDoc::HandDownSettings() {
    flow.SetOptions(settings.Game());
    drawer.SetLook(KesBoardLook(settings));
    if (databaseFrame && databaseFrame->Sheet())
        databaseFrame->Sheet()->Preview()->SetBoardLook(KesBoardLook(settings));
}

BoardLook CKesDoc::PreviewLook() const {
    return KesBoardLook(settings);
}

// The flow closes its document before it shuts down, and it loses its view only after the
// shutdown. databaseFrame is cleared, so a second call no longer touches the window.
void CKesDoc::CloseAtExit() {
    // The database window goes first: its workers stop before the document's database does.
    if (databaseFrame) databaseFrame->Close(true);
    databaseFrame = nullptr;
    flow.CloseDocument();
    flow.Shutdown();
    flow.SetView(nullptr);
}

wxString CKesDoc::GetTitleName() const {
    const wxString path = GetFilename();
    return path.empty() ? GetTitle() : wxFileName(path).GetFullName();
}

// Clears the record of the previous file; callers set takenInPart, gameInFile or fileAsRead only
// after this call. An empty path titles the document "Untitled" and adds nothing to the recent
// files. Otherwise each recent-files menu is rearranged so its entries stay above Exit.
void CKesDoc::FileChanged(const wxString &path) {
    takenInPart = false;
    gameInFile = {};
    fileAsRead.reset();
    SetFilename(path, false);
    SetTitle(path.empty() ? wxString("Untitled") : wxFileName(path).GetFullName());
    if (path.empty() || !fileHistory) return;
    fileHistory->AddFileToHistory(path);
    for (wxObject *menu : fileHistory->GetMenus())
        KeepRecentFilesAboveExit(static_cast<wxMenu *>(menu), ID_FILE_MRU_FIRST, ID_FILE_MRU_LAST, ID_APP_EXIT);
}

void CKesDoc::FlushNote() {
    if (noteEdit) noteEdit->FlushNote();
}

void CKesDoc::LoadNote() {
    if (noteEdit) noteEdit->LoadNote();
}

bool CKesDoc::FileNew() {
    // Held through the question and the new game, so that no move of the game asked about comes in between.
    const CGameFlow::HoldScope hold(flow);
    // Stays false when the save question is cancelled or the save fails, and becomes true only
    // once New goes ahead.
    newDocumentMade = false;
    if (!SaveModified()) return false;
    newDocumentMade = true;
    flow.NewDocument();
    FileChanged("");
    Modify(false);
    LoadNote();
    return true;
}

bool CKesDoc::FileOpen(const wxString &path) {
    const CGameFlow::HoldScope hold(flow);
    if (!SaveModified()) return false;
    return OpenFile(path);
}

bool CKesDoc::OpenFile(const wxString &path) {
    const std::filesystem::path file = ToPath(path);
    std::error_code code;
    std::string failure;
    std::string bytes;
    // Refuses anything that is not a regular file, or that is larger than GAME_FILE_MAX_BYTES,
    // before reading. The read itself is capped at the same size.
    if (!std::filesystem::is_regular_file(file, code)) {
        failure = "The file does not exist or is not a file.";
    } else if (const auto size = std::filesystem::file_size(file, code); code || size > GAME_FILE_MAX_BYTES) {
        failure = code ? "The size of the file cannot be read." : "The file is too large to be a game file.";
    } else {
        // The file opened is looked at again: a FIFO put in its place meanwhile is refused, not waited on.
        std::vector<uint8_t> read;
        std::string why;
        if (!kes::ReadFileBytes(file, read, why, GAME_FILE_MAX_BYTES))
            failure = "The file cannot be read.";
        else
            bytes.assign(read.begin(), read.end());
    }
    if (failure.empty()) {
        std::istringstream in(bytes);
        std::string error;
        // Clears the answers left by an earlier load, because the flow's questions set them again
        // during LoadDocument.
        BeginLoad();
        if (flow.LoadDocument(in, error)) {
            FileChanged(path);
            // A cancelled choice of a game leaves the initial position: no more than a part of the file either.
            takenInPart = partAnswer > 0 || chosenGame < 0 || (chosenGame == 0 && HoldsLaterGames(bytes));
            // The chosen game's text, to find it again where it was when it is saved.
            if (chosenGame > 0) {
                // chosenGame counts from 1 and the index from 0: a choice of game 3 takes index 2.
                gameInFile = TakeGameText(bytes, chosenGame - 1);
                if (gameInFile.index < 0) takenInPart = true;
            }
            // The whole file's bytes are kept only when the document's game is the file's only
            // game, taken in full.
            if (gameInFile.index < 0 && !takenInPart) fileAsRead = bytes;
            Modify(false);
            LoadNote();
            // Errors that came with the parse-error question were already shown, so they are
            // reported only when the question was not asked.
            if (!error.empty() && partAnswer == 0) ShowMessage(error);
            return true;
        }
        // Cancel on "Error parsing game" needs no more words.
        if (partAnswer < 0) return false;
        // A load that fails without an error message still gets a reason in the message box.
        failure = error.empty() ? "The file holds no game that Kesto can read." : error;
    }
    KesMessageBox("Could not open the game file " + path + ".\n" + kes::ToWx(failure), "Kesto", wxOK | wxICON_ERROR,
                  frame);
    return false;
}

void CKesDoc::BeginLoad() {
    partAnswer = 0;
    chosenGame = 0;
}

CKesDoc::WriteOutcome CKesDoc::WriteGameFile(const wxString &path, bool ownFile, std::string &written,
                                             std::string &error) {
    std::ostringstream text;
    flow.SaveDocument(text);
    std::string bytes = text.str();
    const std::filesystem::path file = ToPath(path);
    // inPlace: the document's own file, holding several games, with the game located in it.
    // wholeOwnFile: the document's own file, whose single game was read in full. Neither holds for
    // another path or for a game taken in part, and the flow's text is then written as it is.
    const bool inPlace = ownFile && gameInFile.index >= 0;
    const bool wholeOwnFile = ownFile && !inPlace && fileAsRead;
    std::error_code code;
    // The document's file of one game that is gone since has nothing to lose: it is written anew.
    if (inPlace || (wholeOwnFile && std::filesystem::exists(file, code))) {
        std::vector<uint8_t> old;
        if (!kes::ReadFileBytes(file, old, error, GAME_FILE_MAX_BYTES)) return WriteOutcome::FAILED;
        const std::string_view oldText(reinterpret_cast<const char *>(old.data()), old.size());
        // Another program may have changed the file since: no guess at where the game went, and no game of
        // another program written over.
        if (inPlace ? !HoldsReadGame(oldText, gameInFile) : oldText != *fileAsRead) return WriteOutcome::GAME_MOVED;
        // The flow's text takes on the line end of the file as it now is on disk.
        bytes = WithLineEnds(bytes, FileLineEnd(oldText));
        if (inPlace) {
            std::string replaced;
            // ReplaceGameInText refuses when the new game would change how the file's other games
            // read; the file is then left untouched.
            if (!ReplaceGameInText(oldText, gameInFile.index, bytes, replaced)) {
                error = "The game would change how the file's other games read. Save the game with Save As.";
                return WriteOutcome::FAILED;
            }
            bytes = std::move(replaced);
        }
    } else if (wholeOwnFile) {
        // The file is gone, so it is written anew, in the line end of the bytes as they were read.
        bytes = WithLineEnds(bytes, FileLineEnd(*fileAsRead));
    }
    // `written` receives the bytes only after the atomic write succeeds, so a failure leaves the
    // caller's record as it was.
    if (!kes::WriteFileAtomically(file, BytesOf(bytes), error)) return WriteOutcome::FAILED;
    written = std::move(bytes);
    return WriteOutcome::WRITTEN;
}

bool CKesDoc::SaveFile(const wxString &path) {
    // The note goes into the game's header before the flow writes the game.
    FlushNote();
    if (kes::FindReplaceTarget(ToPath(path)).readOnly) return SaveReadOnlyFile(path);
    const bool ownFile = IsSameFile(path, GetFilename());
    std::string written;
    std::string error;
    const WriteOutcome outcome = WriteGameFile(path, ownFile, written, error);
    if (outcome == WriteOutcome::GAME_MOVED) return SaveMovedGame(path);
    if (outcome == WriteOutcome::FAILED) {
        KesMessageBox("Could not save the game to " + path + ".\n" + kes::ToWx(error), "Kesto", wxOK | wxICON_ERROR,
                      frame);
        return false;
    }
    // Captured before FileChanged clears gameInFile.
    const int index = ownFile ? gameInFile.index : -1;
    FileChanged(path);
    // The game is found again at the same index in the text just written, so the next save can
    // check it. Otherwise the written bytes become the whole-file record, including when the game
    // was saved to a different path.
    if (index >= 0)
        gameInFile = TakeGameText(written, index);
    else
        fileAsRead = std::move(written);
    Modify(false);
    return true;
}

bool CKesDoc::SaveReadOnlyFile(const wxString &path) {
    const int answer = KesMessageBox("The file " + path +
                                         " is read-only: the game cannot be saved there.\n"
                                         "Save the game under another name with Save As?",
                                     "Kesto", wxYES_NO | wxICON_EXCLAMATION, frame);
    return answer == wxYES && SaveAs();
}

bool CKesDoc::SaveMovedGame(const wxString &path) {
    // The game number is shown counting from 1.
    const wxString what =
        gameInFile.index >= 0 ? wxString::Format("game %d", gameInFile.index + 1) : wxString("the game");
    const int answer =
        KesQuestionBox(wxString::Format("The file %s no longer holds %s as it was read: it was changed since.\n"
                                        "Save the game with Save As, or append it to the end of the file?",
                                        path, what),
                       "Kesto", "Save &As...", "&Append", frame);
    // wxYES is the "Save As" button and wxNO the "Append" button; any other answer cancels and
    // returns false.
    if (answer == wxYES) return SaveAs();
    if (answer != wxNO) return false;
    ReadGameText appended;
    if (!AppendGameText(path, appended)) return false;
    TakeAppendedGame(path, std::move(appended));
    return true;
}

void CKesDoc::TakeAppendedGame(const wxString &path, ReadGameText appended) {
    FileChanged(path);
    // When the appended game cannot be found again in the file, the next Save goes through Save As.
    takenInPart = appended.index < 0;
    gameInFile = std::move(appended);
    Modify(false);
}

bool CKesDoc::Save() {
    // An untitled document, or a game taken in part, goes through Save As, so that the partial
    // game is not written over its source file.
    if (GetFilename().empty() || takenInPart) return SaveAs();
    return SaveFile(GetFilename());
}

bool CKesDoc::SaveAs() {
    // The dialog starts in the folder of the current file, when the document has one.
    const wxString folder = GetFilename().empty() ? wxString() : wxFileName(GetFilename()).GetPath();
    wxFileDialog dialog(frame, "Save As", folder, GetTitleName(),
                        "CCF Files (*.ccf)|*.ccf|WXF file (*.wxf)|*.wxf|Text file (*.txt)|*.txt",
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (ShowDialogModal(dialog) != wxID_OK || dialog.GetPath().empty()) return false;
    wxFileName name(dialog.GetPath());
    if (!name.HasExt()) {
        static const char *const EXTENSIONS[] = {"ccf", "wxf", "txt"};
        const int index = dialog.GetFilterIndex();
        // A name typed without an extension gets the one of the chosen filter: index 1 gives
        // "wxf"; an index out of range gives "ccf".
        name.SetExt(EXTENSIONS[index >= 0 && index < 3 ? index : 0]);
    }
    return SaveFile(name.GetFullPath());
}

bool CKesDoc::SaveModified() {
    FlushNote();
    if (!IsModified()) return true;
    // The game asked about stays as it is while the question (and a save) waits.
    const CGameFlow::HoldScope hold(flow);
    const int answer = KesMessageBox("Save changes to " + GetTitleName() + "?", "Kesto",
                                     wxYES_NO | wxCANCEL | wxICON_EXCLAMATION, frame);
    if (answer == wxYES) return Save();
    if (answer == wxNO) return true;
    // Only Cancel drops the handed-over game; No keeps it.
    flow.DropHandOffGame();
    return false;
}

void CKesDoc::CopyGame() {
    FlushNote();
    kes::CopyRichText(kes::RichDocument::FromPlainText(Game().GetGameText()));
}

bool CKesDoc::CanPaste() const {
    wxClipboardLocker locker;
    // A clipboard that cannot be locked counts as having nothing to paste.
    return !!locker && (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT));
}

void CKesDoc::PasteGame() {
    wxString text;
    {
        wxClipboardLocker locker;
        if (!locker) return;
        wxTextDataObject data;
        if (!wxTheClipboard->GetData(data)) return;
        text = data.GetText();
    }
    if (!text.empty()) LoadGameText(kes::FromWx(text));
}

bool CKesDoc::LoadGameText(const std::string &text) {
    FlushNote();
    BeginLoad();
    std::string error;
    if (!flow.LoadGameText(text, error)) {
        if (!error.empty()) ShowMessage(error);
        return false;
    }
    // Pasted text has no file behind it: takenInPart comes only from the parse-error answer, and
    // the game is marked modified.
    takenInPart = partAnswer > 0;
    if (!error.empty() && partAnswer == 0) ShowMessage(error);
    Modify(true);
    LoadNote();
    return true;
}

std::string CKesDoc::GetGameRtf() {
    return MakeRtfText(Game().GetGameText());
}

void CKesDoc::EditTextGame() {
    CGameEditDlg dialog(this, frame);
    dialog.EditText(Game().GetGameText());
}

void CKesDoc::AppendGame() {
    // No overwrite prompt: the file is appended to, not replaced.
    wxFileDialog dialog(frame, "Append to file", wxEmptyString, wxEmptyString, "*.ccf|*.ccf", wxFD_SAVE);
    if (kes::ShowModalOnScreen(dialog) != wxID_OK) return;
    wxFileName name(dialog.GetPath());
    if (!name.HasExt()) name.SetExt("ccf");
    AppendGameToFile(name.GetFullPath());
}

bool CKesDoc::AppendGameToFile(const wxString &path) {
    FlushNote();
    const bool ownFile = IsSameFile(path, GetFilename());
    ReadGameText appended;
    if (!AppendGameText(path, appended)) return false;
    // The document's file now holds one game more, and that one is the document's game.
    if (ownFile) TakeAppendedGame(path, std::move(appended));
    return true;
}

bool CKesDoc::AppendGameText(const wxString &path, ReadGameText &appended) {
    const std::filesystem::path file = ToPath(path);
    const kes::ReplaceTarget target = kes::FindReplaceTarget(file);
    std::vector<uint8_t> bytes;
    std::string error = target.error;
    // A missing file starts from no bytes and is created by the write; a target that cannot be
    // replaced fails, with the error taken from the target.
    bool ok = target.Replaceable() && (!target.exists || kes::ReadFileBytes(target.file, bytes, error));
    appended = {};
    if (ok) {
        const std::string_view old(reinterpret_cast<const char *>(bytes.data()), bytes.size());
        const std::string_view lineEnd = FileLineEnd(old);
        const std::string game = WithLineEnds(Game().GetGameText(), lineEnd);
        // The game's offset in the new text. For example, 100 old bytes with "\r\n" line ends put
        // the game at 102.
        const std::size_t begin = bytes.size() + lineEnd.size();
        bytes.insert(bytes.end(), lineEnd.begin(), lineEnd.end());
        bytes.insert(bytes.end(), game.begin(), game.end());
        ok = kes::WriteFileAtomically(file, bytes, error);
        const std::string_view text(reinterpret_cast<const char *>(bytes.data()), bytes.size());
        const std::vector<GameTextRange> ranges = ok ? FindGameRanges(text) : std::vector<GameTextRange>{};
        // The appended game is taken only when the file's last game range starts exactly where the
        // game was written; otherwise `appended` stays empty.
        if (!ranges.empty() && ranges.back().begin == begin)
            appended = TakeGameText(text, static_cast<int>(ranges.size()) - 1);
    }
    if (!ok)
        KesMessageBox("Couldn't open the file to append!\n" + kes::ToWx(error), "Kesto", wxOK | wxICON_EXCLAMATION,
                      frame);
    return ok;
}

void CKesDoc::PrintGame(bool preview) {
    if (!frame) return;
    // A hidden print editor holds the game text while it prints.
    auto *editor = new CPrintRichEdit(frame, 2000, wxDefaultPosition, wxSize(1, 1), wxRE_MULTILINE, true);
    editor->Hide();
    kes::RichDocument text;
    kes::ReadRtf(GetGameRtf(), text);
    std::vector<int> stops;
    // 32 tab stops, 288 apart: 288, 576, and so on up to 9216.
    for (int i = 1; i <= 32; ++i)
        stops.push_back(i * 288);
    text.SetTabStops(stops);
    text.SetFont("Courier New", 20);
    editor->SetDocument(text);
    editor->SetPageSize(12240, 15840);
    editor->SetMargins(1800, 1440, 1800, 1440);
    if (preview) {
        // Without a printer (none set up on the system) there are no pages to show: said, not passed over.
        if (!editor->Preview(frame, "Kesto", "Print Preview"))
            KesMessageBox("Could not show the print preview: no printer is set up.", "Kesto", wxOK | wxICON_ERROR,
                          frame);
    } else
        editor->Print(frame, "Kesto");
    editor->Destroy();
}

void CKesDoc::AnalysisCommand() {
    // Does nothing while an analysis is already running.
    if (Game().computingMode == COMPUTE_ANALYSIS) return;
    CAnalysisDlg dialog(frame, settings);
    if (ShowDialogModal(dialog) != wxID_OK) {
        // Cancelling the dialog sets the computing mode back to normal.
        flow.SetComputingMode(COMPUTE_NORMAL);
        return;
    }
    HandDownSettings();
    FlushNote();
    flow.StartAnalysis(dialog.GetFileName(), dialog.GetStartFrom() == 0, kes::FromWx(GetFilename()));
    // Remarks and comments change the game, and the run titles the game's note.
    if (settings.m_nAnCo) {
        LoadNote();
        Modify(true);
    }
}

void CKesDoc::OnGameChanged() {
    Game().UpdateOpeningStatus();
}

void CKesDoc::OnGameOverCommand() {
    const auto show = [this] {
        // Nothing is shown while no game-over code is set.
        if (LastGameOverCode() == GAME_OVER_NONE) return;
        CGameOverDlg dialog(frame, LastGameOverCode(), drawer.Look());
        ShowDialogModal(dialog);
    };
    // The game's flow posts the command, also while the user holds a menu open.
    if (frame)
        kes::ShowWhenMenusClosed(*frame, show);
    else
        show();
}

void CKesDoc::PlaySoundEvent(int event) {
    ::PlaySoundEvent(event, settings.m_nSnd != 0, kes::DataFilePath("sound"), TheSoundPlayer());
}

void CKesDoc::SetThinkingMode(int computingMode) {
    if (reportMailbox) reportMailbox->SetMode(computingMode);
}

void CKesDoc::SetStatusText(const std::string &text) {
    if (frame) frame->SetStatusText(kes::ToWx(text));
}

bool CKesDoc::ContinueAfterParseErrors() {
    const bool goOn = KesMessageBox(wxString(MSG_ERROR_PARSING_TEXT) + "\n" + MSG_ERROR_PARSING_QUESTION + "\n" +
                                        MSG_ERROR_PARSING_NOTE,
                                    MSG_ERROR_PARSING_TITLE, wxOK | wxCANCEL | wxICON_WARNING, frame) == wxOK;
    // OpenFile and LoadGameText read this answer after the load.
    partAnswer = goOn ? 1 : -1;
    return goOn;
}

int CKesDoc::SelectGame(int gameCount) {
    CSelectGameDlg dialog(frame, gameCount);
    // OK with a number below 1 chooses game 1. With 5 games, a number of 7 gives -1, the same as
    // Cancel.
    chosenGame = ShowDialogModal(dialog) == wxID_OK ? std::max(1, dialog.GetNumber()) : -1;
    // A number beyond the games reads none: the initial position, as for Cancel.
    if (chosenGame > gameCount) chosenGame = -1;
    return chosenGame;
}

void CKesDoc::ShowMessage(const std::string &text) {
    KesMessageBox(kes::ToWx(text), "Kesto", wxOK | wxICON_INFORMATION, frame);
}
