// Shared by every page: the page's language and its texts, the one WebSocket to the board,
// reconnecting with backoff, the connection banner, and the commands the board has not
// confirmed yet.
'use strict';

const SB = (() => {
  // The board serves a limited number of audience pages; past it, it closes with this code.
  const FULL_CODE = 1013;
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

  // -- The page's language ------------------------------------------------------------------
  // Every text a page shows is in its catalog, /static/lang/<code>.json (key → text). The
  // codes are in the order of the board's language setting.
  const LANGUAGES = ['zh_CN', 'zh_TW', 'en'];
  const HTML_LANG = { zh_CN: 'zh-CN', zh_TW: 'zh-TW', en: 'en' };
  const LANGUAGE_KEY = 'sb.lang';
  const catalogs = {};
  let language = '';
  let boardLanguage = '';
  const languageListeners = [];

  // Read at once, before the page's first paint, so that no text shows in another language
  // first; the catalogs are small and served by the board on the hall's network.
  function catalog(code) {
    if (!(code in catalogs)) {
      catalogs[code] = {};
      try {
        const request = new XMLHttpRequest();
        request.open('GET', `/static/lang/${code}.json`, false);
        request.send();
        const texts = request.status === 200 ? JSON.parse(request.responseText) : null;
        if (texts && typeof texts === 'object') catalogs[code] = texts;
      } catch (e) {
        // Without its catalog the page shows the keys rather than nothing.
      }
    }
    return catalogs[code];
  }

  // The first of the browser's languages the board speaks: Traditional for Taiwan, Hong Kong,
  // Macau or the Hant script, Simplified for any other Chinese, English for any English.
  function browserLanguage() {
    const tags = navigator.languages && navigator.languages.length ? navigator.languages
      : [navigator.language || ''];
    for (const tag of tags) {
      const lower = String(tag).toLowerCase();
      if (/^zh-(tw|hk|mo|hant)\b/.test(lower)) return 'zh_TW';
      if (/^zh\b/.test(lower)) return 'zh_CN';
      if (/^en\b/.test(lower)) return 'en';
    }
    return '';
  }

  function storedLanguage() {
    try {
      const code = localStorage.getItem(LANGUAGE_KEY);
      return LANGUAGES.includes(code) ? code : '';
    } catch (e) {
      return '';
    }
  }

  // A screen's address may name it (?lang=en, for /board and /overlay, which show no
  // switch); then the phone's own choice; then its browser's; then the board's setting.
  function chosenLanguage() {
    const asked = new URLSearchParams(location.search).get('lang');
    if (LANGUAGES.includes(asked)) return asked;
    return storedLanguage() || browserLanguage() || boardLanguage || 'zh_CN';
  }

  // The text of `key` in the page's language, its {name}s filled from `args`. A key missing
  // from a catalog shows in the source language rather than not at all.
  function t(key, args) {
    let s = catalog(language)[key];
    if (typeof s !== 'string') s = catalog('zh_CN')[key];
    if (typeof s !== 'string') return key;
    if (!args) return s;
    return s.replace(/\{(\w+)\}/g, (whole, name) => (name in args ? String(args[name]) : whole));
  }

  // The board's own texts a page is sent (its refusals, its tie-break rules) are written in
  // the source language; the catalog's `wire.` keys are their patterns, {name} for a part
  // that varies, and give them in the page's language. Unknown texts show as they came.
  let wirePatterns = null;
  function patterns() {
    if (wirePatterns) return wirePatterns;
    const source = catalog('zh_CN');
    wirePatterns = [];
    for (const key of Object.keys(source)) {
      if (!key.startsWith('wire.') || typeof source[key] !== 'string') continue;
      const names = [];
      const expr = source[key].split(/(\{\w+\})/).map((part) => {
        const m = /^\{(\w+)\}$/.exec(part);
        if (m) {
          names.push(m[1]);
          return '(.+?)';
        }
        return part.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
      }).join('');
      wirePatterns.push({ key, names, re: new RegExp('^' + expr + '$', 's') });
    }
    return wirePatterns;
  }

  function boardText(value, nested) {
    const s = str(value);
    for (const p of patterns()) {
      const m = p.re.exec(s);
      if (!m) continue;
      const args = {};
      // A part may be one of the board's texts too (a criterion's default name).
      p.names.forEach((name, i) => {
        args[name] = nested ? m[i + 1] : boardText(m[i + 1], true);
      });
      return t(p.key, args);
    }
    return s;
  }

  // The page's fixed texts: data-i18n for an element's text, data-i18n-placeholder,
  // -title and -aria-label for those attributes.
  function translatePage() {
    for (const el of document.querySelectorAll('[data-i18n]')) el.textContent = t(el.dataset.i18n);
    for (const attr of ['placeholder', 'title', 'aria-label']) {
      const data = 'data-i18n-' + attr;
      for (const el of document.querySelectorAll(`[${data}]`)) el.setAttribute(attr, t(el.getAttribute(data)));
    }
    const picker = document.querySelector('.lang-switch');
    if (picker) {
      picker.setAttribute('aria-label', t('lang.switch'));
      for (const b of picker.querySelectorAll('button')) {
        b.setAttribute('aria-pressed', String(b.dataset.lang === language));
      }
    }
  }

  function applyLanguage() {
    const next = chosenLanguage();
    if (next === language) return;
    language = next;
    catalog(next);
    document.documentElement.lang = HTML_LANG[next];
    translatePage();
    for (const listener of languageListeners) listener();
  }

  // The page shows its own texts again when the language changes.
  function onLanguage(listener) {
    languageListeners.push(listener);
  }

  // 简 / 繁 / EN in the page's bar; the phone remembers the choice.
  function languageSwitch() {
    const bar = document.querySelector('header.bar');
    if (!bar) return;
    const picker = document.createElement('div');
    picker.className = 'lang-switch';
    picker.setAttribute('role', 'group');
    for (const code of LANGUAGES) {
      const b = document.createElement('button');
      b.type = 'button';
      b.dataset.lang = code;
      b.lang = HTML_LANG[code];
      b.textContent = t('lang.' + code);
      b.addEventListener('click', () => {
        try {
          localStorage.setItem(LANGUAGE_KEY, code);
        } catch (e) {
          // Private mode: the choice holds until the page is left.
        }
        applyLanguage();
      });
      picker.appendChild(b);
    }
    bar.appendChild(picker);
  }

  function setBoardLanguage(setting) {
    if (setting === undefined) return;
    boardLanguage = LANGUAGES[int(setting)] || '';
    applyLanguage();
  }

  function currentLanguage() {
    return language;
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

  // The banner holds a catalog key, so that it follows a change of language.
  let bannerKey = '';
  function banner(key) {
    bannerKey = key;
    const el = $('banner');
    if (!el) return;
    el.textContent = key ? t(key) : '';
    el.hidden = key === '';
  }
  onLanguage(() => banner(bannerKey));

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
      banner('common.lost');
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
        setBoardLanguage(msg.language);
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
        if ((cmd || !msg.id) && on.refused) on.refused(cmd, msg.reason ? boardText(msg.reason) : t('common.notAccepted'));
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
          banner('common.renewed');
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
      banner('common.full');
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

    banner('common.connecting');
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
    const key = JSON.stringify([lines, waiting, mine, language]);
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
      if (n === mine) who.append(cell('mine-note', t('common.mine')));
      li.append(cell('rank', ranked ? str(line.rank) : ''), cell('num', t('common.numberN', { n })), who,
                cell('score', ranked ? str(line.score) : ''));
      return li;
    };
    $('standings-list').replaceChildren(...lines.map((line) => item(line, true)));
    $('standings-pending').replaceChildren(...waiting.map((line) => item(line, false)));
    $('standings-pending').hidden = waiting.length === 0;
    $('standings-pending-title').hidden = waiting.length === 0;
  }

  language = chosenLanguage();
  document.documentElement.lang = HTML_LANG[language];
  languageSwitch();
  translatePage();

  return { $, token, socket, newId, text, str, int, list, clock, setTitle, connect, renderStandings,
           t, boardText, onLanguage, language: currentLanguage };
})();
