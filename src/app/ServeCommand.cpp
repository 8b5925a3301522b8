/*
 * Serves a live run or a recorded one to browser pages. Server callbacks only push items into an
 * inbox; the game or replay loop drains it, so pause, speed and control change on that loop's
 * thread alone. Going the other way, the loop takes a frame from Viewer::Next, fills it and hands
 * it to the server with Publish. LiveHooks plugs this into RunPlay, draining and pacing before a
 * frame and capturing after it, while RunReplay moves its own clock over the record's snapshots.
 * Viewer::Start must succeed before anything is published.
 */
#include "app/ServeCommand.h"

#include <CLI/CLI.hpp>
#include <atomic>
#include <chrono>
#include <csignal>
#include <iostream>
#include <memory>
#include <thread>

#include "app/PlayCommand.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/view/RecordReader.h"
#include "platform/view/ViewCodec.h"
#include "platform/xr/XrInput.h"
#include "server/Inbox.h"
#include "server/RemoteInputSource.h"
#include "server/Server.h"
#include "server/WebAssets.h"

namespace {

using Clock = std::chrono::steady_clock;
using server::Action;
using server::ClientMessage;
using server::InboxItem;
using server::StateFrame;

// The view goes out every other frame at 72 Hz: smooth enough to watch, half the traffic.
constexpr int kStateEvery = 2;
// A replay paused, or a live run paused by a watcher, still tells new pages where it stands.
constexpr auto kIdleRepublish = std::chrono::milliseconds(250);
// Bounds how late a paused run or a replay notices a message or a stop: both loops poll, at most
// about 200 times a second.
constexpr auto kIdleSleep = std::chrono::milliseconds(5);
constexpr int kInterruptedExit = 130;  // what RunPlay returns for a run Ctrl-C stopped

// Set from a signal handler and polled by the replay loop, hence atomic; the handler does nothing
// else, as little is allowed inside one.
std::atomic<bool> g_Stop{false};
void OnStopSignal(int) {
    g_Stop = true;
}

// SIGINT and SIGTERM end the serving loop (the run then ends normally); the previous handlers
// come back afterwards.
class StopSignals {
  public:
    StopSignals() {
        // Cleared before the handlers go in: the other way round, a signal arriving between the
        // two steps would be wiped out and lost.
        g_Stop = false;
        m_Int = std::signal(SIGINT, OnStopSignal);
        m_Term = std::signal(SIGTERM, OnStopSignal);
    }
    ~StopSignals() {
        std::signal(SIGINT, m_Int);
        std::signal(SIGTERM, m_Term);
    }

  private:
    void (*m_Int)(int);
    void (*m_Term)(int);
};

// The hello messages place the result straight after a colon, so the appended text has to bring
// its own quotes.
std::string Escaped(const std::string& s) {
    std::string out;
    platform::view::AppendJsonString(s, out);
    return out;
}

// What live and replay serving share: the server, the inbox it fills, the watcher's controls
// and the frames handed to the network thread.
class Viewer {
  public:
    // The server goes first: its network thread hands items to the inbox until it stops.
    ~Viewer() { m_Server.reset(); }

    // Starts the server and prints the address to open. On failure it reports the reason and
    // returns false with m_Server null, and Publish must not be called then.
    bool Start(const ServeOptions& o, const std::string& hello, std::ostream& out,
               std::ostream& err) {
        server::Server::Options so;
        so.host = o.host;
        // The narrowing loses nothing for a port from the command line, where --port is checked to
        // be 0 to 65535.
        so.port = static_cast<uint16_t>(o.port);
        so.token = server::Server::NewToken();
        so.tlsCert = o.tlsCert;
        so.tlsKey = o.tlsKey;
        server::Server::Callbacks cb;
        // The callbacks capture this, so the Viewer must stay in place and outlive the server.
        // They touch only the inbox, which leaves the rest of the state to the draining thread.
        cb.message = [this](int client, const ClientMessage& m) {
            // When the inbox refuses a message, the message is given up and a note is offered
            // instead, which Drain logs as a warning.
            if (!m_Inbox.Push({InboxItem::Kind::Message, client, m, {}}))
                m_Inbox.Push({InboxItem::Kind::Note, client, {}, "the game is behind; dropped"});
        };
        cb.closed = [this](int client) { m_Inbox.Push({InboxItem::Kind::Closed, client, {}, {}}); };
        cb.note = [this](const std::string& line) {
            m_Inbox.Push({InboxItem::Kind::Note, 0, {}, line});
        };
        std::string error;
        m_Server = server::Server::Start(
            so, {std::string(server::web::kPage), std::string(server::web::kScript), hello}, cb,
            error);
        if (!m_Server) {
            err << "serve: " << error << '\n';
            return false;
        }
        m_Speed = o.speed;
        if (!server::Server::IsLoopback(o.host))
            err << "serve: warning: listening on " << o.host
                << ", which other machines can reach; anyone with the address below can play\n";
        // A host with a colon is an IPv6 literal, which a URL needs in brackets to tell its colons
        // from the port's. The port is asked of the server because --port 0 lets it pick one. The
        // endl flushes, so the address shows before the loop starts.
        out << "serve: open " << (m_Server->secure() ? "https" : "http") << "://"
            << (o.host.find(':') != std::string::npos ? "[" + o.host + "]" : o.host) << ':'
            << m_Server->port() << "/?token=" << so.token << std::endl;
        return true;
    }

