// The page's WebSocket to the server: the hello, state change sets applied to a map of objects,
// and the messages the page sends (each with a rising sequence number).
const DEFAULTS = {
  name: '', scene: '', tag: '', active: false, visible: false, p: [0, 0, 0], r: [0, 0, 0],
  shape: 'none', size: [0, 0, 0], center: [0, 0, 0], trigger: false, parent: 0, color: '',
  fill: -1, text: '', pts: [], n: 0,
};

export class Connection {
  constructor(token, handlers) {
    this.token = token;
    this.handlers = handlers;
    this.objects = new Map();  // id -> object state, as the server describes it
    this.hello = null;
    this.last = null;          // the last state message (without its objects)
    this.seq = 0;
    this.received = 0;         // state messages
    this.bytes = 0;
    this.ws = null;
  }

  connect() {
    const scheme = location.protocol === 'https:' ? 'wss' : 'ws';
    const ws = new WebSocket(`${scheme}://${location.host}/ws?token=${encodeURIComponent(this.token)}`);
    this.ws = ws;
    ws.onmessage = (e) => this.receive(e.data);
    ws.onclose = () => this.handlers.onClose?.();
    ws.onerror = () => this.handlers.onClose?.();
  }

  get open() { return this.ws && this.ws.readyState === WebSocket.OPEN; }

  send(message) {
    if (!this.open) return false;
    message.seq = ++this.seq;
    this.ws.send(JSON.stringify(message));
    return true;
  }

  control(action, value) {
    const m = {type: 'control', action};
    if (value !== undefined) m.value = value;
    return this.send(m);
  }

  receive(text) {
    this.bytes += text.length;
    let m;
    try { m = JSON.parse(text); } catch { return; }
    if (m.type === 'hello') {
      this.hello = m;
      this.handlers.onHello?.(m);
      return;
    }
    if (m.type !== 'state') return;
    ++this.received;
    const changed = [], gone = [];
    if (m.key) {
      for (const id of this.objects.keys()) gone.push(id);
      this.objects.clear();
    }
    for (const entry of m.objects || []) {
      let o = this.objects.get(entry.id);
      if (!o) {
        o = {...DEFAULTS, id: entry.id};
        this.objects.set(entry.id, o);
      }
      Object.assign(o, entry);
      changed.push(o);
    }
    for (const id of m.gone || []) {
      this.objects.delete(id);
      gone.push(id);
    }
    delete m.objects;
    delete m.gone;
    this.last = m;
    this.handlers.onState?.(m, changed, gone);
  }
}
