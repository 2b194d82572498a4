/*
 * Stores a game header as a tagged binary block and reads it back. WriteRecordBlock first writes a
 * header tag and an empty 32-bit length slot. It then writes one tag byte per field, each followed
 * by either a zero-ended string or a 32-bit word, and finally fills the slot with the block's full
 * length. ReadRecordBlock resets the header and accepts tags in any order, filling the field each
 * known tag names. It stops at the end of input, at a failed read, at a ply-count or moves tag, or
 * at the third tag it does not know.
 */
#include "game/GameHeader.h"

#include "engine/Types.h"
#include "platform/BinaryReader.h"
#include "platform/BinaryWriter.h"
#include "platform/TextHelpers.h"

#include <cstddef>

namespace {

// One-byte markers written before each field; the reader dispatches on these values alone, so the
// writer and reader must use the same numbers.
enum RecordTag : uint8_t {
    TAG_COMMENT_FIELD = 200,
    TAG_HEADER = 203,
    TAG_RED_TITLE = 205,
    TAG_RED_NAME = 206,
    TAG_RED_RATING = 207,
    TAG_BLACK_TITLE = 208,
    TAG_BLACK_NAME = 209,
    TAG_BLACK_RATING = 210,
    TAG_RESULT = 212,
    TAG_EVENT = 213,
    TAG_PLACE = 214,
    TAG_SECTION = 215,
    TAG_SPONSOR = 216,
    TAG_STAGE = 217,
    TAG_EVENT_NUMBER = 218,
    TAG_DATE = 219,
    TAG_SECOND_DATE = 220,
    TAG_BOARD = 221,
    TAG_ROUND = 222,
    TAG_PLY_COUNT = 223,
    TAG_MOVES = 224,
    TAG_AUTHOR = 228,
};

// Only the part of the text that TextBeforeZero keeps is written; with always false an empty
// result writes nothing, and the reader then keeps the value Reset gave that field.
void WriteText(kes::BinaryWriter &out, uint8_t tag, const std::string &text, bool always) {
    const std::string_view value = TextBeforeZero(text);
    if (value.empty() && !always) return;
    out.WriteU8(tag);
    out.WriteZString(value);
}

// The same rule for numbers: a zero value is left out unless always is set.
void WriteWord(kes::BinaryWriter &out, uint8_t tag, uint32_t value, bool always) {
    if (value == 0 && !always) return;
    out.WriteU8(tag);
    out.WriteU32(value);
}

// Codes that index fixed tables: anything outside 0-7 reads as 0.
int CodeOrZero(uint32_t value) {
    return value <= 7 ? static_cast<int>(value) : 0;
}

} // namespace

uint32_t CGameHeader::WriteRecordBlock(kes::BinaryWriter &out) const {
    // The start offset is taken before the header tag, so the stored length counts the tag byte
    // and the slot as well as the fields.
    const std::size_t start = out.Size();
    out.WriteU8(TAG_HEADER);
    // A placeholder that is overwritten at start + 1, just past the tag byte, once the length is
    // known.
    out.WriteU32(0);
    // Names, titles, result, section, stage and board are always written; ratings, event number,
    // both dates and the other text fields only when non-zero or non-empty.
    WriteText(out, TAG_RED_NAME, name[RED_INDEX], true);
    WriteWord(out, TAG_RED_TITLE, uint32_t(title[RED_INDEX]), true);
    WriteWord(out, TAG_RED_RATING, uint32_t(rating[RED_INDEX]), false);
    WriteText(out, TAG_BLACK_NAME, name[BLACK_INDEX], true);
    WriteWord(out, TAG_BLACK_TITLE, uint32_t(title[BLACK_INDEX]), true);
    WriteWord(out, TAG_BLACK_RATING, uint32_t(rating[BLACK_INDEX]), false);
    WriteWord(out, TAG_RESULT, uint32_t(result), true);
    WriteText(out, TAG_EVENT, event, false);
    WriteWord(out, TAG_EVENT_NUMBER, uint32_t(eventNumber), false);
    WriteWord(out, TAG_DATE, date, false);
    WriteWord(out, TAG_SECOND_DATE, secondDate, false);
    WriteText(out, TAG_PLACE, place, false);
    WriteText(out, TAG_SPONSOR, sponsor, false);
    WriteWord(out, TAG_SECTION, uint32_t(section), true);
    WriteWord(out, TAG_STAGE, uint32_t(stage), true);
    WriteWord(out, TAG_BOARD, uint32_t(board), true);
    WriteText(out, TAG_ROUND, round, false);
    WriteText(out, TAG_AUTHOR, author, false);
    WriteText(out, TAG_COMMENT_FIELD, comment, false);
    // Measured after the last field, so any field written after this line would fall outside the
    // counted length.
    const auto length = static_cast<uint32_t>(out.Size() - start);
    out.PatchU32(start + 1, length);
    return length;
}

