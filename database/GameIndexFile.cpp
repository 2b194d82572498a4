#include "database/GameIndexFile.h"

std::array<uint32_t, 8> GameIndexEntry::DuplicateKey() const {
    return {uint32_t(redId),  uint32_t(blackId), uint32_t(eventId), date,
            uint32_t(check0), uint32_t(check1),  firstTwoMoves,     packed};
}

bool GameIndexEntry::Read(kes::BinaryReader &in) {
    uint32_t words[9];
    uint8_t flagByte = 0;
    for (uint32_t &word : words)
        in.ReadU32(word);
    in.ReadU8(flagByte);
    if (!in.Ok()) return false;
    redId = static_cast<int32_t>(words[0]);
    blackId = static_cast<int32_t>(words[1]);
    eventId = static_cast<int32_t>(words[2]);
    date = words[3];
    recordId = static_cast<int32_t>(words[4]);
    check0 = static_cast<int32_t>(words[5]);
    check1 = static_cast<int32_t>(words[6]);
    firstTwoMoves = words[7];
    packed = words[8];
    flags = flagByte;
    return true;
}

void GameIndexEntry::Write(kes::BinaryWriter &out) const {
    out.WriteI32(redId);
    out.WriteI32(blackId);
    out.WriteI32(eventId);
    out.WriteU32(date);
    out.WriteI32(recordId);
    out.WriteI32(check0);
    out.WriteI32(check1);
    out.WriteU32(firstTwoMoves);
    out.WriteU32(packed);
    out.WriteU8(flags);
}
