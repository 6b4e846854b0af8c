// The stream's lower third: the contestant on stage, the judges' marks as they arrive, and the
// score and rank once computed. Transparent around the band; laid out for 1920 × 1080. When the
// host computes for the contestant on stage, the reveal shows above the band for the time the
// operator set: the marks with the dropped highest and lowest struck out, then the score and
// the rank.
'use strict';

(() => {
  const { $, str, int, list, text } = SB;
  const opts = BV.options();
  const stage = $('stage');

  // The board's colours: its window for the band, the title's for the number, the heading
  // boxes' for the marks; or a plain dark band.
  function theme(board) {
    const root = document.documentElement.style;
    const heading = list(board.headings)[0] || {};
    const dark = opts.theme === 'dark' || !board.background;
    root.setProperty('--band', dark ? 'rgba(10, 12, 20, 0.82)' : str(board.background));
    root.setProperty('--text', dark ? '#ffffff' : str(heading.colour) || '#ffffff');
    root.setProperty('--accent', dark ? '#f2c230' : str((board.title || {}).colour));
    root.setProperty('--on-accent', dark ? '#101010' : str(board.background));
    root.setProperty('--chip', dark ? 'rgba(255, 255, 255, 0.12)' : str(heading.background));
  }

  function place() {
    const fitted = Math.min(window.innerWidth / 1920, window.innerHeight / 1080) * opts.scale;
    // Anchored to the bottom of the window, centred across it.
    const left = (window.innerWidth - 1920 * fitted) / 2;
    const top = window.innerHeight - 1080 * fitted;
    stage.style.transform = `translate(${left}px, ${top}px) scale(${fitted})`;
  }

  // The marks as chips: the judge's name above, the mark below, a dropped one struck out with why.
  function chip(m, withDrops) {
    const el = document.createElement('div');
    const mark = str((m || {}).mark);
    const dropped = withDrops ? str((m || {}).dropped) : '';
    el.className = 'mark' + (mark ? '' : ' empty') + (dropped ? ' dropped' : '');
    const h = document.createElement('span');
    h.className = 'h';
    h.textContent = str((m || {}).name);
    const v = document.createElement('span');
    v.className = 'v';
    v.textContent = mark || '—';
    el.append(h, v);
    if (withDrops) {
      const why = document.createElement('span');
      why.className = 'why';
      why.textContent = dropped === 'highest' ? SB.t('overlay.droppedHighest')
        : dropped === 'lowest' ? SB.t('overlay.droppedLowest') : '';
      el.append(why);
    }
    return el;
  }

  // What the last snapshot showed: a reveal starts only when this page saw the contestant on
  // stage before the computation, never on opening the page or after a reconnection.
  let seen = null;
  let timers = [];
  function endReveal() {
    timers.forEach(clearTimeout);
    timers = [];
    $('reveal').hidden = true;
    document.body.dataset.reveal = '';
  }

  function reveal(c, ms) {
    endReveal();
    text('reveal-who', SB.t('overlay.revealWho', { n: int(c.n), name: str(c.name) }));
    const marks = $('reveal-marks');
    marks.textContent = '';
    list(c.marks).forEach((m) => marks.appendChild(chip(m, true)));
    text('reveal-score', str(c.score));
    text('reveal-rank', str(c.rank));
    $('reveal-score-box').hidden = c.score === undefined;
    $('reveal-rank-box').hidden = c.rank === undefined;
    $('reveal-result').hidden = true;
    $('reveal').hidden = false;
    document.body.dataset.reveal = 'marks';
    // The drops first, then the result: a third of the time, at most two seconds.
    timers.push(setTimeout(() => {
      $('reveal-result').hidden = false;
      document.body.dataset.reveal = 'result';
    }, Math.min(2000, ms / 3)));
    timers.push(setTimeout(endReveal, ms));
  }

  function render(s) {
    theme(s.board || {});
    const c = s.current || {};
    const n = int(c.n);
    $('third').hidden = n <= 0;
    text('n', n > 0 ? String(n) : '');
    text('name', str(c.name));
    text('unit', str(c.unit));
    const marks = $('marks');
    marks.textContent = '';
    list(c.marks).forEach((m) => marks.appendChild(chip(m, false)));
    $('result').hidden = c.score === undefined && c.rank === undefined && c.deducted === undefined;
    $('deducted-box').hidden = c.deducted === undefined;
    text('deducted', c.deducted === undefined ? '' : '-' + str(c.deducted));
    text('score', str(c.score));
    text('rank', str(c.rank));
    const computed = !!c.computed;
    if (seen && n > 0 && n === seen.n && computed && !seen.computed && int(s.revealMs) > 0) {
      reveal(c, int(s.revealMs));
    } else if (!seen || n !== seen.n || !computed) {
      endReveal();
    }
    seen = { n, computed };
    place();
    document.body.dataset.rendered = String(Number(document.body.dataset.rendered || 0) + 1);
  }

  window.addEventListener('resize', place);
  place();
  SB.connect(SB.socket(), { handlers: { state: render } });
})();
