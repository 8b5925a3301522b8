// The live view: the page needs the run's token; with it, it draws the arena, the autopilot's
// enemies appear and walk, and the HUD's score rises.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {landed, launch, open, probeObjects, serve, sleep, startProbe, tempDir, until} from './support.mjs';

test('the live view draws the autopilot at play, and only for the token', async (t) => {
  const dir = tempDir(t);
  const s = await serve(t, ['--level', 'nova', '--pilot', 'auto', '--speed', '3'], dir);

  // Without the token, or with another one, nothing: neither the page nor its socket.
  for (const target of ['/', '/app.js', `/?token=${s.token.slice(1)}x`])
    assert.equal((await fetch(s.origin + target)).status, 403, target);
  const browser = await launch(t);
  const page = await open(t, browser, s.url);
  const refused = await page.evaluate(() => new Promise((resolve) => {
    const ws = new WebSocket(`ws://${location.host}/ws?token=wrong`);
    ws.onopen = () => resolve(false);
    ws.onerror = () => resolve(true);
  }));
  assert.ok(refused, 'a socket with a wrong token is refused');

  await startProbe(page, s.token);
  await until(() => page.evaluate(() => window.gatehold.conn.received > 5), 30000,
              () => `state messages reach the page\n${s.output()}`);
  await landed(page, 60000);

  // The arena is drawn (once the player stands in it): from above, the ground fills the middle and the gate's bar shows; from
  // the player's eyes the ground is below the horizon and the sky above it stays dark.
  await page.evaluate(() => window.gatehold.setCamera('player'));
  const drawn = await page.evaluate(() => {
    const g = window.gatehold;
    const grid = g.inked(8, 6);
    const cell = (p) => grid.cells[Math.min(5, Math.floor(p.y * 6))][Math.min(7, Math.floor(p.x * 8))];
    return {ground: cell(g.project(0, 0, 12)), gate: cell(g.project(0, 5, 6.5)),
            top: grid.cells[0].reduce((a, b) => a + b, 0), perCell: (grid.width * grid.height) / 48 / 4};
  });
  assert.ok(drawn.ground > drawn.perCell * 0.5, `ground drawn: ${JSON.stringify(drawn)}`);
  assert.ok(drawn.gate > 0, `gate drawn: ${JSON.stringify(drawn)}`);
  assert.ok(drawn.top < drawn.perCell * 8 * 0.5, `not everything is one colour: ${JSON.stringify(drawn)}`);

  // Enemies appear and walk.
  const first = await until(async () => (await probeObjects(page, {tag: 'Enemy', active: true}))[0],
                            90000, () => `an enemy appears\n${s.output()}`);
  const moved = await until(async () => {
    const now = (await probeObjects(page, {id: first.id}))[0];
    if (!now || !now.active) return null;
    const d = Math.hypot(now.p[0] - first.p[0], now.p[2] - first.p[2]) / 1000;
    return d > 0.5 ? d : null;
  }, 30000, () => `enemy ${first.id} walks`);
  assert.ok(moved > 0.5);

  // The HUD shows the game's score, and it rises as the autopilot kills.
  const score = () => page.evaluate(() => {
    const row = document.querySelector('#hud [data-name="ScoreText"] b');
    return row ? parseFloat(row.textContent) : NaN;
  });
  const before = await until(async () => { const v = await score(); return Number.isFinite(v) ? {v} : null; },
                             30000, () => 'the HUD shows the score');
  await until(async () => (await score()) > before.v, 120000,
              () => `the score rises above ${before.v}\n${s.output()}`);
  const fps = await page.evaluate(() => window.gatehold.stats.fps);
  console.log(`page frame rate here (software rendering, not asserted): ${fps.toFixed(1)} fps`);
  await sleep(10);
  await s.stop();
});
