#include "platform/data/JsonDocument.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

namespace platform {

using Json = nlohmann::ordered_json;

struct JsonDocument::Impl {
    Json json;
    bool parsed = false;
};

namespace {

// A first pass over the text that only looks for member names used twice in one object, with the
// JSON pointer of the second use, and for syntax errors.
class DuplicateFinder final : public nlohmann::json_sax<Json> {
  public:
    struct Frame {
        bool isArray = false;
        size_t index = 0;
        std::string key;
        std::set<std::string> keys;
    };

    std::vector<std::string> duplicates;  // pointers
    std::string syntaxError;
    std::string tooDeep;  // pointer of the first value nested past kMaxDepth

    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    bool start_object(std::size_t) override { return Open(false); }
    bool key(string_t& k) override {
        Frame& f = m_Stack.back();
        f.key = k;
        if (!f.keys.insert(k).second) duplicates.push_back(Pointer());
        return true;
    }
    bool end_object() override {
        m_Stack.pop_back();
        return Value();
    }
    bool start_array(std::size_t) override { return Open(true); }
    bool end_array() override {
        m_Stack.pop_back();
        return Value();
    }
    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& e) override {
        syntaxError = e.what();
        return false;
    }

  private:
    // Stops the parse at the first value nested too deep: the loaders walk documents
    // recursively, and each level costs them a pointer as long as the path to it.
    bool Open(bool isArray) {
        if (m_Stack.size() >= JsonDocument::kMaxDepth) {
            tooDeep = Pointer();
            return false;
        }
        m_Stack.emplace_back().isArray = isArray;
        return true;
    }
    // A value ended: the enclosing array moves to its next element.
    bool Value() {
        if (!m_Stack.empty() && m_Stack.back().isArray) ++m_Stack.back().index;
        return true;
    }
    std::string Pointer() const {
        std::string p;
        for (const Frame& f : m_Stack)
            p += "/" + (f.isArray ? std::to_string(f.index) : JsonPointerEscape(f.key));
        return p;
    }
    std::vector<Frame> m_Stack;
};

// "[json.exception.parse_error.101] parse error at line 1, column 5: syntax error ..." without
// the library's bracketed prefix.
std::string CleanMessage(const std::string& what) {
    const auto close = what.find("] ");
    return close == std::string::npos ? what : what.substr(close + 2);
}

}  // namespace

JsonDocument::JsonDocument() : m_Impl(std::make_unique<Impl>()) {}
JsonDocument::~JsonDocument() = default;
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;

bool JsonDocument::Parse(std::string_view text, const std::string& file, LoadErrors& errors) {
    m_Impl->parsed = false;
    // The parser takes a NUL byte for the end of the input, so "{} NUL garbage" would pass:
    // JSON allows none anywhere, so the first one is an error at its place.
    if (const size_t nul = text.find('\0'); nul != std::string_view::npos) {
        const std::string_view before = text.substr(0, nul);
        const size_t line = 1 + static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
        const size_t lineStart = before.rfind('\n');
        const size_t column = nul - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1;
        errors.push_back({file, "",
                          "malformed JSON: a NUL byte at line " + std::to_string(line) +
                              ", column " + std::to_string(column) + " (byte " +
                              std::to_string(nul) + ")"});
        return false;
    }
    DuplicateFinder finder;
    const bool syntaxOk = Json::sax_parse(text, &finder, nlohmann::detail::input_format_t::json,
                                          /*strict=*/true, /*ignore_comments=*/false);
    if (!finder.tooDeep.empty()) {
        errors.push_back(
            {file, finder.tooDeep,
             "nested deeper than " + std::to_string(kMaxDepth) + " levels of objects and arrays"});
        return false;
    }
    if (!syntaxOk) {
        errors.push_back({file, "", "malformed JSON: " + CleanMessage(finder.syntaxError)});
        return false;
    }
    for (const std::string& p : finder.duplicates)
        errors.push_back({file, p, "member given twice in one object"});
    m_Impl->json = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (m_Impl->json.is_discarded()) {
        errors.push_back({file, "", "malformed JSON"});
        return false;
    }
    m_Impl->parsed = true;
    return true;
}

DataNode JsonDocument::root() const {
    return m_Impl->parsed ? DataNode(&m_Impl->json, "") : DataNode();
}

}  // namespace platform
