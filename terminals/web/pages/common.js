// Shared by every page: the one WebSocket to the board, reconnecting with backoff, the
// connection banner, and the commands the board has not confirmed yet.
'use strict';

const SB = (() => {
  const LOST = '连接已断开，正在重连…';
  const RENEWED = '此链接已失效，请向工作人员索取新链接';
  // The board serves a limited number of audience pages; past it, it closes with this code.
  const FULL_CODE = 1013;
  const FULL = '人数已满';
  const MIN_DELAY = 500;
  const MAX_DELAY = 8000;
  // A socket that neither opens nor fails (a Wi-Fi that dropped its packets) is given up on.
  const CONNECT_TIMEOUT = 8000;
  // A command the board neither confirms nor refuses on a socket that looks open means the
  // connection died silently (a phone that slept); reconnecting resends it.
  const CONFIRM_TIMEOUT = 15000;

  function $(id) {
    return document.getElementById(id);
  }

  function token() {
    const parts = location.pathname.split('/').filter((p) => p !== '');
    return decodeURIComponent(parts[parts.length - 1] || '');
  }

  // The path of this page's socket, as the board wrote it into the page.
  function socket() {
    const meta = document.querySelector('meta[name="sb-socket"]');
    return meta ? meta.content : '';
  }

  function newId() {
    const bytes = new Uint8Array(16);
    crypto.getRandomValues(bytes);
    return Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
  }

  function text(id, value) {
    const el = $(id);
    if (el) el.textContent = value;
  }

  // The board's numbers and strings arrive as the board shows them; missing fields read as
  // empty so an older or newer board never breaks a page.
  function str(v) {
    return v === undefined || v === null ? '' : String(v);
  }

  function int(v) {
    const n = Number(v);
    return Number.isFinite(n) ? Math.trunc(n) : 0;
  }

  function list(v) {
    return Array.isArray(v) ? v : [];
  }

  function clock(ms) {
    const d = new Date(ms);
    const two = (n) => String(n).padStart(2, '0');
    return `${two(d.getHours())}:${two(d.getMinutes())}:${two(d.getSeconds())}`;
  }

  function setTitle(state) {
    const title = str(state.title);
    text('title', title);
    if (title) document.title = title;
  }

  function banner(message) {
    const el = $('banner');
    if (!el) return;
    el.textContent = message;
    el.hidden = message === '';
  }

  // Commands sent but not yet confirmed. With a storage key they survive a reload (kept in
  // localStorage); with `latestOnly` a new command replaces the one waiting.
  class Outbox {
    constructor(key, latestOnly) {
      this.key = key;
      this.latestOnly = latestOnly;
      this.items = this.load();
    }

    load() {
      if (!this.key) return [];
      try {
        const items = JSON.parse(localStorage.getItem(this.key) || '[]');
        return Array.isArray(items) ? items.filter((c) => c && typeof c.id === 'string') : [];
      } catch (e) {
        return [];
      }
    }

    save() {
      if (!this.key) return;
      try {
        if (this.items.length) localStorage.setItem(this.key, JSON.stringify(this.items));
        else localStorage.removeItem(this.key);
      } catch (e) {
        // Private mode or a full store: the command still waits in memory.
      }
    }

    add(cmd) {
      this.items = this.latestOnly ? [cmd] : this.items.concat([cmd]);
      this.save();
    }

    take(id) {
      const cmd = this.items.find((c) => c.id === id);
      if (cmd) {
        this.items = this.items.filter((c) => c.id !== id);
        this.save();
      }
      return cmd;
    }

    markSent(cmd) {
      cmd.sent = true;
      this.save();
    }
  }

  // Opens the page's WebSocket at `path` and keeps it open. Handlers: state(snapshot),
  // confirmed(cmd), refused(cmd or null, reason), change() after every outbox change,
  // connection(open), renewed().
  function connect(path, opts) {
    const outbox = new Outbox(opts.storeKey || null, !!opts.latestOnly);
    const on = opts.handlers;
    let ws = null;
    let attempt = 0;
    let retryTimer = 0;
    let connectTimer = 0;
    let confirmTimer = 0;
    let dead = false;
    let fullUntil = 0; // turned away: no new try before then

    const url = () => (location.protocol === 'https:' ? 'wss://' : 'ws://') + location.host + path;

    function isOpen() {
      return ws !== null && ws.readyState === WebSocket.OPEN;
    }

    function transmit(cmd) {
      const wire = {};
      for (const k of Object.keys(cmd)) if (k !== 'sent' && k !== 'at') wire[k] = cmd[k];
      if (cmd.sent) wire.resend = true;
      ws.send(JSON.stringify(wire));
      outbox.markSent(cmd);
      armConfirmTimer();
    }

    function armConfirmTimer() {
      clearTimeout(confirmTimer);
      if (!outbox.items.length) return;
      confirmTimer = setTimeout(() => {
        if (isOpen() && outbox.items.length) ws.close(4000, 'no confirmation');
      }, CONFIRM_TIMEOUT);
    }

    function scheduleRetry() {
      if (dead) return;
      clearTimeout(retryTimer);
      const base = Math.min(MAX_DELAY, MIN_DELAY * 2 ** attempt);
      attempt += 1;
      const delay = base * (0.75 + Math.random() * 0.5);
      retryTimer = setTimeout(open, delay);
    }

    function lost() {
      clearTimeout(connectTimer);
      clearTimeout(confirmTimer);
      document.body.dataset.conn = 'closed';
      if (on.connection) on.connection(false);
      banner(LOST);
      scheduleRetry();
    }

    function message(ev) {
      let msg;
      try {
        msg = JSON.parse(ev.data);
      } catch (e) {
        return;
      }
      if (!msg || typeof msg !== 'object') return;
      if (msg.t === 'time') {
        if (typeof SBClock !== 'undefined') SBClock.heard(msg);
      } else if (msg.t === 'state') {
        const first = document.body.dataset.conn !== 'open';
        attempt = 0;
        document.body.dataset.conn = 'open';
        banner('');
        // Every page that shows the clock has it from its state, and counts it itself.
        if (typeof SBClock !== 'undefined') SBClock.show(msg.clock);
        on.state(msg);
        if (first) {
          if (on.connection) on.connection(true);
          // The snapshot is in: now resend what the board never confirmed, oldest first.
          for (const cmd of outbox.items.slice()) if (isOpen()) transmit(cmd);
        }
      } else if (msg.t === 'confirmed') {
        const cmd = outbox.take(str(msg.id));
        armConfirmTimer();
        if (cmd && on.confirmed) on.confirmed(cmd);
        if (cmd && on.change) on.change();
      } else if (msg.t === 'refused') {
        const cmd = msg.id ? outbox.take(str(msg.id)) : null;
        armConfirmTimer();
        if ((cmd || !msg.id) && on.refused) on.refused(cmd, str(msg.reason) || '未被接受');
        if (cmd && on.change) on.change();
      }
    }

    function open() {
      if (dead) return;
      clearTimeout(retryTimer);
      let sock;
      try {
        sock = new WebSocket(url());
      } catch (e) {
        lost();
        return;
      }
      ws = sock;
      connectTimer = setTimeout(() => {
        if (sock.readyState === WebSocket.CONNECTING) sock.close();
      }, CONNECT_TIMEOUT);
      sock.onopen = () => {
        clearTimeout(connectTimer);
        // The board's time, asked over this socket, for the clock.
        if (typeof SBClock !== 'undefined')
          SBClock.begin((o) => {
            if (sock === ws && sock.readyState === WebSocket.OPEN) sock.send(JSON.stringify(o));
          });
      };
      sock.onmessage = (ev) => {
        if (sock === ws) message(ev);
      };
      sock.onclose = (ev) => {
        if (sock !== ws) return;
        ws = null;
        if (typeof SBClock !== 'undefined') SBClock.end();
        if (ev.code === 4001) {
          dead = true;
          clearTimeout(confirmTimer);
          document.body.dataset.conn = 'renewed';
          banner(RENEWED);
          if (on.renewed) on.renewed();
          return;
        }
        if (ev.code === FULL_CODE) {
          full();
          return;
        }
        lost();
      };
    }

    // The hall is full: said so, and tried again after 10 to 30 s, so that the phones turned
    // away together do not all come back together.
    function full() {
      clearTimeout(connectTimer);
      clearTimeout(confirmTimer);
      clearTimeout(retryTimer);
      document.body.dataset.conn = 'full';
      banner(FULL);
      if (on.connection) on.connection(false);
      const delay = 10000 + Math.random() * 20000;
      fullUntil = Date.now() + delay;
      retryTimer = setTimeout(open, delay);
    }

    // A phone coming back from sleep or onto the network tries at once instead of waiting
    // out the backoff.
    function wake() {
      if (dead || ws !== null || Date.now() < fullUntil) return;
      attempt = 0;
      open();
    }
    document.addEventListener('visibilitychange', () => {
      if (document.visibilityState === 'visible') wake();
    });
    window.addEventListener('online', wake);

    banner('正在连接…');
    document.body.dataset.conn = 'connecting';
    // Deferred so the page has its link in hand before any handler runs.
    setTimeout(open, 0);

    return {
      // Sends a command with a fresh id; it waits in the outbox until confirmed or refused.
      send(fields) {
        const cmd = Object.assign({}, fields, { id: newId(), at: Date.now() });
        outbox.add(cmd);
        if (isOpen() && document.body.dataset.conn === 'open') transmit(cmd);
        if (on.change) on.change();
        return cmd;
      },
      pending() {
        return outbox.items.slice();
      },
      isOpen() {
        return isOpen() && document.body.dataset.conn === 'open';
      },
      isDead() {
        return dead;
      },
    };
  }

  // The standings the board lets the audience see: rank, number, name (with the unit under it)
  // and score, one line per contestant scored, `mine` marked. Names are text, never markup.
  // Fills the page's #standings section; null lines hide it, and #standings-later says when they
  // come if the board says so. False when nothing changed since the last call.
  let shownStandings = '';
  function renderStandings(s, mine) {
    const lines = Array.isArray(s.standings) ? s.standings : null;
    $('standings').hidden = !lines;
    $('standings-later').hidden = !!lines || !s.standingsLater;
    // Who has no mark yet follows below the ranked, with neither rank nor score.
    const waiting = lines ? list(s.pending) : [];
    const key = JSON.stringify([lines, waiting, mine]);
    if (!lines || key === shownStandings) return;
    shownStandings = key;
    $('standings-empty').hidden = lines.length > 0;
    const cell = (cls, value) => {
      const span = document.createElement('span');
      span.className = cls;
      span.textContent = value;
      return span;
    };
    const item = (line, ranked) => {
      const n = int(line.n);
      const li = document.createElement('li');
      li.className = 'standing' + (ranked ? '' : ' waiting') + (n === mine ? ' mine' : '');
      li.dataset.n = String(n);
      const who = cell('who', '');
      who.append(cell('name', str(line.name)));
      if (line.unit !== undefined) who.append(cell('unit', str(line.unit)));
      if (n === mine) who.append(cell('mine-note', '我支持的选手'));
      li.append(cell('rank', ranked ? str(line.rank) : ''), cell('num', `${n}号`), who,
                cell('score', ranked ? str(line.score) : ''));
      return li;
    };
    $('standings-list').replaceChildren(...lines.map((line) => item(line, true)));
    $('standings-pending').replaceChildren(...waiting.map((line) => item(line, false)));
    $('standings-pending').hidden = waiting.length === 0;
    $('standings-pending-title').hidden = waiting.length === 0;
  }

  // A text a page shows, by its key in the catalog; the key itself until the catalog is in.
  let catalog = null;
  function t(key) {
    return catalog && typeof catalog[key] === 'string' ? catalog[key] : key;
  }
  // The page's own texts marked with data-t are put in once the catalog is in.
  fetch('/static/lang/zh_CN.json')
    .then((r) => (r.ok ? r.json() : null))
    .then((c) => {
      if (!c || typeof c !== 'object') return;
      catalog = c;
      for (const el of document.querySelectorAll('[data-t]')) el.textContent = t(el.dataset.t);
    })
    .catch(() => {});

  return { $, token, socket, newId, text, str, int, list, clock, setTitle, connect, renderStandings, t };
})();
