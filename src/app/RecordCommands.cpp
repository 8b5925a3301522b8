/*
 * Both commands read run records as JSON Lines and give back an exit code through the callbacks
 * that AddRecordCommands binds. For show, each parsed line goes to one Timeline, which holds a
 * single pending output line: Emit prints the old one and starts another, Attach adds to it, and
 * Flush closes it at a change of frame and at the end. For diff, the two files are read in step;
 * lines of equal text are passed over unparsed, and the first unequal pair that is not two run
 * lines is handed to the member comparisons and ends the work.
 */
#include "app/RecordCommands.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/LevelReport.h"
#include "platform/data/Json.h"
#include "platform/math/Math.h"

namespace {

using platform::JsonValue;

// An absent member reads as an empty string, so callers can look up optional members without a
// check.
std::string Text(const JsonValue& line, const char* member) {
    const JsonValue* v = line.Find(member);
    return v ? v->AsString() : std::string();
}

// An absent member reads as 0, which callers cannot tell from a recorded 0: a line without "frame"
// counts as frame 0.
double Number(const JsonValue& line, const char* member) {
    const JsonValue* v = line.Find(member);
    return v ? v->AsNumber() : 0.0;
}

bool Flag(const JsonValue& line, const char* member) {
    const JsonValue* v = line.Find(member);
    return v && v->AsBool();
}

// The value is narrowed to float first, the type in which RecordEvents receives score, money and
// gate strength. A number with more digits than a float holds is rounded here.
std::string Num(double v) {
    return platform::format::General(static_cast<float>(v));
}

std::string Signed(double v) {
    // The sign is written by hand and Num gets the magnitude: -25 gives "-25", 10 gives "+10" and
    // no change gives "+0".
    return (v < 0 ? "-" : "+") + Num(v < 0 ? -v : v);
}

// "    9.10 s  " — the time column of every line.
std::string At(double t) {
    // Nine places for the number and four for " s  " make 13 characters. A time of 1000000 s needs
    // ten places and widens the column, so Line measures At(t).size() instead of counting on 13.
    char s[32];
    std::snprintf(s, sizeof s, "%9.2f s  ", t);
    return s;
}

// --- show -------------------------------------------------------------------------------------

struct ShowOptions {
    std::string file;
    bool hits = false, logs = false, sounds = false, haptics = false;
};

// Prints the timeline, one event a line, gathering what belongs together: the score and money a
// kill paid go on its line, and the gate's new strength on the line of the enemy that cost it.
class Timeline {
  public:
    // The options and the stream are held by reference, so both must outlive the timeline.
    Timeline(const ShowOptions& o, std::ostream& out) : m_Options(o), m_Out(out) {}

