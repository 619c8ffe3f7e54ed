// Property lists through libplist: bytes in, a Value tree out. libplist keeps dictionary entries as
// children in document order, so iterating the dictionary gives the order the file was written in.
#include "engine/plist.h"

#include <plist/plist.h>

#include <cstring>
#include <limits>
#include <memory>

#include "engine/file_utils.h"
#include "engine/log.h"
#include "formats/plist_guard.h"

namespace eng {
namespace {

struct PlistFree {
    void operator()(void* p) const { plist_free(static_cast<plist_t>(p)); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

// libplist hands out malloc'ed strings.
std::string takeString(char* s) {
    std::string out = s ? s : "";
    free(s);
    return out;
}

// The raw-byte check bounds nesting before libplist builds the tree; this bound keeps the conversion's
// own recursion safe whatever that check lets through.
constexpr int kMaxDepth = kMaxPlistDepth;

std::optional<Value> convert(plist_t node, int depth) {
    if (depth > kMaxDepth)
        return std::nullopt;
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        return Value(b != 0);
    }
    case PLIST_UINT:
    case PLIST_UID: {
        uint64_t u = 0;
        if (plist_get_node_type(node) == PLIST_UID)
            plist_get_uid_val(node, &u);
        else
            plist_get_uint_val(node, &u);
        // Negative integers are stored two's-complement in the same 64 bits.
        return Value(static_cast<int64_t>(u));
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        return Value(d);
    }
    case PLIST_STRING: {
        // Read with its length: libplist asserts when a string's length and strlen differ (a NUL inside).
        uint64_t length = 0;
        const char* s = plist_get_string_ptr(node, &length);
        if (!s || std::memchr(s, 0, length))
            return std::nullopt;
        return Value(std::string(s, length));
    }
    case PLIST_KEY: {
        // libplist gives keys only as C strings; the raw-byte check has kept NULs out of them.
        char* s = nullptr;
        plist_get_key_val(node, &s);
        return Value(takeString(s));
    }
    case PLIST_DATE: {
        int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
        return Value(static_cast<double>(sec) + usec / 1e6);
    }
    case PLIST_DATA: {
        char* data = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &data, &length);
        std::string bytes = data ? std::string(data, length) : std::string();
        free(data);
        return Value(std::move(bytes));
    }
    case PLIST_ARRAY: {
        ValueVector out;
        uint32_t n = plist_array_get_size(node);
        out.reserve(n);
        for (uint32_t i = 0; i < n; ++i) {
            auto v = convert(plist_array_get_item(node, i), depth + 1);
            if (!v)
                return std::nullopt;
            out.push_back(std::move(*v));
        }
        return Value(std::move(out));
    }
    case PLIST_DICT: {
        ValueMap out;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            char* key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, it, &key, &item);
            if (!item) {
                free(key);
                break;
            }
            std::string k = takeString(key);
            auto v = convert(item, depth + 1);
            if (!v) {
                free(it);
                return std::nullopt;
            }
            out.set(k, std::move(*v));
        }
        free(it);
        return Value(std::move(out));
    }
    default:
        return Value();
    }
}

} // namespace

std::optional<Value> parsePlist(const std::vector<uint8_t>& bytes, const std::string& nameForLog) {
    if (bytes.empty() || bytes.size() > std::numeric_limits<uint32_t>::max()) {
        log("plist: %s is %s", printable(nameForLog, 4096).c_str(), bytes.empty() ? "empty" : "too large");
        return std::nullopt;
    }
    if (const std::string problem = plistGuardProblem(bytes); !problem.empty()) {
        log("plist: %s %s", printable(nameForLog, 4096).c_str(), printable(problem).c_str());
        return std::nullopt;
    }
    plist_t root = nullptr;
    plist_from_memory(reinterpret_cast<const char*>(bytes.data()), static_cast<uint32_t>(bytes.size()),
                      &root);
    PlistPtr owner(root);
    if (!root) {
        log("plist: %s is not a readable property list", printable(nameForLog, 4096).c_str());
        return std::nullopt;
    }
    auto value = convert(root, 0);
    if (!value)
        log("plist: %s holds a string with a NUL character or nests deeper than %d levels",
            printable(nameForLog, 4096).c_str(), kMaxDepth);
    return value;
}

std::optional<Value> readPlistFile(const std::string& name) {
    auto bytes = FileUtils::instance().readData(name, kPropertyListCap); // logs a missing file itself
    if (!bytes)
        return std::nullopt;
    return parsePlist(*bytes, name);
}

ValueMap readPlistDictionary(const std::string& name) {
    auto value = readPlistFile(name);
    if (!value)
        return {};
    if (!value->isMap()) {
        log("plist: %s does not hold a dictionary at its top", printable(name).c_str());
        return {};
    }
    return std::move(value->asMap());
}

} // namespace eng
