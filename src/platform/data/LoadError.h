// One problem found while loading content: which file, where in it (a JSON pointer), and what is
// wrong. Loaders collect every error of a file instead of stopping at the first, so a designer
// sees the whole list at once.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct LoadError {
    std::string file;     // content path ("scenes/demo.json") or a label for inline text
    std::string pointer;  // JSON pointer ("/objects/0/components/1/health"); "" is the document
    std::string message;

    bool operator==(const LoadError&) const = default;
    // "file: /pointer: message"; the whole document is shown as "/".
    std::string ToString() const {
        return file + ": " + (pointer.empty() ? std::string("/") : pointer) + ": " + message;
    }
};

using LoadErrors = std::vector<LoadError>;

}  // namespace platform
