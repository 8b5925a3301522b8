// The headset simulator: mouse and keys stand in for a headset and two controllers. It keeps a
// head and two hands in the player rig's space (engine axes: X right, Y up, Z forward) and turns
// them into the same input messages a real headset's page sends.
//
// The bow helper (hold B) does what a player's arms do with the bow: the left hand takes the bow
// and holds it out along the view, the right hand nocks and draws along the view for as long as
// B is held, and letting go of B looses the arrow.
import * as THREE from 'three';
import {wirePose} from './space.js';

const DEG = Math.PI / 180;
const LOOK = 0.15 * DEG;     // per pixel of mouse motion
const WALK = 1.5;            // m/s
const HAND = 0.6;            // m/s
const TURN = 90 * DEG;       // rad/s
const EYE = 1.6;
// The bow's geometry as a hand meets it: the nock point 10 cm behind the grip, full draw 60 cm
// further back (a little past it, so the bow reads full).
const NOCK = 0.1, DRAW = 0.63, DRAW_TIME = 0.45;
const REST = [new THREE.Vector3(-0.2, -0.6, 0.25), new THREE.Vector3(0.2, -0.6, 0.25)];

// Button bits of the wire (one controller).
const A = 1, B = 2, MENU = 4, STICK = 8;

export const KEYS = [
  ['mouse', 'look around (click the view to capture the mouse, Esc frees it)'],
  ['W A S D', 'walk'],
  ['Tab', 'switch the hand the keys below move (left / right)'],
  ['arrows, PgUp PgDn', 'move that hand (sideways, up and down, forward and back)'],
  ['I J K L', 'turn that hand'],
  ['left mouse, Space', 'index trigger of that hand'],
  ['right mouse, G', 'grip (hand trigger) of that hand'],
  ['1 2 3 4', 'A/X, B/Y, menu, thumbstick press of that hand'],
  ['T F Y H', "thumbstick of that hand (up, left, down, right)"],
  ['B (hold)', 'bow helper: take the bow, nock and draw along the view; let go to shoot'],
  ['R', 'hands back to rest (lets go of everything)'],
  ['P, N', 'pause or go on, one step (watching)'],
  ['C', 'next camera'],
];

export class Simulator {
  constructor() {
    this.enabled = false;
    this.yaw = 0;
    this.pitch = 0;
    this.position = new THREE.Vector3(0, EYE, 0);
    this.active = 1;  // the hand the keys move: 0 left, 1 right
    this.hands = [0, 1].map((h) => ({
      offset: REST[h].clone(),     // from the head, in the view's frame
      turn: new THREE.Euler(0, 0, 0, 'YXZ'),
      buttons: 0, trigger: 0, grip: 0, stick: [0, 0],
    }));
    this.down = new Set();
    this.mouse = [false, false];
    this.bow = {phase: 'idle', since: 0, held: false, lost: 0};
    this.time = 0;
  }

  headRotation(out = new THREE.Quaternion()) {
    const qy = new THREE.Quaternion().setFromAxisAngle(new THREE.Vector3(0, 1, 0), this.yaw);
    const qx = new THREE.Quaternion().setFromAxisAngle(new THREE.Vector3(1, 0, 0), this.pitch);
    return out.copy(qy).multiply(qx);
  }

  look(dx, dy) {
    this.yaw += dx * LOOK;
    this.pitch = Math.max(-80 * DEG, Math.min(80 * DEG, this.pitch + dy * LOOK));
  }

  key(code, isDown) {
    if (isDown) this.down.add(code); else this.down.delete(code);
    if (!isDown) return;
    if (code === 'Tab') this.active = 1 - this.active;
    if (code === 'KeyR') this.reset();
  }

  button(which, isDown) { this.mouse[which] = isDown; }

  reset() {
    this.hands.forEach((h, i) => {
      h.offset.copy(REST[i]);
      h.turn.set(0, 0, 0);
    });
    this.bow = {phase: 'idle', since: 0, held: false, lost: 0};
  }

