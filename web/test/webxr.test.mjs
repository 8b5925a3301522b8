// WebXR through an emulated headset (the iwer runtime, installed into the page before its own
// script): the session starts, the controllers' poses move the rig's hands in the engine, and a
// trigger press registers there.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {buildSync} from 'esbuild';
import {createRequire} from 'node:module';
import {inRigSpace, landed, launch, open, probeLast, probeObjects, probeRig, serve, startProbe, tempDir, until} from './support.mjs';

const require = createRequire(import.meta.url);
const iwer = buildSync({
  entryPoints: [require.resolve('iwer')], bundle: true, write: false, format: 'iife',
  globalName: 'IWER', footer: {js: 'window.IWER = IWER;'}, logLevel: 'error',
}).outputFiles[0].text;

test('an emulated headset plays through WebXR', async (t) => {
  const dir = tempDir(t);
  const s = await serve(t, ['--level', 'nova', '--pilot', 'none'], dir);
  const browser = await launch(t);
  const page = await open(t, browser, s.url, async (p) => {
    await p.addInitScript({content: iwer});
    await p.addInitScript(() => {
      // Headless Chromium has a navigator.xr of its own: the emulated one must replace it.
      const device = new IWER.XRDevice(IWER.metaQuest3);
      device.installRuntime({forceInstall: true});
      window.__device = device;
    });
  });
  await startProbe(page, s.token);
  await landed(page, 90000);
  await until(() => page.evaluate(() => !document.getElementById('vr').hidden), 30000,
              () => 'the page offers "Enter VR"');
  await page.click('#vr');
  await until(() => page.evaluate(() => window.gatehold.xr.presenting), 20000,
              () => 'the immersive session starts');

  // The left controller out to the side and forward, the right one raised. In the session's
  // space -Z is forward; in the rig's (the engine's) +Z is. Hands are compared in the rig's space.
  await page.evaluate(() => {
    const c = window.__device.controllers;
    c.left.position.set(-0.45, 1.1, -0.5);
    c.right.position.set(0.35, 1.5, -0.2);
  });
  const hands = async () => {
    const rig = await probeRig(page);
    return (await probeObjects(page, {name: 'Model', scene: 'BASE'}))
      .map((o) => inRigSpace(rig, o.p.map((v) => v / 1000)));
  };
  const near = (p, q) => Math.hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]) < 0.15;
  const placed = await until(async () => {
    const h = await hands();
    const left = h.find((p) => near(p, [-0.45, 1.1, 0.5]));
    const right = h.find((p) => near(p, [0.35, 1.5, 0.2]));
    return left && right ? {left, right} : null;
  }, 20000, async () => `the rig's hands follow the controllers: ${JSON.stringify(await hands())}`);
  assert.ok(placed);

  // The right index trigger, pressed on the emulated controller, is held in the engine.
  const INDEX_TRIGGER = 16;
  await page.evaluate(() => window.__device.controllers.right.updateButtonValue('trigger', 1));
  await until(async () => ((await probeLast(page))?.buttons?.[1] & INDEX_TRIGGER) !== 0, 20000,
              () => 'the right index trigger registers');
  await page.evaluate(() => window.__device.controllers.right.updateButtonValue('trigger', 0));
  await until(async () => ((await probeLast(page))?.buttons?.[1] & INDEX_TRIGGER) === 0, 20000,
              () => 'and lets go');
  await s.stop();
});
