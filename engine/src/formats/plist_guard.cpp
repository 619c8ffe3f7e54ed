// The raw-byte walk behind plistGuardProblem. XML: every element that opens counts one level (comments,
// CDATA and declarations skipped), a NUL byte anywhere is refused (XML has no NUL character). Binary: the
// object table is walked from the top object with an explicit stack, each object's depth computed once,
// so shared objects cost nothing extra to check and a cycle is caught; strings are read with their lengths.
// libplist copies an object for every reference to it, so the walk also adds up the tree it would build.
#include "formats/plist_guard.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace eng {
namespace {

std::string tooMany() {
    return "would build more than " + std::to_string(kMaxPlistNodes) + " objects";
}

std::string tooDeep() {
    return "nests deeper than " + std::to_string(kMaxPlistDepth) + " levels";
}

std::string xmlProblem(const std::vector<uint8_t>& b) {
    if (std::memchr(b.data(), 0, b.size()))
        return "holds a NUL character";
    const char* p = reinterpret_cast<const char*>(b.data());
    const char* end = p + b.size();
    auto skipPast = [&](const char* from, const char* token) {
        const size_t n = std::strlen(token);
        for (const char* q = from; q + n <= end; ++q)
            if (std::memcmp(q, token, n) == 0)
                return q + n;
        return end;
    };
    auto startsWith = [&](const char* at, const char* token) {
        const size_t n = std::strlen(token);
        return static_cast<size_t>(end - at) >= n && std::memcmp(at, token, n) == 0;
    };
    int depth = 0;
    while (p < end) {
        p = static_cast<const char*>(std::memchr(p, '<', static_cast<size_t>(end - p)));
        if (!p)
            break;
        if (startsWith(p, "<!--")) {
            p = skipPast(p + 4, "-->");
        } else if (startsWith(p, "<![CDATA[")) {
            p = skipPast(p + 9, "]]>");
        } else if (startsWith(p, "<?") || startsWith(p, "<!")) {
            p = skipPast(p + 2, ">");
        } else if (startsWith(p, "</")) {
            --depth;
            p = skipPast(p + 2, ">");
        } else {
            const char* close = skipPast(p + 1, ">");
            const bool selfClosing = close - p >= 3 && close[-2] == '/';
            if (!selfClosing && ++depth > kMaxPlistDepth)
                return tooDeep();
            p = close;
        }
    }
    return {};
}

class BinaryWalk {
public:
    explicit BinaryWalk(const std::vector<uint8_t>& b) : b_(b) {}

    std::string problem() {
        // Trailer: 6 unused bytes, offset size, reference size, object count, top object, table offset.
        if (b_.size() < 8 + 32)
            return {}; // too short to be a list; libplist refuses it without building anything
        const uint8_t* t = b_.data() + b_.size() - 32;
        offsetSize_ = t[6];
        refSize_ = t[7];
        count_ = be(t + 8, 8);
        const uint64_t top = be(t + 16, 8), table = be(t + 24, 8);
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8 || count_ == 0 ||
            top >= count_ || table < 8 || table > b_.size() - 32 ||
            count_ > (b_.size() - 32 - table) / offsetSize_)
            return "has a broken binary trailer";
        table_ = table;
        state_.assign(count_, 0);
        depth_.assign(count_, 0);
        nodes_.assign(count_, 0);
        return walk(top);
    }

private:
    struct Frame {
        uint64_t object;
        uint64_t next = 0; // index of the next child reference to visit
        uint64_t children = 0;
        uint64_t refsAt = 0;
        int deepest = 0;
        uint64_t nodes = 1; // the tree libplist will build under this object, itself included
    };

    uint64_t be(const uint8_t* p, int n) const {
        uint64_t v = 0;
        for (int i = 0; i < n; ++i)
            v = v << 8 | p[i];
        return v;
    }

    // Where the object starts, its marker's type nibble, its element count and where the elements
    // start; nullopt when any of it lies outside the object area.
    struct Object {
        uint8_t type;
        uint64_t count, dataAt;
    };
    std::optional<Object> object(uint64_t index) const {
        const uint64_t at = be(b_.data() + table_ + index * offsetSize_, offsetSize_);
        if (at < 8 || at >= table_)
            return std::nullopt;
        Object o{static_cast<uint8_t>(b_[at] >> 4), static_cast<uint64_t>(b_[at] & 0x0f), at + 1};
        if (o.type >= 0x4 && o.type != 0x8 && o.count == 0x0f) { // the count follows as an integer object
            if (o.dataAt >= table_ || b_[o.dataAt] >> 4 != 0x1 || (b_[o.dataAt] & 0x0f) > 3)
                return std::nullopt;
            const int n = 1 << (b_[o.dataAt] & 0x0f);
            if (o.dataAt + 1 + n > table_)
                return std::nullopt;
            o.count = be(b_.data() + o.dataAt + 1, n);
            o.dataAt += 1 + n;
        }
        return o;
    }

