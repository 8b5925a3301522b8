// The world drawn from the engine's state: each object as its shape (a collider's box, sphere or
// capsule; a mesh as a frame of its bounds, or as a bar when its material has a level; a world
// text as a label; lines and trails; particles as points), coloured from its material, or by its
// tag and name where the material gives none. Interface texts and images are the HUD overlay's.
import * as THREE from 'three';
import {positionFromWire, rotationFromWire} from './space.js';

const TAG_COLORS = {
  Enemy: 0xd9534f, Projectile: 0xffd24a, Player: 0x5aa0ff, MainCamera: 0x7fe0ff,
  Effect: 0xffa64d, Soul: 0xb07cff,
};
const MAX_POINTS = 200;

function hashHue(text) {
  let h = 0;
  for (let i = 0; i < text.length; ++i) h = (h * 31 + text.charCodeAt(i)) >>> 0;
  return (h % 360) / 360;
}

// The colour an object is drawn with: its own, else its tag's (enemies by kind: their name).
function colorOf(o) {
  if (o.color && o.color.length === 8) return {rgb: parseInt(o.color.slice(0, 6), 16),
                                              alpha: parseInt(o.color.slice(6), 16) / 255};
  if (o.tag === 'Enemy') return {rgb: new THREE.Color().setHSL(hashHue(o.name), 0.65, 0.55).getHex(), alpha: 1};
  if (TAG_COLORS[o.tag] !== undefined) return {rgb: TAG_COLORS[o.tag], alpha: 1};
  return {rgb: 0x9aa3b5, alpha: 1};
}

function labelTexture(text, color) {
  const canvas = document.createElement('canvas');
  const font = 48;
  const ctx = canvas.getContext('2d');
  ctx.font = `bold ${font}px sans-serif`;
  const width = Math.max(8, Math.ceil(ctx.measureText(text).width) + 16);
  canvas.width = width;
  canvas.height = font + 16;
  ctx.font = `bold ${font}px sans-serif`;
  ctx.fillStyle = 'rgba(0,0,0,0.45)';
  ctx.fillRect(0, 0, canvas.width, canvas.height);
  ctx.fillStyle = color;
  ctx.textBaseline = 'middle';
  ctx.fillText(text, 8, canvas.height / 2);
  const texture = new THREE.CanvasTexture(canvas);
  texture.colorSpace = THREE.SRGBColorSpace;
  return {texture, aspect: canvas.width / canvas.height};
}

export class World {
  constructor() {
    this.root = new THREE.Group();        // everything, in the engine's world placed into three.js
    this.lines = new THREE.Group();       // world-space polylines
    this.root.add(this.lines);
    this.entries = new Map();             // id -> {root, body, look}
    this.geometries = new Map();
    this.materials = new Map();
    this.unitBox = new THREE.BoxGeometry(1, 1, 1);
    this.unitEdges = new THREE.EdgesGeometry(this.unitBox);
    this.unitSphere = new THREE.SphereGeometry(1, 16, 12);
    this.rod = new THREE.BoxGeometry(0.025, 0.025, 0.8);
    this.marker = new THREE.OctahedronGeometry(0.12);
    this.tmpQ = new THREE.Quaternion();
  }

  material(key, make) {
    let m = this.materials.get(key);
    if (!m) {
      m = make();
      this.materials.set(key, m);
    }
    return m;
  }

  solid(color) {
    const transparent = color.alpha < 0.99;
    return this.material(`s${color.rgb}:${transparent ? color.alpha.toFixed(2) : 1}`, () =>
      new THREE.MeshLambertMaterial({color: color.rgb, transparent, opacity: color.alpha}));
  }

  wire(color, opacity) {
    return this.material(`w${color.rgb}:${opacity}`, () =>
      new THREE.LineBasicMaterial({color: color.rgb, transparent: opacity < 1, opacity}));
  }

  capsule(radius, length) {
    const key = `c${radius.toFixed(3)}:${length.toFixed(3)}`;
    let g = this.geometries.get(key);
    if (!g) {
      g = new THREE.CapsuleGeometry(radius, Math.max(0, length), 4, 10);
      this.geometries.set(key, g);
    }
    return g;
  }

  // Applies one state message: objects gone, then the changed ones.
  update(objects, changed, gone) {
    for (const id of gone) this.remove(id);
    for (const o of changed) this.apply(o, objects);
  }

