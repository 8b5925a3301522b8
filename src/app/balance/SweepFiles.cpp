/*
 * Stores a sweep's results in a folder and loads them again. Prepare decides whether a folder may
 * be used and creates it; Write does not create it, so the folder must exist by then. The manifest
 * marks a finished sweep: Write removes it first and puts it back last, and ReadManifest reports a
 * folder without one as unfinished. Prepare uses ReadManifest to tell this sweep's folder from
 * another's, and ReadRuns rebuilds the runs from runs.jsonl, not from the CSV.
 */
#include "app/balance/SweepFiles.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/balance/ReportPage.h"
#include "app/balance/Summary.h"

namespace app::balance {

namespace fs = std::filesystem;
using platform::JsonValue;

namespace {

// The files Write produces besides the manifest. Prepare looks for these names, so a result file
// added to Write belongs here too.
constexpr const char* kResultFiles[] = {"runs.csv", "runs.jsonl", "summary.json", "report.html"};

// ReadManifest hands this text to SweepPlan::ParseShard, so the two must agree on the form, such
// as "2/4".
std::string ShardText(Shard s) {
    return std::to_string(s.k) + "/" + std::to_string(s.n);
}

// Empty only when the file cannot be opened; an empty file gives an empty string.
std::optional<std::string> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool Plain(const JsonValue& v) {
    return !v.isArray() && !v.isObject();
}

// Appends the value without indenting its first line, because the caller has already written the
// padding or the member name. Inner lines get two spaces per level, and the closing bracket lines
// up with the line that opened it.
void PrettyInto(const JsonValue& v, int depth, std::string& out) {
    const std::string pad(static_cast<size_t>(depth + 1) * 2, ' ');
    const std::string end(static_cast<size_t>(depth) * 2, ' ');
    if (v.isArray()) {
        bool flat = true;
        for (const JsonValue& x : v.items())
            flat = flat && Plain(x);
        // An array of plain values stays on one line, as the low and high pair of win_interval
        // does; one that holds arrays or objects gets a line per item.
        if (flat || v.size() == 0) {
            out += v.Dump();
            return;
        }
        out += "[\n";
        for (size_t i = 0; i < v.size(); ++i) {
            out += pad;
            PrettyInto(v[i], depth + 1, out);
            out += i + 1 < v.size() ? ",\n" : "\n";
        }
        out += end + "]";
    } else if (v.isObject()) {
        if (v.size() == 0) {
            out += "{}";
            return;
        }
        out += "{\n";
        const auto& members = v.members();
        for (size_t i = 0; i < members.size(); ++i) {
            // The name goes through Dump to be quoted and escaped like any other JSON string.
            out += pad + JsonValue(members[i].name).Dump() + ": ";
            PrettyInto(members[i].value, depth + 1, out);
            out += i + 1 < members.size() ? ",\n" : "\n";
        }
        out += end + "}";
    } else {
        out += v.Dump();
    }
}

}  // namespace

std::string SweepFiles::Pretty(const JsonValue& value) {
    std::string out;
    PrettyInto(value, 0, out);
    return out + "\n";
}

bool SweepFiles::WriteAtomic(const fs::path& path, const std::string& text, std::string& error) {
    const fs::path temp = path.parent_path() /
                          ("." + path.filename().string() + ".tmp-" + std::to_string(::getpid()));
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        // Without the flush a full disk might show only when the stream closes, after the check
        // below has passed.
        out.flush();
        if (!out) {
            error = "cannot write " + temp.string();
            std::error_code ec;
            fs::remove(temp, ec);
            return false;
        }
    }
    // The stream's scope has ended, so the file is closed before it gets its final name.
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) {
        // The message is built before the remove, which overwrites ec.
        error = "cannot rename " + temp.string() + " to " + path.string() + ": " + ec.message();
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

// Deletes nothing itself. force skips the check of what the folder holds, but a path that is a
// plain file is refused either way.
bool SweepFiles::Prepare(const fs::path& dir, const SweepPlan& plan, Shard shard, bool force,
                         std::string& error) {
    std::error_code ec;
    if (fs::exists(dir, ec) && !fs::is_directory(dir, ec)) {
        error = "--out " + dir.string() + " is a file, not a folder";
        return false;
    }
    if (fs::is_directory(dir, ec) && !force) {
        if (fs::exists(dir / kManifest, ec)) {
            std::string why;
            // A manifest that cannot be read counts as another sweep's, and its reason in why is
            // dropped.
            const auto manifest = ReadManifest(dir, why);
            // The shard must match as well: a folder holding shard 1/4 is refused for shard 2/4 of
            // the same plan.
            const bool same = manifest && manifest->identity == plan.Identity() &&
                              manifest->shard.k == shard.k && manifest->shard.n == shard.n;
            if (!same) {
                error = "--out " + dir.string() +
                        " holds the results of another sweep (--force replaces them)";
                return false;
            }
        } else {
            // Results without a manifest are also what a Write that stopped halfway leaves behind,
            // so repeating that sweep into the same folder needs force.
            for (const char* name : kResultFiles)
                if (fs::exists(dir / name, ec)) {
                    error = "--out " + dir.string() + " holds a " + name +
                            " of no known sweep (--force replaces it)";
                    return false;
                }
        }
    }
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        error = "cannot create the folder " + dir.string() + (ec ? ": " + ec.message() : "");
        return false;
    }
    return true;
}

