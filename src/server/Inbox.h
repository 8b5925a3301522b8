// Inbox: what the network thread hands to the game thread (page messages, closed pages, lines
// to log), in arrival order. Bounded: when the game has not drained it for a long while, new
// items are refused (the caller notes the drop) instead of growing without limit.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "server/Protocol.h"

namespace server {

struct InboxItem {
    enum class Kind { Message, Closed, Note } kind = Kind::Message;
    int client = 0;
    ClientMessage message;
    std::string note;
};

class Inbox {
  public:
    static constexpr size_t kCapacity = 1024;

    // Network thread. False when the inbox is full (the item is dropped).
    bool Push(InboxItem item) {
        std::lock_guard lock(m_Mutex);
        // Closing notices always get in: the game must learn that a page is gone.
        if (m_Items.size() >= kCapacity && item.kind != InboxItem::Kind::Closed) return false;
        m_Items.push_back(std::move(item));
        return true;
    }
    // Game thread: moves everything waiting into `out` (cleared first).
    void Drain(std::vector<InboxItem>& out) {
        out.clear();
        std::lock_guard lock(m_Mutex);
        out.swap(m_Items);
    }

  private:
    std::mutex m_Mutex;
    std::vector<InboxItem> m_Items;
};

}  // namespace server