    // Takes what the pages sent. Control actions go to `control`, inputs to `input`.
    template <class ControlFn, class InputFn>
    void Drain(ControlFn&& control, InputFn&& input) {
        m_Inbox.Drain(m_Items);
        for (InboxItem& item : m_Items) {
            switch (item.kind) {
                case InboxItem::Kind::Note:
                    Debug::LogWarning("serve: " + item.note);
                    break;
                case InboxItem::Kind::Closed:
                    // When the page in control leaves, nobody is in control again, and the null
                    // input tells the caller so. Other pages closing change nothing.
                    if (m_Controller == item.client) {
                        m_Controller = 0;
                        input(nullptr);
                    }
                    break;
                case InboxItem::Kind::Message: {
                    const ClientMessage& m = item.message;
                    if (m.kind == ClientMessage::Kind::Input) {
                        // Control goes to the first page that sends input, and input from other
                        // pages is ignored until it is released. Take, below, moves control at
                        // once, even from another page.
                        if (m_Controller == 0) m_Controller = item.client;  // the first to play
                        if (m_Controller == item.client) input(&m.input);
                        break;
                    }
                    switch (m.action) {
                        case Action::Pause:
                            m_Paused = true;
                            break;
                        case Action::Play:
                            m_Paused = false;
                            break;
                        case Action::Step:
                            // A step also pauses, and steps are counted rather than flagged: three
                            // quick requests let a live run make three frames.
                            m_Paused = true;
                            ++m_Steps;
                            break;
                        case Action::Speed:
                            m_Speed = static_cast<float>(m.value);
                            break;
                        case Action::Take:
                            m_Controller = item.client;
                            break;
                        case Action::Release:
                            if (m_Controller == item.client) {
                                m_Controller = 0;
                                input(nullptr);
                            }
                            break;
                        // The viewer has no position to move; a seek matters only to the control
                        // callback below.
                        case Action::Seek:
                            break;
                    }
                    // Called after the switch, so the callback already sees the new pause, speed
                    // and controller. It receives each control action, including those handled
                    // above.
                    control(m);
                    break;
                }
            }
        }
    }

    // A frame to fill: one the network thread no longer holds, or a new one.
    StateFrame& Next() {
        // A count of 1 means that only the pool still refers to the frame, so refilling it cannot
        // disturb a reader. The pool grows only when every frame is in use. A reused frame keeps
        // its old values until the caller overwrites them.
        for (auto& f : m_Pool)
            if (f.use_count() == 1 && f != m_Last) {
                m_Filling = f;
                return *f;
            }
        m_Pool.push_back(std::make_shared<StateFrame>());
        m_Filling = m_Pool.back();
        return *m_Filling;
    }
    const StateFrame* last() const { return m_Last.get(); }
    // Needs a call to Next before it, which sets m_Filling. The status is stamped here so that
    // live, replayed and repeated frames all carry the current one. Once published, a frame may be
    // read by the network thread and must not be changed.
    void Publish() {
        m_Filling->paused = m_Paused;
        m_Filling->speed = m_Speed;
        m_Filling->controller = m_Controller;
        m_Last = m_Filling;
        m_LastPublish = Clock::now();
        m_Server->Publish(m_Last);
    }
    bool DueForRepublish() const { return Clock::now() - m_LastPublish >= kIdleRepublish; }

    bool paused() const { return m_Paused; }
    float speed() const { return m_Speed; }
    int controller() const { return m_Controller; }
    // A step a watcher asked for while paused; true once per step.
    bool TakeStep() {
        // Takes one request per call, so each frame let through while paused uses up exactly one
        // step.
        if (m_Steps == 0) return false;
        --m_Steps;
        return true;
    }

