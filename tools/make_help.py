#!/usr/bin/python3
"""Makes the help book "Kesto.htb": the HTML help pages of Kes and its viewers, zipped with their project,
contents and index files in the form that wxWidgets' HTML help reads. The contents give every page and every
window or dialog a page documents its topic id (TOPICS), by which Kes asks for context help.

Run from anywhere; writes resources/data/Kesto.htb of the repository (the build copies it beside the programs).
Standard library only; the zip entries carry a fixed date, so a second run writes the same bytes. The output is
committed.
"""

import os
import zipfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
OUT = os.path.join(ROOT, "resources", "data", "Kesto.htb")

STYLE = "<body bgcolor=\"#FFFFFF\"><font face=\"sans-serif\">"

# (file, title, body): the pages in the order of the contents.
PAGES = [
    ("index.html", "Welcome to Kesto", """
<p>Kesto plays Chinese chess (Xiangqi) against you, keeps your games in files and in game databases, and lets
its engine analyse positions. Two companion programs come with it: <b>Lumo</b>, which browses game databases,
and <b>Yaxo</b>, which shows the endgame database.</p>
<p>Start with <a href="playing.html">Playing a game</a>. The other pages describe the
<a href="panes.html">window and its panes</a>, the <a href="options.html">options</a>,
<a href="files.html">game files</a>, the <a href="database.html">game database</a>, the
<a href="book.html">opening book</a>, <a href="analysis.html">analysis</a> and
<a href="viewers.html">the viewers</a>.</p>
<p>Press <b>F1</b> in Kesto's window, in one of its dialogs or on a menu item to open the page about it.
<b>Help Topics</b> (Help menu) opens these pages at the start.</p>
"""),
    ("playing.html", "Playing a game", """
<p><b>File - New</b> (Ctrl+N) starts a new game from the initial position. Red moves first.</p>
<p>To move, click a piece of the side to move and then the square it goes to, or drag it there. With
<b>Move guide</b> on (View menu) the squares a lifted piece may reach are marked; a move that is not legal is
refused with a short sound.</p>
<p>When it is the engine's turn it thinks and plays its move. The <b>Action</b> menu controls it:</p>
<ul>
<li><b>Move now</b> makes the engine play the best move found so far.</li>
<li><b>Force other move</b> takes back the engine's last move and makes it play another one.</li>
<li><b>Pause game</b> stops the clocks and the engine until you choose it again.</li>
<li><b>Display hint</b> (Ctrl+H) shows the move the engine expects from you.</li>
<li><b>Offer draw</b> and <b>Resign</b> end the game.</li>
</ul>
<p><b>Undo</b> (Ctrl+Z) and <b>Redo</b> (Ctrl+Y) walk back and forth through the game; the toolbar also jumps to
the first and the last move.</p>
<p><a name="gameover"></a>When a game ends, the <b>Game Over</b> dialog shows the result, and a sound is
played if sounds are on.</p>
<p><a name="user"></a>The <b>Current User</b> dialog (Help menu) holds your name, title and rating: a new game writes them for the
human player. It is asked at start-up unless you tick "Don't ask next time".</p>
"""),
    ("panes.html", "The window and its panes", """
<p>The board fills the middle of the window. Around it lie the panes; show or hide each from the <b>View</b>
menu, drag its caption to dock it at another side or let it float, and right-click it for its docking
choices.</p>
<ul>
<li>The <b>clock pane</b> shows the time each side has used and whose turn it is.</li>
<li>The <b>move list</b> (Report pane) shows the players and the moves with their remarks; right-click it to
choose the notation, the symbols and the number of columns. <b>Enter game note</b> (Edit menu) opens the game's
note under it.</li>
<li>The <b>thinking pane</b> shows the engine's search: depth, the move it weighs, the line it expects, the
score, and the nodes searched.</li>
<li>The <b>score chart</b> draws the engine's score move by move.</li>
</ul>
<p>The toolbars (<b>View - Toolbars</b>) hold the file, game and editing commands; the <b>Player Bar</b> names
the players and switches each side between a human and the computer.</p>
<p>The <b>View</b> menu also flips the board from left to right (<b>Flip board</b>), turns it round
(<b>Rotate board</b>), marks the pieces that can be captured (<b>Attacked pieces</b>) and shows the engine's
thinking (<b>Spy Computing</b>). <b>Reset all panes</b> brings back the first layout at the next start.</p>
<p>The status line at the bottom names the opening being played and reports what the program is doing.</p>
"""),
    ("options.html", "Options", """
<p><b>Option</b> (Ctrl+Alt+O) opens the options at the page shown last; a double click on the board, the clock,
the thinking pane, the score chart or the players' names opens the page that belongs to it. <b>OK</b> applies
the pages you opened; <b>Cancel</b> changes nothing.</p>
<h3><a name="players"></a>Players and game</h3>
<p>Who plays each side, a <b>Human</b> or the <b>Computer</b>, and the players' names, titles, ratings and clubs,
with the event, place, date and result of the game. These are the game's header: they are saved with it.</p>
<h3><a name="level"></a>Level</h3>
<p>In <b>normal mode</b> the engine is limited by a time per move or by a search depth (below depth 6 it does not
think on your time). In <b>tournament mode</b> both sides play on a clock: a bullet game (5 minutes), a blitz
game (15 minutes) or a standard game (40 moves in 2 hours, 20 more in 1 hour, the rest in 30 minutes). A weaker
level makes the engine answer faster.</p>
<h3><a name="general"></a>General</h3>
<p>Sounds, the notation and symbols of the moves, the look of the move list, the move guide, the attacked
pieces, hints and how the panes dock. With <b>Sound</b> off, Kesto plays no sound at all, also none for a
refused move. Without a sound device the sounds are silent.</p>
<h3><a name="view"></a>View</h3>
<p>The piece set and the board's textures and colours, with a preview of the result. <b>Auto Resize</b> fits
the board to the window.</p>
<h3><a name="advance"></a>Advance</h3>
<p>Thinking on your time, the use of the opening book, the size of the hash table, the engine thread's priority
and the log file "log.txt". <b>Default</b> gives back the values Kesto starts with.</p>
"""),
    ("files.html", "Game files", """
<p><a name="open"></a><b>File - Open</b> (Ctrl+O) reads a game file: the text game formats ".ccf", ".wxf" and ".txt", and ".hlv"
files. Tick <b>Preview</b> in the open dialog to see the board and the players of the file under the cursor
before you open it. <a name="select"></a>A file that holds several games asks which one to open.</p>
<p><b>File - Try</b> opens the sample game that comes with Kesto, a master game, to play through or to go on
playing from any of its moves.</p>
<p><b>File - Save</b> and <b>Save As</b> write the game as text. <b>Edit - Copy</b> puts the game on the
clipboard as text and as rich text; <b>Edit - Paste</b> reads a game text from the clipboard.</p>
<p>You can also open a game file by dropping it on the window, from the recent-file list of the File menu, or
from your file manager: Kesto registers itself for ".ccf" files when it starts.</p>
<p><b>Print</b> and <b>Print Preview</b> print the game text.</p>
"""),
    ("database.html", "The game database", """
<p>A game database is a ".gdb" data file with three index files beside it. The <b>Database</b> menu works on the
current database:</p>
<ul>
<li><a name="select"></a><b>Select/New</b> (Ctrl+Alt+N) chooses an existing database or names a new one, which
is made at once. The first database is "MasterGames.gdb" in the folder "VuverizUV" of your documents folder; the
folder is made when the database is first written.</li>
<li><b>Close</b> leaves the current database.</li>
<li><a name="convert"></a><b>Convert from</b> imports all game files (.ccf, .wxf, .hlv, .txt) of a folder, and of its sub-folders if
you wish. Duplicates can be left out. A new database is created by its first import; a file "dbnote.rtf" in the
folder becomes the database's note.</li>
<li><b>Convert to</b> writes a range of games, FROM to TO, either as one text database or as one ".ccf" file per
game, named by index number or by the players' names.</li>
<li><a name="merge"></a><b>Merge</b> copies all games of another database into the current one.</li>
<li><b>Purge all deleted games</b> removes the games that are marked for deletion for good.</li>
</ul>
<p>The long tools show their progress in the dialog; <b>Cancel</b> stops them after the current game. A change
that cannot write one of the database's files (a read-only file or folder) changes nothing and says why.</p>
<p>The index files belong to their data file. When they are another database's, or an older copy of the
database's own, Kesto says so: the games they list are shown, but nothing is changed or deleted in the database
until its own index files are back beside it.</p>
<h3><a name="browse"></a>The database window</h3>
<p><b>Browse</b> (Ctrl+Alt+B) opens the database window beside the board. <b>All Games</b> lists the games,
<b>Search</b> finds games by player and side, event, result, dates, length or the opening of the game on the
board, and <b>Statistic</b> sums up the results of the games found. The board at the right shows the game under
the cursor. <b>Open</b> brings the chosen game onto the main board, <b>Mark as deleting</b> marks it for
<b>Purge</b>, and <b>Note</b> shows the database's note. <b>Save current game</b> (Ctrl+Alt+S) adds the game on
the board to the database, or stores it again when it came from there.</p>
"""),
    ("book.html", "The opening book", """
<p>The engine plays its first moves from the opening book "Opening.dat", made from master games. While a game
follows the book, the status line names the opening. A move from the book is played at once, without
thinking.</p>
<h3><a name="tree"></a>The opening book tree</h3>
<p><b>Open Opening Book Tree</b> (Database menu) shows the book as a tree of moves. Walk through it with the
arrow buttons, follow the <b>Move Line</b> or jump to the next and previous branch; <b>Match current game</b>
finds the position on the board, and <b>Open Selected Opening</b> sets its moves up on the board. Building the
tree takes a while the first time; <b>Use temp file to speed up</b> keeps it for the next time.</p>
"""),
    ("analysis.html", "Analysis", """
<p><b>Analysis on fly</b> (Action menu) lets the engine judge the moves as they are played and mark the ones it
would not have chosen. <b>Find Solution</b> lets it search the current position for as long as it needs, or
until it has found a mate, and play the move it found; the players' clocks stand still meanwhile. Choose
<b>Normal computing</b> to go back to playing; a game that was stopped stays stopped.</p>
<h3><a name="run"></a>Analysing a game</h3>
<p><b>Analysis</b> (Action menu) lets the engine go through the game, from its beginning or from the current
position, with a time or depth limit per move. It adds its remarks and commentaries to the moves and can write
its findings to a text file, "Analysis.txt" unless you choose another.</p>
"""),
    ("viewers.html", "The viewers", """
<p><b>Lumo</b> browses a game database: the list of its games, a preview board, searching and statistics. A game
chosen there can be played through on its board.</p>
<p><b>Yaxo</b> shows the endgame database of rook against advisors and elephants: set up a position and it shows
the value of every move and the solving line.</p>
"""),
]


