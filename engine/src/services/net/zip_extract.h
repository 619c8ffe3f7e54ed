// Unpacking a downloaded zip package into a folder, refusing anything that could reach outside it:
// absolute names, ".." components, symbolic links, and packages larger than the cap once unpacked.
// Every entry is checked before the first byte is written, so a refused package writes nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace eng::net {

enum class UnzipResult {
    Ok,
    Corrupt, // not a readable zip, or an entry that does not read back (CRC, size, encryption)
    Refused, // an unsafe entry name or type, or over the size or entry caps
    WriteFailed,
};

struct UnzipLimits {
    uint64_t maxTotalBytes = 256ull << 20;
    uint64_t maxEntries = 20000;
    // When set, only entries whose zip name it accepts are unpacked; the others are left out (one log line
    // names how many and the first). Checked after the safety checks, which every entry must pass.
    std::function<bool(const std::string& name)> accepts;
};

// True for a relative name whose components stay inside the folder ("a/b.png", "dir/"); false for
// "", "/x", "\\x", "C:x", "a/../b", "..".
bool isSafeEntryName(const std::string& name);

// Extracts every entry of `zipPath` under `folder` (an existing folder). Writes one log line naming the
// package and, for refused entries, the entry, when the result is not Ok.
UnzipResult extractZip(const std::string& zipPath, const std::string& folder, const UnzipLimits& limits = {});

} // namespace eng::net
