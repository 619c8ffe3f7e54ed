// Greedy filling by the break opportunities libunibreak finds: a line grows to the last opportunity whose
// text still fits, measured as a whole (kerning and shaping included) rather than summed word by word.
#include "nodes/line_break.h"

#include <linebreak.h>

#include <mutex>

namespace eng::linebreak {
namespace {

void initOnce() {
    static std::once_flag once;
    std::call_once(once, [] { init_linebreak(); });
}

bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::string trimmedEnd(const std::string& s) {
    size_t end = s.size();
    while (end > 0 && (s[end - 1] == ' ' || s[end - 1] == '\t' || s[end - 1] == '\r'))
        --end;
    return s.substr(0, end);
}

// A run wider than the line with no opportunity inside it: cut between characters.
void cutByCharacters(const std::string& run, int maxWidth, const MeasureLine& measure,
                     std::vector<std::string>& out, std::string& rest) {
    std::string line;
    for (size_t i = 0; i < run.size();) {
        size_t next = i + 1;
        while (next < run.size() && isContinuationByte(run[next]))
            ++next;
        std::string candidate = line + run.substr(i, next - i);
        if (!line.empty() && measure(candidate) > maxWidth) {
            out.push_back(line);
            line = run.substr(i, next - i);
        } else {
            line = std::move(candidate);
        }
        i = next;
    }
    rest = line;
}

void breakParagraph(const std::string& text, int maxWidth, const MeasureLine& measure,
                    std::vector<std::string>& out) {
    if (maxWidth <= 0 || text.empty() || measure(text) <= maxWidth) {
        out.push_back(trimmedEnd(text));
        return;
    }
    std::vector<char> breaks(text.size());
    set_linebreaks_utf8(reinterpret_cast<const utf8_t*>(text.data()), text.size(), nullptr, breaks.data());
    // Opportunities: byte offsets where a new line may start.
    std::vector<size_t> stops;
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (breaks[i] == LINEBREAK_ALLOWBREAK || breaks[i] == LINEBREAK_MUSTBREAK)
            stops.push_back(i + 1);
    stops.push_back(text.size());

    size_t start = 0;
    size_t fitted = start; // the furthest stop whose line still fits
    for (size_t k = 0; k < stops.size(); ++k) {
        const size_t stop = stops[k];
        const std::string candidate = trimmedEnd(text.substr(start, stop - start));
        if (measure(candidate) <= maxWidth) {
            fitted = stop;
            continue;
        }
        if (fitted > start) {
            out.push_back(trimmedEnd(text.substr(start, fitted - start)));
            start = fitted;
            --k; // the same stop again, from the new line's start
            continue;
        }
        // Nothing fits from this start: the run up to this stop is cut between characters.
        std::string rest;
        cutByCharacters(text.substr(start, stop - start), maxWidth, measure, out, rest);
        // The cut's last piece begins the next line; continue from its first byte.
        start = stop - rest.size();
        fitted = stop;
    }
    if (start < text.size())
        out.push_back(trimmedEnd(text.substr(start)));
}

} // namespace

std::vector<std::string> breakLines(const std::string& utf8, int maxWidth, const MeasureLine& measure) {
    initOnce();
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t end = utf8.find('\n', start);
        const bool last = end == std::string::npos;
        if (last)
            end = utf8.size();
        breakParagraph(utf8.substr(start, end - start), maxWidth, measure, out);
        if (last)
            break;
        start = end + 1;
    }
    return out;
}

} // namespace eng::linebreak
