// `gatehold balance`: sweeps of autopilot runs over levels, skills and seeds, run on worker
// processes (copies of this program in a worker mode, one run each), with their results, a
// summary and a report of plots written to a folder; `balance merge` joins the folders of a
// sweep's shards into the files one unsharded sweep writes.
#pragma once

namespace CLI {
class App;
}

void AddBalanceCommand(CLI::App& root, int& exitCode);
