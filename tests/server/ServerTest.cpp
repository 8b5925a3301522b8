// The viewer's server: what pages may ask for and send, checked at the door. Messages are checked
// one by one (a table, then random and mutated ones), then through a real socket: the token, the
// origin, the host, bad frames, a flood and a slow page.
#include <gtest/gtest.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cmath>
#include <mutex>
#include <random>
#include <thread>

#include "server/Protocol.h"
#include "server/Server.h"

namespace gatehold::test {
namespace {

using server::ClientMessage;
using server::ParseClientMessage;
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// A valid message that several tests share. Its seq of 5 is just above the 4 the parser tests pass
// as the last one seen. Rotations are sent as x, y, z, w; 0.7071 twice gives a squared length of
// 0.99998, close enough to 1 to be accepted. Buttons 9 is bits 1 and 8, both among the four a page
// may set.
const char* kInput =
    R"({"type":"input","seq":5,"head":{"p":[0,1.6,0],"q":[0,0,0,1]},)"
    R"("left":{"p":[-0.2,1,0.3],"q":[0,0.7071,0,0.7071],"buttons":9,"trigger":0.25,"grip":1,"stick":[0.5,-1]},)"
    R"("right":{"connected":false}})";

TEST(ProtocolTest, ReadsInputAndControlMessages) {
    ClientMessage m;
    std::string error;
    // The second argument is the last sequence number accepted, so 5 passes after 4.
    ASSERT_TRUE(ParseClientMessage(kInput, 4, m, error)) << error;
    EXPECT_EQ(m.kind, ClientMessage::Kind::Input);
    EXPECT_EQ(m.seq, 5u);
    EXPECT_TRUE(m.input.hasHead);
    EXPECT_FLOAT_EQ(m.input.head.position.y, 1.6f);
    const server::RemoteHand& left = m.input.hands[0];
    EXPECT_TRUE(left.hasPose);
    EXPECT_EQ(left.buttons, 9u);
    EXPECT_FLOAT_EQ(left.trigger, 0.25f);
    EXPECT_FLOAT_EQ(left.stick.y, -1);
    EXPECT_NEAR(left.pose.rotation.w, 0.7071f, 1e-4f);
    EXPECT_NEAR(left.pose.rotation.y, 0.7071f, 1e-4f);
    EXPECT_FALSE(m.input.hands[1].connected);
    // A hand sent without a position and rotation must say so, or its default pose could be taken
    // for a tracked one.
    EXPECT_FALSE(m.input.hands[1].hasPose);

    // The jump from 5 to 9 is allowed: numbers must rise, but gaps are fine. The same
    // ClientMessage is used again, so the fields read below must come from this second parse.
    ASSERT_TRUE(
        ParseClientMessage(R"({"type":"control","seq":9,"action":"speed","value":4})", 5, m, error))
        << error;
    EXPECT_EQ(m.action, server::Action::Speed);
    EXPECT_EQ(m.value, 4);
}

TEST(ProtocolTest, DropsMalformedOutOfRangeAndOutOfOrderMessages) {
    // One byte over the limit. Blanks are not a JSON object either, so the expected error also
    // shows that the size is judged before the text is parsed.
    const std::string big(server::kMaxMessageBytes + 1, ' ');
    // Each row breaks one rule and names a part of the error it must give. Rows that test
    // something other than the sequence carry seq 9, well above the 4 passed as the last one, so
    // that they cannot fail as out of order instead.
    const struct {
        const char* what;
        std::string text;
        const char* error;
    } cases[] = {
        {"not JSON", "{\"type\":", "not a JSON object"},
        {"not an object", "[1,2]", "not a JSON object"},
        {"too large", big, "message too large"},
        {"no type", R"({"seq":1})", "no \"type\""},
        {"no seq", R"({"type":"input"})", "no unsigned \"seq\""},
        {"negative seq", R"({"type":"input","seq":-3})", "no unsigned \"seq\""},
        {"replayed seq", R"({"type":"input","seq":4})", "out of order"},
        {"unknown type", R"({"type":"shell","seq":9})", "unknown message type"},
        {"pose out of reach", R"({"type":"input","seq":9,"head":{"p":[0,1e9,0],"q":[0,0,0,1]}})",
         "not a number within reach"},
        {"pose without rotation", R"({"type":"input","seq":9,"head":{"p":[0,1,0]}})",
         "a pose needs"},
        {"zero quaternion", R"({"type":"input","seq":9,"head":{"p":[0,1,0],"q":[0,0,0,0]}})",
         "not a unit quaternion"},
        {"string in a pose", R"({"type":"input","seq":9,"head":{"p":[0,"1",0],"q":[0,0,0,1]}})",
         "not a number within reach"},
        {"trigger bits from the page", R"({"type":"input","seq":9,"left":{"buttons":16}})",
         "unknown bits"},
        {"trigger past 1", R"({"type":"input","seq":9,"left":{"trigger":1.5}})",
         "\"trigger\" is not a number from 0 to 1"},
        {"stick out of range", R"({"type":"input","seq":9,"right":{"stick":[2,0]}})",
         "\"stick\" is not"},
        {"hand not an object", R"({"type":"input","seq":9,"right":3})", "not an object"},
        {"unknown action", R"({"type":"control","seq":9,"action":"quit"})", "unknown control"},
        {"speed out of range", R"({"type":"control","seq":9,"action":"speed","value":1000})",
         "speed out of range"},
        {"seek without time", R"({"type":"control","seq":9,"action":"seek"})",
         "seek time out of range"},
    };
    for (const auto& c : cases) {
        ClientMessage m;
        std::string error;
        EXPECT_FALSE(ParseClientMessage(c.text, 4, m, error)) << c.what;
        // Matching the reason matters as much as the refusal: a row refused for some other cause
        // would leave its own rule untested.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    }
}

// Whatever gets through is something the game can take: finite poses within reach, unit
// rotations, axes in range, known buttons, a rising sequence.
void ExpectSane(const ClientMessage& m, uint64_t last) {
    // Strictly greater: a message that repeats the last number counts as a replay.
    EXPECT_GT(m.seq, last);
    auto pose = [](const platform::xr::Pose& p) {
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(std::isfinite(p.position[i]) &&
                        std::fabs(p.position[i]) <= server::kMaxReach);
        // The squared length is compared, which needs no square root; a unit rotation gives 1.
        const auto& q = p.rotation;
        EXPECT_NEAR(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z, 1, 1e-3);
    };
    // The head and both hands are checked whether or not the message carried them, and for control
    // messages too. Default poses must therefore hold a unit rotation as well, not four zeros.
    pose(m.input.head);
    for (const auto& h : m.input.hands) {
        pose(h.pose);
        // The mask 15 covers the four lowest bits. Buttons 9 leaves nothing outside it, while 16
        // would leave its own bit and fail.
        EXPECT_EQ(h.buttons & ~15u, 0u);
        EXPECT_TRUE(h.trigger >= 0 && h.trigger <= 1 && h.grip >= 0 && h.grip <= 1);
        EXPECT_TRUE(std::fabs(h.stick.x) <= 1 && std::fabs(h.stick.y) <= 1);
    }
    // The value has these bounds only for the speed action; other control messages may carry a
    // different number or none.
    if (m.kind == ClientMessage::Kind::Control && m.action == server::Action::Speed) {
        EXPECT_TRUE(m.value >= server::kMinSpeed && m.value <= server::kMaxSpeed);
    }
}

TEST(ProtocolTest, RandomAndMutatedMessagesNeverGetThroughBroken) {
    // A fixed seed makes the run repeatable, so a failing message turns up again at the same step.
    std::mt19937 rng(20);
    // All three start out valid with a seq above 4 (5, 7 and 6), so a light edit has a fair chance
    // of still being accepted.
    const std::string seeds[] = {
        kInput, R"({"type":"control","seq":7,"action":"seek","value":12.5})",
        R"({"type":"input","seq":6,"right":{"p":[0.2,1,0.3],"q":[0,0,0,1],"trigger":1}})"};
    // Made of JSON punctuation, digits and letters from the words the messages use. Edits drawn
    // from it often keep the text nearly valid, which gets past the first syntax check more often
    // than random bytes do.
    const std::string alphabet = "{}[]\":,.-+eE0123456789 truefalsnul\\u00ffseqtypeinput";
    int accepted = 0;
    for (int i = 0; i < 20000; ++i) {
        std::string text = seeds[i % 3];
        const int edits = 1 + static_cast<int>(rng() % 6);
        // One to six edits are made. The emptiness test comes before the modulo below, which would
        // otherwise divide by zero.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const size_t at = rng() % text.size();
            switch (rng() % 4) {
                case 0:
                    text[at] = alphabet[rng() % alphabet.size()];
                    break;
                case 1:
                    text.insert(at, 1, alphabet[rng() % alphabet.size()]);
                    break;
                case 2:
                    text.erase(at, 1);
                    break;
                default:
                    text[at] = static_cast<char>(rng() % 256);
            }
        }
        // One message in ten, 2000 of the 20000, drops its edited text for 0 to 199 random bytes;
        // the whole length is overwritten, so nothing of the seed remains.
        if (i % 10 == 0) {  // plain noise too
            text.resize(rng() % 200);
            for (char& ch : text)
                ch = static_cast<char>(rng() % 256);
        }
        ClientMessage m;
        std::string error;
        if (ParseClientMessage(text, 4, m, error)) {
            ++accepted;
            ExpectSane(m, 4);
        } else {
            // A refusal must always give a reason, since the server's notes are built from it.
            EXPECT_FALSE(error.empty());
        }
    }
    // Without this the test would also pass with a parser that refused everything, and ExpectSane
    // would never have run.
    EXPECT_GT(accepted, 0) << "some mutations stay valid";
}

// A server on a free loopback port, recording what it hands over.
class ServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        server::Server::Options o;
        // Port 0 lets the system pick a free one, so runs side by side do not collide. The real
        // number is known only after Start, which is why m_Host is built last.
        o.port = 0;
        o.token = "0123456789abcdef0123456789abcdef";
        // Low enough for the flood test to pass it quickly, yet above what the other tests send.
        o.messagesPerSecond = 50;
        server::Server::Callbacks cb;
        // Both callbacks run on the server's network thread while the test reads the same vectors,
        // so each access takes m_Mutex.
        cb.message = [this](int, const ClientMessage& m) {
            std::lock_guard lock(m_Mutex);
            m_Messages.push_back(m);
        };
        cb.note = [this](const std::string& line) {
            std::lock_guard lock(m_Mutex);
            m_Notes.push_back(line);
        };
        std::string error;
        m_Server =
            server::Server::Start(o,
                                  {"<html><script src=\"app.js?token=%TOKEN%\"></script></html>",
                                   "let x = 1;", R"({"type":"hello","v":1})"},
                                  cb, error);
        ASSERT_TRUE(m_Server) << error;
        // Serves both as the Host header and, with the scheme in front, as the page's own origin;
        // the port has to match in both.
        m_Host = "127.0.0.1:" + std::to_string(m_Server->port());
    }

