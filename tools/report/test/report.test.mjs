// Opens a sweep's report.html from disk in Chromium and checks that every plot is drawn, with
// nothing fetched from anywhere but the file itself.
//
// GATEHOLD_BINARY names the program (the build's); CHROMIUM the browser (default: the one on PATH).
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {pathToFileURL} from 'node:url';
import {chromium} from 'playwright-core';

const binary = process.env.GATEHOLD_BINARY;
const browserPath = process.env.CHROMIUM ||
  execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], {encoding: 'utf8'}).trim();

test('report.html draws every plot offline', async (t) => {
  assert.ok(binary, 'GATEHOLD_BINARY names the gatehold program');
  const dir = mkdtempSync(join(tmpdir(), 'gatehold-report-'));
  t.after(() => rmSync(dir, {recursive: true, force: true}));
  const out = join(dir, 'sweep');
  execFileSync(binary, ['balance', '--level', 'nova', '--skills', '0.3,0.9', '--seeds', '1..2',
                        '--game-seconds', '40', '--quiet', '--out', out], {stdio: 'inherit'});

  const browser = await chromium.launch({
    executablePath: browserPath,
    args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update',
           '--disable-sync', '--no-first-run'],
  });
  t.after(() => browser.close());
  const page = await browser.newPage();
  const errors = [], foreign = [];
  page.on('pageerror', e => errors.push(String(e)));
  page.on('console', m => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('request', r => { if (!r.url().startsWith('file:')) foreign.push(r.url()); });

  await page.goto(pathToFileURL(join(out, 'report.html')).href);
  await page.waitForSelector('body[data-plots]', {timeout: 20000});
  const result = await page.evaluate(() => {
    const canvases = [...document.querySelectorAll('canvas')];
    return {
      plots: Number(document.body.dataset.plots),
      canvases: canvases.map(c => {
        const ctx = c.getContext('2d');
        const {data} = ctx.getImageData(0, 0, c.width, c.height);
        let inked = 0;
        for (let i = 3; i < data.length; i += 4) if (data[i] !== 0) ++inked;
        const chart = Chart.getChart(c);
        const points = chart ? chart.data.datasets.reduce((n, d) => n + d.data.length, 0) : 0;
        return {id: c.id, chart: !!chart, points, inked, pixels: c.width * c.height};
      }),
      hardestRows: document.querySelectorAll('#hardest tr').length,
      summaryRows: document.querySelectorAll('#summary tr').length,
    };
  });

  assert.deepEqual(errors, []);
  assert.deepEqual(foreign, [], 'the page fetches nothing');
  // Win rate, kills, and per level gate strength and money.
  assert.equal(result.canvases.length, 4);
  assert.equal(result.plots, result.canvases.length);
  for (const c of result.canvases) {
    assert.ok(c.chart, `${c.id} holds a chart`);
    assert.ok(c.points > 0, `${c.id} has data`);
    assert.ok(c.inked > c.pixels / 100, `${c.id} is drawn (${c.inked} of ${c.pixels} pixels)`);
  }
  assert.equal(result.summaryRows, 1 + 2, 'a header and one row per skill');
});
