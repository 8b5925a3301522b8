/*
 * Runs an HTTP and WebSocket server on one network thread and streams state frames to the
 * connected pages. Accept passes each socket, after a TLS handshake if a certificate is set, to an
 * HttpConnection, which checks requests and moves its stream into a PageSession on an upgrade.
 * Frames go out through Publish, which stores the newest and posts Broadcast to offer it to the
 * pages. Page messages go through ParseClientMessage to the callbacks, on the network thread. Once
 * that thread runs, connection state belongs to it; only `latest` and `wakePending` are shared
 * with publishers.
 */
#include "server/Server.h"

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <cstdio>
#include <deque>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "platform/view/ViewCodec.h"

namespace server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

constexpr size_t kHeaderLimit = 8 * 1024;
// Bounds the TLS handshake and, restarted by each HttpConnection::Read, the wait for a request, so
// an idle keep-alive connection is closed after this time.
constexpr auto kHttpTimeout = std::chrono::seconds(30);
// Counts sockets still in the handshake or HTTP stage as well as open pages.
constexpr int kMaxConnections = 64;
constexpr size_t kMaxQueued = 16;  // small messages waiting for a page (not state frames)
constexpr int kNotesPerSecond = 5;

std::string_view View(beast::string_view s) {
    return {s.data(), s.size()};
}

bool SameToken(std::string_view a, std::string_view b) {
    // Constant time for equal lengths; the length of the token is no secret.
    if (a.size() != b.size() || a.empty()) return false;
    // Collects the differing bits of all characters, so the loop does not stop at the first
    // mismatch. The check above makes two empty strings unequal, so a request without a token
    // fails.
    unsigned char diff = 0;
    for (size_t i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

struct Target {
    std::string path;
    std::string token;
};

// Splits "/ws?a=1&token=ab" into the path "/ws" and the token "ab". Nothing is percent-decoded,
// and if "token" appears twice the last one wins.
Target ParseTarget(std::string_view target) {
    Target t;
    const size_t q = target.find('?');
    t.path = std::string(target.substr(0, q));
    if (q == std::string_view::npos) return t;
    std::string_view query = target.substr(q + 1);
    while (!query.empty()) {
        const size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        if (pair.substr(0, 6) == "token=") t.token = std::string(pair.substr(6));
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return t;
}

// "host" of "host:port" or "[v6]:port".
std::string HostName(std::string_view hostHeader) {
    // An IPv6 host contains colons itself, so it is cut at the bracket. The brackets stay:
    // "[::1]:8080" gives "[::1]", a form IsLoopback knows.
    if (!hostHeader.empty() && hostHeader.front() == '[') {
        const size_t close = hostHeader.find(']');
        return std::string(
            hostHeader.substr(0, close == std::string_view::npos ? close : close + 1));
    }
    return std::string(hostHeader.substr(0, hostHeader.find(':')));
}

std::string Vib(const StateFrame& f) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "[[%.3g,%.3g],[%.3g,%.3g]]", f.vibration[0][0],
                  f.vibration[0][1], f.vibration[1][0], f.vibration[1][1]);
    return buf;
}

}  // namespace

// State shared by the acceptor, the connections and the pages. A single thread runs `ioc`, so
// handlers never overlap and need no locks among themselves. `ioc` is declared before the acceptor
// because the acceptor is built on it.
struct Server::Impl {
    Options options;
    Content content;
    Callbacks callbacks;
    asio::io_context ioc{1};
    tcp::acceptor acceptor{ioc};
    std::unique_ptr<ssl::context> tls;
    std::thread thread;
    uint16_t port = 0;
    bool loopback = true;

    // Guards `latest`, which Publish replaces while the network thread reads it. The frame itself
    // is const and can be used after the lock is released.
    std::mutex latestMutex;
    std::shared_ptr<const StateFrame> latest;
    // True from the moment a Broadcast is posted until it starts, so a burst of Publish calls
    // queues one wake-up instead of many.
    std::atomic<bool> wakePending{false};