    void Line(const JsonValue& j) {
        const std::string type = Text(j, "type");
        const double t = Number(j, "t");
        const int64_t frame = static_cast<int64_t>(Number(j, "frame"));
        // A new frame closes the pending line, so nothing is ever attached across frames. A gate
        // strength whose kill line did not come is printed here too.
        if (frame != m_Frame) {
            Flush();
            m_Frame = frame;
        }
        if (type == "run") {
            std::string args;
            if (const JsonValue* a = j.Find("args"))
                for (const JsonValue& s : a->items())
                    args += (args.empty() ? "" : " ") + s.AsString();
            Emit(0,
                 "record of gatehold " + Text(j, "version") + ", seed " +
                     std::to_string(static_cast<int64_t>(Number(j, "seed"))) + ": " + args,
                 false);
        } else if (type == "scene") {
            // "scene NOVA_01 loaded, active": one line for what a scene did in one frame.
            const std::string head = "scene " + Text(j, "scene") + " ";
            // The head must stand right after the time column to count as a match. The pending
            // line can only be from this frame, since a change of frame has flushed it.
            if (m_Pending.find(head) == At(t).size())
                Attach(Text(j, "event"));
            else
                Emit(t, head + Text(j, "event"));
        } else if (type == "wave") {
            WaveLine(j, t);
        } else if (type == "spawn") {
            // Counted for the wave's summary, which WaveLine prints at its end.
            ++m_Wave.spawned;
            Emit(t, "  spawn " + Enemy(j) + " at " + Text(j, "spawner"));
        } else if (type == "hit") {
            // An event left out by its option never reaches Emit, so it neither closes the pending
            // line nor parts a kill from its reward.
            if (m_Options.hits)
                Emit(t, "  hit " + Enemy(j) + " by " + By(j) + ": " + Num(Number(j, "damage")) +
                            " damage, health " + Num(Number(j, "health")));
        } else if (type == "kill") {
            KillLine(j, t);
        } else if (type == "gate") {
            // Told before the arrival's kill line, which it joins.
            m_Gate =
                "gate " + Num(std::max(Number(j, "strength"), 0.0)) + "/" + Num(Number(j, "max"));
            // Nothing is printed yet: KillLine joins the text to the arrival, or Flush prints it
            // alone with this time. A strength below zero is shown as 0, so -2 of 20 reads "gate
            // 0/20".
            m_GateTime = t;
        } else if (type == "score" || type == "money") {
            // The member with the total bears the type's own name, so one branch serves both: a
            // score of 60 with a change of 10 becomes "score 60 (+10)".
            const std::string what = type + " " + Num(Number(j, type.c_str())) + " (" +
                                     Signed(Number(j, "change")) + ")";
            // Every change of score counts toward the wave, whether or not it follows a kill.
            if (type == "score") m_Wave.score += Number(j, "change");
            // Attach leaves m_AfterKill set, so score and money can both join one kill line; the
            // next Emit ends that.
            if (m_AfterKill)
                Attach(what);
            else
                Emit(t, "  " + what);
        } else if (type == "door") {
            Emit(t, "the door broke");
        } else if (type == "level") {
            Emit(t, "level " + Text(j, "event"));
        } else if (type == "save") {
            if (Text(j, "event") == "highscore") {
                const int rank = static_cast<int>(Number(j, "rank"));
                Emit(t, "saved: " + Text(j, "key") + ", score " + Num(Number(j, "score")) +
                            (rank > 0 ? ", rank " + std::to_string(rank) : ", not in the table"));
            } else {
                const bool value = Flag(j, "value");
                Emit(t, "saved: " + Text(j, "key") + " = " + (value ? "true" : "false") + " (" +
                            app::DescribeSavedFlag(Text(j, "key"), value) + ")");
            }
        } else if (type == "log") {
            const std::string level = Text(j, "level");
            if (level != "info" || m_Options.logs) Emit(t, level + ": " + Text(j, "text"));
        } else if (type == "sound") {
            if (m_Options.sounds) Emit(t, "  sound " + Text(j, "event") + " " + Text(j, "name"));
        } else if (type == "haptic") {
            if (m_Options.haptics)
                Emit(t, "  haptic " + Text(j, "controller") + " " + Num(Number(j, "amplitude")));
        } else if (type == "end") {
            Emit(t, "end: " + Text(j, "outcome") + ", score " + Num(Number(j, "score")));
        }
    }

    // Prints whatever is still held back. It must also run after the last record line, or the last
    // line of the timeline would be lost.
    void Flush() {
        // An unclaimed gate strength gets a line of its own, after the pending one and stamped
        // with the time it was recorded.
        if (!m_Gate.empty()) {
            if (!m_Pending.empty()) m_Out << m_Pending << '\n';
            m_Pending = At(m_GateTime) + m_Gate;
            m_Gate.clear();
        }
        if (!m_Pending.empty()) m_Out << m_Pending << '\n';
        m_Pending.clear();
        m_AfterKill = false;
    }

  private:
    // Running counts since the last wave began: Line adds spawns and score, KillLine adds the
    // rest.
    struct WaveCounts {
        int spawned = 0, killed = 0, reached = 0;
        double score = 0;
    };

    static std::string Enemy(const JsonValue& j) {
        return Text(j, "kind") + " #" + std::to_string(static_cast<int64_t>(Number(j, "id")));
    }
    static std::string By(const JsonValue& j) {
        const std::string by = Text(j, "by");
        const std::string weapon = Text(j, "weapon");
        // Sources without a wording of their own keep their name, so "door" becomes "the door".
        const std::string who = by == "player"    ? "the player"
                                : by == "tower"   ? "a tower"
                                : by == "unknown" ? "something"
                                                  : "the " + by;
        return weapon.empty() ? who : who + " (" + weapon + ")";
    }

