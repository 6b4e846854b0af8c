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