  remove(id) {
    const e = this.entries.get(id);
    if (!e) return;
    this.dispose(e);
    this.root.remove(e.root);
    this.entries.delete(id);
  }

  dispose(e) {
    if (!e.body) return;
    e.body.traverse((n) => {
      if (n.userData.ownsGeometry) n.geometry.dispose();
      if (n.userData.ownsMaterial) {
        n.material.map?.dispose();
        n.material.dispose();
      }
    });
    e.body.parent?.remove(e.body);
    e.body = null;
  }

  apply(o, objects) {
    let e = this.entries.get(o.id);
    if (!e) {
      e = {root: new THREE.Group(), body: null, look: ''};
      e.root.userData.id = o.id;
      this.root.add(e.root);
      this.entries.set(o.id, e);
    }
    positionFromWire(o.p, e.root.position);
    rotationFromWire(o.r, e.root.quaternion);
    const parent = o.parent ? objects.get(o.parent) : null;
    // Meshes with no geometry under a collider's shape are that shape's parts; bars still show.
    const hiddenPart = o.shape === 'mesh' && o.fill < 0 && parent &&
                       ['box', 'sphere', 'capsule'].includes(parent.shape);
    e.root.visible = o.active && (o.visible || o.shape === 'none') && !hiddenPart;
    const look = [o.shape, o.size.join(), o.center.join(), o.trigger, o.color, o.fill, o.text,
                  o.tag, o.name].join('|');
    if (look !== e.look) {
      this.dispose(e);
      e.body = this.build(o);
      e.look = look;
      if (e.body && !e.body.userData.world) e.root.add(e.body);
      if (e.body && e.body.userData.world) this.lines.add(e.body);
    }
    if (e.body?.userData.world) {
      this.setLine(e.body, o.pts);
      e.body.visible = e.root.visible;
    }
    if (e.body?.userData.points) this.setParticles(e.body, Math.min(o.n, MAX_POINTS), o.id);
  }

  build(o) {
    const color = colorOf(o);
    const mm = (v) => v / 1000;
    const centred = (mesh) => {
      mesh.position.set(mm(o.center[0]), mm(o.center[1]), -mm(o.center[2]));
      return mesh;
    };
    // Volumes that only detect (a gate's trigger) are drawn as faint frames; bodies are solid.
    const faint = o.trigger && o.tag !== 'Enemy';
    switch (o.shape) {
      case 'box': {
        const m = faint ? new THREE.LineSegments(this.unitEdges, this.wire(color, 0.35))
                        : new THREE.Mesh(this.unitBox, this.solid(color));
        m.scale.set(Math.max(mm(o.size[0]), 1e-3), Math.max(mm(o.size[1]), 1e-3),
                    Math.max(mm(o.size[2]), 1e-3));
        return centred(m);
      }
      case 'sphere': {
        const m = new THREE.Mesh(this.unitSphere, faint ? this.wire(color, 0.3) : this.solid(color));
        if (faint) m.material = new THREE.MeshBasicMaterial({color: color.rgb, wireframe: true,
                                                             transparent: true, opacity: 0.25});
        m.userData.ownsMaterial = faint;
        m.scale.setScalar(Math.max(mm(o.size[0]), 1e-3));
        return centred(m);
      }
      case 'capsule': {
        const radius = Math.max(mm(o.size[0]), 1e-3);
        const m = new THREE.Mesh(this.capsule(radius, mm(o.size[1]) - 2 * radius), this.solid(color));
        if (o.size[2] === 0) m.rotation.z = Math.PI / 2;
        if (o.size[2] === 2) m.rotation.x = Math.PI / 2;
        return centred(m);
      }
      case 'mesh': {
        const g = new THREE.Group();
        const s = [mm(o.size[0]), mm(o.size[1]), mm(o.size[2])].map((v) => Math.max(v, 1e-3));
        if (o.fill >= 0) {
          // A bar: its level from green to red over a dark track.
          const level = o.fill / 1000;
          const track = new THREE.Mesh(this.unitBox, this.solid({rgb: 0x2a2f3a, alpha: 1}));
          track.scale.set(s[0], 0.08 * s[1], 0.02 * s[2]);
          const bar = new THREE.Mesh(this.unitBox, this.solid({
            rgb: new THREE.Color().setHSL(0.33 * level, 0.8, 0.5).getHex(), alpha: 1}));
          bar.scale.set(Math.max(level * s[0], 1e-3), 0.1 * s[1], 0.03 * s[2]);
          bar.position.x = -(1 - level) * s[0] / 2;
          g.add(track, bar);
        } else {
          // A named mesh with no geometry: a frame of its bounds.
          const frame = new THREE.LineSegments(this.unitEdges, this.wire(color, 0.9));
          frame.scale.set(0.3 * s[0], 0.3 * s[1], 0.3 * s[2]);
          g.add(frame);
        }
        return g;
      }
      case 'text': {
        // Interface texts (no character size) are the HUD's: the overlay shows them.
        if (!o.text || o.size[1] === 0) return null;
        const css = `#${(color.rgb >>> 0).toString(16).padStart(6, '0')}`;
        const {texture, aspect} = labelTexture(o.text, css);
        const sprite = new THREE.Sprite(new THREE.SpriteMaterial({map: texture, depthTest: false}));
        sprite.userData.ownsMaterial = true;
        const height = Math.min(2, Math.max(0.1, 0.3 * (o.size[1] / 1000) * (o.size[0] / 36000)));
        sprite.scale.set(height * aspect, height, 1);
        sprite.renderOrder = 10;
        return sprite;
      }
      case 'line':
      case 'trail': {
        const geometry = new THREE.BufferGeometry();
        const line = new THREE.Line(geometry, this.wire(color, o.shape === 'trail' ? 0.7 : 1));
        line.userData.world = true;
        line.userData.ownsGeometry = true;
        line.frustumCulled = false;
        return line;
      }
      case 'particles': {
        const geometry = new THREE.BufferGeometry();
        geometry.setAttribute('position', new THREE.BufferAttribute(new Float32Array(MAX_POINTS * 3), 3));
        geometry.setDrawRange(0, 0);
        const points = new THREE.Points(geometry, this.material(`p${color.rgb}`, () =>
          new THREE.PointsMaterial({color: o.color ? color.rgb : 0xffc46b, size: 0.08})));
        points.userData.points = true;
        points.userData.ownsGeometry = true;
        points.frustumCulled = false;
        return points;
      }
      case 'image':  // interface pictures and bars: the overlay shows the bars
      case 'light':
        return null;
      default: {
        // Tagged objects with nothing to show: arrows as rods, others as small markers.
        if (o.tag === 'Projectile') return new THREE.Mesh(this.rod, this.solid(color));
        if (o.tag === 'Untagged' || o.tag === 'Player') return null;
        return new THREE.Mesh(this.marker, this.solid(color));
      }
    }
  }