    // Network thread only.
    struct Page;
    // Weak, because a session is kept alive by its own pending handlers; once the last of them has
    // run, the entry expires.
    std::vector<std::weak_ptr<Page>> pages;
    // Slots in use. Accept takes one per socket; it is given back by a failed handshake, by
    // ~HttpConnection, or by PageSession::Finish after an upgrade. Each socket must give it back
    // exactly once.
    int connections = 0;
    // Starts at 1 because 0 in StateFrame::controller stands for the pilot.
    int nextClient = 1;

    void Accept();
    template <class Stream>
    void ServeHttp(std::shared_ptr<Stream> stream);
    void Broadcast();
    int OpenPages();
    void Note(const std::string& line) {
        if (callbacks.note) callbacks.note(line);
    }
};

// One page's WebSocket, whatever stream it runs on.
struct Server::Impl::Page {
    virtual ~Page() = default;
    virtual void Offer(std::shared_ptr<const StateFrame> frame) = 0;
    virtual void Close() = 0;
    int id = 0;
};

namespace {

// Counts and summarises what one page had dropped, so a flood becomes a few lines.
class DropNotes {
  public:
    // With 12 drops inside one second, 5 are logged with their reason and 7 only counted. The
    // first drop after that second logs "7 more messages dropped", then opens a new window with
    // its own line.
    void Drop(Server::Impl& impl, int client, const std::string& why) {
        const auto now = Clock::now();
        if (now - m_WindowStart >= std::chrono::seconds(1)) {
            if (m_Suppressed)
                impl.Note("client " + std::to_string(client) + ": " + std::to_string(m_Suppressed) +
                          " more messages dropped");
            m_WindowStart = now;
            m_InWindow = 0;
            m_Suppressed = 0;
        }
        if (m_InWindow++ < kNotesPerSecond)
            impl.Note("client " + std::to_string(client) + ": message dropped: " + why);
        else
            ++m_Suppressed;
    }

