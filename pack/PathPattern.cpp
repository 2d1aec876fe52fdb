/*
 * Matches asset paths against patterns, one segment at a time. MatchPathPattern splits both at the
 * slashes and tracks which leading parts of the path the pattern can cover so far, while
 * MatchSegment decides a single segment. The split parts are views into the caller's strings and
 * serve only during the call.
 */
#include "pack/PathPattern.h"

#include <vector>

namespace zirvel::pack {

namespace {

// Empty parts are kept: "a//b" gives "a", "" and "b", and an empty string gives one empty part.
std::vector<std::string_view> Split(std::string_view s) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t slash = s.find('/', start);
        parts.push_back(s.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return parts;
}

// "*" within one segment; classic greedy match with one backtrack point.
bool MatchSegment(std::string_view pat, std::string_view text) {
    // `star` is the last "*" met and `mark` the place in the text where its run ends for now. With
    // "a*c" on "abcc", the first "c" matches too early, so the run grows by one and the second "c"
    // ends the match.
    size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
    while (t < text.size()) {
        if (p < pat.size() && pat[p] == '*') {
            star = p++;
            mark = t;
        } else if (p < pat.size() && pat[p] == text[t]) {
            ++p;
            ++t;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    while (p < pat.size() && pat[p] == '*') ++p;
    return p == pat.size();
}

}  // namespace

bool IsPathPattern(std::string_view pattern) { return pattern.find('*') != std::string_view::npos; }

bool MatchPathPattern(std::string_view pattern, std::string_view path) {
    const auto pat = Split(pattern);
    const auto segs = Split(path);
    // reach[j]: the first i pattern segments can match the first j path segments.
    std::vector<char> reach(segs.size() + 1, 0), next(segs.size() + 1, 0);
    reach[0] = 1;
    for (const auto& p : pat) {
        std::fill(next.begin(), next.end(), 0);
        if (p == "**") {
            char any = 0;
            for (size_t j = 0; j <= segs.size(); ++j) {
                any = any || reach[j];
                next[j] = any;
            }
        } else {
            // Any other segment uses up exactly one path segment, so next[0] stays 0.
            for (size_t j = 0; j < segs.size(); ++j) {
                if (reach[j] && MatchSegment(p, segs[j])) next[j + 1] = 1;
            }
        }
        reach.swap(next);
    }
    return reach[segs.size()] != 0;
}

}  // namespace zirvel::pack
