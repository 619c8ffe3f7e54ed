// The battle in progress as the settings store keeps it, so a game the phone killed in the background
// goes on where it stood: one value under kKey, a header (what it is, its format, the build that wrote
// it, the stage, the wave, the size and a checksum of the rest) and the battle's bytes, which only the
// battle reads. A value that is not such a snapshot, or one of another format or build, is refused with
// one log line and deleted; nothing else in the store is touched.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct SavedBattleHeader {
    uint64_t build = 0; // the battle's record layout that wrote it (another build reads it as foreign)
    int stage = 0;      // 0..23
    int mapSet = 0;     // 0..2
    int wave = 1;       // the wave then, 1..waves (past it once the last wave is cleared)
    int waves = 1;      // the stage's waves
};

struct SavedBattleRecord {
    SavedBattleHeader header;
    std::string payload;
};

class SavedBattle {
public:
    static constexpr const char* kKey = "battleSnapshot";
    static constexpr uint16_t kFormat = 1;
    static constexpr size_t kHeaderSize = 8 + 2 + 8 + 4 * 4 + 4 + 4;
    // Far above a 1,000-unit battle (about 100 kB): a bigger value is not a snapshot this game wrote.
    static constexpr size_t kMaxPayload = 1u << 20;

    // The build a snapshot must carry to be read; set once at launch by the battle, which knows it.
    static void setBuild(uint64_t build);
    static uint64_t build();

    // Header and payload as stored, and back: false with the reason when the bytes are not a whole,
    // sound snapshot of this format and build.
    static std::string pack(const SavedBattleHeader& header, std::string_view payload);
    static bool unpack(std::string_view bytes, SavedBattleRecord& out, std::string& why);

    // Writes the snapshot (one transaction, or part of the caller's group); false with a log line when
    // it is too big or the store refused it.
    static bool write(const SavedBattleHeader& header, std::string_view payload);
    // The stored snapshot when it is sound; a refused one is logged ("saved battle: ... refused: why")
    // and deleted, and the result is empty.
    static std::optional<SavedBattleRecord> read();
    // Whether a sound snapshot waits (the same checks as read(), with the same deletion of a bad one).
    static std::optional<SavedBattleHeader> waiting();
    // Deletes it (part of the caller's group when inside one); true when none is left.
    static bool drop();

    // The running battle's part of every save of the progress: GameValue::saveGame calls keepBeside()
    // inside its group, so the snapshot is written (or, for a battle that has ended, deleted) in the same
    // transaction as the coins and stages. Set by the battle at setup, cleared when it goes.
    static void setKeeper(std::function<void()> keeper);
    static void keepBeside();

    // The stage list's resume choice asks the next battle set up to take the snapshot.
    static void requestResume();
    static bool takeResumeRequest();
    static bool resumeRequested();
};
