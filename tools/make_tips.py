#!/usr/bin/python3
"""Makes the tips file "KestoTip.tip" of the Tip of the Day.

Run from anywhere; writes resources/data/KestoTip.tip of the repository (the build copies it beside the
programs). The format: the 32-bit tag 5797, the tip count (16 bits, or 65535 and 32 bits), then each tip as an
archive string (a length byte, or 255 and a 16-bit length, or 255, 65535 and a 32-bit length, then the bytes).
All numbers little-endian. The output is committed.
"""

import os
import struct

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
OUT = os.path.join(ROOT, "resources", "data", "KestoTip.tip")

TIPS = [
    "You can open a game file by dropping it on Kesto's window.",
    "The Open dialog shows the board and the players of the file under the cursor when \"Preview\" is ticked.",
    "Ctrl+H shows a hint: the move the engine expects. Press it again for the next best guess.",
    "Undo (Ctrl+Z) and Redo (Ctrl+Y) walk through the game; the toolbar's arrows jump to its first and last "
    "move.",
    "\"Move now\" makes the engine stop thinking and play the best move it has found so far.",
    "\"Force other move\" takes back the engine's last move and makes it play a different one.",
    "Pause stops the clocks and the engine; choose it again to go on with the game.",
    "Flip board mirrors the board from left to right; Rotate board turns it so that the other side is at the "
    "bottom.",
    "Copy (Ctrl+C) puts the game on the clipboard as text and as rich text; Paste (Ctrl+V) reads a game text "
    "from the clipboard.",
    "A text holding several games asks which one to open.",
    "Database - Select/New chooses the game database to work with, or names a new one.",
    "Database - Convert from imports every game file (.ccf, .wxf, .hlv, .txt) of a folder into the current "
    "database.",
    "Database - Convert to writes a range of the database's games as one text database or as one file per game.",
    "Database - Merge copies all games of another database into the current one, leaving out duplicates if you "
    "wish.",
    "Games marked for deletion in a database are removed for good with Database - Purge all deleted games.",
    "Analysis on fly lets the engine judge every move you play.",
    "\"Attacked pieces\" marks the pieces that the other side can capture.",
    "The Current User dialog tells Kesto who you are; your name fills the human player of a new game.",
    "Event sounds can be switched off in the options (\"Sound\").",
    "Press F1 for the help pages.",
    "Untick \"Show Tips on StartUp\" if you do not want to see these tips when Kesto starts.",
    "Help - Show Tip at start up brings back the start-up dialogs at any time.",
    "The clock pane shows each side's time; it can be docked at any side of the window or hidden from the View "
    "menu.",
    "Find Solution lets the engine search the current position for as long as it needs.",
]


def archive_string(text):
    data = text.encode("utf-8")
    n = len(data)
    if n < 255:
        head = struct.pack("<B", n)
    elif n < 65534:
        head = struct.pack("<BH", 255, n)
    else:
        head = struct.pack("<BHI", 255, 65535, n)
    return head + data


def main():
    out = struct.pack("<I", 5797) + struct.pack("<H", len(TIPS))
    for tip in TIPS:
        out += archive_string(tip)
    with open(OUT, "wb") as f:
        f.write(out)
    print(f"{OUT}: {len(TIPS)} tips, {len(out)} bytes")


if __name__ == "__main__":
    main()
