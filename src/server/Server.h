// Server: the viewer's HTTP and WebSocket endpoint (Boost.Beast), on a network thread of its own.
//
// It serves one page and its script, both only with the run's access token in the query
// (`/?token=T`, `/app.js?token=T`), and one WebSocket (`/ws?token=T`) whose Origin must be the
// page's own. Without the token, with a wrong one, or from another origin the answer is 403;
// anything else is 404 (or 405 for methods other than GET and HEAD). While bound to a loopback
// address the Host header must name a loopback host too, so a page of another site that
// resolves its own name to this machine gets nothing.
//
// Threads. Start() binds and starts the network thread; all callbacks run on it and must only
// hand their work over (a queue the game drains at its input step). Publish() is called by the
// game thread: it stores the newest state frame and wakes the network thread, never waiting for
// a page. A page that reads slowly skips state frames (each page gets the newest frame, encoded
// as the changes from the last one it was sent); what pages send is never skipped, only
// checked and dropped when it is bad.
//
// Limits. Request headers up to 8 KiB, no request bodies, WebSocket messages up to
// kMaxMessageBytes, at most `maxClients` pages at once, and `messagesPerSecond` per page (a
// burst of one second's worth). Each dropped message is reported through `note` (one line; a
// flood is summarised), the connection stays up unless the stream itself broke.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/view/ViewState.h"
#include "server/Protocol.h"

namespace server {

// A state frame for the pages: the view and the run's status.
struct StateFrame {
    platform::view::ViewFrame view;
    bool paused = false;
    float speed = 1;
    int controller = 0;  // the client whose input is applied; 0: none (the pilot plays)
    std::array<std::array<float, 2>, 2> vibration{};  // left, right: frequency, amplitude
    std::array<uint32_t, 2> buttons{};  // left, right: the buttons the engine saw held this frame
};

class Server {
  public:
    struct Options {
        std::string host = "127.0.0.1";
        uint16_t port = 8072;  // 0: any free port
        std::string token;
        std::string tlsCert, tlsKey;  // both set: HTTPS and WSS only
        int maxClients = 8;
        double messagesPerSecond = 240;
    };
    struct Content {
        std::string page;    // HTML; "%TOKEN%" is replaced with the token
        std::string script;  // the page's script
        std::string hello;   // the first message of every WebSocket
    };
    struct Callbacks {
        std::function<void(int client, const ClientMessage& message)> message;
        std::function<void(int client)> closed;
        std::function<void(const std::string& line)> note;
    };

    // Nullptr with a reason when the address cannot be bound or the TLS files not read.
    static std::unique_ptr<Server> Start(const Options& options, Content content,
                                         Callbacks callbacks, std::string& error);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    uint16_t port() const;
    bool secure() const;
    void Publish(std::shared_ptr<const StateFrame> frame);

    // A random token of 32 hex digits from the system's generator.
    static std::string NewToken();
    static bool IsLoopback(const std::string& host);

    struct Impl;

  private:
    explicit Server(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_Impl;
};

}  // namespace server
