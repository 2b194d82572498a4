#pragma once

// Kes's frame on a database of the master-games corpus: the corpus imported once per test program, and each
// test working on a copy of its files, with the database window's closing notices counted.
#include "app/CommandIds.h"
#include "database/DatabaseImport.h"
#include "database/GameDatabase.h"
#include "database/ui/DBSheet.h"

#include "tests/database/DatabaseTestSupport.h"
#include "tests/support/KesFrameFixture.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace guitest {

// The corpus imported into "Corpus.gdb" of a folder of its own, every fifth game dated; `edit` may change each
// game first; `note` (when not empty) is written as the database's note. `path` is empty when it failed.
struct CorpusDatabase {
    database_test::ScratchFolder folder;
    std::string path;
    std::string why;
    int games = 0;
    uint32_t earliest = 0;
    uint32_t latest = 0;

    explicit CorpusDatabase(const std::function<void(std::size_t, CGameFile &)> &edit = {},
                            const std::string &note = std::string()) {
        std::vector<CGameFile> files = database_test::CorpusGameFiles(why);
        if (files.empty()) return;
        path = folder.File("Corpus.gdb");
        CGameDatabase database;
        database.SetPath(path);
        database.Create();
        database.BeginBatch();
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (i % 5 == 0) files[i].header.date = PackDate(1980 + int(i % 37), 1 + int(i % 12), 1 + int(i % 28));
            if (edit) edit(i, files[i]);
            if (AddGameFileToDatabase(database, files[i], 0)) {
                ++games;
                const uint32_t date = files[i].header.date;
                if (date != 0 && (earliest == 0 || date < earliest)) earliest = date;
                if (date > latest) latest = date;
            }
        }
        if (!database.EndBatch() || (!note.empty() && !database.WriteNote(note))) {
            why = "the corpus database was not written: " + database.GetLastError();
            path.clear();
        }
    }
};

class DatabaseFrameFixture : public KesFrameFixture {
protected:
    DatabaseFrameFixture() { settings.LimitDepth(1); }

    // Kes at 900 x 700 with a copy of the corpus's files as its database.
    void OpenOnCopyOf(const CorpusDatabase &corpus) {
        for (int n : {0, 1, 2, 3}) {
            const database_test::fs::path from =
                n == 0 ? database_test::fs::path(corpus.path)
                       : database_test::fs::path(CGameDatabase::IndexPath(corpus.path, n));
            database_test::fs::copy_file(from, folder.Path() / from.filename());
        }
        path = folder.File("Corpus.gdb");
        ASSERT_TRUE(OpenFrame(wxSize(900, 700)));
        frame->Bind(
            wxEVT_MENU,
            [this](wxCommandEvent &event) {
                ++closedNotices;
                event.Skip();
            },
            ID_DB_BROWSER_CLOSED);
        Doc().Database().SetPath(path);
        PumpFor(50);
    }
    // The window's sheet with every page made (the window makes its later pages a timer tick apart).
    CDBSheet *Sheet() {
        CDBSheet *sheet = Doc().DatabaseFrame() ? Doc().DatabaseFrame()->Sheet() : nullptr;
        if (sheet) sheet->MakeEveryPage();
        return sheet;
    }

    database_test::ScratchFolder folder;
    std::string path;
    int closedNotices = 0;
};

} // namespace guitest
