// The viewer's page: connects to the server with the page's token, draws the world it streams,
// and sends the player's input from the headset simulator or a real headset.
import * as THREE from 'three';
import {OrbitControls} from 'three/addons/controls/OrbitControls.js';
import {Connection} from './connection.js';
import {buildHelp, buildTimeline, showHud, status, timelineAt} from './panels.js';
import {Simulator} from './simulator.js';
import {mirrorQuaternion, mirrorVector, positionFromWire, rotationFromWire} from './space.js';
import {World} from './world.js';
import {XR} from './xr.js';

const $ = (id) => document.getElementById(id);
const token = new URLSearchParams(location.search).get('token') || '';
const INPUT_INTERVAL = 1 / 60;  // s between input messages from the simulator
const CAMERAS = ['player', 'orbit', 'top'];

const renderer = new THREE.WebGLRenderer({antialias: false});
renderer.setPixelRatio(Math.min(window.devicePixelRatio || 1, 2));
renderer.setSize(window.innerWidth, window.innerHeight);
renderer.xr.enabled = true;
$('view').appendChild(renderer.domElement);
renderer.domElement.tabIndex = 0;

const scene = new THREE.Scene();
scene.background = new THREE.Color(0x10141c);
scene.add(new THREE.HemisphereLight(0xdfe8ff, 0x303040, 1.6));
const sun = new THREE.DirectionalLight(0xffffff, 1.4);
sun.position.set(10, 30, 5);
scene.add(sun);

const world = new World();
scene.add(world.root);
const camera = new THREE.PerspectiveCamera(70, window.innerWidth / window.innerHeight, 0.05, 500);
camera.position.set(18, 22, 12);
const orbit = new OrbitControls(camera, renderer.domElement);
orbit.target.set(0, 0, -18);
orbit.enabled = false;

const sim = new Simulator();
const xr = new XR(renderer, $('vr'));
let cameraMode = 'player';
let captured = false;
let helloSeen = false;

const conn = new Connection(token, {
  onHello(hello) {
    helloSeen = true;
    if (hello.mode === 'replay') {
      buildTimeline(hello, (t) => conn.control('seek', t));
      $('take').hidden = true;
    }
    if (hello.mode === 'live' && hello.pilot === 'none') setSimulating(true);
  },
  onState(m, changed, gone) {
    world.update(conn.objects, changed, gone);
    $('pause').textContent = m.paused ? 'play' : 'pause';
    if (conn.hello?.mode === 'replay') timelineAt(m.t);
    xr.vibrate(m.vib);
  },
  onClose() { status('disconnected: reload the page to connect again'); },
});
conn.connect();

// The rig's and the head's world poses (three.js space), from the streamed objects.
function poseOf(o, position, quaternion) {
  positionFromWire(o.p, position);
  rotationFromWire(o.r, quaternion);
}
function rigPose() {
  const rig = findTagged('Player');
  const position = new THREE.Vector3(), quaternion = new THREE.Quaternion();
  if (rig) poseOf(rig, position, quaternion);
  return {position, quaternion};
}
function findTagged(tag) {
  for (const o of conn.objects.values()) if (o.tag === tag && o.active) return o;
  return null;
}

// Where the bow is in the rig's space (engine axes), for the bow helper.
function bowInRig() {
  const bow = world.find(conn.objects, 'Bow');
  if (!bow) return null;
  const rig = rigPose();
  const p = positionFromWire(bow.p).sub(rig.position).applyQuaternion(rig.quaternion.clone().invert());
  return mirrorVector(p);
}

function setSimulating(on) {
  sim.enabled = on;
  $('take').textContent = on ? 'release' : 'take over';
  $('take').classList.toggle('on', on);
  if (on) {
    cameraMode = 'player';
    $('camera').value = cameraMode;
    conn.control('take');
  } else {
    conn.control('release');
    captured = false;
    if (document.pointerLockElement) document.exitPointerLock();
  }
}

// Controls.
$('camera').onchange = (e) => { cameraMode = e.target.value; };
$('pause').onclick = () => conn.control(conn.last?.paused ? 'play' : 'pause');
$('step').onclick = () => conn.control('step');
$('speed').onchange = (e) => conn.control('speed', Number(e.target.value));
$('take').onclick = () => setSimulating(!sim.enabled);
$('keys').onclick = () => { $('help').hidden = !$('help').hidden; };
buildHelp();

const canvas = renderer.domElement;
canvas.addEventListener('contextmenu', (e) => e.preventDefault());
canvas.addEventListener('mousedown', (e) => {
  if (!sim.enabled) return;
  canvas.focus();
  if (!captured) {
    // The first click captures the mouse; it presses nothing.
    captured = true;
    canvas.requestPointerLock?.()?.catch?.(() => {});
    return;
  }
  if (e.button === 0) sim.button(0, true);
  if (e.button === 2) sim.button(1, true);
});
window.addEventListener('mouseup', (e) => {
  if (e.button === 0) sim.button(0, false);
  if (e.button === 2) sim.button(1, false);
});
window.addEventListener('mousemove', (e) => {
  if (sim.enabled && captured) sim.look(e.movementX || 0, e.movementY || 0);
});
document.addEventListener('pointerlockchange', () => {
  if (!document.pointerLockElement && captured && sim.pointerLocked) captured = false;
  sim.pointerLocked = !!document.pointerLockElement;
});
const PAGE_KEYS = new Set(['KeyP', 'KeyN', 'KeyC', 'KeyH', 'Escape']);
window.addEventListener('keydown', (e) => {
  if (e.target instanceof HTMLSelectElement) return;
  if (PAGE_KEYS.has(e.code)) {
    if (e.repeat) return;
    if (e.code === 'KeyP') $('pause').click();
    if (e.code === 'KeyN') $('step').click();
    if (e.code === 'KeyH') $('keys').click();
    if (e.code === 'Escape') captured = false;
    if (e.code === 'KeyC') {
      cameraMode = CAMERAS[(CAMERAS.indexOf(cameraMode) + 1) % CAMERAS.length];
      $('camera').value = cameraMode;
    }
    return;
  }
  if (!sim.enabled) return;
  e.preventDefault();
  if (!e.repeat) sim.key(e.code, true);
});
window.addEventListener('keyup', (e) => sim.key(e.code, false));
window.addEventListener('resize', () => {
  camera.aspect = window.innerWidth / window.innerHeight;
  camera.updateProjectionMatrix();
  renderer.setSize(window.innerWidth, window.innerHeight);
});