  setLine(line, pts) {
    const n = Math.floor(pts.length / 3);
    const positions = new Float32Array(n * 3);
    for (let i = 0; i < n; ++i) {
      positions[i * 3] = pts[i * 3] / 1000;
      positions[i * 3 + 1] = pts[i * 3 + 1] / 1000;
      positions[i * 3 + 2] = -pts[i * 3 + 2] / 1000;
    }
    line.geometry.setAttribute('position', new THREE.BufferAttribute(positions, 3));
    line.geometry.computeBoundingSphere();
  }

  setParticles(points, n, seed) {
    const a = points.geometry.attributes.position;
    let s = (seed * 2654435761) >>> 0;
    const rand = () => ((s = (s * 1664525 + 1013904223) >>> 0) / 4294967296) - 0.5;
    for (let i = 0; i < n; ++i) a.setXYZ(i, rand() * 0.6, rand() * 0.6, rand() * 0.6);
    a.needsUpdate = true;
    points.geometry.setDrawRange(0, n);
  }

  // The objects a watcher's HUD lists: the game's own texts and bars, by name.
  hudItems(objects) {
    const texts = [], bars = [];
    for (const o of objects.values()) {
      if (!o.active || !o.visible) continue;
      if (o.shape === 'text' && o.text && o.tag !== 'Effect') texts.push({name: o.name, text: o.text});
      if (o.fill >= 0) {
        const parent = o.parent ? objects.get(o.parent) : null;
        // An enemy's own life bar is no part of the HUD.
        if (parent && parent.tag === 'Enemy') continue;
        bars.push({name: parent ? `${parent.name} ${o.name}` : o.name, level: o.fill / 1000});
      }
    }
    return {texts, bars};
  }

  // The object with `name` (and `tag`, when given), or null.
  find(objects, name, tag) {
    for (const o of objects.values())
      if (o.name === name && (tag === undefined || o.tag === tag)) return o;
    return null;
  }
}
