// SavedBattle: the snapshot's header, its checks and its one value in the settings store.
#include "state/SavedBattle.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "engine/log.h"
#include "engine/settings_store.h"

namespace {
constexpr char kMagic[8] = {'T', 'D', 'B', 'A', 'T', 'T', 'L', 'E'};
constexpr int kStages = 24, kMapSets = 3, kMostWaves = 20;

uint64_t g_build = 0;
bool g_resumeRequested = false;
std::function<void()>& keeper() {
    static std::function<void()> k;
    return k;
}

uint32_t checksum(std::string_view bytes) {
    uint32_t h = 0x811C9DC5u;
    for (char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x01000193u;
    }
    return h;
}

template <typename U> void put(std::string& out, U v) {
    for (size_t i = 0; i < sizeof(U); ++i)
        out.push_back(static_cast<char>((static_cast<uint64_t>(v) >> (8 * i)) & 0xFF));
}

template <typename U> U take(std::string_view bytes, size_t& at) {
    uint64_t acc = 0;
    for (size_t i = 0; i < sizeof(U); ++i)
        acc |= static_cast<uint64_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    at += sizeof(U);
    return static_cast<U>(acc);
}

std::string hex(uint64_t v) {
    char text[24];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

// A refused snapshot: one line, and it goes (alone: the rest of the store stays as it is).
void refuse(const std::string& why) {
    eng::log("saved battle: the snapshot in the store is refused: %s; it is deleted", why.c_str());
    SavedBattle::drop();
}
} // namespace

void SavedBattle::setBuild(uint64_t build) {
    g_build = build;
}

uint64_t SavedBattle::build() {
    return g_build;
}

namespace {
// The header and the payload into `out` (its earlier contents replaced, its memory kept), the payload's
// checksum given.
void packInto(std::string& out, const SavedBattleHeader& h, std::string_view payload, uint32_t sum) {
    out.assign(kMagic, sizeof kMagic);
    out.reserve(SavedBattle::kHeaderSize + payload.size());
    put(out, SavedBattle::kFormat);
    put(out, h.build);
    put(out, static_cast<uint32_t>(h.stage));
    put(out, static_cast<uint32_t>(h.mapSet));
    put(out, static_cast<uint32_t>(h.wave));
    put(out, static_cast<uint32_t>(h.waves));
    put(out, static_cast<uint32_t>(payload.size()));
    put(out, sum);
    out.append(payload);
}
} // namespace

std::string SavedBattle::pack(const SavedBattleHeader& h, std::string_view payload) {
    std::string out;
    packInto(out, h, payload, checksum(payload));
    return out;
}

bool SavedBattle::unpack(std::string_view bytes, SavedBattleRecord& out, std::string& why) {
    if (bytes.size() < kHeaderSize) {
        why = "it is " + std::to_string(bytes.size()) + " bytes, shorter than its header";
        return false;
    }
    if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        why = "it is not a battle snapshot";
        return false;
    }
    size_t at = sizeof kMagic;
    const auto format = take<uint16_t>(bytes, at);
    SavedBattleHeader h;
    h.build = take<uint64_t>(bytes, at);
    h.stage = static_cast<int>(take<uint32_t>(bytes, at));
    h.mapSet = static_cast<int>(take<uint32_t>(bytes, at));
    h.wave = static_cast<int>(take<uint32_t>(bytes, at));
    h.waves = static_cast<int>(take<uint32_t>(bytes, at));
    const auto size = take<uint32_t>(bytes, at);
    const auto sum = take<uint32_t>(bytes, at);
    if (format != kFormat) {
        why = "it is of format " + std::to_string(format) + ", this game reads " + std::to_string(kFormat);
        return false;
    }
    if (h.build != g_build) {
        // An older game's snapshot (its records laid out otherwise) lands here: it cannot be read as this
        // build's battle.
        why = "it was written by another build, whose saved battle this one cannot read (its mark " +
              hex(h.build) + ", this build's " + hex(g_build) + ")";
        return false;
    }
    if (size > kMaxPayload) {
        why = "its battle is said to take " + std::to_string(size) + " bytes, past the cap of " +
              std::to_string(kMaxPayload);
        return false;
    }
    if (bytes.size() - at != size) {
        why = "its battle takes " + std::to_string(bytes.size() - at) + " bytes where the header says " +
              std::to_string(size) + " (cut short or overlong)";
        return false;
    }
    if (h.stage < 0 || h.stage >= kStages || h.mapSet < 0 || h.mapSet >= kMapSets || h.waves < 1 ||
        h.waves > kMostWaves || h.wave < 1 || h.wave > h.waves + 1) {
        why = "its stage " + std::to_string(h.stage) + " of map set " + std::to_string(h.mapSet) +
              " at wave " + std::to_string(h.wave) + "/" + std::to_string(h.waves) + " is out of range";
        return false;
    }
    const std::string_view payload = bytes.substr(at);
    if (checksum(payload) != sum) {
        why = "its checksum does not match its bytes";
        return false;
    }
    out.header = h;
    out.payload.assign(payload);
    return true;
}

