// The host's console: the whole table, selecting the contestant, dropping marks, computing
// the scores and starting a new round, and which judges' terminals are connected.
'use strict';

(() => {
  const { $, str, int, list, text, t } = SB;
  let state = { contestant: 0, judges: [], rows: [], terminals: [] };
  let asking = null; // the action the confirm panel waits for
  let message = { text: '', kind: '' };
  let shownTable = '';

  const link = SB.connect(SB.socket(), {
    handlers: {
      state: onState,
      confirmed(cmd) {
        outcome(t('host.done', { what: describe(cmd) }), 'ok');
      },
      refused(cmd, reason) {
        outcome(cmd ? t('host.refused', { what: describe(cmd), reason }) : reason, 'error');
      },
      change: renderStatus,
      connection: render,
      renewed: render,
    },
  });

  function outcome(value, kind) {
    message = { text: value, kind };
    renderStatus();
  }

  function describe(cmd) {
    switch (cmd.t) {
      case 'select':
        return t('host.doSelect', { n: cmd.n });
      case 'drop':
        return t(cmd.kind === 'highest' ? 'host.doDropHighest' : 'host.doDropLowest', { mark: cmd.mark });
      case 'compute':
        return t('host.compute');
      case 'initialise':
        return t('host.initialise');
      case 'standings':
        return t('host.doStandings', { mode: t('host.standings' + int(cmd.mode)) });
      case 'deduct':
        return t('host.doDeduct', { n: int(cmd.n), amount: str(cmd.amount), reason: SB.boardText(cmd.reason) });
      case 'clock':
        return t('clock.done.' + str(cmd.do), { dur: str(cmd.dur) });
      default:
        return cmd.t;
    }
  }

  function send(fields) {
    message = { text: '', kind: '' };
    link.send(fields);
  }

  // The in-page confirm panel. `buttons` names which of its buttons show; each runs `act`
  // with the button's id.
  function ask(question, buttons, act, forContestant) {
    asking = { act, forContestant };
    text('confirm-text', question);
    for (const id of ['confirm-yes', 'drop-highest', 'drop-lowest']) {
      $(id).hidden = !buttons.includes(id);
    }
    $('confirm').hidden = false;
    $(buttons[0]).focus();
  }

  function closePanel() {
    asking = null;
    $('confirm').hidden = true;
  }

  function answer(id) {
    const pending = asking;
    closePanel();
    if (pending && id !== 'confirm-no') pending.act(id);
  }

  function askDrop(judge, mark) {
    const s = state;
    const name = str((list(s.judges).find((j) => int(j.j) === judge) || {}).name);
    const who = t(name ? 'host.markOfNamed' : 'host.markOf', { n: int(s.contestant), name, mark });
    // The contestant goes along so that a drop never lands on the next one, should the
    // current contestant change while the panel is open.
    const drop = (kind) => send({ t: 'drop', n: int(s.contestant), kind, mark });
    if (s.dropHighest && s.dropLowest) {
      ask(t('host.askDropEither', { who }), ['drop-highest', 'drop-lowest'],
          (id) => drop(id === 'drop-highest' ? 'highest' : 'lowest'), int(s.contestant));
    } else {
      const kind = s.dropHighest ? 'highest' : 'lowest';
      ask(t(kind === 'highest' ? 'host.askDropHighest' : 'host.askDropLowest', { who }), ['confirm-yes'],
          () => drop(kind), int(s.contestant));
    }
  }

  function onState(s) {
    state = s;
    // A drop asked about one contestant must not land on the next.
    if (asking && asking.forContestant && asking.forContestant !== int(s.contestant)) closePanel();
    render();
  }

  function render() {
    const s = state;
    SB.setTitle(s);
    text('round', int(s.round) > 0 ? t('host.round', { n: int(s.round) }) : '');
    const n = int(s.contestant);
    text('contestant', n > 0 ? String(n) : '—');
    text('name', n > 0 ? str(s.name) : t('host.pickContestant'));
    const off = link.isDead();
    $('compute').disabled = off;
    $('initialise').disabled = off;
    $('deduct').disabled = off;
    // The form follows the current contestant until the host types another.
    const who = $('deduct-n');
    if (document.activeElement !== who && who.dataset.typed !== '1') who.value = n > 0 ? String(n) : '';
    const mode = $('standings-mode');
    mode.disabled = off;
    // What the board has, unless a change is on its way there.
    if (!link.pending().some((c) => c.t === 'standings')) mode.value = String(int(s.audienceStandings));
    // The table is rebuilt only when it changed: a row rebuilt under a finger loses the tap.
    const table = JSON.stringify([s.judges, s.rows, n, s.dropHighest, s.dropLowest, s.dropMode,
                                  off, SB.language()]);
    if (table !== shownTable) {
      shownTable = table;
      renderHead();
      renderRows();
    }
    text('drop-mode', int(s.dropMode) === 1
      ? t('host.dropAuto', { count: int(s.dropCount) })
      : t('host.dropByHost'));
    renderClock(off);
    renderTieBreaks();
    renderJudgeWarning();
    renderTerminals();
    renderStatus();
  }

  // The clock's buttons: only what can be done now. The duration follows the board's until the
  // host types another.
  function renderClock(off) {
    const c = state.clock && typeof state.clock === 'object' ? state.clock : null;
    const dur = $('clock-dur');
    if (c && document.activeElement !== dur && dur.dataset.typed !== '1')
      dur.value = SBClock.text(int(c.dur));
    const run = !!(c && c.run);
    const started = !!(c && c.started);
    const atZero = !!(c && started && SBClock.view(c, run ? SBClock.boardNow() || 0 : 0).phase === 'zero');
    $('clock-set').disabled = off || !c;
    $('clock-start').disabled = off || !c || started;
    $('clock-pause').disabled = off || !run;
    $('clock-resume').disabled = off || !started || run || atZero;
    $('clock-reset').disabled = off || !c;
  }

  // The rules the board breaks a tie of equal scores by, set in its competition settings.
  function renderTieBreaks() {
    const rules = list(state.tieBreaks).map((rule) => SB.boardText(rule));
    text('tie-breaks', rules.length
      ? t('host.tieBreaks', { rules: rules.join(' → ') })
      : t('host.noTieBreaks'));
  }

  // A UDP judge terminal finds its column by the heading: an empty or repeated one reaches
  // no column, or the wrong one. Browser pads are not affected.
  function renderJudgeWarning() {
    const names = list(state.indistinctJudges).map((j) => {
      const heading = str((list(state.judges).find((x) => int(x.j) === int(j)) || {}).heading);
      return t(heading ? 'host.judgeNamed' : 'host.judgeUnnamed', { j: int(j), heading });
    });
    const el = $('judge-warning');
    el.hidden = names.length === 0;
    el.textContent = names.length
      ? t('host.judgeWarning', { judges: names.join(t('host.listSeparator')) })
      : '';
  }

  function renderStatus() {
    const el = $('status');
    const waiting = link.pending();
    if (waiting.length) {
      el.textContent = t('host.waiting', { what: waiting.map(describe).join(t('host.commaSeparator')) });
      el.className = 'status pending';
    } else {
      el.textContent = message.text || (state.computed ? t('host.computed') : '');
      el.className = 'status ' + (message.text ? message.kind : '');
    }
  }

  function th(value, cls) {
    const el = document.createElement('th');
    el.textContent = value;
    if (cls) el.className = cls;
    return el;
  }

  function td(value, cls) {
    const el = document.createElement('td');
    el.textContent = value;
    if (cls) el.className = cls;
    return el;
  }

  // Score and rank come right after the contestant, so a phone shows them without a sideways
  // swipe; the judges' marks may scroll.
  function renderHead() {
    const cells = [th(t('host.colNumber')), th(t('host.colName')), th(t('host.colScore')),
                   th(t('host.colRank')), th(t('host.colUnit'), 'unit')];
    for (const j of list(state.judges)) cells.push(th(str(j.name)));
    for (const h of ['colSupport', 'colHighest', 'colLowest', 'colDeducted']) cells.push(th(t('host.' + h)));
    $('head').replaceChildren(...cells);
  }

  // The cells the board strikes out: those it dropped by itself, or the first holding the
  // dropped highest mark and the first other one holding the dropped lowest.
  function struck(marks, row) {
    const out = new Set(list(row.boardDropped).map((j) => int(j) - 1));
    if (out.size) return out;
    for (const value of [str(row.droppedHighest), str(row.droppedLowest)]) {
      if (value === '') continue;
      const i = marks.findIndex((m, k) => str(m) === value && !out.has(k));
      if (i >= 0) out.add(i);
    }
    return out;
  }

  function renderRows() {
    const s = state;
    const current = int(s.contestant);
    const judges = list(s.judges);
    const canDrop = (s.dropHighest || s.dropLowest) && int(s.dropMode) === 0 && !link.isDead();
    const rows = [];
    for (const r of list(s.rows)) {
      const n = int(r.n);
      const tr = document.createElement('tr');
      tr.dataset.n = String(n);
      if (n === current) tr.className = 'current';

      const numCell = document.createElement('td');
      numCell.className = 'n';
      const pick = document.createElement('button');
      pick.type = 'button';
      pick.className = 'select';
      pick.dataset.n = String(n);
      pick.textContent = String(n);
      pick.disabled = link.isDead();
      pick.setAttribute('aria-label', t('host.doSelect', { n }));
      numCell.appendChild(pick);
      // A rank a rule of the chain decided says which, beside it.
      const rank = td(str(r.rank), 'rank');
      if (str(r.rankBasis)) {
        rank.dataset.basis = str(r.rankBasis);
        rank.title = t('host.rankBasis', { rule: SB.boardText(r.rankBasis) });
      }
      tr.append(numCell, td(str(r.name), 'name'), td(str(r.score), 'score'),
                rank, td(str(r.unit), 'unit'));

      const marks = list(r.marks);
      const dropped = struck(marks, r);
      judges.forEach((j, i) => {
        const mark = str(marks[i]);
        const cell = td('', 'mark');
        cell.dataset.judge = String(int(j.j));
        if (dropped.has(i)) cell.classList.add('dropped');
        if (n === current && canDrop && mark !== '') {
          const b = document.createElement('button');
          b.type = 'button';
          b.className = 'drop';
          b.dataset.judge = String(int(j.j));
          b.dataset.mark = mark;
          b.textContent = mark;
          cell.appendChild(b);
        } else {
          cell.textContent = mark;
        }
        tr.appendChild(cell);
      });
      tr.append(td(str(r.support), 'support'), td(str(r.highest), 'highest'),
                td(str(r.lowest), 'lowest'), td(str(r.deducted), 'deducted'));
      rows.push(tr);
    }
    $('rows').replaceChildren(...rows);
  }

  function renderTerminals() {
    const items = [];
    for (const terminal of list(state.terminals)) {
      const li = document.createElement('li');
      const online = !!terminal.connected;
      li.className = online ? 'online' : 'offline';
      li.dataset.who = str(terminal.who);
      const heardMs = Number(terminal.lastHeardMs);
      const heard = heardMs > 0 ? t('host.lastHeard', { time: SB.clock(heardMs) }) : t('host.neverHeard');
      const kind = t(terminal.kind === 'pad' ? 'host.kindPad' : 'host.kindUdp');
      const who = document.createElement('span');
      who.className = 'who-name';
      who.textContent = str(terminal.who);
      const rest = document.createElement('span');
      rest.className = 'meta';
      rest.textContent = `${kind} · ${t(online ? 'host.online' : 'host.offline')} · ${heard}`;
      li.append(who, rest);
      items.push(li);
    }
    if (!items.length) {
      const li = document.createElement('li');
      li.className = 'none';
      li.textContent = t('host.noTerminals');
      items.push(li);
    }
    $('terminals').replaceChildren(...items);
  }

  $('rows').addEventListener('click', (ev) => {
    const b = ev.target.closest('button');
    if (!b || b.disabled) return;
    if (b.classList.contains('select')) send({ t: 'select', n: int(b.dataset.n) });
    else if (b.classList.contains('drop')) askDrop(int(b.dataset.judge), b.dataset.mark);
  });
  // With the host naming the drops, rows without them would divide by fewer marks than they
  // keep: the host is told which before the compute goes ahead.
  function computeQuestion() {
    const unnamed = list(state.unnamedDrops).map(int);
    const plain = t('host.askCompute');
    if (int(state.dropMode) !== 0 || !unnamed.length) return plain;
    return t('host.askComputeUnnamed', { numbers: unnamed.join(t('host.listSeparator')) });
  }
  $('compute').addEventListener('click', () =>
    ask(computeQuestion(), ['confirm-yes'], () => send({ t: 'compute' }), 0));
  $('standings-mode').addEventListener('change', (ev) =>
    send({ t: 'standings', mode: int(ev.target.value) }));
  $('initialise').addEventListener('click', () =>
    ask(t('host.askInitialise'),
        ['confirm-yes'], () => send({ t: 'initialise' }), 0));
  // The board checks the amount and the reason and says why it refuses one; the console
  // asks first, as points taken off are seen by the hall.
  $('deduct-reason').addEventListener('change', (ev) => {
    $('deduct-other').hidden = ev.target.value !== '';
  });
  $('deduct-n').addEventListener('input', (ev) => {
    ev.target.dataset.typed = ev.target.value === '' ? '' : '1';
  });
  $('deduct-form').addEventListener('submit', (ev) => {
    ev.preventDefault();
    const n = int($('deduct-n').value);
    const amount = $('deduct-amount').value.trim();
    const chosen = $('deduct-reason').value;
    const reason = chosen !== '' ? chosen : $('deduct-other').value.trim();
    const cmd = { t: 'deduct', n, amount, reason };
    ask(t('host.askDeduct', { what: describe(cmd) }), ['confirm-yes'], () => {
      send(cmd);
      $('deduct-amount').value = '';
    }, 0);
  });
  $('clock-dur').addEventListener('input', (ev) => {
    ev.target.dataset.typed = '1';
  });
  $('clock-form').addEventListener('submit', (ev) => {
    ev.preventDefault();
    const dur = $('clock-dur');
    send({ t: 'clock', do: 'set', dur: dur.value.trim() });
    dur.dataset.typed = '';
    dur.blur();
  });
  for (const action of ['start', 'pause', 'resume', 'reset']) {
    $('clock-' + action).addEventListener('click', () => send({ t: 'clock', do: action }));
  }
  for (const id of ['confirm-yes', 'drop-highest', 'drop-lowest', 'confirm-no']) {
    $(id).addEventListener('click', () => answer(id));
  }
  $('confirm').addEventListener('click', (ev) => {
    if (ev.target === $('confirm')) answer('confirm-no');
  });
  document.addEventListener('keydown', (ev) => {
    if (ev.key === 'Escape' && asking) answer('confirm-no');
  });
  // A new language: the last outcome, said in the old one, goes, and so does a question.
  SB.onLanguage(() => {
    message = { text: '', kind: '' };
    closePanel();
    render();
  });
  render();
})();
