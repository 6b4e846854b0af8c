// The performance clock on a page. The board sends the clock only when it changes (its
// duration, warning, what happens at zero, and the current run on the board's time); the page
// counts the seconds itself, from the board's time as it estimates it: a phone's own clock may
// be seconds off, so the page asks the board's time over its socket a few times when it
// connects and now and then after, and keeps the offset of the round trip that took least.
'use strict';

const SBClock = (() => {
  const FIRST_EXCHANGES = 5; // when the socket opens
  const EXCHANGE_GAP_MS = 150;
  const AGAIN_MS = 20000; // one more now and then, in case a quicker round trip comes
  const ANSWER_WAIT_MS = 3000;
  const COUNTDOWN_MS = 3000; // the 3-2-1 before zero
  const FLASH_MS = 1200; // the flash at zero

  // -- The board's time -------------------------------------------------------------------
  // Samples are taken on the page's monotonic clock: a phone's wall clock may be set while the
  // page is open.
  let best = null; // {delay, offset}: board ms = performance.now() + offset
  let send = null;
  let asked = null; // the page time of the request not yet answered
  let exchanges = 0;
  let exchangeTimer = 0;

  function exchange() {
    clearTimeout(exchangeTimer);
    if (!send) return;
    asked = performance.now();
    send({ t: 'time', c: asked });
    exchangeTimer = setTimeout(exchange, exchanges < FIRST_EXCHANGES ? ANSWER_WAIT_MS : AGAIN_MS);
  }

  // A round trip's sample: the board read its time somewhere between the request and the
  // answer; the middle is right within half the round trip.
  function sample(sentAt, boardMs, answeredAt) {
    const delay = answeredAt - sentAt;
    if (!(delay >= 0) || !Number.isFinite(boardMs)) return;
    if (best === null || delay <= best.delay)
      best = { delay, offset: boardMs + delay / 2 - answeredAt };
  }

  // The socket opened (again): a new route may be quicker or slower, so the estimate starts over.
  function begin(sender) {
    send = sender;
    best = null;
    exchanges = 0;
    exchange();
  }

  function end() {
    send = null;
    asked = null;
    clearTimeout(exchangeTimer);
  }

  function heard(msg) {
    const now = performance.now();
    const c = Number(msg.c);
    if (asked === null || c !== asked) return; // not the request waited for
    asked = null;
    const had = best;
    sample(c, Number(msg.b), now);
    exchanges += 1;
    clearTimeout(exchangeTimer);
    exchangeTimer = setTimeout(exchange, exchanges < FIRST_EXCHANGES ? EXCHANGE_GAP_MS : AGAIN_MS);
    if (best !== had) update();
  }

  // The board's time now, or null before the first answer.
  function boardNow() {
    return best === null ? null : performance.now() + best.offset;
  }

  // -- The clock's rule, as the board's ----------------------------------------------------
  function usedMs(c, now) {
    let used = Number(c.used) + (c.run ? Math.max(0, now - Number(c.since)) : 0);
    if (Number(c.zero) === 1) used = Math.min(used, Number(c.dur));
    return used;
  }

  // Whole seconds up to zero, rounded up; past zero the overtime, rounded down, with a plus.
  function text(remaining) {
    const over = remaining < 0;
    const seconds = over ? Math.floor(-remaining / 1000) : Math.ceil(remaining / 1000);
    return `${over ? '+' : ''}${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')}`;
  }

  function phase(c, remaining) {
    if (!c.started) return 'ready';
    if (remaining <= 0) return Number(c.zero) === 1 || remaining === 0 ? 'zero' : 'overtime';
    if (!c.run) return 'paused';
    return remaining <= Number(c.warn) ? 'warning' : 'running';
  }

  // What a page shows at the board's time `now`: its text, phase, the 3-2-1 and the flash,
  // and how long until any of them changes.
  function view(c, now) {
    const remaining = Number(c.dur) - usedMs(c, now);
    const v = { text: text(remaining), phase: phase(c, remaining), count: '', flash: false };
    let next = Infinity;
    if (c.run) {
      next = remaining > 0 ? ((remaining - 1) % 1000) + 1 : 1000 - (-remaining % 1000);
      if (remaining > 0 && remaining <= COUNTDOWN_MS) v.count = String(Math.ceil(remaining / 1000));
      // How long ago this run reached zero (below zero: still to come).
      const past = now - (Number(c.since) + Number(c.dur) - Number(c.used));
      if (past >= 0 && past < FLASH_MS) {
        v.flash = true;
        next = Math.min(next, FLASH_MS - past);
      }
      if (Number(c.zero) === 1 && remaining <= 0 && past >= FLASH_MS) next = Infinity;
    }
    v.next = next;
    return v;
  }

  // -- The displays -------------------------------------------------------------------------
  const displays = [];
  let clock = null;
  let timer = 0;

  // A display: an element with a .clock-value and, for the 3-2-1, a .clock-count inside.
  function mount(el) {
    if (el) displays.push(el);
    update();
  }

  // The clock from the page's state; undefined when this page does not show it.
  function show(c) {
    clock = c && typeof c === 'object' ? c : null;
    update();
  }

  function update() {
    clearTimeout(timer);
    for (const el of displays) el.hidden = clock === null;
    if (clock === null) return;
    // Paused or not started: the same value everywhere, with or without the board's time.
    const now = clock.run ? boardNow() : 0;
    const v = now === null ? { text: '…', phase: 'waiting', count: '', flash: false } : view(clock, now);
    for (const el of displays) {
      const value = el.querySelector('.clock-value');
      if (value && value.textContent !== v.text) value.textContent = v.text;
      const count = el.querySelector('.clock-count');
      if (count && count.textContent !== v.count) count.textContent = v.count;
      el.dataset.phase = v.phase;
      el.classList.toggle('flash', v.flash);
    }
    document.body.classList.toggle('clock-flash', v.flash);
    if (v.next !== undefined && v.next !== Infinity) timer = setTimeout(update, v.next + 1);
  }

  // A phone that slept may have stopped its page's clock: the estimate starts over.
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'visible' && send) begin(send);
  });

  // The page's displays, marked in its markup.
  for (const el of document.querySelectorAll('.sb-clock')) displays.push(el);

  // The clock as the board last told it, or null.
  function current() {
    return clock;
  }

  return { begin, end, heard, boardNow, text, view, mount, show, current };
})();