  private:
    Clock::time_point m_WindowStart{};
    int m_InWindow = 0;
    int m_Suppressed = 0;
};

// One page's connection after the upgrade. Read and Pump each form a chain of asynchronous calls
// whose handlers hold a shared_ptr to the session, so it lives until both chains have ended. It
// must therefore be owned by a shared_ptr before Start is called.
template <class Stream>
class PageSession final : public Server::Impl::Page,
                          public std::enable_shared_from_this<PageSession<Stream>> {
  public:
    PageSession(Server::Impl& impl, Stream&& stream) : m_Impl(impl), m_Ws(std::move(stream)) {
        id = impl.nextClient++;
        // Starts with a full second's allowance, so a page may send a burst right after
        // connecting.
        m_Tokens = impl.options.messagesPerSecond;
        m_LastRefill = Clock::now();
    }

    void Start(http::request<http::empty_body> req) {
        // The WebSocket layer has its own timeouts, set on the next line; the TCP stream's HTTP
        // deadline has to go, or it would cut off the open page.
        beast::get_lowest_layer(m_Ws).expires_never();
        m_Ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
        m_Ws.read_message_max(kMaxMessageBytes);
        m_Ws.set_option(websocket::stream_base::decorator(
            [](websocket::response_type& res) { res.set(http::field::server, "gatehold"); }));
        auto self = this->shared_from_this();
        m_Ws.async_accept(req, [self](beast::error_code ec) {
            if (ec) return self->Finish();
            self->m_Open = true;
            // Queued before anything else can be offered, since Offer ignores frames until m_Open
            // is set. The page thus gets its hello before the first state.
            self->m_Queue.push_back(self->m_Impl.content.hello);
            self->Pump();
            self->Read();
            // A page that connects between two state frames gets the newest one at once.
            std::shared_ptr<const StateFrame> latest;
            {
                std::lock_guard lock(self->m_Impl.latestMutex);
                latest = self->m_Impl.latest;
            }
            if (latest) self->Offer(latest);
        });
    }

    // If a write is running, the frame waits in m_Pending until Pump is called again. Skipping
    // frames loses no changes, as Encode compares with the last view sent, not with the last one
    // offered.
    void Offer(std::shared_ptr<const StateFrame> frame) override {
        if (!m_Open) return;
        m_Pending = std::move(frame);  // an older pending frame is dropped: the page was slow
        Pump();
    }

    void Close() override {
        if (!m_Open) return;
        // Cleared first, so Pump starts no more writes and a second Close does nothing. The slot
        // is not released here: the outstanding read fails once the connection closes and calls
        // Finish.
        m_Open = false;
        auto self = this->shared_from_this();
        m_Ws.async_close(websocket::close_code::going_away, [self](beast::error_code) {});
    }

  private:
    void Read() {
        auto self = this->shared_from_this();
        m_Ws.async_read(m_In, [self](beast::error_code ec, size_t) {
            if (ec) {
                // Once per connection, so never held back with a flood's notes.
                if (ec == websocket::error::message_too_big)
                    self->m_Impl.Note("client " + std::to_string(self->id) +
                                      ": message too large; connection closed");
                return self->Finish();
            }
            self->Handle();
            // Only after Handle, whose text view points straight into this buffer.
            self->m_In.consume(self->m_In.size());
            self->Read();
        });
    }

    void Handle() {
        if (!m_Ws.got_text()) return m_Notes.Drop(m_Impl, id, "not a text message");
        // Tokens refill at the allowed rate, up to a second's worth.
        const auto now = Clock::now();
        const double rate = m_Impl.options.messagesPerSecond;
        // With a rate of 60, a quarter of a second adds 15 tokens, while a pause of five seconds
        // still leaves no more than 60.
        m_Tokens = std::min(
            rate, m_Tokens + rate * std::chrono::duration<double>(now - m_LastRefill).count());
        m_LastRefill = now;
        // Checked before parsing, so a flood costs no JSON work.
        if (m_Tokens < 1) return m_Notes.Drop(m_Impl, id, "too many messages");
        m_Tokens -= 1;
        const auto data = m_In.cdata();
        // A flat_buffer keeps its bytes in one block, so the message can be viewed without copying
        // it.
        const std::string_view text(static_cast<const char*>(data.data()), data.size());
        ClientMessage message;
        std::string why;
        if (!ParseClientMessage(text, m_LastSeq, message, why))
            return m_Notes.Drop(m_Impl, id, why);
        // Moves on only for accepted messages; a malformed one does not use up its sequence
        // number.
        m_LastSeq = message.seq;
        if (m_Impl.callbacks.message) m_Impl.callbacks.message(id, message);
    }

    // Starts the next write if none is running; a WebSocket stream allows one at a time. Queued
    // messages go before the pending frame, and each finished write calls Pump again until nothing
    // is left.
    void Pump() {
        if (m_Writing || !m_Open) return;
        if (!m_Queue.empty()) {
            m_Out = std::move(m_Queue.front());
            m_Queue.pop_front();
        } else if (m_Pending) {
            // Must run before m_Base is replaced: it writes the differences between the view sent
            // before and this one.
            Encode(*m_Pending);
            m_Base = m_Pending->view;
            m_HasBase = true;
            m_Pending.reset();
        } else {
            return;
        }
        m_Writing = true;
        m_Ws.text(true);
        auto self = this->shared_from_this();
        // The buffer only refers to m_Out, so m_Out must not change until the handler runs;
        // m_Writing guards that.
        m_Ws.async_write(asio::buffer(m_Out), [self](beast::error_code ec, size_t) {
            self->m_Writing = false;
            if (ec) return self->Finish();
            self->Pump();
        });
    }

    // Builds the state message in m_Out. Without a base, as for a session's first state, it is
    // marked as a key and AppendChanges gets a null base.
    void Encode(const StateFrame& f) {
        m_Out.clear();
        m_Out += "{\"type\":\"state\",\"frame\":";
        m_Out += std::to_string(f.view.frame);
        char t[32];
        std::snprintf(t, sizeof t, "%.9g", f.view.time);
        m_Out += ",\"t\":";
        m_Out += t;
        if (!m_HasBase) m_Out += ",\"key\":true";
        m_Out += ',';
        platform::view::AppendChanges(m_HasBase ? &m_Base : nullptr, f.view, m_Out);
        m_Out += ",\"paused\":";
        m_Out += f.paused ? "true" : "false";
        std::snprintf(t, sizeof t, "%.6g", f.speed);
        m_Out += ",\"speed\":";
        m_Out += t;
        m_Out += ",\"control\":\"";
        // With controller 3, page 3 reads "you" and page 4 reads "other". This makes the text
        // differ per page, as does each page's own base.
        m_Out += f.controller == 0 ? "pilot" : f.controller == id ? "you" : "other";
        m_Out += "\",\"vib\":";
        m_Out += Vib(f);
        m_Out += ",\"buttons\":[" + std::to_string(f.buttons[0]) + "," +
                 std::to_string(f.buttons[1]) + "]";
        m_Out += '}';
    }

    // A broken connection can fail both the read and the write, and each calls this. The flag lets
    // the first call alone report the page as closed and give back its slot.
    void Finish() {
        if (m_Finished) return;
        m_Finished = true;
        m_Open = false;
        if (m_Impl.callbacks.closed) m_Impl.callbacks.closed(id);
        --m_Impl.connections;
    }

    Server::Impl& m_Impl;
    websocket::stream<Stream> m_Ws;
    beast::flat_buffer m_In;
    std::string m_Out;
    std::deque<std::string> m_Queue;
    std::shared_ptr<const StateFrame> m_Pending;
    // The view of the last state handed to the socket, a copy of its own because the next state is
    // encoded against it.
    platform::view::ViewFrame m_Base;
    bool m_HasBase = false;
    bool m_Writing = false;
    bool m_Open = false;
    bool m_Finished = false;
    // Starting at 0 means a page's first message needs a sequence number of at least 1.
    uint64_t m_LastSeq = 0;
    double m_Tokens = 0;
    Clock::time_point m_LastRefill;
    DropNotes m_Notes;
};

// Serves the requests of one socket in turn: Read, Handle, Respond, then Read again while the
// connection is kept alive. The pending handler owns the object; when no new operation is started,
// it is destroyed and the socket closes.
template <class Stream>
struct HttpConnection : std::enable_shared_from_this<HttpConnection<Stream>> {
    Server::Impl& impl;
    Stream stream;
    beast::flat_buffer buffer;
    std::optional<http::request_parser<http::empty_body>> parser;

