#!/usr/bin/python3
"""Makes the help book "Kesto.htb": the HTML help pages of Kes and its viewers, zipped with their project,
contents and index files in the form that wxWidgets' HTML help reads.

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
<p>Press <b>F1</b> in Kesto to open these pages at any time.</p>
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
the first and the last move. When a game ends, the <b>Game Over</b> dialog shows the result, and a sound is
played if sounds are on.</p>
<p>The <b>Current User</b> dialog (Help menu) holds your name, title and rating: a new game writes them for the
human player. It is asked at start-up unless you tick "Don't ask next time".</p>
"""),
    ("panes.html", "The window and its panes", """
<p>The board fills the middle of the window. The <b>clock pane</b> shows the time each side has used and whose
turn it is; show or hide it from the <b>View</b> menu, and drag its caption to dock it at another side.</p>
<p>The <b>View</b> menu also flips the board from left to right (<b>Flip board</b>), turns it round
(<b>Rotate board</b>), marks the pieces that can be captured (<b>Attacked pieces</b>) and shows the engine's
thinking (<b>Spy Computing</b>).</p>
<p>The status line at the bottom names the opening being played and reports what the program is doing.</p>
"""),
    ("options.html", "Options", """
<p>The options hold who plays each side (a human or the engine), the time control and the engine's level, the
notation of the moves, the look of the board and pieces, and whether sounds are played.</p>
<p>The level can limit the engine by time per move, by a tournament time control or by search depth. A weaker
level makes the engine answer faster.</p>
<p>With <b>Sound</b> off, Kesto plays no sound at all, also none for a refused move. Without a sound device the
sounds are silent.</p>
"""),
    ("files.html", "Game files", """
<p><b>File - Open</b> (Ctrl+O) reads a game file: the text game formats ".ccf", ".wxf" and ".txt", and ".hlv"
files. Tick <b>Preview</b> in the open dialog to see the board and the players of the file under the cursor
before you open it. A file that holds several games asks which one to open.</p>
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
<li><b>Select/New</b> (Ctrl+Alt+N) chooses an existing database or names a new one.</li>
<li><b>Close</b> leaves the current database.</li>
<li><b>Convert from</b> imports all game files (.ccf, .wxf, .hlv, .txt) of a folder, and of its sub-folders if
you wish. Duplicates can be left out. A new database is created by its first import; a file "dbnote.rtf" in the
folder becomes the database's note.</li>
<li><b>Convert to</b> writes a range of games, FROM to TO, either as one text database or as one ".ccf" file per
game, named by index number or by the players' names.</li>
<li><b>Merge</b> copies all games of another database into the current one.</li>
<li><b>Purge all deleted games</b> removes the games that are marked for deletion for good.</li>
</ul>
<p>The long tools show their progress in the dialog; <b>Cancel</b> stops them after the current game.</p>
"""),
    ("book.html", "The opening book", """
<p>The engine plays its first moves from the opening book "Opening.dat", made from master games. While a game
follows the book, the status line names the opening. A move from the book is played at once, without
thinking.</p>
"""),
    ("analysis.html", "Analysis", """
<p><b>Analysis on fly</b> (Action menu) lets the engine judge the moves as they are played and mark the ones it
would not have chosen. <b>Find Solution</b> lets it search the current position for as long as it needs;
choose <b>Normal computing</b> to go back to playing.</p>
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


def contents():
    items = "".join(
        f'<li><object type="text/sitemap"><param name="Name" value="{title}">'
        f'<param name="Local" value="{name}"></object>\n'
        for name, title, _ in PAGES)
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
