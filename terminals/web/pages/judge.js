// The judge's pad: a keypad for the current contestant's mark, the judge's marks so far.
'use strict';

(() => {
  const { $, str, int, list, text } = SB;
  const token = SB.token();
  let state = { contestant: 0, maxMark: 10, computed: false, marks: [] };
  let entry = '';

  const link = SB.connect(SB.socket(), {
    storeKey: 'sb.judge.' + token + '.pending',
    latestOnly: true,
    handlers: {
      state: onState,
      confirmed(cmd) {
        outcome(`已确认：${cmd.n} 号 ${cmd.mark} 分`, 'ok');
      },
      refused(cmd, reason) {
        outcome(cmd ? `未被接受（${cmd.n} 号 ${cmd.mark} 分）：${reason}` : reason, 'error');
      },
      change: render,
      connection: render,
      renewed: render,
    },
  });

  function outcome(message, kind) {
    const el = $('status');
    el.textContent = message;
    el.className = 'status ' + (kind || '');
  }

  function maxMark() {
    return Math.max(0, int(state.maxMark));
  }

  // The entry as it may stand while typing: digits, at most one point, two decimals, and
  // never above the highest mark.
  function acceptable(candidate) {
    if (!/^\d{1,4}(\.\d{0,2})?$/.test(candidate)) return false;
    return Number(candidate.replace(/\.$/, '')) <= maxMark();
  }

  // "8.50" goes out as "8.5", "8." as "8", "07" never happens (a leading 0 is replaced).
  function normalised(value) {
    let v = value.replace(/\.$/, '');
    if (v.includes('.')) v = v.replace(/0+$/, '').replace(/\.$/, '');
    return v;
  }

  function canMark() {
    return int(state.contestant) > 0 && !state.computed && !link.isDead();
  }

  function press(key) {
    if (!canMark()) return;
    let next = entry;
    if (key === 'back') next = entry.slice(0, -1);
    else if (key === '.') next = entry.includes('.') ? entry : (entry || '0') + '.';
    else if (/^\d$/.test(key)) next = entry === '0' ? key : entry + key;
    if (next === entry) return;
    if (next !== '' && !acceptable(next)) {
      flash();
      return;
    }
    entry = next;
    render();
  }

  function flash() {
    const el = $('entry');
    el.classList.remove('reject');
    void el.offsetWidth; // restarts the animation
    el.classList.add('reject');
  }

  function submit() {
    if (!canMark() || entry === '' || !acceptable(entry)) return;
    const mark = normalised(entry);
    link.send({ t: 'mark', n: int(state.contestant), mark });
    entry = '';
    outcome('', '');
    render();
  }

  function onState(s) {
    const before = int(state.contestant);
    state = s;
    if (int(s.contestant) !== before || s.computed) {
      entry = '';
      if (int(s.contestant) !== before) outcome('', '');
    }
    render();
  }

  function render() {
    const s = state;
    SB.setTitle(s);
    text('heading', str(s.judgeName));
    const n = int(s.contestant);
    text('contestant', n > 0 ? String(n) : '—');
    text('name', n > 0 ? str(s.name) : '请等待主持人选择选手');

    const entryEl = $('entry');
    entryEl.textContent = entry;
    entryEl.dataset.placeholder = canMark() ? '输入评分' : '';
    if (link.isDead()) text('range', '');
    else if (s.computed) text('range', '主持人已计算得分，本选手的评分已锁定');
    else text('range', `评分范围 0 – ${maxMark()}，最多两位小数`);

    const enabled = canMark();
    for (const b of $('keypad').querySelectorAll('button')) b.disabled = !enabled;
    $('submit').disabled = !enabled || entry === '' || !acceptable(entry);

    const waiting = link.pending()[0];
    const pendingEl = $('pending');
    pendingEl.hidden = !waiting;
    pendingEl.textContent = waiting ? `待确认：${waiting.n} 号 ${waiting.mark} 分` : '';

    renderMarks(n, waiting);
  }

  function renderMarks(current, waiting) {
    const body = $('marks');
    const rows = [];
    for (const m of list(state.marks)) {
      const n = int(m.n);
      const tr = document.createElement('tr');
      tr.dataset.n = String(n);
      if (n === current) tr.className = 'current';
      const mark = document.createElement('td');
      mark.className = 'mark';
      if (waiting && int(waiting.n) === n) {
        mark.textContent = waiting.mark;
        const tag = document.createElement('span');
        tag.className = 'tag pending-tag';
        tag.textContent = '待确认';
        mark.appendChild(tag);
      } else {
        mark.textContent = str(m.mark);
      }
      tr.append(cell(String(n)), cell(str(m.name)), mark);
      rows.push(tr);
    }
    body.replaceChildren(...rows);
  }

  function cell(value) {
    const td = document.createElement('td');
    td.textContent = value;
    return td;
  }

  $('keypad').addEventListener('click', (ev) => {
    const b = ev.target.closest('button[data-key]');
    if (b) press(b.dataset.key);
  });
  $('submit').addEventListener('click', submit);
  document.addEventListener('keydown', (ev) => {
    if (ev.ctrlKey || ev.metaKey || ev.altKey) return;
    if (/^[0-9.]$/.test(ev.key)) press(ev.key);
    else if (ev.key === 'Backspace') press('back');
    else if (ev.key === 'Enter') submit();
    else return;
    ev.preventDefault();
  });
  render();
})();