    HttpConnection(Server::Impl& i, Stream&& s) : impl(i), stream(std::move(s)) {}
    ~HttpConnection() {
        // After an upgrade the slot belongs to the PageSession, which gives it back in Finish.
        if (!upgraded) --impl.connections;
    }
    bool upgraded = false;

    void Read() {
        // A Beast parser serves a single message, so each request gets a new one. The buffer is
        // kept, since it may already hold the start of the next request.
        parser.emplace();
        parser->header_limit(kHeaderLimit);
        parser->body_limit(0);
        beast::get_lowest_layer(stream).expires_after(kHttpTimeout);
        auto self = this->shared_from_this();
        http::async_read(stream, buffer, *parser, [self](beast::error_code ec, size_t) {
            if (ec) return;  // closed, timed out or malformed: the connection goes
            self->Handle(self->parser->release());
        });
    }

    void Respond(http::status status, const http::request<http::empty_body>& req,
                 const std::string& type = "text/plain; charset=utf-8", std::string body = {}) {
        // Shared, because async_write only refers to the response; the handler's copy keeps it
        // alive until the write ends.
        auto res = std::make_shared<http::response<http::string_body>>(status, req.version());
        res->set(http::field::server, "gatehold");
        res->set(http::field::content_type, type);
        res->set(http::field::cache_control, "no-store");
        res->set("X-Content-Type-Options", "nosniff");
        res->set("Referrer-Policy", "no-referrer");
        res->set("X-Frame-Options", "DENY");
        if (type.rfind("text/html", 0) == 0)
            res->set("Content-Security-Policy",
                     "default-src 'self'; connect-src 'self'; style-src 'self' 'unsafe-inline'; "
                     "img-src 'self' data:; frame-ancestors 'none'");
        if (body.empty() && status != http::status::ok)
            body = std::string(http::obsolete_reason(status)) + "\n";
        const bool head = req.method() == http::verb::head;
        // Taken before the body is moved away. A HEAD reply to a 120-byte page has no body but
        // still announces 120, replacing the 0 that prepare_payload works out.
        const size_t length = body.size();
        res->body() = head ? std::string() : std::move(body);
        res->prepare_payload();
        if (head) res->content_length(length);
        // Any status other than 200 ends the connection, even if the client asked to keep it.
        res->keep_alive(req.keep_alive() && status == http::status::ok);
        auto self = this->shared_from_this();
        http::async_write(stream, *res, [self, res](beast::error_code ec, size_t) {
            if (ec || !res->keep_alive()) return self->Shutdown();
            self->Read();
        });
    }

