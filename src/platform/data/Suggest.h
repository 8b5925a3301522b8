// Suggest: the nearest of a few known names to a mistyped one, for "did you mean" hints in
// messages about unknown types, fields, scenes, options and the like.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The candidate closest to `word` by edit distance (insertions, deletions, substitutions and
// swaps of neighbours, case ignored), when it is close enough to be a likely typo: at most one
// edit for short words, a third of the word's length for longer ones. Ties go to the earlier
// candidate; "" when none is close or `word` is itself a candidate.
std::string ClosestName(std::string_view word, const std::vector<std::string>& candidates);

// " (did you mean \"x\"?)" for the closest candidate, or "".
std::string DidYouMean(std::string_view word, const std::vector<std::string>& candidates);

}  // namespace platform
