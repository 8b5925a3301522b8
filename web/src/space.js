// The engine's space and three.js's. The engine is left-handed (X right, Y up, Z forward) in
// metres, with rotations as Euler angles applied about Z, then X, then Y; three.js is
// right-handed with -Z forward. Mirroring Z maps one onto the other: a point (x, y, z) becomes
// (x, y, -z) and a rotation quaternion (x, y, z, w) becomes (-x, -y, z, w). The same map takes
// three.js poses (WebXR, the simulator's view) back to the engine.
import * as THREE from 'three';

const DEG = Math.PI / 180;
const qx = new THREE.Quaternion();
const qy = new THREE.Quaternion();
const qz = new THREE.Quaternion();

// An engine position in millimetres (the wire's form) into three.js metres.
export function positionFromWire(p, out = new THREE.Vector3()) {
  return out.set(p[0] / 1000, p[1] / 1000, -p[2] / 1000);
}

// An engine rotation in centidegrees of its Euler angles into a three.js quaternion.
export function rotationFromWire(r, out = new THREE.Quaternion()) {
  const x = (r[0] / 100) * DEG, y = (r[1] / 100) * DEG, z = (r[2] / 100) * DEG;
  qx.set(Math.sin(x / 2), 0, 0, Math.cos(x / 2));
  qy.set(0, Math.sin(y / 2), 0, Math.cos(y / 2));
  qz.set(0, 0, Math.sin(z / 2), Math.cos(z / 2));
  out.copy(qy).multiply(qx).multiply(qz);  // Z first, then X, then Y
  return out.set(-out.x, -out.y, out.z, out.w);
}

// Engine <-> three.js, for vectors and quaternions alike (the map is its own inverse).
export function mirrorVector(v, out = new THREE.Vector3()) {
  return out.set(v.x, v.y, -v.z);
}
export function mirrorQuaternion(q, out = new THREE.Quaternion()) {
  return out.set(-q.x, -q.y, q.z, q.w);
}

// A pose as the wire's input wants it: engine axes, metres, quaternion as x, y, z, w.
export function wirePose(position, quaternion) {
  const r = (v) => Math.round(v * 1e5) / 1e5;
  return {p: [r(position.x), r(position.y), r(position.z)],
          q: [r(quaternion.x), r(quaternion.y), r(quaternion.z), r(quaternion.w)]};
}