    void Shutdown() {
        beast::error_code ec;
        // Closes the sending side only, so the client can read the reply to its end. An error is
        // ignored, as the peer may already be gone.
        beast::get_lowest_layer(stream).socket().shutdown(tcp::socket::shutdown_send, ec);
    }

    bool HostAllowed(const http::request<http::empty_body>& req) const {
        // Bound to a loopback address, the server answers only requests that name a loopback host;
        // another name resolving to this machine gets 403. On other addresses the host is not
        // checked.
        if (!impl.loopback) return true;
        const std::string host = HostName(View(req[http::field::host]));
        return Server::IsLoopback(host);
    }

    bool OriginAllowed(const http::request<http::empty_body>& req) const {
        const auto origin = req[http::field::origin];
        const auto host = req[http::field::host];
        // The origin must equal the scheme plus the Host header, port included. A client that
        // sends no Origin is refused, so a tool that is not a browser has to set it.
        if (origin.empty() || host.empty()) return false;
        const std::string scheme = impl.tls ? "https://" : "http://";
        return std::string(origin) == scheme + std::string(host);
    }

    // The order of the checks decides the status: method 405, host 403, unknown path 404, token
    // 403. Only then does "/ws" go through the upgrade, origin and page-limit checks.
    void Handle(http::request<http::empty_body> req) {
        if (req.method() != http::verb::get && req.method() != http::verb::head)
            return Respond(http::status::method_not_allowed, req);
        if (!HostAllowed(req)) {
            impl.Note("refused a request for the host '" + std::string(req[http::field::host]) +
                      "'");
            return Respond(http::status::forbidden, req);
        }
        const Target t = ParseTarget(View(req.target()));
        const bool known =
            t.path == "/" || t.path == "/index.html" || t.path == "/app.js" || t.path == "/ws";
        if (!known) return Respond(http::status::not_found, req);
        if (!SameToken(t.token, impl.options.token)) return Respond(http::status::forbidden, req);
        if (t.path == "/ws") {
            if (!websocket::is_upgrade(req)) return Respond(http::status::bad_request, req);
            if (!OriginAllowed(req)) {
                impl.Note("refused a WebSocket from the origin '" +
                          std::string(req[http::field::origin]) + "'");
                return Respond(http::status::forbidden, req);
            }
            if (impl.OpenPages() >= impl.options.maxClients) {
                impl.Note("refused a WebSocket: " + std::to_string(impl.options.maxClients) +
                          " pages are open");
                return Respond(http::status::service_unavailable, req);
            }
            // Set before the stream is moved out, so the destructor leaves the slot to the page.
            // This object must not touch `stream` afterwards, hence the return without another
            // Read.
            upgraded = true;
            auto page = std::make_shared<PageSession<Stream>>(impl, std::move(stream));
            impl.pages.push_back(page);
            page->Start(std::move(req));
            return;
        }
        if (t.path == "/app.js")
            return Respond(http::status::ok, req, "text/javascript; charset=utf-8",
                           impl.content.script);
        // Works on a copy, so content.page keeps its placeholders for the next request. The 7
        // below is the length of "%TOKEN%".
        std::string page = impl.content.page;
        for (size_t at = page.find("%TOKEN%"); at != std::string::npos; at = page.find("%TOKEN%"))
            page.replace(at, 7, impl.options.token);
        Respond(http::status::ok, req, "text/html; charset=utf-8", std::move(page));
    }
};

}  // namespace

