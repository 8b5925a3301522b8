/*
 * Scores candidates against the mistyped word with an edit-distance table and keeps the lowest
 * score within a length-based limit. DidYouMean wraps ClosestName's answer as a message suffix,
 * and an empty string carries "no suggestion" through both.
 */
#include "platform/data/Suggest.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

char Lower(char c) {
    // std::tolower needs an unsigned char value or EOF, and a plain char may be negative.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Optimal string alignment distance, case ignored.
size_t Distance(std::string_view a, std::string_view b) {
    const size_t n = a.size(), m = b.size();
    std::vector<size_t> d((n + 1) * (m + 1));
    auto at = [&](size_t i, size_t j) -> size_t& { return d[i * (m + 1) + j]; };
    for (size_t i = 0; i <= n; ++i)
        at(i, 0) = i;
    for (size_t j = 0; j <= m; ++j)
        at(0, j) = j;
    for (size_t i = 1; i <= n; ++i)
        for (size_t j = 1; j <= m; ++j) {
            const size_t cost = Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1;
            size_t best = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + cost});
            // Swapped neighbours cost one edit instead of two substitutions: "form" against "from"
            // scores 1.
            if (i > 1 && j > 1 && Lower(a[i - 1]) == Lower(b[j - 2]) &&
                Lower(a[i - 2]) == Lower(b[j - 1]))
                best = std::min(best, at(i - 2, j - 2) + 1);
            at(i, j) = best;
        }
    return at(n, m);
}

}  // namespace

std::string ClosestName(std::string_view word, const std::vector<std::string>& candidates) {
    if (word.empty()) return {};
    // Words under six characters get one edit, six to eight get two, nine get three.
    const size_t limit = std::max<size_t>(1, word.size() / 3);
    std::string best;
    // Starting one past the limit lets the strict comparison below enforce both the limit and the
    // earlier-wins rule.
    size_t bestDistance = limit + 1;
    for (const std::string& c : candidates) {
        // This test is case-sensitive, so "Foo" still gets "foo" suggested, at distance 0.
        if (c == word) return {};
        const size_t d = Distance(word, c);
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    return best;
}

std::string DidYouMean(std::string_view word, const std::vector<std::string>& candidates) {
    const std::string best = ClosestName(word, candidates);
    return best.empty() ? std::string() : " (did you mean \"" + best + "\"?)";
}

}  // namespace platform
