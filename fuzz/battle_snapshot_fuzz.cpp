// The battle snapshot as the settings store could hold it after a crash, a bad disk or a hand edit: the
// input is the stored value (header and battle), read as a start of the game reads it. It is refused with
// a reason or read into a record whose every value is in range, which then writes back to the same bytes;
// nothing may crash, hang or read past the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "battle/model/BattleSnapshotRecord.h"
#include "battle/model/SnapshotCodec.h"
#include "fuzz_support.h"
#include "state/SavedBattle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    SavedBattle::setBuild(battlemodel::snapshotBuild());
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    SavedBattleRecord stored;
    std::string why;
    // Inputs without a header of their own are read as the battle's bytes under a sound header, so the
    // fuzzer reaches the codec without finding the checksum first.
    if (!SavedBattle::unpack(input, stored, why)) {
        SavedBattleHeader header;
        header.build = SavedBattle::build();
        if (!SavedBattle::unpack(SavedBattle::pack(header, input), stored, why))
            std::abort(); // a header this game wrote must read
    }
    BattleSnapshotRecord record;
    if (snapshot::decode(stored.payload, record, why)) {
        if (snapshot::encode(record) != stored.payload)
            std::abort(); // what reads must write back to the same bytes
        (void)battlemodel::checkRanges(record);
    } else if (why.empty()) {
        std::abort(); // a refusal names its reason
    }
    fuzz::endOfRun();
    return 0;
}
