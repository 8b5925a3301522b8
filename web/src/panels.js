// The page's panels: the HUD (the game's own texts and bars), the key help, the status line and
// a replay's timeline with its marks.
import {KEYS} from './simulator.js';

const $ = (id) => document.getElementById(id);

function escape(text) {
  return String(text).replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);
}

export function showHud({texts, bars}) {
  const rows = texts.map((t) => `<div class="row" data-name="${escape(t.name)}"><span>${escape(t.name)}</span>` +
                                `<b>${escape(t.text)}</b></div>`);
  for (const b of bars)
    rows.push(`<div class="row" data-name="${escape(b.name)}"><span>${escape(b.name)}</span>` +
              `<span>${Math.round(b.level * 100)}%</span></div>` +
              `<div class="bar"><div style="width:${(b.level * 100).toFixed(1)}%"></div></div>`);
  const html = rows.join('') || '<div>waiting for the game</div>';
  const hud = $('hud');
  if (hud.innerHTML !== html) hud.innerHTML = html;
}

export function buildHelp() {
  $('help').innerHTML = '<table>' +
    KEYS.map(([k, what]) => `<tr><td>${escape(k)}</td><td>${escape(what)}</td></tr>`).join('') +
    '</table>';
}

export function status(text) {
  $('status').textContent = text;
}

const MARK_COLORS = {error: '#ff5c5c', warning: '#ffb84d', info: '#8fa7c8'};

export function buildTimeline(hello, onSeek) {
  const timeline = $('timeline');
  timeline.hidden = false;
  const seek = $('seek');
  seek.max = String(hello.duration || 1);
  seek.oninput = () => onSeek(Number(seek.value));
  const marks = $('marks');
  marks.innerHTML = '';
  for (const m of hello.marks || []) {
    const span = document.createElement('span');
    span.style.left = `${(100 * m.t) / (hello.duration || 1)}%`;
    span.style.background = m.type === 'log' ? (MARK_COLORS[m.level] || MARK_COLORS.info)
                                              : m.type === 'scene' ? '#5fd38d' : '#c58bff';
    span.title = `${m.t.toFixed(1)} s ${m.type}: ${m.label}`;
    span.dataset.type = m.type;
    span.onclick = () => { seek.value = String(m.t); onSeek(m.t); };
    marks.appendChild(span);
  }
}

export function timelineAt(t) {
  const seek = $('seek');
  if (document.activeElement !== seek) seek.value = String(t);
}