  // Advances by `dt` seconds; `bowRig` is where the bow is in rig space (or null).
  step(dt, bowRig) {
    this.time += dt;
    const d = this.down;
    const q = this.headRotation();
    // Walking moves the head over the floor, along the view's heading.
    const heading = new THREE.Quaternion().setFromAxisAngle(new THREE.Vector3(0, 1, 0), this.yaw);
    const walk = new THREE.Vector3((d.has('KeyD') ? 1 : 0) - (d.has('KeyA') ? 1 : 0), 0,
                                   (d.has('KeyW') ? 1 : 0) - (d.has('KeyS') ? 1 : 0));
    if (walk.lengthSq() > 0) this.position.add(walk.normalize().applyQuaternion(heading).multiplyScalar(WALK * dt));

    const hand = this.hands[this.active];
    const move = new THREE.Vector3((d.has('ArrowRight') ? 1 : 0) - (d.has('ArrowLeft') ? 1 : 0),
                                   (d.has('ArrowUp') ? 1 : 0) - (d.has('ArrowDown') ? 1 : 0),
                                   (d.has('PageUp') ? 1 : 0) - (d.has('PageDown') ? 1 : 0));
    hand.offset.addScaledVector(move, HAND * dt);
    hand.turn.x += ((d.has('KeyK') ? 1 : 0) - (d.has('KeyI') ? 1 : 0)) * TURN * dt;
    hand.turn.y += ((d.has('KeyL') ? 1 : 0) - (d.has('KeyJ') ? 1 : 0)) * TURN * dt;
    for (const h of this.hands) {
      h.buttons = 0;
      h.trigger = 0;
      h.stick = [0, 0];
      if (h === hand) {
        h.trigger = this.mouse[0] || d.has('Space') ? 1 : 0;
        if (d.has('Digit1')) h.buttons |= A;
        if (d.has('Digit2')) h.buttons |= B;
        if (d.has('Digit3')) h.buttons |= MENU;
        if (d.has('Digit4')) h.buttons |= STICK;
        h.stick = [(d.has('KeyH') ? 1 : 0) - (d.has('KeyF') ? 1 : 0),
                   (d.has('KeyT') ? 1 : 0) - (d.has('KeyY') ? 1 : 0)];
      }
    }
    const gripping = this.mouse[1] || d.has('KeyG');
    this.hands.forEach((h, i) => {
      h.grip = (h === hand && gripping) || (i === 0 && this.bow.held) ? 1 : 0;
    });
    this.stepBow(dt, d.has('KeyB'), bowRig, q);
  }

  stepBow(dt, holding, bowRig, q) {
    const bow = this.bow;
    const view = new THREE.Vector3(0, 0, 1).applyQuaternion(q);
    const left = this.hands[0], right = this.hands[1];
    const since = this.time - bow.since;
    const enter = (phase) => { bow.phase = phase; bow.since = this.time; };
    // Whether the bow is in the left hand, as the streamed state shows it (it lags a little).
    const inHand = !!bowRig && bowRig.distanceTo(this.fromHead(left.offset, q)) < 0.12;
    if (bow.held && !inHand && bowRig) {
      bow.lost = bow.lost || this.time;
      if (this.time - bow.lost > 1.0) {
        // The bow is not where the hand is: it was never taken, or it fell. Take it again.
        bow.held = false;
        bow.lost = 0;
        if (bow.phase !== 'idle') enter('fetch');
      }
    } else {
      bow.lost = 0;
    }
    if (bow.phase === 'idle' && holding) enter(bow.held ? 'nock' : 'fetch');
    if (bow.phase === 'idle') return;
    if (bow.phase === 'fetch') {
      // The left hand goes to the bow and closes on it; a grip that took nothing opens again.
      if (bowRig) left.offset.copy(this.toHead(bowRig, q));
      left.grip = since % 1.2 < 1.0 ? 1 : 0;
      if (since > 0.25 && inHand) {
        bow.held = true;
        enter('nock');
      }
      return;
    }
    // Bow out along the view, the right hand at the string.
    left.offset.set(-0.05, -0.15, 0.5);
    left.turn.set(0, 0, 0);
    left.grip = 1;
    const grip = this.fromHead(left.offset, q);
    if (bow.phase === 'loose') {
      // The string hand stays where it let go for a moment: the bow aims along the draw, so a
      // hand that sprang away at once would turn it as the arrow leaves.
      right.trigger = 0;
      if (since > 0.2) {
        enter('idle');
        right.offset.copy(REST[1]);
      }
      return;
    }
    const pull = bow.phase === 'draw' ? Math.min(1, since / DRAW_TIME) : 0;
    const string = grip.clone().addScaledVector(view, -(NOCK + pull * DRAW));
    right.offset.copy(this.toHead(string, q));
    right.turn.set(0, 0, 0);
    if (bow.phase === 'nock') {
      right.trigger = since > 0.1 ? 1 : 0;
      if (since > 0.2) enter(holding ? 'draw' : 'idle');
      return;
    }
    // Drawing: the trigger stays pulled while B is held; letting go looses the arrow.
    right.trigger = holding ? 1 : 0;
    if (!holding) enter('loose');
  }

  // Rig-space point <-> offset in the head's frame.
  toHead(rigPoint, q) {
    return rigPoint.clone().sub(this.position).applyQuaternion(q.clone().invert());
  }
  fromHead(offset, q) {
    return offset.clone().applyQuaternion(q).add(this.position);
  }

  // The wire's input message for now.
  message() {
    const q = this.headRotation();
    const hand = (h) => {
      const p = this.fromHead(h.offset, q);
      const r = q.clone().multiply(new THREE.Quaternion().setFromEuler(h.turn));
      return {...wirePose(p, r), buttons: h.buttons, trigger: h.trigger, grip: h.grip,
              stick: h.stick, connected: true};
    };
    return {type: 'input', head: wirePose(this.position, q), left: hand(this.hands[0]),
            right: hand(this.hands[1])};
  }
}
