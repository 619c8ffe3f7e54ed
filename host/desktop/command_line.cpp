// Reading the command line: numbers through from_chars over the whole text, so "640junk", "" and values
// past the type's range are refused rather than cut or saturated.
#include "command_line.h"

#include <charconv>
#include <limits>
#include <string_view>

namespace {

// Reads argv from left to right into an Options and stops at the first argument it cannot accept,
// leaving a message in `error`. A flag is set and the loop goes on at once; any other option picks
// the string its value belongs in, takes the next argument and is then checked by its own rule.
// Options is filled in place, so after a failure it still holds what the earlier arguments set.
template <typename T> bool wholeNumber(std::string_view text, T min, T max, T& out) {
    T value{};
    // from_chars skips no spaces and takes no plus sign, so " 5" and "+5" are refused too.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < min || value > max)
        return false;
    out = value;
    return true;
}

// The split is at the first 'x', so "1x2x3" leaves "2x3" as the height, which fails. The width is
// written before the height is looked at: "960x0" returns false with w already 960.
bool size(std::string_view text, int& w, int& h) {
    const size_t x = text.find('x');
    return x != std::string_view::npos && wholeNumber(text.substr(0, x), 1, kMaxSurfaceSide, w) &&
           wholeNumber(text.substr(x + 1), 1, kMaxSurfaceSide, h);
}

} // namespace

bool parseCommandLine(int argc, const char* const* argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        std::string* text = nullptr;
        if (a == "--headless") {
            o.headless = true;
            continue;
        }
        if (a == "--demo") {
            o.demo = true;
            continue;
        }
        if (a == "--help" || a == "-h") {
            o.help = true;
            continue;
        }
        if (a == "--draw-all") {
            o.drawAll = true;
            continue;
        }
        // Holds the text of a numeric option for this turn only; the other options write straight
        // into their Options field.
        std::string number;
        if (a == "--size" || a == "--frames" || a == "--seed" || a == "--stage")
            text = &number;
        else if (a == "--script")
            text = &o.script;
        else if (a == "--screenshot")
            text = &o.screenshot;
        else if (a == "--data-dir")
            text = &o.dataDir;
        else if (a == "--res-dir")
            text = &o.resDir;
        else if (a == "--lang")
            text = &o.lang;
        else if (a == "--dump-state")
            text = &o.dumpState;
        else if (a == "--promo-url")
            text = &o.promoUrl;
        else if (a == "--record")
            text = &o.record;
        else if (a == "--renderer")
            text = &o.renderer;
        if (!text) {
            error = "unknown option \"" + a + "\"";
            return false;
        }
        // The next argument is taken as the value even if it looks like an option: "--script
        // --demo" names a script called "--demo".
        if (i + 1 >= argc) {
            error = a + " needs a value";
            return false;
        }
        *text = argv[++i];
        // An empty text in Options means the option was not given, so it cannot be allowed as a
        // value.
        if (text->empty()) {
            error = a + " needs a value, not an empty text";
            return false;
        }
        if (a == "--size" && !size(number, o.width, o.height)) {
            error = "--size \"" + number + "\" is not WxH with W and H whole numbers from 1 to " +
                    std::to_string(kMaxSurfaceSide);
            return false;
        }
        if (a == "--size")
            o.hasSize = true;
        // Negative counts are refused, which keeps -1 free to mean that no limit was given.
        if (a == "--frames" && !wholeNumber(number, 0L, std::numeric_limits<long>::max(), o.frames)) {
            error = "--frames \"" + number + "\" is not a whole number from 0 to " +
                    std::to_string(std::numeric_limits<long>::max());
            return false;
        }
        if (a == "--seed" &&
            !wholeNumber(number, uint64_t{0}, std::numeric_limits<uint64_t>::max(), o.seed)) {
            error = "--seed \"" + number + "\" is not a whole number from 0 to " +
                    std::to_string(std::numeric_limits<uint64_t>::max());
            return false;
        }
        if (a == "--seed")
            o.hasSeed = true;
        if (a == "--promo-url" && o.promoUrl.rfind("http://", 0) != 0 &&
            o.promoUrl.rfind("https://", 0) != 0) {
            error = "--promo-url \"" + o.promoUrl + "\" is not an http:// or https:// address";
            return false;
        }
        if (a == "--renderer" && o.renderer != "pixman" && o.renderer != "sdl-software") {
            error = "--renderer \"" + o.renderer + "\" is not pixman or sdl-software";
            return false;
        }
        if (a == "--stage" && !wholeNumber(number, 0, 23, o.stage)) {
            error = "--stage \"" + number + "\" is not a whole number from 0 to 23";
            return false;
        }
    }
    return true;
}