  private:
    // As the first member it would be destroyed last, after the inbox its callbacks use; the
    // destructor resets it early for that reason.
    std::unique_ptr<server::Server> m_Server;
    server::Inbox m_Inbox;
    std::vector<InboxItem> m_Items;
    std::vector<std::shared_ptr<StateFrame>> m_Pool;
    std::shared_ptr<StateFrame> m_Filling;
    // The newest published frame, held so that it is not recycled and can be sent again while the
    // run is idle.
    std::shared_ptr<StateFrame> m_Last;
    Clock::time_point m_LastPublish{};
    bool m_Paused = false;
    float m_Speed = 1;
    // The client whose input counts; 0 means that no page is in control and the pilot plays.
    int m_Controller = 0;
    int m_Steps = 0;
};

// The live run's hooks: real-time frames, the pages' input, the view out.
class LiveHooks final : public RunHooks {
  public:
    LiveHooks(const ServeOptions& options, std::ostream& out)
        : m_Options(options), m_Out(out), m_Capture({.detail = true}) {}

    bool Begin(platform::Engine& engine, std::ostream& err) override {
        char frameTime[32];
        // Nine significant digits are enough for a float to be read back exactly.
        std::snprintf(frameTime, sizeof frameTime, "%.9g", engine.settings().frameTime);
        const std::string hello = std::string("{\"type\":\"hello\",\"v\":") +
                                  std::to_string(server::kProtocolVersion) +
                                  ",\"mode\":\"live\",\"frameTime\":" + frameTime +
                                  ",\"pilot\":" + Escaped(m_Options.pilot) + "}";
        return m_Viewer.Start(m_Options, hello, m_Out, err);
    }

    platform::xr::InputSource* Input(platform::xr::InputSource* pilot) override {
        // The remote source wraps the pilot's and stands in for it. The returned pointer refers to
        // a member, so the hooks must outlive the run that uses it.
        m_Remote.SetPilot(pilot);
        return &m_Remote;
    }

    // Holds the game until its next frame may run: it applies what the pages sent, waits out a
    // pause, then sleeps to the frame's due time. It returns false only when a stop is requested.
    bool BeforeFrame(platform::Engine& engine, bool (*stopRequested)()) override {
        const float frameTime = engine.settings().frameTime;
        for (;;) {
            // The control callback is empty because Drain has already applied pause, speed and
            // control, and a live run cannot seek. A null input needs no action either: the next
            // call passes on who is in control.
            m_Viewer.Drain([](const ClientMessage&) {},
                           [this](const server::RemoteInput* in) {
                               if (in) m_Remote.Push(*in);
                           });
            m_Remote.SetControlled(m_Viewer.controller() != 0);
            // Tested inside the loop, before the pause, so that a paused run can still be stopped.
            if (stopRequested()) return false;
            if (!m_Viewer.paused()) break;
            // A stepped frame runs at once, without pacing; the next call finds the run still
            // paused and waits again.
            if (m_Viewer.TakeStep()) return true;
            if (m_Viewer.DueForRepublish()) Republish();
            // Forgets the schedule, so the first frame after a pause is due immediately and the
            // paused time is not made up.
            m_Next = {};
            std::this_thread::sleep_for(kIdleSleep);
        }
        // Frames keep to the wall clock; a run that fell behind (a slow machine, a debugger)
        // carries on from now rather than rushing to catch up.
        const auto now = Clock::now();
        // At speed 2 a frame time of 1/72 s gives a step of about 6.9 ms. Only the wall-clock
        // spacing changes; the engine's own frame time stays as it is.
        const auto step = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(frameTime / m_Viewer.speed()));
        // A lag of 100 ms keeps the schedule, and the next frames run without sleeping until they
        // catch up. A lag of 300 ms drops it and starts again from now.
        if (m_Next == Clock::time_point{} || now - m_Next > std::chrono::milliseconds(250))
            m_Next = now;
        std::this_thread::sleep_until(m_Next);
        // Advancing from the due time, not from the moment of waking, keeps small oversleeps from
        // adding up.
        m_Next += step;
        return true;
    }

    void AfterFrame(platform::Engine& engine) override {
        // The count goes up on every frame, as the increment is evaluated first. While paused each
        // stepped frame is published, since an odd one would otherwise leave the pages showing the
        // frame before it.
        if (++m_Frames % kStateEvery != 0 && !m_Viewer.paused()) return;
        StateFrame& f = m_Viewer.Next();
        m_Capture.Capture(engine, m_View);
        f.view = m_View;
        if (const auto* xr = platform::xr::XrInput::Current())
            for (int h = 0; h < 2; ++h) {
                const auto v = xr->VibrationOf(h == 0 ? platform::xr::Controller::Left
                                                      : platform::xr::Controller::Right);
                f.vibration[h] = {v.frequency, v.amplitude};
                f.buttons[h] = xr->state().controllers[h].buttons;
            }
        m_Viewer.Publish();
    }

