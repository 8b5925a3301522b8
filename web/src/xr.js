// WebXR: an "Enter VR" button where the browser offers immersive-vr. In a session the head's and
// controllers' poses and buttons (the standard gamepad mapping) become the page's input each XR
// frame, and the game's vibrations go back to the controllers.
//
// The session's floor space is the player rig's space: the page places the world so that the
// rig stands at the session's origin.
import * as THREE from 'three';
import {mirrorQuaternion, mirrorVector, wirePose} from './space.js';

const p = new THREE.Vector3();
const q = new THREE.Quaternion();

function enginePose(transform) {
  p.set(transform.position.x, transform.position.y, transform.position.z);
  q.set(transform.orientation.x, transform.orientation.y, transform.orientation.z,
        transform.orientation.w);
  return wirePose(mirrorVector(p), mirrorQuaternion(q));
}

// The standard mapping: 0 trigger, 1 squeeze, 3 thumbstick press, 4 A/X, 5 B/Y; axes 2, 3 the
// thumbstick (y down). Wire bits: 1 A/X, 2 B/Y, 4 menu, 8 thumbstick press.
function controller(source, frame, space) {
  const pose = source.gripSpace ? frame.getPose(source.gripSpace, space) : null;
  const out = pose ? enginePose(pose.transform) : {};
  const g = source.gamepad;
  const pressed = (i) => !!(g && g.buttons[i] && g.buttons[i].pressed);
  out.trigger = g && g.buttons[0] ? Math.max(0, Math.min(1, g.buttons[0].value)) : 0;
  out.grip = g && g.buttons[1] ? Math.max(0, Math.min(1, g.buttons[1].value)) : 0;
  out.buttons = (pressed(4) ? 1 : 0) | (pressed(5) ? 2 : 0) | (pressed(3) ? 8 : 0);
  const ax = g && g.axes.length >= 4 ? [g.axes[2], -g.axes[3]] : [0, 0];
  out.stick = ax.map((v) => Math.max(-1, Math.min(1, Number.isFinite(v) ? v : 0)));
  out.connected = true;
  return out;
}

export class XR {
  constructor(renderer, button) {
    this.renderer = renderer;
    this.button = button;
    this.session = null;
    this.sent = 0;
    this.lastInput = null;
    if (!navigator.xr) return;
    navigator.xr.isSessionSupported('immersive-vr').then((ok) => {
      if (!ok) return;
      button.hidden = false;
      button.onclick = () => (this.session ? this.session.end() : this.start());
    }).catch(() => {});
  }

  get presenting() { return !!this.session; }

  async start() {
    const session = await navigator.xr.requestSession('immersive-vr', {
      optionalFeatures: ['local-floor'],
    });
    this.renderer.xr.setReferenceSpaceType('local-floor');
    await this.renderer.xr.setSession(session);
    this.session = session;
    this.button.textContent = 'Exit VR';
    session.addEventListener('end', () => {
      this.session = null;
      this.button.textContent = 'Enter VR';
    });
  }

  // The input message of this XR frame, or null outside a session.
  input(frame) {
    if (!this.session || !frame) return null;
    const space = this.renderer.xr.getReferenceSpace();
    const viewer = frame.getViewerPose(space);
    if (!viewer) return null;
    const m = {type: 'input', head: enginePose(viewer.transform)};
    for (const source of this.session.inputSources) {
      if (source.handedness !== 'left' && source.handedness !== 'right') continue;
      m[source.handedness] = controller(source, frame, space);
    }
    this.lastInput = m;
    return m;
  }

  // The game's vibrations ([[frequency, amplitude], ...] left then right) to the controllers.
  vibrate(vib) {
    if (!this.session || !vib) return;
    for (const source of this.session.inputSources) {
      const hand = source.handedness === 'left' ? 0 : source.handedness === 'right' ? 1 : -1;
      if (hand < 0 || !source.gamepad) continue;
      const amplitude = vib[hand][1];
      if (!(amplitude > 0)) continue;
      const actuator = source.gamepad.hapticActuators && source.gamepad.hapticActuators[0];
      if (actuator && actuator.pulse) actuator.pulse(Math.min(1, amplitude), 60);
    }
  }
}
