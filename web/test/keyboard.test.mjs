// The headset simulator: with nobody else playing, keys and the mouse take the bow, draw and
// shoot the wave starter, and the first wave begins, as the server's own state tells.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {inRigSpace, landed, launch, open, probeLast, probeObjects, probeRig, serve, sleep, startProbe, tempDir, until} from './support.mjs';

const LOOK = 0.15;  // degrees per pixel, as the simulator turns the view

test('keys and the mouse shoot the wave starter and the first wave begins', async (t) => {
  const dir = tempDir(t);
  const s = await serve(t, ['--level', 'nova', '--pilot', 'none'], dir);
  const browser = await launch(t);
  const page = await open(t, browser, s.url);
  await startProbe(page, s.token);
  await until(() => page.evaluate(() => window.gatehold.sim.enabled && window.gatehold.conn.received > 3),
              30000, () => `the page simulates a headset when nobody plays\n${s.output()}`);
  assert.equal(await page.evaluate(() => document.querySelector('#help table') !== null), true,
               'the key help is there');

  await landed(page, 90000);

  // Capture the mouse, then turn towards the starter (about eye height), aiming a little high
  // for the arrow's drop.
  const starter = (await probeObjects(page, {name: 'WaveStarter'}))[0];
  assert.ok(starter, 'the state lists the wave starter');
  const ahead = inRigSpace(await probeRig(page), starter.p.map((v) => v / 1000));
  const box = await page.locator('canvas').boundingBox();
  const cx = box.x + box.width / 2, cy = box.y + box.height / 2;
  await page.mouse.click(cx, cy);
  const yaw = (Math.atan2(ahead[0], ahead[2]) * 180) / Math.PI;
  await page.mouse.move(cx + yaw / LOOK, cy - 1 / LOOK, {steps: 12});
  const turned = await page.evaluate(() => window.gatehold.sim.yaw * 180 / Math.PI);
  assert.ok(Math.abs(turned - yaw) < 1.5, `the view turned to ${turned} degrees (wanted ${yaw})`);

  const enemies = () => probeObjects(page, {tag: 'Enemy', active: true});
  assert.equal((await enemies()).length, 0, 'no wave before the starter is shot');
  // The bow helper: hold B to take the bow and draw, let go to shoot. A miss gets another try.
  let begun = false;
  for (let shot = 0; shot < 4 && !begun; ++shot) {
    await page.keyboard.down('KeyB');
    await sleep(2500);
    await page.keyboard.up('KeyB');
    begun = await until(async () => (await enemies()).length > 0 || null, 15000, () => '')
      .then(() => true, () => false);
  }
  const last = await probeLast(page);
  assert.ok(begun, `the first wave began (server frame ${last && last.frame})\n${s.output()}`);
  assert.equal(last.control, 'other', 'the page that plays holds the control');
  await s.stop();
});