    // Sends one blocking request over a connection of its own, so that no case depends on the one
    // before. An empty host stands for the server's real address; 11 means HTTP/1.1.
    http::response<http::string_body> Get(const std::string& target,
                                          http::verb verb = http::verb::get,
                                          const std::string& host = "") {
        asio::io_context ioc;
        tcp::socket socket(ioc);
        socket.connect({asio::ip::make_address("127.0.0.1"), m_Server->port()});
        http::request<http::empty_body> req(verb, target, 11);
        req.set(http::field::host, host.empty() ? m_Host : host);
        http::write(socket, req);
        beast::flat_buffer buffer;
        http::response<http::string_body> res;
        http::read(socket, buffer, res);
        return res;
    }

    using Ws = websocket::stream<tcp::socket>;
    // Connects and tries the WebSocket handshake. A refused handshake is reported in ec, while a
    // failed TCP connect throws. The stream comes back either way and uses ioc, so ioc must
    // outlive it.
    std::unique_ptr<Ws> Open(asio::io_context& ioc, const std::string& origin,
                             const std::string& token, beast::error_code& ec) {
        auto ws = std::make_unique<Ws>(ioc);
        ws->next_layer().connect({asio::ip::make_address("127.0.0.1"), m_Server->port()});
        // A browser adds the Origin header by itself, but this client does not, so it is set by
        // hand; an empty origin sends the request without the header.
        ws->set_option(websocket::stream_base::decorator([origin](websocket::request_type& r) {
            if (!origin.empty()) r.set(http::field::origin, origin);
        }));
        ws->handshake(m_Host, "/ws?token=" + token, ec);
        return ws;
    }

