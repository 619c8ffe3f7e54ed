// Lines of a text within a width, broken where the Unicode line-breaking rules allow it (libunibreak):
// between words, between Chinese or Japanese characters but never before a closing mark such as "，" or
// "。", never inside a number. Widths come from the caller, who measures a line as it will be drawn.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace eng::linebreak {

using MeasureLine = std::function<int(const std::string& line)>;

// The paragraphs of `utf8` (split at its newlines) in lines no wider than maxWidth by `measure`; maxWidth
// 0 or less: only the newlines break. A run with no break opportunity that is wider than the line is cut
// between characters, so no line is wider than maxWidth unless a single character is. Spaces at a break
// are dropped.
std::vector<std::string> breakLines(const std::string& utf8, int maxWidth, const MeasureLine& measure);

} // namespace eng::linebreak