// Cameras: the player's eyes (the simulated head while simulating, else the streamed one), a free
// orbit, or the arena from above.
const eye = new THREE.Vector3(), look = new THREE.Quaternion();
function placeCamera() {
  orbit.enabled = cameraMode === 'orbit';
  if (cameraMode === 'orbit') {
    orbit.update();
    return;
  }
  if (cameraMode === 'top') {
    camera.position.set(0, 45, -20);
    camera.up.set(0, 0, -1);
    camera.lookAt(0, 0, -20);
    camera.up.set(0, 1, 0);
    return;
  }
  const rig = rigPose();
  if (sim.enabled) {
    mirrorVector(sim.position, eye).applyQuaternion(rig.quaternion).add(rig.position);
    mirrorQuaternion(sim.headRotation(), look).premultiply(rig.quaternion);
  } else {
    const head = findTagged('MainCamera');
    if (!head) return;
    poseOf(head, eye, look);
  }
  camera.position.copy(eye);
  camera.quaternion.copy(look);
}

// In a headset the session's floor is the rig's space: the world moves, not the viewer.
function placeWorld() {
  if (!xr.presenting) {
    world.root.position.set(0, 0, 0);
    world.root.quaternion.identity();
    return;
  }
  const rig = rigPose();
  const inverse = rig.quaternion.clone().invert();
  world.root.quaternion.copy(inverse);
  world.root.position.copy(rig.position).applyQuaternion(inverse).negate();
}

const stats = {fps: 0, frames: 0, since: performance.now(), inputs: 0};
let lastTime = performance.now();
let inputClock = 0;
renderer.setAnimationLoop((time, frame) => {
  const now = performance.now();
  const dt = Math.min(0.1, (now - lastTime) / 1000);
  lastTime = now;
  if (xr.presenting) {
    const m = xr.input(frame);
    if (m && conn.send(m)) ++stats.inputs;
  } else if (sim.enabled) {
    sim.step(dt, bowInRig());
    inputClock += dt;
    if (inputClock >= INPUT_INTERVAL) {
      inputClock = 0;
      if (conn.send(sim.message())) ++stats.inputs;
    }
  }
  placeWorld();
  if (!xr.presenting) placeCamera();
  renderer.render(scene, camera);

  ++stats.frames;
  if (now - stats.since >= 1000) {
    stats.fps = (stats.frames * 1000) / (now - stats.since);
    stats.frames = 0;
    stats.since = now;
    const m = conn.last;
    const who = m ? {you: 'you play', other: 'another page plays', pilot: 'the pilot plays'}[m.control] : '';
    status(helloSeen && m
      ? `${conn.hello.mode} · frame ${m.frame} · ${m.t.toFixed(1)} s · ${conn.objects.size} objects · ` +
        `${stats.fps.toFixed(0)} fps · ${m.paused ? 'paused' : `${m.speed}x`} · ${who}`
      : 'connecting');
    showHud(world.hudItems(conn.objects));
  }
});

// For tests and curious people: read-only handles on what the page holds.
window.gatehold = {
  conn, world, sim, xr, stats, renderer,
  // Draws a frame and counts the pixels that are not the background, in a grid of cells.
  inked(columns = 8, rows = 6) {
    placeCamera();
    renderer.render(scene, camera);
    const gl = renderer.getContext();
    const w = gl.drawingBufferWidth, h = gl.drawingBufferHeight;
    const pixels = new Uint8Array(w * h * 4);
    gl.readPixels(0, 0, w, h, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
    const bg = [0x10, 0x14, 0x1c];
    const cells = Array.from({length: rows}, () => new Array(columns).fill(0));
    for (let y = 0; y < h; y += 2)
      for (let x = 0; x < w; x += 2) {
        const i = (y * w + x) * 4;
        const d = Math.abs(pixels[i] - bg[0]) + Math.abs(pixels[i + 1] - bg[1]) + Math.abs(pixels[i + 2] - bg[2]);
        if (d > 24) ++cells[rows - 1 - Math.floor((y * rows) / h)][Math.floor((x * columns) / w)];
      }
    return {width: w, height: h, cells};
  },
  // Where a world point (engine metres) lands on the canvas, in 0..1 from the top left.
  project(x, y, z) {
    const v = new THREE.Vector3(x, y, -z).project(camera);
    return {x: (v.x + 1) / 2, y: (1 - v.y) / 2, visible: v.z < 1};
  },
  setCamera(mode) { cameraMode = mode; $('camera').value = mode; },
};
