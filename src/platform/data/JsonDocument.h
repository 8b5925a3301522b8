// JsonDocument: one parsed JSON file, owned while it is being loaded. Object member order is the
// authored order. Parsing reports malformed text with its line and column, and a member name
// used twice in one object (the JSON library would silently keep the last one).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/data/DataNode.h"
#include "platform/data/LoadError.h"

namespace platform {

class JsonDocument {
  public:
    // Deepest nesting of objects and arrays a document may have. Scenes nest an object in two
    // levels (the object, its "children"), so this leaves room for about 200 levels of objects
    // with their components' own values.
    static constexpr size_t kMaxDepth = 512;

    JsonDocument();
    ~JsonDocument();
    JsonDocument(JsonDocument&&) noexcept;
    JsonDocument& operator=(JsonDocument&&) noexcept;

    // False (with errors naming `file`) when the text is not valid JSON: anything but whitespace
    // after the document (a NUL byte included) and nesting deeper than kMaxDepth are errors. A
    // member given twice is reported but leaves the document usable, so the rest of it can still
    // be checked.
    bool Parse(std::string_view text, const std::string& file, LoadErrors& errors);
    DataNode root() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

}  // namespace platform
