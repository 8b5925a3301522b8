/*
 * Gathers declared names and their uses into the checker constructed last, and compares the two
 * lists only in Unresolved, so a use may be recorded before its declaration.
 */
#include "platform/data/NameCheck.h"

#include <algorithm>

#include "platform/data/DataNode.h"
#include "platform/data/LoadContext.h"
#include "platform/data/Suggest.h"

namespace platform {

namespace {
NameCheck* g_Active = nullptr;
}

NameCheck::NameCheck() {
    g_Active = this;
}

NameCheck::~NameCheck() {
    // A checker that a newer one has replaced must not stop the newer one's collecting.
    if (g_Active == this) g_Active = nullptr;
}

void NameCheck::Declare(std::string_view kind, std::string_view name) {
    if (!g_Active || name.empty()) return;
    g_Active->m_Declared.emplace_back(kind, name);
}

void NameCheck::Use(std::string_view kind, std::string_view name, const LoadContext& ctx,
                    const DataNode& at) {
    if (!g_Active || name.empty()) return;
    // The message stays empty until Unresolved, since the hint needs the complete declarations.
    g_Active->m_Uses.push_back(
        {std::string(kind), std::string(name), {ctx.file(), at.pointer(), ""}});
}

LoadErrors NameCheck::Unresolved() const {
    LoadErrors out;
    for (const Reference& use : m_Uses) {
        std::vector<std::string> known;
        bool found = false;
        for (const auto& [kind, name] : m_Declared) {
            if (kind != use.kind) continue;
            found = found || name == use.name;
            if (std::find(known.begin(), known.end(), name) == known.end()) known.push_back(name);
        }
        if (found) continue;
        LoadError e = use.at;
        e.message = "no " + use.kind + " \"" + use.name + "\" is declared anywhere in the content" +
                    DidYouMean(use.name, known);
        // Equality covers file, pointer and message: one missing name at two pointers gives two
        // errors, but the same place recorded twice gives one.
        if (std::find(out.begin(), out.end(), e) == out.end()) out.push_back(e);
    }
    return out;
}

}  // namespace platform