    void WaveLine(const JsonValue& j, double t) {
        // The recorded index starts at 0, so index 0 is printed as wave 1.
        const int number = static_cast<int>(Number(j, "index")) + 1;
        if (Text(j, "event") == "begin") {
            // The counts restart only here. What happens between one wave's end and the next one's
            // begin therefore appears in neither summary.
            m_Wave = {};
            Emit(t, "wave " + std::to_string(number) + " begins" +
                        (Flag(j, "endless") ? " (endless)" : ""));
            return;
        }
        Emit(t, "wave " + std::to_string(number) + " ends: " + std::to_string(m_Wave.spawned) +
                    " spawned, " + std::to_string(m_Wave.killed) + " killed, " +
                    std::to_string(m_Wave.reached) + " reached the gate, score " +
                    Signed(m_Wave.score));
    }

    // An arrival is recorded as a kill by "gate"; it counts as reached, not as killed.
    void KillLine(const JsonValue& j, double t) {
        if (Text(j, "by") == "gate") {
            ++m_Wave.reached;
            Emit(t, "  " + Enemy(j) + " reached the gate");
            if (!m_Gate.empty()) {
                Attach(m_Gate);
                // Cleared so that Flush does not print the same strength again.
                m_Gate.clear();
            }
        } else {
            ++m_Wave.killed;
            Emit(t, "  kill " + Enemy(j) + " by " + By(j));
        }
        // Set last, because Emit has just cleared it. Arrivals set it too, so a score or money
        // change right after one joins its line.
        m_AfterKill = true;
    }

    // Output runs one line behind, which is what lets later events add to the line. Without
    // `timed` the time column is left out, as for the run line.
    void Emit(double t, const std::string& text, bool timed = true) {
        if (!m_Pending.empty()) m_Out << m_Pending << '\n';
        m_Pending = (timed ? At(t) : std::string()) + text;
        m_AfterKill = false;
    }
    void Attach(const std::string& text) { m_Pending += (m_Pending.empty() ? "" : ", ") + text; }

