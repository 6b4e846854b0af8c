// The board as the projector shows it, for any screen: the title, the heading boxes, the
// table with the operator's fonts, colours and alignment, the dropped marks struck out, the
// current contestant blinking and the audience's code. Laid out in the board's own pixels and
// scaled to the window as a whole, so nothing is cut off and the text stays text.
'use strict';

(() => {
  const { $, str, int, list } = SB;
  const opts = BV.options();
  const DARK_BAND = 'rgba(12, 14, 22, 0.85)';
  const stage = $('stage');
  let size = [0, 0];
  let blink = { row: -1 };
  let blinkTimer = 0;
  let blinkOn = false;
  let waitingTimer = 0;
  if (opts.overlay) document.documentElement.classList.add('overlay');

  SB.connect(SB.socket(), { handlers: { state: render } });
  window.addEventListener('resize', place);

  function place() {
    const [w, h] = size;
    if (!w || !h) return;
    const fitted = Math.min(window.innerWidth / w, window.innerHeight / h) * opts.scale;
    const left = (window.innerWidth - w * fitted) / 2;
    const top = (window.innerHeight - h * fitted) / 2;
    stage.style.transform = `translate(${left}px, ${top}px) scale(${fitted})`;
  }

  function colour(c, dark) {
    return opts.theme === 'dark' ? dark : str(c);
  }

  function textBox(b, cls, ownBackground) {
    const el = BV.div('box ' + cls, stage);
    const r = BV.rect(el, b.rect);
    el.hidden = !b.visible;
    el.style.display = b.visible ? 'flex' : 'none';
    el.style.justifyContent = BV.justify(int(b.align));
    el.style.color = colour(b.colour, '#ffffff');
    if (ownBackground && b.background) el.style.background = colour(b.background, DARK_BAND);
    const span = document.createElement('span');
    span.textContent = str(b.text);
    el.appendChild(span);
    const font = b.font || {};
    BV.applyFont(span, font, int(font.px));
    if (b.visible) BV.fit(span, int(font.px), r.width, r.height);
    return el;
  }

  function render(s) {
    const board = s.board || {};
    if (s.title) document.title = str(s.title);
    size = list(board.size).map(int);
    stage.textContent = '';
    stage.style.width = size[0] + 'px';
    stage.style.height = size[1] + 'px';
    stage.style.background = opts.overlay ? 'transparent' : colour(board.background, '#000000');
    if (board.title) textBox(board.title, 'title', false).id = 'title';
    list(board.headings).forEach((b, i) => {
      textBox(b, 'heading', true).dataset.box = String(i + 1);
    });
    if (board.label) textBox(board.label, 'label', false).id = 'label';
    table(board.table || {});
    code(board.code);
    waiting(s.waiting);
    blink = board.blink || { row: -1 };
    clearInterval(blinkTimer);
    if (int(blink.row) > 0) {
      showBlink();
      blinkTimer = setInterval(() => {
        blinkOn = !blinkOn;
        showBlink();
      }, Math.max(100, int(blink.ms) || 500));
    }
    place();
    document.body.dataset.rendered = String(Number(document.body.dataset.rendered || 0) + 1);
  }

  function showBlink() {
    const cell = stage.querySelector(`.cell[data-r="${int(blink.row)}"][data-c="0"]`);
    if (cell) cell.style.background = colour(blinkOn ? blink.on : blink.off, DARK_BAND);
  }

  function table(t) {
    const area = BV.div('table', stage);
    area.id = 'table';
    area.style.position = 'absolute';
    const r = BV.rect(area, t.rect);
    if (!opts.overlay) area.style.background = colour(t.background, DARK_BAND);
    const margin = int(t.margin);
    const grid = colour(t.grid, 'rgba(255, 255, 255, 0.35)');
    const widths = list(t.columns).map(int);
    const heights = list(t.rows).map(int);
    let top = 0;
    list(t.cells).forEach((row, ri) => {
      let left = 0;
      const height = heights[ri] || 0;
      list(row).forEach((c, ci) => {
        const width = widths[ci] || 0;
        const [text, background, fg, font, align] = list(c);
        const cell = BV.div('cell', area);
        cell.dataset.r = String(ri);
        cell.dataset.c = String(ci);
        BV.rect(cell, [left, top, width, height]);
        // The board's grid lines: the right and bottom pixel of every cell.
        cell.style.borderRight = cell.style.borderBottom = `1px solid ${grid}`;
        cell.style.background = colour(background, DARK_BAND);
        // Dark band: light text, but a dropped mark stays red and struck out.
        cell.style.color = opts.theme === 'dark' && !(int((font || {}).bits) & 8) ? '#ffffff' : str(fg);
        cell.style.padding = `0 ${margin}px`;
        cell.style.justifyContent = BV.justify(int(align));
        const span = document.createElement('span');
        span.textContent = str(text);
        cell.appendChild(span);
        BV.applyFont(span, font, int((font || {}).px));
        if (span.textContent)
          BV.fit(span, int((font || {}).px), Math.max(1, width - 1 - 2 * margin), Math.max(1, height - 1));
        left += width;
      });
      top += height;
    });
    return r;
  }

  // The waiting screen before the contest: the operator's message over the whole board, and a
  // countdown on the board's time (the snapshot's "now", moved on by this page's clock since it
  // came) until the time comes, when it goes by itself.
  function waiting(w) {
    clearInterval(waitingTimer);
    if (!w) return;
    const screen = BV.div('waiting', stage);
    screen.id = 'waiting';
    const [width, height] = size;
    Object.assign(screen.style, {
      position: 'absolute', left: '0', top: '0', width: width + 'px', height: height + 'px',
      display: 'flex', flexDirection: 'column', alignItems: 'center', justifyContent: 'center',
      background: opts.overlay ? 'rgba(10, 14, 30, 0.85)' : 'rgb(10, 14, 30)', color: '#ffffff',
      fontFamily: BV.family(''), fontWeight: 'bold', textAlign: 'center', zIndex: '10',
    });
    const message = document.createElement('div');
    message.id = 'waiting-message';
    message.textContent = str(w.text);
    message.style.fontSize = Math.round(height / 10) + 'px';
    screen.appendChild(message);
    const count = document.createElement('div');
    count.id = 'waiting-countdown';
    count.style.fontSize = Math.round(height / 4) + 'px';
    screen.appendChild(count);
    const at = Number(w.at) || 0;
    if (!at) return;
    const received = Date.now();
    const boardNow = Number(w.now) || received;
    const show = () => {
      const left = at - (boardNow + (Date.now() - received));
      if (left <= 0) {
        clearInterval(waitingTimer);
        screen.remove();
        return;
      }
      count.textContent = countdownText(left);
    };
    show();
    waitingTimer = setInterval(show, 250);
  }

  // As the board shows it: whole seconds rounded up, "29:59", "1:00:00".
  function countdownText(ms) {
    const seconds = Math.max(0, Math.ceil(ms / 1000));
    const two = (n) => String(n).padStart(2, '0');
    const mm = Math.floor(seconds / 60) % 60;
    if (seconds < 3600) return Math.floor(seconds / 60) + ':' + two(seconds % 60);
    return Math.floor(seconds / 3600) + ':' + two(mm) + ':' + two(seconds % 60);
  }

  function code(c) {
    if (!c) return;
    const badge = BV.div('code', stage);
    badge.id = 'code';
    const r = BV.rect(badge, c.rect);
    const modules = Math.max(1, int(c.modules));
    const svg = document.createElementNS('http://www.w3.org/2000/svg', 'svg');
    svg.setAttribute('viewBox', `0 0 ${modules} ${modules}`);
    svg.setAttribute('shape-rendering', 'crispEdges');
    svg.setAttribute('preserveAspectRatio', 'xMidYMid meet');
    const path = document.createElementNS('http://www.w3.org/2000/svg', 'path');
    path.setAttribute('d', str(c.path));
    path.setAttribute('fill', '#000');
    svg.appendChild(path);
    badge.appendChild(svg);
    const caption = document.createElement('div');
    caption.textContent = str(c.caption);
    caption.style.fontSize = Math.max(1, int(c.captionPx)) + 'px';
    caption.style.fontFamily = BV.family('');
    badge.appendChild(caption);
    badge.title = str(c.link);
    return r;
  }
})();
