/*
 * Builds the report as one string from four parts in a fixed order: the page head, the charting
 * library, the summary as JSON and the body with the script that draws it. The head ends inside an
 * open script element and the body begins by closing one, so neither is valid markup by itself.
 * Library and data are each escaped in their own way before they go into a script element. The
 * drawing happens in the browser, where the body's script reads the data element and makes the
 * charts and tables from it.
 */
#include "app/balance/ReportPage.h"

namespace app::balance {

namespace {

// Inside <script>, "</script" or "<!--" in the data would end or bend the element; JSON allows
// "<" only in strings, where its escape reads the same.
std::string ScriptSafe(const std::string& json) {
    std::string safe;
    safe.reserve(json.size());
    for (char c : json) {
        if (c == '<')
            safe += "\\u003c";
        else
            safe += c;
    }
    return safe;
}

// A library file that contained "</script" could not be inlined as it is.
std::string ScriptSafeCode(std::string_view code) {
    // Code needs a narrower change than data, since "<" is also an operator there and must stay.
    std::string safe(code);
    // Only the first two characters of a match change, "</" into "<\/", which a JavaScript string
    // literal reads as the same text. The replaced spot no longer matches, and the search goes on
    // two characters further, so the loop moves forward with each replacement. Without a match the
    // code is returned unchanged.
    for (size_t at = 0; (at = safe.find("</script", at)) != std::string::npos; at += 2)
        safe.replace(at, 2, "<\\/");
    return safe;
}

// Ends right after an opening script tag, so whatever is appended next is run as code; the library
// must follow directly. The plot class sets a fixed height because the charts are told not to keep
// their aspect ratio and take their size from this box.
constexpr std::string_view kHead = R"html(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>gatehold balance report</title>
<style>
body { font-family: system-ui, sans-serif; margin: 1.5rem auto; max-width: 1100px; color: #222; }
h1 { font-size: 1.5rem; } h2 { font-size: 1.15rem; margin-top: 2rem; }
.plot { position: relative; height: 340px; margin: 0.5rem 0 1.5rem; }
table { border-collapse: collapse; font-size: 0.9rem; }
th, td { border-bottom: 1px solid #ddd; padding: 0.25rem 0.6rem; text-align: right; }
th:first-child, td:first-child { text-align: left; }
.note { color: #666; font-size: 0.85rem; }
</style>
<script>
)html";

// Starts by closing the data element. In the line charts a band is two invisible lines, low then
// high, where the high one fills down to the dataset before it (fill '-1'); putting anything
// between them would fill the wrong area. The `band` mark keeps both out of the legend. Win rates
// skip groups in which each run failed. The gate and money charts take their colours from the
// place of a skill in the sorted list, so a skill looks the same on each level.
constexpr std::string_view kBody = R"html(
</script>
</head>
<body>
<h1>Balance sweep</h1>
<p id="sweep"></p>
<h2>Win rate against skill</h2>
<p class="note">The band is the 95 % Wilson score interval of each win rate. Failed runs are left out;
a run that timed out counts as not won.</p>
<div class="plot"><canvas id="plot-win-rate"></canvas></div>
<div id="levels"></div>
<h2>Kills by weapon</h2>
<p class="note">Mean kills per run. A weapon the runs could not tell apart is left out.</p>
<div class="plot"><canvas id="plot-kills"></canvas></div>
<h2>Hardest waves</h2>
<p class="note">The wave of each level and skill with the largest mean loss of gate strength.</p>
<table id="hardest"></table>
<h2>Summary</h2>
<table id="summary"></table>
<h2>Failed runs</h2>
<p class="note" id="no-failures">None: every run completed.</p>
<table id="failures"></table>
<script>
(function () {
  const data = JSON.parse(document.getElementById('sweep-data').textContent);
  const palette = ['#1f77b4', '#ff7f0e', '#2ca02c', '#d62728', '#9467bd', '#8c564b', '#e377c2',
                   '#7f7f7f', '#bcbd22', '#17becf'];
  const colour = (i, alpha) => {
    const c = palette[i % palette.length];
    if (alpha === undefined) return c;
    const n = parseInt(c.slice(1), 16);
    return 'rgba(' + (n >> 16) + ',' + ((n >> 8) & 255) + ',' + (n & 255) + ',' + alpha + ')';
  };
  const pct = v => (100 * v).toFixed(1) + ' %';
  const num = v => (v === null || v === undefined) ? '-' : (+v.toPrecision(4)).toString();
  Chart.defaults.animation = false;
  Chart.defaults.maintainAspectRatio = false;
  const charts = [];
  const chart = (canvas, config) => charts.push(new Chart(canvas, config));

  const levels = [];
  for (const g of data.groups) if (!levels.includes(g.level)) levels.push(g.level);
  const skills = [];
  for (const g of data.groups) if (!skills.includes(g.skill)) skills.push(g.skill);
  skills.sort((a, b) => a - b);
  const groupsOf = level => data.groups.filter(g => g.level === level);

  document.getElementById('sweep').textContent =
    'Levels ' + data.sweep.levels.join(', ') + '; skills ' + data.sweep.skills.join(', ') +
    '; ' + data.sweep.seeds.length + ' seeds; ' + data.runs + ' runs, ' + data.failed +
    ' failed; content ' + data.sweep.version + '.';

  // Win rate against skill, one line per level, with its interval as a band.
  const win = [];
  levels.forEach((level, i) => {
    const gs = groupsOf(level).filter(g => g.runs > g.failed);
    const at = f => gs.map(g => ({x: g.skill, y: f(g)}));
    win.push({label: level + ' (95 % low)', data: at(g => g.win_interval[0]), borderColor: 'transparent',
              pointRadius: 0, fill: false, band: true});
    win.push({label: level + ' (95 % high)', data: at(g => g.win_interval[1]), borderColor: 'transparent',
              backgroundColor: colour(i, 0.18), pointRadius: 0, fill: '-1', band: true});
    win.push({label: level, data: at(g => g.win_rate), borderColor: colour(i), backgroundColor: colour(i)});
  });
  chart(document.getElementById('plot-win-rate'), {
    type: 'line', data: {datasets: win},
    options: {scales: {x: {type: 'linear', title: {display: true, text: 'skill'}},
                       y: {min: 0, max: 1, title: {display: true, text: 'win rate'},
                           ticks: {callback: v => pct(v)}}},
              plugins: {legend: {labels: {filter: item => !win[item.datasetIndex].band}}}}
  });

  // Per level: gate strength by wave (median and quartile band per skill), money by wave.
  const holder = document.getElementById('levels');
  levels.forEach(level => {
    const gs = groupsOf(level);
    const waves = Math.max(0, ...gs.map(g => g.waves.length));
    const labels = Array.from({length: waves}, (_, i) => 'wave ' + (i + 1));
    const section = document.createElement('section');
    const title = document.createElement('h2');
    title.textContent = 'Level ' + level;
    section.appendChild(title);
    const add = (id, caption) => {
      const p = document.createElement('p');
      p.className = 'note';
      p.textContent = caption;
      const div = document.createElement('div');
      div.className = 'plot';
      const canvas = document.createElement('canvas');
      canvas.id = id;
      div.appendChild(canvas);
      section.appendChild(p);
      section.appendChild(div);
      return canvas;
    };
    const gateCanvas = add('plot-gate-' + level,
      'Gate strength after each wave: the median per skill, the band from the first to the third quartile.');
    const moneyCanvas = add('plot-money-' + level,
      'Money earned (solid) and spent (dashed) per wave, the mean of the runs per skill.');
    holder.appendChild(section);

    const gate = [], money = [];
    gs.forEach(g => {
      const i = skills.indexOf(g.skill);
      const col = f => g.waves.map(f);
      gate.push({label: 'q1 ' + g.skill, data: col(w => w.gate.q1), borderColor: 'transparent',
                 pointRadius: 0, fill: false, band: true});
      gate.push({label: 'q3 ' + g.skill, data: col(w => w.gate.q3), borderColor: 'transparent',
                 backgroundColor: colour(i, 0.15), pointRadius: 0, fill: '-1', band: true});
      gate.push({label: 'skill ' + g.skill, data: col(w => w.gate.median), borderColor: colour(i),
                 backgroundColor: colour(i)});
      money.push({label: 'earned, skill ' + g.skill, data: col(w => w.earned_mean),
                  borderColor: colour(i), backgroundColor: colour(i)});
      money.push({label: 'spent, skill ' + g.skill, data: col(w => w.spent_mean),
                  borderColor: colour(i), backgroundColor: colour(i), borderDash: [6, 4]});
    });
    chart(gateCanvas, {
      type: 'line', data: {labels, datasets: gate},
      options: {scales: {y: {min: 0, title: {display: true, text: 'gate strength'}}},
                plugins: {legend: {labels: {filter: item => !gate[item.datasetIndex].band}}}}
    });
    chart(moneyCanvas, {
      type: 'line', data: {labels, datasets: money},
      options: {scales: {y: {min: 0, title: {display: true, text: 'money'}}}}
    });
  });

  // Kills by weapon, stacked per level and skill.
  const weapons = ['bow', 'special', 'tower', 'gun', 'ultimate'];
  const known = weapons.filter(w => data.groups.some(g => g.kills_mean[w] !== null));
  chart(document.getElementById('plot-kills'), {
    type: 'bar',
    data: {labels: data.groups.map(g => g.level + ' ' + g.skill),
           datasets: known.map((w, i) => ({label: w, data: data.groups.map(g => g.kills_mean[w] || 0),
                                           backgroundColor: colour(i)}))},
    options: {scales: {x: {stacked: true}, y: {stacked: true, title: {display: true, text: 'kills per run'}}}}
  });

  const table = (id, head, rows) => {
    const t = document.getElementById(id);
    const tr = document.createElement('tr');
    head.forEach(h => { const th = document.createElement('th'); th.textContent = h; tr.appendChild(th); });
    t.appendChild(tr);
    rows.forEach(r => {
      const row = document.createElement('tr');
      r.forEach(c => { const td = document.createElement('td'); td.textContent = c; row.appendChild(td); });
      t.appendChild(row);
    });
  };
  table('hardest', ['level', 'skill', 'hardest wave', 'mean gate loss', 'runs that began it', 'win rate'],
    data.groups.filter(g => g.hardest_wave).map(g => {
      const w = g.waves.find(x => x.wave === g.hardest_wave.wave);
      return [g.level, g.skill, g.hardest_wave.wave, num(g.hardest_wave.mean_gate_loss), w ? w.runs : '-',
              pct(g.win_rate)];
    }));
  table('summary', ['level', 'skill', 'runs', 'won', 'lost', 'timeout', 'failed', 'win rate', '95 % interval',
                    'score median [q1, q3]', 'gate median [q1, q3]'],
    data.groups.map(g => [g.level, g.skill, g.runs, g.won, g.lost, g.timeout, g.failed, pct(g.win_rate),
                          pct(g.win_interval[0]) + ' .. ' + pct(g.win_interval[1]),
                          num(g.score.median) + ' [' + num(g.score.q1) + ', ' + num(g.score.q3) + ']',
                          num(g.gate_end.median) + ' [' + num(g.gate_end.q1) + ', ' + num(g.gate_end.q3) + ']']));
  if (data.failed_runs.length) {
    document.getElementById('no-failures').textContent =
      'Runs that crashed, hung or could not run; a seed replays one with gatehold play.';
    table('failures', ['run', 'level', 'skill', 'seed', 'why'],
      data.failed_runs.map(f => [f.run, f.level, f.skill, f.seed, f.failure]));
  }
  document.body.dataset.plots = String(charts.length);
})();
</script>
</body>
</html>
)html";

}  // namespace

// The keys the page's script reads (groups, waves, win_interval, kills_mean, failed_runs and so
// on) are a contract with whoever builds the summary: a renamed key does not fail here but leaves
// the page empty or broken in the browser. An optional figure arrives as null, and a weapon that
// is null in each group gets no bars.
std::string ReportPage::Html(const platform::JsonValue& summary) {
    std::string page(kHead);
    // The library has to come before the body's script, which uses its Chart object as soon as it
    // runs.
    page += ScriptSafeCode(kChartLibrary);
    // Closes the library's element and opens one of type application/json, which browsers keep as
    // text and do not run. The id is the one the body's script looks up.
    page += "\n</script>\n<script type=\"application/json\" id=\"sweep-data\">";
    // The data stays text until the body's script parses it, so a quote or a backslash in a level
    // name or a failure needs no further care here. The script puts such texts into the page
    // through textContent, where they are shown as they are and not read as markup.
    page += ScriptSafe(summary.Dump());
    // The script sits at the end of the body, so the data element, the canvases and the tables it
    // looks up already exist when it runs. Its last statement sets the count of charts: one for
    // win rates, two per level and one for kills, so three levels give 8. An error on the way
    // leaves the mark unset.
    page += kBody;
    return page;
}

}  // namespace app::balance