def page(title, body):
    return f"<html><head><title>{title}</title></head>{STYLE}<h2>{title}</h2>{body}</font></body></html>\n"


# Topic ids (app/model/HelpContext.h): a window or dialog has 0x20000 + its resource id, a command 0x10000 + its id,
# a page no window owns one of 0x30001 on. Per page: its own id, then the windows and dialogs it documents
# (title, anchor, id), each a contents entry under the page.
WINDOW = 0x20000
COMMAND = 0x10000
TOPICS = {
    "index.html": (0x30001, []),
    "playing.html": (0x30002, [("Current User", "user", WINDOW + 379), ("Game Over", "gameover", WINDOW + 138)]),
    "panes.html": (WINDOW + 125, []),
    "options.html": (0x30003, [("Players and game", "players", WINDOW + 134), ("Level", "level", WINDOW + 136),
                               ("General", "general", WINDOW + 143), ("View", "view", WINDOW + 146),
                               ("Advance", "advance", WINDOW + 145)]),
    "files.html": (0x30004, [("Opening a file", "open", WINDOW + 101), ("Select Game", "select", WINDOW + 389)]),
    "database.html": (0x30005, [("Select database", "select", WINDOW + 397),
                                ("Convert to current database", "convert", WINDOW + 400),
                                ("Convert from current database", "convert", WINDOW + 399),
                                ("Merge", "merge", WINDOW + 401),
                                ("The database window", "browse", WINDOW + 149),
                                ("Search", "browse", WINDOW + 153), ("Statistic", "browse", WINDOW + 151),
                                ("Database note", "browse", WINDOW + 394)]),
    "book.html": (0x30006, [("Opening Book tree", "tree", WINDOW + 338)]),
    "analysis.html": (0x30007, [("Analysing a game", "run", COMMAND + 32911)]),
    "viewers.html": (0x30008, []),
}


