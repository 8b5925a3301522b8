// NameCheck: names by which data refers to things that other files declare (a pool by its ID),
// which no single file can check. While a content check loads everything it collects each
// declaration and each use, and afterwards reports every use that names nothing. Outside a
// check (a running game) nothing is collected and both calls cost a test of one pointer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/data/LoadError.h"

namespace platform {

class DataNode;
class LoadContext;

class NameCheck {
  public:
    // Collects until destroyed; one at a time.
    NameCheck();
    ~NameCheck();
    NameCheck(const NameCheck&) = delete;
    NameCheck& operator=(const NameCheck&) = delete;

    // `kind` names the namespace ("pool ID"); empty names are no references and are ignored.
    static void Declare(std::string_view kind, std::string_view name);
    static void Use(std::string_view kind, std::string_view name, const LoadContext& ctx,
                    const DataNode& at);

    // One error per use of a name nothing declared, in the order of use, each once, with the
    // nearest declared name as a hint.
    LoadErrors Unresolved() const;

  private:
    struct Reference {
        std::string kind, name;
        LoadError at;
    };
    std::vector<std::pair<std::string, std::string>> m_Declared;
    std::vector<Reference> m_Uses;
};

}  // namespace platform
