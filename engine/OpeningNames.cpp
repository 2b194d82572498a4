/*
 * Maps a position's 64-bit key to an opening-name index. At compile time, BuildNameKeys splits
 * each named position's key and its mirror's key into low and high words, tags both with the
 * position's name index and sorts them in the opening book's key order. BuildKeyFilter then sets
 * one bit for each key's low 12 bits. GetOpeningIndex tests that filter first and bisects the
 * sorted table only on a hit; GetOpeningName and GetOpeningNameByIndex turn the index into text
 * from OPENING_NAMES.
 */
#include "engine/OpeningNames.h"

#include <algorithm>

namespace {

struct NamedPosition {
    int index;
    uint64_t key;       // high word first
    uint64_t mirrorKey; // the same position mirrored left to right
};

// Each name is reached from one characteristic position and from its mirror.
constexpr NamedPosition NAMED_POSITIONS[] = {
    {0, 0xE89178E91220BD02, 0x594A38CB7078D655},  {1, 0x219D989CBBDEED8A, 0x6A11C21308255F3D},
    {2, 0x2D7F60212F2B75F7, 0x4CEAB91487858CFB},  {3, 0x92E386EDA40A5687, 0xAEEB136C9AF87E0C},
    {4, 0x9AC41A9A6D0AAB16, 0x5524025F6BB43C34},  {5, 0xE4FF427D09EC5763, 0x2B1F5AB80F52C041},
    {6, 0xA454FE98D9EE24D5, 0x52D7C9C2E15C1EAE},  {7, 0x92943B73A66C23A1, 0x747A1E418C53214B},
    {8, 0x2A46CAF007162001, 0x3A2BD898159B1890},  {9, 0x82EEED4B29CCF9D3, 0xAE8B6AA205B3E9C9},
    {10, 0x60C13B21765FA5D1, 0x7D2F63FCE146AAEF}, {11, 0x8031A5AF48D0586F, 0xDA878A0A8523067D},
    {12, 0x2AE00D7EEABF57F3, 0x4D8A791FB8396326}, {13, 0x0DBCAB69F2EE08F1, 0x754C5AD675192535},
    {14, 0x2107B15FB8C95BE0, 0x6196C5BCC4B536AE}, {15, 0xB5D3F12AFF643068, 0x1E74770764F9E00B},
    {16, 0x86FE5B5FCFC27997, 0x7A36E1BE832E68AC}, {17, 0xBE16F3EC029E0DAF, 0xD1299F6DE7D2B61B},
    {18, 0xE3F8DC766681A4AC, 0x77EFD79122ACEB4C}, {19, 0x06D45F497F1FB05D, 0x35DF88A4921520D9},
    {20, 0xBA8CC83E1FE7B3ED, 0x3B75381593EC1467}, {21, 0x8AAE7837F1B47F30, 0x0B57881C7DBFD8BA},
    {22, 0xF6494E4FD4292A3A, 0x30E8C91C02C8DC9C}, {23, 0xA7E53A093FD2B9C7, 0x5C98E69E764625A6},
    {24, 0xD1B01B25ED53A558, 0x08B26B79158F9C43}, {25, 0xD8039AD6F266A034, 0x5C45AAB26D762AA9},
    {26, 0xBAAB8F8047492843, 0x3EEDBFE4D859A2DE}, {27, 0xED1595580EB0B986, 0x1FF61B4F86D044FF},
    {28, 0xF9183E7DACEF4615, 0x0BFBB06A248FBB6C}, {29, 0x52AEC2141247FBF2, 0x6E27726AC98CA94A},
    {30, 0xC8C05813A4BB7DEE, 0x56B764849625A490}, {31, 0xA4DB6C809A075138, 0xCE9214A4D0277B39},
    {32, 0xC2FC2E30CBEB9158, 0xD68E0EF3E52D472C}, {33, 0xA8B5561481CBBB59, 0xBCC776D7AF0D6D2D},
    {34, 0x32C2C9E6C73B71EA, 0x4E5811F1011882C8}, {35, 0x3A23A4943834D39C, 0x46B97C83FE1720BE},
    {36, 0x8405B501842DF8AC, 0x8CE4D8737B225ADA}, {37, 0xAF9F1A134DAF095D, 0xBB55BC0BBA713A29},
    {38, 0xC5DA3AD7DC467BF5, 0x0E8556497B812B49}, {39, 0xDC7F84D1D83E2E68, 0x74745CD8E28157D2},
    {40, 0xC5DE650242E99A5B, 0x5AD73D6158863428},
};

struct NameKey {
    uint32_t keyLow;
    uint32_t keyHigh;
    int index;
};

// Keys order as the book's: high word as a signed number, then low word unsigned.
constexpr bool KeyLess(uint32_t lowA, uint32_t highA, uint32_t lowB, uint32_t highB) {
    if (highA != highB) return static_cast<int32_t>(highA) < static_cast<int32_t>(highB);
    return lowA < lowB;
}

constexpr auto BuildNameKeys() {
    // There are two keys for each named position, so the 41 positions give the 82 entries the
    // assert below checks.
    std::array<NameKey, 2 * std::size(NAMED_POSITIONS)> keys{};
    std::size_t n = 0;
    for (const NamedPosition &p : NAMED_POSITIONS) {
        for (uint64_t key : {p.key, p.mirrorKey})
            keys[n++] = {static_cast<uint32_t>(key), static_cast<uint32_t>(key >> 32), p.index};
    }
    // The table must follow KeyLess exactly, or the bisection in GetOpeningIndex misses keys.
    std::sort(keys.begin(), keys.end(),
              [](const NameKey &a, const NameKey &b) { return KeyLess(a.keyLow, a.keyHigh, b.keyLow, b.keyHigh); });
    return keys;
}

constexpr auto NAME_KEYS = BuildNameKeys();

constexpr bool StrictlyAscending() {
    for (std::size_t i = 1; i < NAME_KEYS.size(); ++i) {
        const NameKey &a = NAME_KEYS[i - 1];
        const NameKey &b = NAME_KEYS[i];
        if (!KeyLess(a.keyLow, a.keyHigh, b.keyLow, b.keyHigh)) return false;
    }
    return true;
}

static_assert(NAME_KEYS.size() == 82);
// A key present twice, even for the same index, fails the build, since the sort leaves equal keys
// side by side.
static_assert(StrictlyAscending(), "opening-name keys must be distinct");

// One bit per value of a key's low 12 bits, set for the named keys: nearly every position of a game misses
// it, and then needs no search.
constexpr auto BuildKeyFilter() {
    // 64 words of 64 bits cover all 4096 values. Example: keyLow 0x12345 has 837 in its low 12
    // bits, so bit 5 of word 13 is set.
    std::array<uint64_t, 64> bits{};
    for (const NameKey &key : NAME_KEYS)
        bits[(key.keyLow & 4095) >> 6] |= uint64_t(1) << (key.keyLow & 63);
    return bits;
}

constexpr auto KEY_FILTER = BuildKeyFilter();

} // namespace