    bool PilotPlays() const override { return m_Viewer.controller() == 0; }

  private:
    // The last frame again with the current status (paused, speed, who plays).
    void Republish() {
        const StateFrame* last = m_Viewer.last();
        // Nothing has been published before the first captured frame, so there is nothing to
        // repeat.
        if (!last) return;
        const StateFrame copy = *last;
        // The copy goes into another frame because the network thread may still be reading the
        // last one. Publish then stamps the new status over the old.
        m_Viewer.Next() = copy;
        m_Viewer.Publish();
    }

    ServeOptions m_Options;
    std::ostream& m_Out;
    Viewer m_Viewer;
    server::RemoteInputSource m_Remote;
    platform::view::Capturer m_Capture;
    platform::view::ViewFrame m_View;  // the world as last captured
    Clock::time_point m_Next{};
    int64_t m_Frames = 0;
};

// Builds the first message of a replay: length, snapshot count, format, outcome and the marks for
// the timeline. Texts from the record pass through Escaped, so quotes in a label cannot break the
// JSON.
std::string ReplayHello(const platform::view::RecordReader& r) {
    std::string s = std::string("{\"type\":\"hello\",\"v\":") +
                    std::to_string(server::kProtocolVersion) + ",\"mode\":\"replay\"";
    char num[48];
    std::snprintf(num, sizeof num, ",\"duration\":%.9g,\"snapshots\":%zu", r.duration(),
                  r.snapshotCount());
    s += num;
    s += ",\"format\":" + std::to_string(r.format()) + ",\"outcome\":" + Escaped(r.outcome());
    s += ",\"marks\":[";
    for (size_t i = 0; i < r.marks().size(); ++i) {
        const auto& m = r.marks()[i];
        std::snprintf(num, sizeof num, "{\"t\":%.9g,\"type\":", m.time);
        // The comma precedes every mark but the first, so no marks give an empty list and two give
        // one comma.
        if (i) s += ',';
        s += num + Escaped(m.type) + ",\"label\":" + Escaped(m.label) +
             ",\"level\":" + Escaped(m.level) + "}";
    }
    s += "]}";
    return s;
}

int RunReplay(const ServeOptions& o, std::ostream& out, std::ostream& err) {
    std::string error;
    auto record = platform::view::RecordReader::Load(o.replay, error);
    if (!record) {
        err << "serve: " << error << '\n';
        return 1;
    }
    // The code below reads snapshot 0 without further checks, so a record needs at least one.
    if (record->snapshotCount() == 0) {
        err << "serve: " << o.replay << " has no snapshots to show\n";
        return 1;
    }
    Viewer viewer;
    if (!viewer.Start(o, ReplayHello(*record), out, err)) return 1;
    // Declared after the viewer and so destroyed before it: the previous handlers are back while
    // the server shuts down.
    StopSignals signals;

    platform::view::ViewFrame state;
    size_t index = 0;
    // StateAt builds the state for any index, while Advance moves an existing state on to the next
    // snapshot. Advance must therefore be given each index in turn, and jumps go through StateAt.
    record->StateAt(0, state);
    double clock = record->TimeOf(0);  // the replay's game time
    bool dirty = true;
    auto last = Clock::now();
    while (!g_Stop) {
        bool seeked = false;
        viewer.Drain(
            [&](const ClientMessage& m) {
                if (m.action == Action::Seek) {
                    index = record->IndexAt(static_cast<float>(m.value));
                    record->StateAt(index, state);
                    // The clock takes the requested time, not the snapshot's, so playback goes on
                    // from where the watcher pointed.
                    clock = m.value;
                    seeked = true;
                } else if (m.action == Action::Step && index + 1 < record->snapshotCount()) {
                    record->Advance(++index, state);
                    clock = record->TimeOf(index);
                }
                // Any control message forces a publish, so pages see a new pause or speed without
                // waiting for the idle interval.
                dirty = true;
            },
            [](const server::RemoteInput*) {});  // a replay takes no input
        const auto now = Clock::now();
        const double wall = std::chrono::duration<double>(now - last).count();
        // Updated while paused too; otherwise the whole pause would be added to the clock on
        // resuming.
        last = now;
        // A pass that handled a seek adds no wall time, so the replay first shows the requested
        // spot.
        if (!viewer.paused() && !seeked) {
            clock += wall * viewer.speed();
            // Applies every snapshot that has come due, in order. With the clock moved from 1.0 to
            // 1.8 and snapshots 0.25 s apart, it takes those at 1.25, 1.5 and 1.75 and leaves 2.0
            // for later.
            while (index + 1 < record->snapshotCount() && record->TimeOf(index + 1) <= clock) {
                record->Advance(++index, state);
                dirty = true;
            }
        }
        if (dirty || viewer.DueForRepublish()) {
            StateFrame& f = viewer.Next();
            f.view = state;
            f.vibration = {};
            viewer.Publish();
            dirty = false;
        }
        std::this_thread::sleep_for(kIdleSleep);
    }
    return 0;
}