    const ShowOptions& m_Options;
    std::ostream& m_Out;
    // No frame is -1 in practice, so the first record line counts as a new frame; that flush finds
    // nothing to print.
    int64_t m_Frame = -1;
    std::string m_Pending;  // the line being built, printed when the next one starts
    bool m_AfterKill = false;
    std::string m_Gate;  // the gate's strength, waiting for its arrival's line
    double m_GateTime = 0;
    WaveCounts m_Wave;
};

// Returns 0 when the whole record was read, 1 at the first line that is not a JSON object and 2
// when the file cannot be opened. The timeline printed before a bad line stays.
int Show(const ShowOptions& o, std::ostream& out, std::ostream& err) {
    std::ifstream in(o.file);
    if (!in) {
        err << "show: cannot read " << o.file << '\n';
        return 2;
    }
    Timeline timeline(o, out);
    size_t number = 0;
    for (std::string text; std::getline(in, text);) {
        // Skipped snapshots are counted too, so the number in the error message is the line's
        // place in the file.
        ++number;
        // Snapshots are most of a record and tell nothing here: skipped unread.
        if (text.rfind("{\"type\":\"snapshot\"", 0) == 0) continue;
        // The skip above matches one exact spelling. A snapshot written otherwise, say with a
        // space after the colon, gets this far and prints nothing, since Line has no branch for
        // its type.
        const auto line = JsonValue::Parse(text);
        if (!line || !line->isObject()) {
            // Flushed first so that the line still being built comes out before the error.
            timeline.Flush();
            err << "show: " << o.file << ":" << number << ": not a run record line\n";
            return 1;
        }
        timeline.Line(*line);
    }
    timeline.Flush();
    return 0;
}

// --- diff -------------------------------------------------------------------------------------

// A run line without its output-only member.
JsonValue RunSettings(const JsonValue& run) {
    JsonValue kept = JsonValue::Object();
    for (const JsonValue::Member& m : run.members())
        if (m.name != "output") kept.Set(m.name, m.value);
    return kept;
}

// The limit counts bytes and the dots come on top: a text of 200 bytes comes back as 160 bytes and
// "...", 163 in all.
std::string Short(const std::string& text, size_t limit = 160) {
    return text.size() <= limit ? text : text.substr(0, limit) + "...";
}

// What differs between two snapshot lines: objects by id, then their members.
void DiffSnapshots(const JsonValue& a, const JsonValue& b, std::ostream& out) {
    // The maps point into `a` and `b` and copy no objects. Keying by id makes the order within a
    // snapshot irrelevant and lists differences by rising id; if an id is repeated, the last
    // object with it is used.
    std::map<int64_t, const JsonValue*> left, right;
    auto index = [](const JsonValue& s, std::map<int64_t, const JsonValue*>& into) {
        if (const JsonValue* objects = s.Find("objects"))
            for (const JsonValue& o : objects->items())
                into[static_cast<int64_t>(Number(o, "id"))] = &o;
    };
    index(a, left);
    index(b, right);
    int shown = 0;
    constexpr int kMaxShown = 10;
    for (const auto& [id, l] : left) {
        const auto it = right.find(id);
        const std::string name = Text(*l, "name");
        if (it == right.end()) {
            // `shown` goes on counting past the limit: with 14 differences, ten are printed and
            // the closing line tells of 4 more.
            if (shown++ < kMaxShown) out << "  object " << id << " \"" << name << "\": only in A\n";
            continue;
        }
        for (const JsonValue::Member& m : l->members()) {
            const JsonValue* other = it->second->Find(m.name);
            if (other && *other == m.value) continue;
            if (shown++ < kMaxShown)
                out << "  object " << id << " \"" << name << "\" " << m.name << ": "
                    << m.value.Dump() << " in A, " << (other ? other->Dump() : "nothing")
                    << " in B\n";
        }
    }
    // The id is tested before the count is raised, so objects found in both snapshots do not add
    // to it.
    for (const auto& [id, r] : right)
        if (!left.count(id) && shown++ < kMaxShown)
            out << "  object " << id << " \"" << Text(*r, "name") << "\": only in B\n";
    if (shown > kMaxShown) out << "  ... and " << (shown - kMaxShown) << " more differences\n";
}

// Members of two lines of one type that differ.
void DiffMembers(const JsonValue& a, const JsonValue& b, std::ostream& out) {
    // This pass tells changed members and those only in A; the next tells only those missing from
    // A, so no member is told twice.
    for (const JsonValue::Member& m : a.members()) {
        const JsonValue* other = b.Find(m.name);
        if (!other || !(*other == m.value))
            out << "  " << m.name << ": " << Short(m.value.Dump(), 100) << " in A, "
                << (other ? Short(other->Dump(), 100) : std::string("nothing")) << " in B\n";
    }
    for (const JsonValue::Member& m : b.members())
        if (!a.Find(m.name))
            out << "  " << m.name << ": nothing in A, " << Short(m.value.Dump(), 100) << " in B\n";
}

int Diff(const std::string& fileA, const std::string& fileB, std::ostream& out, std::ostream& err) {
    std::ifstream a(fileA), b(fileB);
    for (const auto& [in, file] : {std::pair{&a, &fileA}, std::pair{&b, &fileB}})
        if (!*in) {
            err << "diff: cannot read " << *file << '\n';
            return 2;
        }
    size_t number = 0;
    bool settingsDiffer = false;
    for (;;) {
        std::string la, lb;
        // Both files are read before either result is tested, which keeps them on the same line
        // number.
        const bool moreA = static_cast<bool>(std::getline(a, la));
        const bool moreB = static_cast<bool>(std::getline(b, lb));
        ++number;
        if (!moreA && !moreB) {
            // `number` already includes the read that failed on both files: for records of three
            // lines it is 4, so 3 is printed.
            if (settingsDiffer) {
                out << "the runs' frames are the same (" << (number - 1) << " lines)\n";
                return 0;
            }
            out << "the records are the same (" << (number - 1)
                << " lines; the run lines' output options set aside)\n";
            return 0;
        }
        if (moreA && moreB && la == lb) continue;
        if (!moreA || !moreB) {
            // `number` is the first line the shorter record lacks. The frame is given as -1 when
            // the other record's line does not parse.
            const std::string& rest = moreA ? la : lb;
            const auto line = JsonValue::Parse(rest);
            out << (moreA ? "B" : "A") << " ends at line " << number << "; " << (moreA ? "A" : "B")
                << " goes on at frame "
                << (line ? static_cast<int64_t>(Number(*line, "frame")) : -1) << ": " << Short(rest)
                << '\n';
            return 1;
        }
        const auto ja = JsonValue::Parse(la);
        const auto jb = JsonValue::Parse(lb);
        if (!ja || !jb) {
            out << "the records diverge at line " << number << "\n  A: " << Short(la)
                << "\n  B: " << Short(lb) << '\n';
            return 1;
        }
        const std::string ta = Text(*ja, "type"), tb = Text(*jb, "type");
        if (ta == "run" && tb == "run") {
            // The settings are told apart, then the frames are compared.
            const JsonValue sa = RunSettings(*ja), sb = RunSettings(*jb);
            // Run lines that differ only in their output options reach this point and pass without
            // a word. Other settings are printed, but only change the closing message.
            if (!(sa == sb)) {
                out << "the runs were made with other settings:\n";
                DiffMembers(sa, sb, out);
                settingsDiffer = true;
            }
            continue;
        }
        const int64_t fa = static_cast<int64_t>(Number(*ja, "frame"));
        const int64_t fb = static_cast<int64_t>(Number(*jb, "frame"));
        // The earlier of the two frames is told, with the time from its own line: A at 120 and B
        // at 118 gives frame 118 and B's time.
        out << "the records diverge at frame " << std::min(fa, fb) << " ("
            << Num(Number(fa <= fb ? *ja : *jb, "t")) << " s), line " << number << '\n';
        // Lines of different frames or types are not the same event, so comparing members would
        // mean little; both are printed whole.
        if (fa != fb || ta != tb) {
            out << "  A: frame " << fa << ", " << Short(la) << "\n  B: frame " << fb << ", "
                << Short(lb) << '\n';
        } else if (ta == "snapshot") {
            DiffSnapshots(*ja, *jb, out);
        } else {
            out << "  " << ta << " lines differ:\n";
            DiffMembers(*ja, *jb, out);
        }
        return 1;
    }
}

}  // namespace

