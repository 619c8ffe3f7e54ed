// Layer payload decoding for TMX maps. Sizes come from the map header, so inflating stops one byte past the
// expected size: a hostile stream cannot make us allocate more than the grid needs.
#include "formats/tmx_data.h"

#include <zlib.h>

#include <cctype>
#include <charconv>
#include <cstddef>
#include <limits>

namespace eng::tmx {
namespace {

// Gives the digit's value, 0 to 63, or -1 for anything else. The caller handles '=' and white
// space before asking.
int base64Digit(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

bool isSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

} // namespace

bool decodeBase64(std::string_view text, std::vector<uint8_t>& out, std::string& error) {
    out.clear();
    // Four digits make three bytes. This is only a reservation, so an unpadded tail may still grow
    // the vector.
    out.reserve(text.size() / 4 * 3);
    uint32_t buffer = 0;
    int bits = 0, digits = 0, padding = 0;
    for (char c : text) {
        if (isSpace(c))
            continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        int d = base64Digit(c);
        // Padding may only be followed by more padding or white space; a digit after it is an
        // error.
        if (d < 0 || padding > 0) {
            error = d < 0 ? "bad base64 character" : "base64 text after '=' padding";
            return false;
        }
        ++digits;
        // Digits gather in the buffer until a byte is full. For "TWE=", T and W (19, 22) give 1238
        // in 12 bits: byte 77 goes out and 6 stays in 4 bits. E (4) makes 388 in 10 bits, giving
        // byte 97.
        buffer = (buffer << 6) | static_cast<uint32_t>(d);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>(buffer >> bits));
            // Dropping the bits already written leaves at most 4, so the buffer cannot overflow on
            // long text.
            buffer &= (1u << bits) - 1;
        }
    }
    // A single left-over digit carries 6 bits, too few for a byte. Padding is optional, but when
    // present it must complete a group of four: "TWE" and "TWE=" pass, "TWE==" fails.
    if (digits % 4 == 1 || padding > 2 || (padding > 0 && (digits + padding) % 4 != 0)) {
        error = "base64 text of a wrong length";
        return false;
    }
    return true;
}

bool inflateExactly(const std::vector<uint8_t>& in, size_t expected, std::vector<uint8_t>& out,
                    std::string& error) {
    // zlib counts in uInt, and expected must stay below its maximum because one byte is added to
    // it further down.
    if (in.size() > std::numeric_limits<uInt>::max() || expected >= std::numeric_limits<uInt>::max()) {
        error = "compressed data too large";
        return false;
    }
    z_stream s{};
    // 15 window bits + 32: accept both zlib and gzip headers.
    if (inflateInit2(&s, 15 + 32) != Z_OK) {
        error = "cannot start inflating";
        return false;
    }
    // The spare byte exposes a stream that is too long: for 400 expected bytes, producing 401
    // proves it without inflating the rest.
    out.assign(expected + 1, 0);
    s.next_in = const_cast<Bytef*>(in.data());
    s.avail_in = static_cast<uInt>(in.size());
    s.next_out = out.data();
    s.avail_out = static_cast<uInt>(out.size());
    // All input and output space is given at once, so a single call either reaches the end of the
    // stream or fails.
    const int rc = inflate(&s, Z_FINISH);
    const size_t produced = out.size() - s.avail_out;
    const std::string message = s.msg ? s.msg : "";
    inflateEnd(&s);
    // Success needs both the stream's end and the exact size. On failure out keeps its extra byte
    // and partial data, so it must not be used.
    if (rc == Z_STREAM_END && produced == expected) {
        out.resize(expected);
        return true;
    }
    // This is tested first because a full output buffer can end with a code that would otherwise
    // be reported as truncation.
    if (produced > expected) {
        error = "compressed data holds more than " + std::to_string(expected) + " bytes";
    } else if (rc == Z_STREAM_END) {
        error = "compressed data holds " + std::to_string(produced) + " bytes, expected " +
                std::to_string(expected);
    } else if (rc == Z_DATA_ERROR || rc == Z_NEED_DICT) {
        error = "corrupt compressed data" + (message.empty() ? std::string() : " (" + message + ")");
    } else {
        error = "compressed data is truncated";
    }
    return false;
}

bool parseCsv(std::string_view text, std::vector<uint32_t>& out, std::string& error) {
    out.clear();
    size_t at = 0;
    // The position may equal the length, so that an empty text or the field after a final comma
    // still gets one pass.
    while (at <= text.size()) {
        size_t comma = text.find(',', at);
        std::string_view token =
            text.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at);
        while (!token.empty() && isSpace(token.front()))
            token.remove_prefix(1);
        while (!token.empty() && isSpace(token.back()))
            token.remove_suffix(1);
        const bool last = comma == std::string_view::npos;
        if (token.empty()) {
            // Only a trailing comma (or an empty payload) may leave an empty field.
            if (last && (!out.empty() || at == 0))
                break;
            error = "empty csv field";
            return false;
        }
        uint32_t value = 0;
        auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
        // The number must use up the whole field, so "12x" fails, as do "-1" and 4294967296, which
        // does not fit 32 bits.
        if (ec != std::errc() || end != token.data() + token.size()) {
            error = "bad csv number '" + std::string(token.substr(0, 20)) + "'";
            return false;
        }
        out.push_back(value);
        if (last)
            break;
        at = comma + 1;
    }
    return true;
}

bool gidsFromBytes(const std::vector<uint8_t>& bytes, std::vector<uint32_t>& out, std::string& error) {
    if (bytes.size() % 4 != 0) {
        error = "data length " + std::to_string(bytes.size()) + " is not a whole number of tiles";
        return false;
    }
    out.resize(bytes.size() / 4);
    for (size_t i = 0; i < out.size(); ++i) {
        const uint8_t* p = bytes.data() + i * 4;
        // Building the value byte by byte reads little-endian data the same on every host: 5, 1,
        // 0, 0 gives 5 + 256 = 261.
        out[i] = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
    }
    return true;
}

} // namespace eng::tmx
