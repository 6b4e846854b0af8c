// The host's console: the whole table, selecting the contestant, dropping marks, computing
// the scores and starting a new round, and which judges' terminals are connected.
'use strict';

(() => {
  const { $, str, int, list, text } = SB;
  let state = { contestant: 0, judges: [], rows: [], terminals: [] };
  let asking = null; // the action the confirm panel waits for
  let message = { text: '', kind: '' };
  let shownTable = '';
  const STANDINGS = ['不显示', '每次计算得分后', '仅在本轮结束时'];

  const link = SB.connect(SB.socket(), {
    handlers: {
      state: onState,
      confirmed(cmd) {
        outcome('已完成：' + describe(cmd), 'ok');
      },
      refused(cmd, reason) {
        outcome(cmd ? `未被接受（${describe(cmd)}）：${reason}` : reason, 'error');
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
        return `选择 ${cmd.n} 号选手`;
      case 'drop':
        return `去掉${cmd.kind === 'highest' ? '最高分' : '最低分'} ${cmd.mark}`;
      case 'compute':
        return '计算得分';
      case 'initialise':
        return '答题初始化';
      case 'standings':
        return '观众端显示排名：' + STANDINGS[int(cmd.mode)];
      case 'deduct':
        return `${int(cmd.n)} 号选手扣 ${str(cmd.amount)} 分（${str(cmd.reason)}）`;
      case 'clock':
        return SB.t('clock.done.' + str(cmd.do)).replace('%1', str(cmd.dur));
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
    const who = `${int(s.contestant)} 号选手${name ? '「' + name + '」' : ''}的 ${mark} 分`;
    // The contestant goes along so that a drop never lands on the next one, should the
    // current contestant change while the panel is open.
    const drop = (kind) => send({ t: 'drop', n: int(s.contestant), kind, mark });
    if (s.dropHighest && s.dropLowest) {
      ask(`去掉${who}：作为最高分还是最低分？`, ['drop-highest', 'drop-lowest'],
          (id) => drop(id === 'drop-highest' ? 'highest' : 'lowest'), int(s.contestant));
    } else {
      const kind = s.dropHighest ? 'highest' : 'lowest';
      ask(`作为${kind === 'highest' ? '最高分' : '最低分'}去掉${who}？`, ['confirm-yes'],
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
    text('round', int(s.round) > 0 ? `第 ${int(s.round)} 轮` : '');
    const n = int(s.contestant);
    text('contestant', n > 0 ? String(n) : '—');
    text('name', n > 0 ? str(s.name) : '请点选手的号码，选为当前选手');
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
                                  off]);
    if (table !== shownTable) {
      shownTable = table;
      renderHead();
      renderRows();
    }
    text('drop-mode', int(s.dropMode) === 1
      ? `自动：每位选手去掉最高、最低分各 ${int(s.dropCount)} 个`
      : '主持人指定：点当前选手的评分去掉');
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
    const rules = list(state.tieBreaks).map(str);
    text('tie-breaks', rules.length
      ? `同分时依次比较：${rules.join(' → ')}，仍相同则名次并列`
      : '同分时名次并列（未设名次依据）');
  }

  // A UDP judge terminal finds its column by the heading: an empty or repeated one reaches
  // no column, or the wrong one. Browser pads are not affected.
  function renderJudgeWarning() {
    const names = list(state.indistinctJudges).map((j) => {
      const heading = str((list(state.judges).find((x) => int(x.j) === int(j)) || {}).heading);
      return heading ? `评委${int(j)}「${heading}」` : `评委${int(j)}（无名称）`;
    });
    const el = $('judge-warning');
    el.hidden = names.length === 0;
    el.textContent = names.length
      ? `评委名称为空或重复：${names.join('、')}。UDP 评分终端无法区分这些评委，请在记分板的表头填写各不相同的评委名称。`
      : '';
  }

  function renderStatus() {
    const el = $('status');
    const waiting = link.pending();
    if (waiting.length) {
      el.textContent = '等待确认：' + waiting.map(describe).join('，');
      el.className = 'status pending';
    } else {
      el.textContent = message.text || (state.computed ? '本选手已计算得分' : '');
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
    const cells = [th('号'), th('选手'), th('得分'), th('名次'), th('单位', 'unit')];
    for (const j of list(state.judges)) cells.push(th(str(j.name)));
    for (const h of ['支持', '最高', '最低', '扣分']) cells.push(th(h));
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
      pick.setAttribute('aria-label', `选择 ${n} 号选手`);
      numCell.appendChild(pick);
      // A rank a rule of the chain decided says which, beside it.
      const rank = td(str(r.rank), 'rank');
      if (str(r.rankBasis)) {
        rank.dataset.basis = str(r.rankBasis);
        rank.title = `名次依据：${str(r.rankBasis)}`;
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
    for (const t of list(state.terminals)) {
      const li = document.createElement('li');
      const online = !!t.connected;
      li.className = online ? 'online' : 'offline';
      li.dataset.who = str(t.who);
      const heard = Number(t.lastHeardMs) > 0 ? '最后联系 ' + SB.clock(Number(t.lastHeardMs)) : '从未联系';
      const kind = t.kind === 'pad' ? '网页' : 'UDP';
      const who = document.createElement('span');
      who.className = 'who-name';
      who.textContent = str(t.who);
      const rest = document.createElement('span');
      rest.className = 'meta';
      rest.textContent = `${kind} · ${online ? '在线' : '离线'} · ${heard}`;
      li.append(who, rest);
      items.push(li);
    }
    if (!items.length) {
      const li = document.createElement('li');
      li.className = 'none';
      li.textContent = '还没有评分终端';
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
    const plain = '计算得分？计算后评委不能再修改本选手的评分。';
    if (int(state.dropMode) !== 0 || !unnamed.length) return plain;
    return `${unnamed.join('、')} 号选手还没有指定去掉的最高分或最低分：` +
      '照样计算，这些选手的得分不减去分，却按去分后的人数平均。仍然计算得分？';
  }
  $('compute').addEventListener('click', () =>
    ask(computeQuestion(), ['confirm-yes'], () => send({ t: 'compute' }), 0));
  $('standings-mode').addEventListener('change', (ev) =>
    send({ t: 'standings', mode: int(ev.target.value) }));
  $('initialise').addEventListener('click', () =>
    ask('答题初始化：清除所有评分、支持、得分和名次，开始新的一轮？选手和评委名称保留。',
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
    ask(`${describe(cmd)}？`, ['confirm-yes'], () => {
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
  render();
})();