bool SavedBattle::write(const SavedBattleHeader& header, std::string_view payload) {
    if (payload.size() > kMaxPayload) {
        eng::log("saved battle: a snapshot of %zu bytes is past the cap of %zu; not written", payload.size(),
                 kMaxPayload);
        return false;
    }
    eng::SettingsStore& store = eng::SettingsStore::instance();
    // The checksum once (it reads every byte, one after another), and the packed value in memory kept
    // from the last write, which a battle's snapshot, of about the same size each time, fits again.
    const uint32_t sum = checksum(payload);
    thread_local std::string bytes;
    packInto(bytes, header, payload, sum);
    // Inside the progress's save the snapshot lands with that save's commit, which says so itself.
    const bool grouped = store.inTransaction();
    eng::logDebug("saved battle: writing stage %d at wave %d/%d, checksum %08x", header.stage, header.wave,
                  header.waves, sum);
    // Not waiting for the disk: a killed game keeps it, and the checkpoint of the background step (or the
    // next synced save) makes it durable; a power cut loses at most this snapshot, whole.
    const bool ok = store.runQuickTransaction([&] { store.setBytesForKey(kKey, bytes); });
    if (!ok)
        eng::log("saved battle: writing the snapshot to %s failed", store.getPath().c_str());
    else if (grouped)
        eng::logDebug(
            "saved battle: stage %d at wave %d/%d, %zu bytes, checksum %08x, goes with the progress",
            header.stage, header.wave, header.waves, bytes.size(), sum);
    else
        eng::logDebug("saved battle: kept stage %d at wave %d/%d, %zu bytes, checksum %08x", header.stage,
                      header.wave, header.waves, bytes.size(), sum);
    return ok;
}

std::optional<SavedBattleRecord> SavedBattle::read() {
    eng::SettingsStore& store = eng::SettingsStore::instance();
    if (!store.hasKey(kKey))
        return std::nullopt;
    SavedBattleRecord record;
    std::string why;
    if (!unpack(store.getStringForKey(kKey), record, why)) {
        refuse(why);
        return std::nullopt;
    }
    return record;
}

std::optional<SavedBattleHeader> SavedBattle::waiting() {
    std::optional<SavedBattleRecord> record = read();
    if (!record)
        return std::nullopt;
    return record->header;
}

bool SavedBattle::drop() {
    eng::SettingsStore& store = eng::SettingsStore::instance();
    if (!store.hasKey(kKey))
        return true;
    return store.removeKey(kKey);
}

void SavedBattle::setKeeper(std::function<void()> k) {
    keeper() = std::move(k);
}

void SavedBattle::keepBeside() {
    if (keeper())
        keeper()();
}

void SavedBattle::requestResume() {
    g_resumeRequested = true;
}

bool SavedBattle::takeResumeRequest() {
    return std::exchange(g_resumeRequested, false);
}

bool SavedBattle::resumeRequested() {
    return g_resumeRequested;
}