// Picks the replay or the live run. The live run is an ordinary RunPlay given the hooks, which
// live on this stack frame until it returns.
int RunServe(const ServeOptions& o, const std::vector<std::string>& args) {
    if (!o.replay.empty()) return RunReplay(o, std::cout, std::cerr);
    PlayOptions play;
    play.level = o.level;
    play.scene = o.scene;
    play.pilot = o.pilot;
    play.skill = o.skill;
    play.seed = o.seed;
    play.content = o.content;
    play.dataDir = o.dataDir;
    play.snapshotEvery = 0;
    play.stats = o.stats;
    LiveHooks hooks(o, std::cout);
    // Ctrl-C is how a served run ends: the run stops as interrupted, which is success here.
    const int code = RunPlay(play, args, std::cout, std::cerr, nullptr, &hooks);
    return code == kInterruptedExit ? 0 : code;
}

}  // namespace

void AddServeCommand(CLI::App& root, int& exitCode, const std::vector<std::string>& args,
                     platform::ConsoleLogSink& console) {
    (void)console;
    // Shared with the callback, which runs after this function has returned.
    auto o = std::make_shared<ServeOptions>();
    CLI::App* serve = root.add_subcommand(
        "serve", "Run the game in real time (or replay a record) for a browser");
    serve->add_option("--level", o->level,
                      "Level to play, by its tag (tuto, nova, new_era, one, dante)");
    serve->add_option("--scene", o->scene, "World scene to load on top of the base scene");
    serve
        ->add_option("--pilot", o->pilot,
                     "Who plays until a page takes over: auto, idle (only starts each wave), none")
        ->capture_default_str()
        ->check(CLI::IsMember({"auto", "idle", "none"}));
    // capture_default_str records the field's present value for the help text, so the defaults set
    // in ServeOptions are what users read there.
    serve->add_option("--skill", o->skill, "Skill of the autopilot, 0 to 1")
        ->capture_default_str()
        ->check(CLI::Range(0.0f, 1.0f));
    serve->add_option("--seed", o->seed, "Seed of the global random generator")
        ->capture_default_str();
    serve->add_option("--content", o->content, "Content root (default: the built-in content)");
    serve->add_option("--data-dir", o->dataDir, "Folder of the save store");
    serve
        ->add_option("--host", o->host,
                     "Address to listen on (default: loopback only; another address lets other "
                     "machines in)")
        ->capture_default_str();
    serve->add_option("--port", o->port, "Port to listen on; 0 picks a free one")
        ->capture_default_str()
        ->check(CLI::Range(0, 65535));
    serve->add_option("--replay", o->replay, "Serve a run record instead of a live run")
        ->check(CLI::ExistingFile);
    serve->add_option("--tls-cert", o->tlsCert, "TLS certificate chain (PEM): serve HTTPS and WSS")
        ->check(CLI::ExistingFile);
    serve->add_option("--tls-key", o->tlsKey, "TLS private key (PEM) of --tls-cert")
        ->check(CLI::ExistingFile);
    serve->add_option("--speed", o->speed, "Times real time, 0.1 to 16")
        ->capture_default_str()
        ->check(CLI::Range(0.1f, 16.0f));
    serve->add_flag("--stats", o->stats,
                    "Print percentiles of the engine's per-frame work when it ends");
    // args is copied, as the caller's vector may be gone when the callback runs; exitCode is a
    // reference and must still exist.
    serve->callback([o, &exitCode, args] {
        // True when exactly one of the two is given. Both checks here are on combinations, which a
        // single option's check cannot see, and they end with exit code 2 before anything starts.
        if (o->tlsCert.empty() != o->tlsKey.empty()) {
            std::cerr << "serve: --tls-cert and --tls-key go together\n";
            exitCode = 2;
            return;
        }
        if (!o->replay.empty() && (!o->level.empty() || !o->scene.empty())) {
            std::cerr << "serve: --replay shows a record; it takes no --level or --scene\n";
            exitCode = 2;
            return;
        }
        exitCode = RunServe(*o, args);
    });
}
