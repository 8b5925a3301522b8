// OrderedMap: a dictionary that keeps insertion order, for the game's maps whose order matters
// (set-up tables written "in the dictionary's order", pools by ID). Iteration, keys and values
// follow insertion order; removing a key keeps the order of the others.
//
// Entries live in one vector and lookups are linear: the game's maps are small, lookups never
// allocate and iteration is deterministic. Pointers to values stay valid until the map grows
// past its capacity or an entry is removed.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace platform {

template <class K, class V>
class OrderedMap {
  public:
    using value_type = std::pair<K, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<value_type> items) {
        for (const auto& item : items)
            Add(item.first, item.second);
    }

    size_t size() const { return m_Items.size(); }
    int Count() const { return static_cast<int>(m_Items.size()); }
    bool empty() const { return m_Items.empty(); }
    void Clear() { m_Items.clear(); }
    void Reserve(size_t n) { m_Items.reserve(n); }

    bool ContainsKey(const K& key) const { return Find(key) != nullptr; }
    bool TryGetValue(const K& key, V& out) const {
        const V* v = Find(key);
        if (!v) return false;
        out = *v;
        return true;
    }
    V* Find(const K& key) {
        for (auto& item : m_Items)
            if (item.first == key) return &item.second;
        return nullptr;
    }
    const V* Find(const K& key) const {
        for (const auto& item : m_Items)
            if (item.first == key) return &item.second;
        return nullptr;
    }
    // The value of `key`, appended with a default value when missing.
    V& operator[](const K& key) {
        if (V* v = Find(key)) return *v;
        m_Items.emplace_back(key, V{});
        return m_Items.back().second;
    }
    // Appends a new key; false (and no change) when the key is already there.
    bool Add(K key, V value) {
        if (ContainsKey(key)) return false;
        m_Items.emplace_back(std::move(key), std::move(value));
        return true;
    }
    bool Remove(const K& key) {
        auto it = std::find_if(m_Items.begin(), m_Items.end(),
                               [&](const value_type& item) { return item.first == key; });
        if (it == m_Items.end()) return false;
        m_Items.erase(it);
        return true;
    }

    iterator begin() { return m_Items.begin(); }
    iterator end() { return m_Items.end(); }
    const_iterator begin() const { return m_Items.begin(); }
    const_iterator end() const { return m_Items.end(); }
    value_type& At(size_t index) { return m_Items[index]; }
    const value_type& At(size_t index) const { return m_Items[index]; }

    // Loader use: appends without the duplicate check (the loader checks keys itself).
    value_type& AppendUnchecked() { return m_Items.emplace_back(); }

    bool operator==(const OrderedMap&) const = default;

  private:
    std::vector<value_type> m_Items;
};

}  // namespace platform