// Expects the runs in sweep order, which Summary::Of and the order of the rows rely on.
bool SweepFiles::Write(const fs::path& dir, const SweepPlan& plan, Shard shard,
                       const std::vector<RunStats>& runs, std::string& error) {
    // Until the new manifest is in place the folder claims no finished sweep.
    std::error_code ec;
    fs::remove(dir / kManifest, ec);

    const JsonValue identity = plan.Identity();
    std::string csv;
    for (const std::string& c : RunStats::CsvColumns())
        csv += (csv.empty() ? "" : ",") + c;
    csv += '\n';
    std::string jsonl;
    for (const RunStats& r : runs) {
        csv += r.CsvRow() + '\n';
        jsonl += r.ToJson(true).Dump() + '\n';
    }
    const Summary summary = Summary::Of(runs);
    const JsonValue summaryJson = summary.ToJson(identity);

    JsonValue manifest = JsonValue::Object();
    manifest.Set("format", int32_t{1});
    manifest.Set("sweep", identity);
    manifest.Set("shard", ShardText(shard));
    manifest.Set("runs", static_cast<int32_t>(runs.size()));
    manifest.Set("failed", int32_t{summary.failed});

    // The chain stops at the first failure with its error set. The manifest comes last, so it
    // appears only once every other file is in place.
    return WriteAtomic(dir / "runs.csv", csv, error) &&
           WriteAtomic(dir / "runs.jsonl", jsonl, error) &&
           WriteAtomic(dir / "summary.json", Pretty(summaryJson), error) &&
           WriteAtomic(dir / "report.html", ReportPage::Html(summaryJson), error) &&
           WriteAtomic(dir / kManifest, Pretty(manifest), error);
}

std::optional<SweepFiles::Manifest> SweepFiles::ReadManifest(const fs::path& dir,
                                                             std::string& error) {
    const auto text = ReadAll(dir / kManifest);
    if (!text) {
        error = dir.string() + " holds no finished sweep (no " + kManifest + ")";
        return std::nullopt;
    }
    // Collects the reason from whichever step fails. When a key is merely absent it stays empty
    // and the general message below is used.
    std::string why;
    const auto json = JsonValue::Parse(*text, &why);
    const JsonValue* sweep = json ? json->Find("sweep") : nullptr;
    const JsonValue* shard = json ? json->Find("shard") : nullptr;
    const JsonValue* runs = json ? json->Find("runs") : nullptr;
    Manifest m;
    std::optional<SweepPlan> plan;
    if (sweep) plan = SweepPlan::FromIdentity(*sweep, why);
    // The order matters: shard is tested for null before it is dereferenced for ParseShard.
    if (!plan || !shard || !runs || !SweepPlan::ParseShard(shard->AsString(), m.shard, why)) {
        error = (dir / kManifest).string() + ": " + (why.empty() ? "not a sweep manifest" : why);
        return std::nullopt;
    }
    m.plan = *plan;
    // Kept as read from the file, since Prepare compares it with the identity of the plan it is
    // given.
    m.identity = *sweep;
    m.runs = static_cast<int>(runs->AsNumber());
    return m;
}

// All or nothing: one bad line discards the runs read before it.
std::optional<std::vector<RunStats>> SweepFiles::ReadRuns(const fs::path& dir, std::string& error) {
    const fs::path path = dir / "runs.jsonl";
    const auto text = ReadAll(path);
    if (!text) {
        error = "cannot read " + path.string();
        return std::nullopt;
    }
    std::vector<RunStats> runs;
    std::istringstream in(*text);
    int lineNo = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNo;
        // Blank lines are skipped but still counted, so the number in an error is the line's real
        // place in the file.
        if (line.empty()) continue;
        std::string why;
        const auto json = JsonValue::Parse(line, &why);
        std::optional<RunStats> run;
        if (json) run = RunStats::FromJson(*json, why);
        if (!run) {
            error = path.string() + ":" + std::to_string(lineNo) + ": " + why;
            return std::nullopt;
        }
        runs.push_back(std::move(*run));
    }
    return runs;
}

}  // namespace app::balance