void CGameHeader::ReadRecordBlock(std::span<const uint8_t> in) {
    Reset();
    // The record writes no date when the game has none.
    date = 0;
    kes::BinaryReader reader(in);
    // The 201 byte at the start counts as the first unknown tag; the third ends the block.
    int unknownTags = 0;
    uint8_t tag = 0;
    while (reader.ReadU8(tag)) {
        std::string *text = nullptr;
        switch (tag) {
        case TAG_RED_NAME:
            text = &name[RED_INDEX];
            break;
        case TAG_BLACK_NAME:
            text = &name[BLACK_INDEX];
            break;
        case TAG_EVENT:
            text = &event;
            break;
        case TAG_PLACE:
            text = &place;
            break;
        case TAG_SPONSOR:
            text = &sponsor;
            break;
        case TAG_ROUND:
            text = &round;
            break;
        case TAG_AUTHOR:
            text = &author;
            break;
        case TAG_COMMENT_FIELD:
            text = &comment;
            break;
        default:
            break;
        }
        // If a string field cannot be read, the block ends and the fields read so far are kept.
        if (text) {
            if (!reader.ReadZString(*text)) return;
            continue;
        }
        // These tags mark the data that follows the header, so reading stops here without
        // consuming their payload.
        if (tag == TAG_PLY_COUNT || tag == TAG_MOVES) return;
        if (tag == TAG_HEADER) {
            // The header's own length word is skipped; it is not compared with the size of in.
            if (!reader.Skip(4)) return;
            continue;
        }
        const bool wordTag = tag == TAG_RED_TITLE || tag == TAG_RED_RATING || tag == TAG_BLACK_TITLE ||
                             tag == TAG_BLACK_RATING || tag == TAG_RESULT || tag == TAG_EVENT_NUMBER ||
                             tag == TAG_DATE || tag == TAG_SECOND_DATE || tag == TAG_SECTION || tag == TAG_STAGE ||
                             tag == TAG_BOARD;
        // Unknown tags are treated as having no payload, so the very next byte is read as a tag.
        if (!wordTag) {
            if (++unknownTags == 3) return;
            continue;
        }
        uint32_t value = 0;
        // A truncated 32-bit value ends the block; fields set earlier remain.
        if (!reader.ReadU32(value)) return;
        switch (tag) {
        case TAG_RED_TITLE:
            // Titles and the result pass through CodeOrZero; ratings, the event number, section,
            // stage and board are stored as cast, with no range check.
            title[RED_INDEX] = CodeOrZero(value);
            break;
        case TAG_BLACK_TITLE:
            title[BLACK_INDEX] = CodeOrZero(value);
            break;
        case TAG_RED_RATING:
            rating[RED_INDEX] = static_cast<int>(value);
            break;
        case TAG_BLACK_RATING:
            rating[BLACK_INDEX] = static_cast<int>(value);
            break;
        case TAG_RESULT:
            result = CodeOrZero(value);
            break;
        case TAG_EVENT_NUMBER:
            eventNumber = static_cast<int>(value);
            break;
        case TAG_DATE:
            date = value;
            break;
        case TAG_SECOND_DATE:
            secondDate = value;
            break;
        case TAG_SECTION:
            section = static_cast<int>(value);
            break;
        case TAG_STAGE:
            stage = static_cast<int>(value);
            break;
        case TAG_BOARD:
            board = static_cast<int>(value);
            break;
        default:
            break;
        }
    }
}