    size_t MessageCount() {
        std::lock_guard lock(m_Mutex);
        return m_Messages.size();
    }
    bool NoteContains(const std::string& text) {
        std::lock_guard lock(m_Mutex);
        for (const auto& n : m_Notes)
            if (n.find(text) != std::string::npos) return true;
        return false;
    }
    // Waits (a bounded while) for a condition the network thread makes true.
    template <class F>
    bool Eventually(F&& f) {
        // Up to 400 tries 10 ms apart, about four seconds, and then a last one. The condition is
        // evaluated on the test's thread, so it has to take the lock itself, as MessageCount and
        // NoteContains do.
        for (int i = 0; i < 400; ++i) {
            if (f()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return f();
    }

    std::unique_ptr<server::Server> m_Server;
    std::string m_Host;
    std::mutex m_Mutex;
    std::vector<ClientMessage> m_Messages;
    std::vector<std::string> m_Notes;
};

TEST_F(ServerTest, ThePageNeedsTheTokenAndALoopbackHost) {
    const std::string token = "0123456789abcdef0123456789abcdef";
    // An empty host means the real one. The wrong token is the right one shifted by a character,
    // so it has the proper length and only its content can give it away. The unknown path and the
    // post carry the right token, which shows that 404 and 405 come from their own checks and not
    // from the token's.
    const struct {
        const char* what;
        std::string target;
        http::verb verb;
        std::string host;
        http::status status;
    } cases[] = {
        {"the page", "/?token=" + token, http::verb::get, "", http::status::ok},
        {"its script", "/app.js?token=" + token, http::verb::get, "", http::status::ok},
        {"no token", "/", http::verb::get, "", http::status::forbidden},
        {"a wrong token", "/?token=" + token.substr(1) + "0", http::verb::get, "",
         http::status::forbidden},
        {"a shorter token", "/?token=0123", http::verb::get, "", http::status::forbidden},
        {"the script without it", "/app.js", http::verb::get, "", http::status::forbidden},
        {"another path", "/../etc/passwd?token=" + token, http::verb::get, "",
         http::status::not_found},
        {"a post", "/?token=" + token, http::verb::post, "", http::status::method_not_allowed},
        {"a foreign host name", "/?token=" + token, http::verb::get, "evil.example:80",
         http::status::forbidden},
        {"the socket without upgrading", "/ws?token=" + token, http::verb::get, "",
         http::status::bad_request},
    };
    for (const auto& c : cases) {
        const auto res = Get(c.target, c.verb, c.host);
        EXPECT_EQ(res.result(), c.status) << c.what;
        if (c.status == http::status::ok) {
            EXPECT_EQ(res["Cache-Control"], "no-store") << c.what;
        }
    }
    const auto page = Get("/?token=" + token);
    // The page was given with a %TOKEN% placeholder; finding the token here shows it was filled
    // in, without which the page could not load its script.
    EXPECT_NE(page.body().find("app.js?token=" + token), std::string::npos) << page.body();
    EXPECT_NE(page["Content-Security-Policy"].find("default-src 'self'"), std::string::npos);
    EXPECT_EQ(Get("/app.js?token=" + token).body(), "let x = 1;");
}

TEST_F(ServerTest, TheSocketNeedsTheTokenAndThePagesOrigin) {
    asio::io_context ioc;
    const std::string token = "0123456789abcdef0123456789abcdef";
    beast::error_code ec;
    // Each of the three refusals has one thing wrong and the rest right. Only ec matters, so the
    // returned stream is dropped at once.
    Open(ioc, "http://" + m_Host, "nope", ec);
    EXPECT_TRUE(ec) << "a wrong token";
    Open(ioc, "http://evil.example", token, ec);
    EXPECT_TRUE(ec) << "another origin";
    Open(ioc, "", token, ec);
    EXPECT_TRUE(ec) << "no origin";
    EXPECT_TRUE(Eventually([&] { return NoteContains("refused a WebSocket from the origin"); }));

    auto ws = Open(ioc, "http://" + m_Host, token, ec);
    ASSERT_FALSE(ec) << ec.message();
    beast::flat_buffer buffer;
    // The hello is the first thing the server sends, before the page has said anything.
    ws->read(buffer);
    EXPECT_EQ(beast::buffers_to_string(buffer.data()), R"({"type":"hello","v":1})");
    ws->write(asio::buffer(std::string(kInput)));
    EXPECT_TRUE(Eventually([&] { return MessageCount() == 1; }));
}

TEST_F(ServerTest, BadFramesAreDroppedWithANoteAndNeverReachTheGame) {
    asio::io_context ioc;
    const std::string token = "0123456789abcdef0123456789abcdef";
    beast::error_code ec;
    auto ws = Open(ioc, "http://" + m_Host, token, ec);
    ASSERT_FALSE(ec) << ec.message();
    beast::flat_buffer buffer;
    // Takes the hello off the stream, so that the read at the end of the test waits for the
    // closing of the connection.
    ws->read(buffer);

    // Malformed, binary, out of order: each dropped with a line, the page stays connected.
    ws->write(asio::buffer(std::string("{\"type\":\"input\",\"seq\":")));
    // The binary setting stays on the stream for later writes, so it must be turned back to text
    // before the next valid message.
    ws->binary(true);
    ws->write(asio::buffer(std::string("\x01\x02\x03", 3)));
    ws->text(true);
    ws->write(asio::buffer(std::string(kInput)));  // seq 5
    ws->write(asio::buffer(std::string(R"({"type":"control","seq":5,"action":"pause"})")));
    // Of the three messages with a seq, the 5 and the 6 count and the repeated 5 does not, hence 2
    // below. The notes are then checked without waiting, which relies on frames being handled in
    // the order they were sent.
    ws->write(asio::buffer(std::string(R"({"type":"control","seq":6,"action":"pause"})")));
    EXPECT_TRUE(Eventually([&] { return MessageCount() == 2; }));
    EXPECT_TRUE(NoteContains("message dropped: not a JSON object"));
    EXPECT_TRUE(NoteContains("message dropped: not a text message"));
    EXPECT_TRUE(NoteContains("message dropped: out of order"));

    // A flood past the rate: the rest is dropped and summed up in few lines.
    uint64_t seq = 100;
    // Sends 101 to 400, all valid and in order, so the rate of 50 a second is the only ground for
    // dropping any.
    for (int i = 0; i < 300; ++i)
        ws->write(asio::buffer(std::string(R"({"type":"control","action":"play","seq":)") +
                               std::to_string(++seq) + "}"));
    EXPECT_TRUE(Eventually([&] { return NoteContains("too many messages"); }));
    // The 2 are the messages accepted earlier; 60 is one second's allowance of 50 with some room
    // for time passing during the flood.
    EXPECT_LT(MessageCount(), 2u + 60u) << "about a second's worth gets through";

    // Too large: the server ends that connection.
    ws->write(asio::buffer(std::string(server::kMaxMessageBytes + 10, 'x')), ec);
    ws->read(buffer, ec);
    EXPECT_TRUE(ec) << "closed";
    EXPECT_TRUE(Eventually([&] { return NoteContains("message too large"); }));
}

TEST_F(ServerTest, RandomBytesOnTheWireLeaveTheServerServing) {
    const std::string token = "0123456789abcdef0123456789abcdef";
    std::mt19937 rng(7);
    for (int round = 0; round < 40; ++round) {
        asio::io_context ioc;
        beast::error_code ec;
        auto ws = Open(ioc, "http://" + m_Host, token, ec);
        ASSERT_FALSE(ec) << ec.message();
        // Raw noise where frames belong: bad opcodes, lengths, masks.
        std::string noise(1 + rng() % 300, '\0');
        for (char& c : noise)
            c = static_cast<char>(rng() % 256);
        // Writing to the layer below skips the WebSocket framing, so the server gets the bytes as
        // they are. The handshake came first, so they reach its frame reader and not its HTTP
        // parser.
        asio::write(ws->next_layer(), asio::buffer(noise), ec);
        // Closes the TCP connection without a WebSocket goodbye, so the server also has to cope
        // with a page that just vanishes.
        ws->next_layer().close(ec);
    }
    // Plain TCP noise before any request, too.
    for (int round = 0; round < 20; ++round) {
        asio::io_context ioc;
        tcp::socket socket(ioc);
        socket.connect({asio::ip::make_address("127.0.0.1"), m_Server->port()});
        std::string noise(1 + rng() % 2000, '\0');
        for (char& c : noise)
            c = static_cast<char>(rng() % 256);
        // The server may hang up before all the noise is written, so a write error is accepted and
        // not checked.
        beast::error_code ec;
        asio::write(socket, asio::buffer(noise), ec);
    }
    EXPECT_EQ(MessageCount(), 0u);
    asio::io_context ioc;
    beast::error_code ec;
    auto ws = Open(ioc, "http://" + m_Host, token, ec);
    ASSERT_FALSE(ec) << "still serving: " << ec.message();
    // The seq of 5 is accepted on this new connection, and a count of exactly 1 shows again that
    // none of the noise was taken for a message.
    ws->write(asio::buffer(std::string(kInput)));
    EXPECT_TRUE(Eventually([&] { return MessageCount() == 1; }));
}

TEST_F(ServerTest, ASlowPageGetsTheNewestStateNotABacklog) {
    asio::io_context ioc;
    const std::string token = "0123456789abcdef0123456789abcdef";
    beast::error_code ec;
    auto ws = Open(ioc, "http://" + m_Host, token, ec);
    ASSERT_FALSE(ec);
    // The page reads nothing while 600 frames go out, each moving a thousand objects: far more
    // than any socket buffers. Publishing never waits for the page (or this loop would not end).
    for (int i = 1; i <= 600; ++i) {
        // A new frame is made each time because Publish shares it with the server, which may still
        // be reading it when the loop goes on.
        auto f = std::make_shared<server::StateFrame>();
        f->view.frame = i;
        // Ids run from 1 to 1000, and x takes the frame's number, so every object differs from the
        // frame before and no update can shrink to nothing.
        for (int o = 0; o < 1000; ++o)
            f->view.Upsert(static_cast<uint64_t>(o + 1)).pos = {i, o, 0};
        m_Server->Publish(f);
    }
    beast::flat_buffer buffer;
    ws->read(buffer);  // the hello
    int states = 0;
    std::string last;
    for (;;) {
        // A read appends to the buffer, so without clearing it the text would still hold the
        // earlier messages.
        buffer.clear();
        ws->read(buffer);
        last = beast::buffers_to_string(buffer.data());
        ++states;
        // The comma ends the number, so only frame 600 itself matches. It has to arrive: skipping
        // may drop frames in between, but not the newest.
        if (last.find("\"frame\":600,") != std::string::npos) break;
        // Ends the loop with a failure if 600 states have come without the last frame among them.
        ASSERT_LT(states, 600);
    }
    // Fewer than half of the 600 published frames may arrive; a server that queued them all would
    // deliver every one.
    EXPECT_LT(states, 300) << "frames the page was too slow for were skipped";
}

}  // namespace
}  // namespace gatehold::test