// Removes expired entries before counting. A page that is closing still counts until its last
// handler has run.
int Server::Impl::OpenPages() {
    std::erase_if(pages, [](const std::weak_ptr<Page>& p) { return p.expired(); });
    return static_cast<int>(pages.size());
}

void Server::Impl::Accept() {
    acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
        if (ec) {
            // An aborted accept means the destructor closed the acceptor, so the chain ends. After
            // any other error it goes on.
            if (ec != asio::error::operation_aborted) Accept();
            return;
        }
        if (connections >= kMaxConnections) {
            beast::error_code ignored;
            socket.close(ignored);
            return Accept();
        }
        // Taken before the handshake, so sockets that never finish it count towards the limit too.
        ++connections;
        if (tls) {
            using Stream = beast::ssl_stream<beast::tcp_stream>;
            auto stream = std::make_shared<Stream>(std::move(socket), *tls);
            beast::get_lowest_layer(*stream).expires_after(kHttpTimeout);
            stream->async_handshake(ssl::stream_base::server, [this, stream](beast::error_code e) {
                if (e) {
                    // No HttpConnection exists yet whose destructor could give the slot back.
                    --connections;
                    return;
                }
                auto c = std::make_shared<HttpConnection<Stream>>(*this, std::move(*stream));
                c->Read();
            });
        } else {
            auto c = std::make_shared<HttpConnection<beast::tcp_stream>>(
                *this, beast::tcp_stream(std::move(socket)));
            c->Read();
        }
        Accept();
    });
}

void Server::Impl::Broadcast() {
    // Cleared before the frame is read. A Publish that comes later then posts a new Broadcast;
    // clearing it afterwards could leave that frame unsent until the next one.
    wakePending = false;
    std::shared_ptr<const StateFrame> frame;
    {
        std::lock_guard lock(latestMutex);
        frame = latest;
    }
    if (!frame) return;
    for (const auto& weak : pages)
        if (auto page = weak.lock()) page->Offer(frame);
}

Server::Server(std::unique_ptr<Impl> impl) : m_Impl(std::move(impl)) {}

// The acceptor and pages are closed by a posted task because they belong to the network thread.
// The join must come before Impl is destroyed, since running handlers refer to it.
Server::~Server() {
    Impl& impl = *m_Impl;
    asio::post(impl.ioc, [&impl] {
        beast::error_code ec;
        impl.acceptor.close(ec);
        for (const auto& weak : impl.pages)
            if (auto page = weak.lock()) page->Close();
    });
    // Give the close frames a moment, then stop whatever is still open.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    impl.ioc.stop();
    if (impl.thread.joinable()) impl.thread.join();
}