def entry(title, local, topic):
    return (f'<li><object type="text/sitemap"><param name="Name" value="{title}">'
            f'<param name="Local" value="{local}"><param name="ID" value="{topic}"></object>\n')


def contents():
    items = ""
    for name, title, _ in PAGES:
        topic, parts = TOPICS[name]
        items += entry(title, name, topic)
        if parts:
            items += "<ul>\n" + "".join(entry(t, f"{name}#{a}", i) for t, a, i in parts) + "</ul>\n"
    return f"<html><body><ul>\n{items}</ul></body></html>\n"


def index():
    entries = sorted((title, name) for name, title, _ in PAGES)
    items = "".join(
        f'<li><object type="text/sitemap"><param name="Name" value="{title}">'
        f'<param name="Local" value="{name}"></object>\n'
        for title, name in entries)
    return f"<html><body><ul>\n{items}</ul></body></html>\n"


def project():
    files = "\n".join(name for name, _, _ in PAGES)
    return ("[OPTIONS]\nCompatibility=1.1 or later\nContents file=contents.hhc\nIndex file=index.hhk\n"
            "Default topic=index.html\nLanguage=0x409 English (United States)\nTitle=Kesto Help\n\n"
            f"[FILES]\n{files}\n")


def main():
    entries = [("kesto.hhp", project()), ("contents.hhc", contents()), ("index.hhk", index())]
    entries += [(name, page(title, body)) for name, title, body in PAGES]
    with zipfile.ZipFile(OUT, "w", zipfile.ZIP_DEFLATED) as z:
        for name, text in entries:
            info = zipfile.ZipInfo(name, date_time=(2026, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            z.writestr(info, text.encode("utf-8"))
    print(f"{OUT}: {len(PAGES)} pages")


if __name__ == "__main__":
    main()
