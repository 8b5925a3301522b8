// RecordRef<T>: a shared, read-mostly data record (a wave definition, tower data, a skin list...)
// that data names by its content path. Each file is loaded once per engine and every RecordRef
// to it shares the one instance, as assets are shared.
#pragma once

#include <memory>
#include <string>

namespace platform {

template <class T>
class RecordRef {
  public:
    RecordRef() = default;
    RecordRef(std::shared_ptr<T> record, std::string path)
        : m_Record(std::move(record)), m_Path(std::move(path)) {}

    T* get() const { return m_Record.get(); }
    T* operator->() const { return m_Record.get(); }
    T& operator*() const { return *m_Record; }
    explicit operator bool() const { return m_Record != nullptr; }
    bool operator==(const RecordRef& other) const { return m_Record == other.m_Record; }
    const std::string& path() const { return m_Path; }

  private:
    std::shared_ptr<T> m_Record;
    std::string m_Path;
};

}  // namespace platform