int GetOpeningIndex(uint32_t keyLow, uint32_t keyHigh) {
    // A clear bit proves the key is absent; a set bit may belong to another named key with the
    // same low 12 bits, so the search decides.
    if (!(KEY_FILTER[(keyLow & 4095) >> 6] >> (keyLow & 63) & 1)) return -1;
    int low = 0;
    int high = static_cast<int>(NAME_KEYS.size()) - 1;
    while (low <= high) {
        int mid = (low + high) / 2;
        const NameKey &entry = NAME_KEYS[mid];
        if (entry.keyLow == keyLow && entry.keyHigh == keyHigh) return entry.index;
        // This is the same order as the table's sort; the high word compares signed, so 0x80000000
        // sorts before 0.
        if (KeyLess(keyLow, keyHigh, entry.keyLow, entry.keyHigh))
            high = mid - 1;
        else
            low = mid + 1;
    }
    return -1;
}

const char *GetOpeningName(uint32_t keyLow, uint32_t keyHigh) {
    // An unnamed key's -1 passes to GetOpeningNameByIndex, which answers nullptr.
    return GetOpeningNameByIndex(GetOpeningIndex(keyLow, keyHigh));
}

const char *GetOpeningNameByIndex(int index) {
    // Any index outside 0..40, including -1, gives nullptr.
    if (index < 0 || index >= static_cast<int>(OPENING_NAMES.size())) return nullptr;
    return OPENING_NAMES[index];
}
