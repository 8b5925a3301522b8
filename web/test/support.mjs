// What the viewer's browser tests share: `gatehold serve` in the background, Chromium through
// playwright-core, and a probe: a WebSocket of the test's own to the server, opened from the
// page's origin, that keeps the server's state apart from what the page makes of it.
//
// GATEHOLD_BINARY names the program (the build's); CHROMIUM the browser (default: the one on
// PATH). Every wait is bounded and says what it waited for.
import assert from 'node:assert/strict';
import {execFileSync, spawn} from 'node:child_process';
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {chromium} from 'playwright-core';

export const binary = process.env.GATEHOLD_BINARY;
const browserPath = process.env.CHROMIUM ||
  execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], {encoding: 'utf8'}).trim();

export function tempDir(t) {
  const dir = mkdtempSync(join(tmpdir(), 'gatehold-viewer-'));
  t.after(() => rmSync(dir, {recursive: true, force: true}));
  return dir;
}

// Starts `gatehold serve ARGS` on a free port; resolves to {url, origin, token, output, stop}
// once it printed its address. stop() sends Ctrl-C and checks that serve ends with 0; a serve
// still running when the test ends is killed.
export async function serve(t, args, dir) {
  assert.ok(binary, 'GATEHOLD_BINARY names the gatehold program');
  const child = spawn(binary, ['serve', '--port', '0', '--data-dir', join(dir, 'data'), ...args],
                      {stdio: ['ignore', 'pipe', 'pipe']});
  let output = '';
  child.stdout.on('data', (d) => { output += d; });
  child.stderr.on('data', (d) => { output += d; });
  const exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({code, signal})));
  t.after(() => {
    if (child.exitCode === null && child.signalCode === null) child.kill('SIGKILL');
  });
  const stop = async () => {
    child.kill('SIGINT');
    let timer;
    const end = await Promise.race([exited, new Promise((r) => { timer = setTimeout(() => r(null), 30000); })]);
    clearTimeout(timer);
    assert.ok(end, `serve ended within 30 s of Ctrl-C\n${output}`);
    assert.equal(end.code, 0, `serve exits 0 on Ctrl-C\n${output}`);
    return output;
  };
  const url = await until(() => output.match(/serve: open (http\S+)/)?.[1], 60000,
                          () => `serve printed its address\n${output}`);
  const parsed = new URL(url);
  return {url, origin: parsed.origin, token: parsed.searchParams.get('token'),
          output: () => output, stop};
}

export async function launch(t) {
  const browser = await chromium.launch({
    executablePath: browserPath,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-gpu-sandbox',
           '--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--no-first-run'],
  });
  t.after(() => browser.close());
  return browser;
}

export async function open(t, browser, url, init) {
  const page = await browser.newPage({viewport: {width: 640, height: 400}});
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => { if (m.type() === 'error' && !/favicon/.test(m.text())) errors.push(m.text()); });
  if (init) await init(page);
  await page.goto(url);
  t.after(() => assert.deepEqual(errors.filter((e) => !/(403|404)/.test(e)), [], 'no page errors'));
  return page;
}

export function sleep(ms) { return new Promise((r) => setTimeout(r, ms)); }

// Polls `fn` until it gives something truthy; fails after `ms` with `what()`.
export async function until(fn, ms, what) {
  const end = Date.now() + ms;
  for (;;) {
    const v = await fn();
    if (v) return v;
    if (Date.now() > end) assert.fail(`timed out after ${ms / 1000} s waiting for: ${await what()}`);
    await sleep(100);
  }
}

// The probe: the server's own state, decoded by the test (not by the page's code).
export async function startProbe(page, token) {
  await page.evaluate((token) => {
    const probe = {objects: new Map(), last: null, states: 0, hello: null};
    window.__probe = probe;
    const ws = new WebSocket(`ws://${location.host}/ws?token=${token}`);
    probe.send = (m) => ws.send(JSON.stringify(m));
    ws.onmessage = (e) => {
      const m = JSON.parse(e.data);
      if (m.type === 'hello') { probe.hello = m; return; }
      if (m.key) probe.objects.clear();
      for (const o of m.objects) probe.objects.set(o.id, {...(probe.objects.get(o.id) || {}), ...o});
      for (const id of m.gone) probe.objects.delete(id);
      probe.last = m;
      ++probe.states;
    };
  }, token);
}

// Objects of the probe's state whose fields equal those of `match` ({tag: 'Enemy', active: true}).
export async function probeObjects(page, match) {
  return page.evaluate((match) =>
    [...window.__probe.objects.values()].filter((o) =>
      Object.entries(match).every(([k, v]) => (o[k] ?? (k === 'active' ? false : undefined)) === v)),
  match);
}

export async function probeLast(page) {
  return page.evaluate(() => window.__probe.last);
}

// A level starts with the player seated in a drop pod high above the arena; it lands, and the
// pod lets the player out (and gives back the controls) this many seconds of game time later.
const POD_RELEASE_SECONDS = 4;

// The player rig ({id, p, r} in the probe's state, p and r as the wire has them).
export async function probeRig(page) {
  return (await probeObjects(page, {tag: 'Player'}))[0];
}

// Waits until the pod has landed and let the player out, by the server's game time.
export async function landed(page, ms) {
  const landing = await until(async () => {
    const rig = await probeRig(page);
    const last = await probeLast(page);
    return rig && !rig.parent && Math.abs(rig.p?.[1] ?? 0) < 100 ? {t: last.t} : null;
  }, ms, async () => `the pod lands: ${JSON.stringify(await probeRig(page))}`);
  await until(async () => (await probeLast(page)).t >= landing.t + POD_RELEASE_SECONDS + 0.5, ms,
              () => 'the pod lets the player out');
}

// `p` (world, metres) in the rig's own space: the rig turns about the vertical only.
export function inRigSpace(rig, p) {
  const at = (rig.p ?? [0, 0, 0]).map((v) => v / 1000);
  const yaw = (((rig.r ?? [0, 0, 0])[1]) / 100) * Math.PI / 180;
  const dx = p[0] - at[0], dz = p[2] - at[2];
  return [dx * Math.cos(yaw) - dz * Math.sin(yaw), p[1] - at[1], dx * Math.sin(yaw) + dz * Math.cos(yaw)];
}
