// Replays: a record of a short autopilot run, served back; seeking shows the objects of that
// moment's snapshot, as the record itself has them.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {readFileSync} from 'node:fs';
import {join} from 'node:path';
import {binary, launch, open, probeLast, serve, startProbe, tempDir, until} from './support.mjs';

// The state at each snapshot of a record, decoded here from the file.
function snapshots(file) {
  const out = [];
  let state = new Map();
  for (const line of readFileSync(file, 'utf8').split('\n')) {
    if (!line) continue;
    const m = JSON.parse(line);
    if (m.type !== 'snapshot') continue;
    if (m.key) state = new Map();
    for (const o of m.objects) state.set(o.id, {...(state.get(o.id) || {}), ...o});
    for (const id of m.gone) state.delete(id);
    out.push({t: m.t, frame: m.frame, state: new Map(state)});
  }
  return out;
}

test('a replay seeks to any moment of a record', async (t) => {
  const dir = tempDir(t);
  const record = join(dir, 'run.jsonl');
  execFileSync(binary, ['play', '--level', 'nova', '--pilot', 'auto', '--seconds', '40', '--quiet',
                        '--data-dir', join(dir, 'play'), '--record', record], {stdio: 'inherit'});
  const snaps = snapshots(record);
  assert.ok(snaps.length > 100);

  const s = await serve(t, ['--replay', record], dir);
  const browser = await launch(t);
  const page = await open(t, browser, s.url);
  await startProbe(page, s.token);
  await until(() => page.evaluate(() => !document.getElementById('timeline').hidden &&
                                         document.querySelectorAll('#marks span').length > 0),
              20000, () => 'the timeline shows the record\'s marks');
  await page.click('#pause');
  await until(async () => (await probeLast(page))?.paused, 10000, () => 'the replay pauses');

  // Seek with the page's own timeline control to two moments, back and forth.
  for (const target of [31.3, 12.6]) {
    await page.evaluate((v) => {
      const seek = document.getElementById('seek');
      seek.value = String(v);
      seek.dispatchEvent(new Event('input'));
    }, target);
    const expected = snaps.filter((x) => x.t <= target).at(-1);
    const shown = await until(async () => {
      const ok = await page.evaluate((frame) => window.gatehold.conn.last?.frame === frame, expected.frame);
      return ok || null;
    }, 15000, () => `the page shows frame ${expected.frame} after seeking to ${target} s`);
    assert.ok(shown);
    const onPage = await page.evaluate(() => [...window.gatehold.conn.objects.values()]
      .map((o) => ({id: o.id, active: o.active, p: o.p})));
    assert.equal(onPage.length, expected.state.size, `the objects of frame ${expected.frame}`);
    for (const o of onPage) {
      const want = expected.state.get(o.id);
      assert.ok(want, `object ${o.id} is in the snapshot`);
      assert.equal(o.active, want.active ?? false, `object ${o.id} active`);
      assert.deepEqual(o.p, want.p ?? [0, 0, 0], `object ${o.id} position`);
    }
  }
  await s.stop();
});
