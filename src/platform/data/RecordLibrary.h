// RecordLibrary: the data records loaded so far, by content path, each shared by every field
// that names it. A file that failed keeps its errors (see TemplateLibrary).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/LoadError.h"
#include "platform/data/OrderedMap.h"
#include "platform/data/RecordRef.h"
#include "platform/data/TypeInfo.h"
#include "platform/object/Component.h"

namespace platform {

class RecordLibrary {
  public:
    struct Entry {
        std::shared_ptr<void> record;
        const TypeInfo* type = nullptr;
    };

    const Entry* Find(const std::string& path) const { return m_Records.Find(path); }
    template <class T>
    RecordRef<T> Get(const std::string& path) const {
        const Entry* e = Find(path);
        if (!e || e->type != &TypeOf<T>()) return {};
        return RecordRef<T>(std::static_pointer_cast<T>(e->record), path);
    }
    size_t size() const { return m_Records.size(); }
    std::vector<std::string> Paths() const {
        std::vector<std::string> out;
        for (const auto& [path, e] : m_Records)
            out.push_back(path);
        return out;
    }
    const LoadErrors* FindFailure(const std::string& path) const {
        auto it = m_Failures.find(path);
        return it == m_Failures.end() ? nullptr : &it->second;
    }

    // Loader use.
    void Add(const std::string& path, Entry entry) { m_Records[path] = std::move(entry); }
    void AddFailure(const std::string& path, LoadErrors errors) {
        m_Failures[path] = std::move(errors);
    }

  private:
    OrderedMap<std::string, Entry> m_Records;
    std::map<std::string, LoadErrors> m_Failures;
};

}  // namespace platform
