// The stream's lower third: the contestant on stage, the judges' marks as they arrive, and the
// score and rank once computed. Transparent around the band; laid out for 1920 × 1080.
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
    list(c.marks).forEach((m, i) => {
      const chip = document.createElement('div');
      const mark = str((m || {}).mark);
      chip.className = 'mark' + (mark ? '' : ' empty');
      const h = document.createElement('span');
      h.className = 'h';
      h.textContent = str((m || {}).heading) || `评委${i + 1}`;
      const v = document.createElement('span');
      v.className = 'v';
      v.textContent = mark || '—';
      chip.append(h, v);
      marks.appendChild(chip);
    });
    const computed = c.score !== undefined || c.rank !== undefined;
    $('result').hidden = !computed;
    text('score', str(c.score));
    text('rank', str(c.rank));
    place();
    document.body.dataset.rendered = String(Number(document.body.dataset.rendered || 0) + 1);
  }

  window.addEventListener('resize', place);
  place();
  SB.connect(SB.socket(), { handlers: { state: render } });
})();