// Sets everything up on the calling thread and starts the network thread last. On failure it
// returns null with the reason in `error`, and no thread has been started.
std::unique_ptr<Server> Server::Start(const Options& options, Content content, Callbacks callbacks,
                                      std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->options = options;
    impl->content = std::move(content);
    impl->callbacks = std::move(callbacks);
    impl->loopback = IsLoopback(options.host) || options.host == "localhost";
    if (options.token.empty()) {
        error = "no access token";
        return nullptr;
    }
    // Both files or neither; with neither, `tls` stays null and the server speaks plain HTTP.
    if (!options.tlsCert.empty() || !options.tlsKey.empty()) {
        if (options.tlsCert.empty() || options.tlsKey.empty()) {
            error = "--tls-cert and --tls-key go together";
            return nullptr;
        }
        impl->tls = std::make_unique<ssl::context>(ssl::context::tls_server);
        impl->tls->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                               ssl::context::no_sslv3 | ssl::context::no_tlsv1 |
                               ssl::context::no_tlsv1_1);
        beast::error_code ec;
        impl->tls->use_certificate_chain_file(options.tlsCert, ec);
        if (!ec) impl->tls->use_private_key_file(options.tlsKey, ssl::context::pem, ec);
        if (ec) {
            error = "cannot use the TLS certificate and key: " + ec.message();
            return nullptr;
        }
    }
    beast::error_code ec;
    // make_address reads numeric addresses only and looks up no names, so "localhost" is
    // translated here, to IPv4.
    const std::string host = options.host == "localhost" ? "127.0.0.1" : options.host;
    const auto address = asio::ip::make_address(host, ec);
    if (ec) {
        error = "'" + options.host + "' is not an IP address";
        return nullptr;
    }
    const tcp::endpoint endpoint(address, options.port);
    // Each step runs only if the ones before it succeeded, so `ec` holds the first failure when it
    // is reported.
    impl->acceptor.open(endpoint.protocol(), ec);
    if (!ec) impl->acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) impl->acceptor.bind(endpoint, ec);
    if (!ec) impl->acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        error = "cannot listen on " + options.host + ":" + std::to_string(options.port) + ": " +
                ec.message();
        return nullptr;
    }
    // Read back from the socket, because with port 0 the system picks a free one.
    impl->port = impl->acceptor.local_endpoint().port();
    // Has to come before the thread starts: run() returns as soon as there is no work, and the
    // pending accept is what keeps it going.
    impl->Accept();
    Impl* raw = impl.get();
    impl->thread = std::thread([raw] {
        for (;;) {
            try {
                raw->ioc.run();
                return;
            } catch (const std::exception& e) {
                // A handler that threw ends only its own connection.
                raw->Note(std::string("network error: ") + e.what());
            }
        }
    });
    return std::unique_ptr<Server>(new Server(std::move(impl)));
}

uint16_t Server::port() const {
    return m_Impl->port;
}
bool Server::secure() const {
    return m_Impl->tls != nullptr;
}

void Server::Publish(std::shared_ptr<const StateFrame> frame) {
    {
        std::lock_guard lock(m_Impl->latestMutex);
        m_Impl->latest = std::move(frame);
    }
    // exchange returns the old value, so only the call that turns the flag from false to true
    // posts. The frame is stored first, so the Broadcast finds it or a newer one.
    if (!m_Impl->wakePending.exchange(true)) {
        Impl* impl = m_Impl.get();
        asio::post(impl->ioc, [impl] { impl->Broadcast(); });
    }
}

// Four 32-bit words give 32 hex digits. Each word is written lowest digit first: 0x12AB becomes
// "ba210000".
std::string Server::NewToken() {
    std::random_device device;  // the system's generator (getrandom)
    std::string token;
    static const char* kHex = "0123456789abcdef";
    for (int i = 0; i < 4; ++i) {
        uint32_t word = device();
        for (int n = 0; n < 8; ++n, word >>= 4)
            token += kHex[word & 15];
    }
    return token;
}

bool Server::IsLoopback(const std::string& host) {
    // make_address does not accept the bracketed form a Host header uses, so it is compared as
    // text. Other names fail to parse and count as not loopback.
    if (host == "localhost" || host == "[::1]" || host == "::1") return true;
    beast::error_code ec;
    const auto a = asio::ip::make_address(host, ec);
    return !ec && a.is_loopback();
}

}  // namespace server