    static bool isContainer(uint8_t type) { return type == 0xa || type == 0xb || type == 0xc || type == 0xd; }

    // Text objects are read with their lengths: ASCII bytes or UTF-16 units, none of them zero.
    std::string textProblem(const Object& o) const {
        const uint64_t unit = o.type == 0x6 ? 2 : 1;
        if (o.count > (table_ - o.dataAt) / unit)
            return "has a string that runs past its object area";
        for (uint64_t i = 0; i < o.count; ++i) {
            const uint8_t* c = b_.data() + o.dataAt + i * unit;
            if (unit == 1 ? c[0] == 0 : (c[0] == 0 && c[1] == 0))
                return "holds a NUL character in a string";
        }
        return {};
    }

    std::string walk(uint64_t top) {
        std::vector<Frame> stack;
        auto push = [&](uint64_t index) -> std::string {
            if (state_[index] == 2)
                return {};
            if (state_[index] == 1)
                return "has an object that contains itself";
            const std::optional<Object> o = object(index);
            if (!o)
                return "has an object outside its object area";
            if (o->type == 0x5 || o->type == 0x6 || !isContainer(o->type)) {
                state_[index] = 2;
                nodes_[index] = 1;
                if (!stack.empty())
                    stack.back().nodes += 1;
                return o->type == 0x5 || o->type == 0x6 ? textProblem(*o) : std::string();
            }
            const uint64_t refs = o->type == 0xd ? o->count * 2 : o->count;
            if (o->count > table_ || refs > (table_ - o->dataAt) / refSize_)
                return "has a container that runs past its object area";
            if (stack.size() + 1 > static_cast<size_t>(kMaxPlistDepth))
                return tooDeep();
            state_[index] = 1;
            stack.push_back(Frame{index, 0, refs, o->dataAt, 0});
            return {};
        };
        if (std::string p = push(top); !p.empty())
            return p;
        while (!stack.empty()) {
            Frame& f = stack.back();
            if (f.next == f.children) {
                state_[f.object] = 2;
                depth_[f.object] = f.deepest + 1;
                nodes_[f.object] = f.nodes;
                const int done = depth_[f.object];
                const uint64_t nodes = f.nodes;
                stack.pop_back();
                if (!stack.empty()) {
                    stack.back().deepest = std::max(stack.back().deepest, done);
                    stack.back().nodes += nodes;
                    if (stack.back().nodes > kMaxPlistNodes)
                        return tooMany();
                }
                continue;
            }
            const uint64_t child = be(b_.data() + f.refsAt + f.next * refSize_, refSize_);
            ++f.next;
            if (child >= count_)
                return "refers to an object that does not exist";
            if (state_[child] == 2) {
                // A shared object: libplist builds a copy of it for every reference.
                f.deepest = std::max(f.deepest, depth_[child]);
                f.nodes += nodes_[child];
                if (stack.size() + depth_[child] > static_cast<size_t>(kMaxPlistDepth))
                    return tooDeep();
                if (f.nodes > kMaxPlistNodes)
                    return tooMany();
                continue;
            }
            if (std::string p = push(child); !p.empty())
                return p;
        }
        return {};
    }

    const std::vector<uint8_t>& b_;
    int offsetSize_ = 0, refSize_ = 0;
    uint64_t count_ = 0, table_ = 0;
    std::vector<uint8_t> state_;  // 0 not seen, 1 on the walk's path, 2 done
    std::vector<int> depth_;      // levels at and under a done container
    std::vector<uint64_t> nodes_; // objects libplist builds for a done object, itself included
};

} // namespace

std::string plistGuardProblem(const std::vector<uint8_t>& bytes) {
    // libplist takes anything that starts so as binary.
    if (bytes.size() >= 6 && std::memcmp(bytes.data(), "bplist", 6) == 0)
        return BinaryWalk(bytes).problem();
    return xmlProblem(bytes);
}

} // namespace eng