void AddRecordCommands(CLI::App& root, int& exitCode, std::ostream& out, std::ostream& err) {
    // The options write into these fields when root is parsed, after this function has returned.
    // The callback's copy of the pointer keeps them alive until then.
    auto show = std::make_shared<ShowOptions>();
    CLI::App* s = root.add_subcommand("show", "Print a run record as a timeline of the run");
    s->add_option("RECORD", show->file, "The run record (JSON Lines)")->required();
    s->add_flag("--hits", show->hits, "Also every blow an enemy took");
    s->add_flag("--logs", show->logs,
                "Also the info lines of the log (warnings and errors are always shown)");
    s->add_flag("--sounds", show->sounds, "Also every sound played and stopped");
    s->add_flag("--haptics", show->haptics, "Also the controllers' vibration");
    // The exit code and both streams are captured by reference, so they must live until parsing is
    // done.
    s->callback([show, &exitCode, &out, &err] { exitCode = Show(*show, out, err); });

    auto files = std::make_shared<std::vector<std::string>>();
    CLI::App* d = root.add_subcommand(
        "diff", "Tell the first frame where two run records diverge, and what differs there");
    // Exactly two values are demanded, which is what lets the callback index [0] and [1]
    // unchecked.
    d->add_option("A B", *files, "The two run records")->required()->expected(2);
    d->callback(
        [files, &exitCode, &out, &err] { exitCode = Diff((*files)[0], (*files)[1], out, err); });
}
