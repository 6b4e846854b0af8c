// The judge's pad: a keypad for the current contestant's mark, the judge's marks so far. On
// a board with a scoring sheet, one field per criterion instead, sent whole in one submit.
'use strict';

(() => {
  const { $, str, int, list, text, t } = SB;
  const token = SB.token();
  let state = { contestant: 0, maxMark: 10, computed: false, marks: [] };
  let entry = '';

  const link = SB.connect(SB.socket(), {
    storeKey: 'sb.judge.' + token + '.pending',
    latestOnly: true,
    handlers: {
      state: onState,
      confirmed(cmd) {
        outcome(t('judge.confirmed', { n: cmd.n, mark: shown(cmd), given: given(cmd) }), 'ok');
      },
      refused(cmd, reason) {
        outcome(cmd ? t('judge.refused', { n: cmd.n, mark: shown(cmd), reason }) : reason, 'error');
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

  // The sheet: [{name, max, step, weight}], texts as the board keeps them; empty for none.
  function criteria() {
    return list(state.criteria);
  }

  // Hundredths, exactly: "27.5" is 2750; null for anything that is not a mark.
  function hundredths(value) {
    const m = /^(0|[1-9]\d{0,3})(?:\.(\d{1,2}))?$/.exec(value);
    if (!m) return null;
    return Number(m[1]) * 100 + Number((m[2] || '').padEnd(2, '0'));
  }

  function markText(h) {
    return normalised((h / 100).toFixed(2));
  }

  // Why a criterion's value cannot be sent, naming it; '' when it can.
  function valueRefusal(c, value) {
    const name = str(c.name);
    if (value === '') return t('judge.noValue', { name });
    const h = hundredths(value);
    if (h === null) return t('judge.notAMark', { name });
    if (h > hundredths(str(c.max))) return t('judge.overMax', { name, max: c.max });
    if (h % hundredths(str(c.step)) !== 0) return t('judge.offStep', { name, step: c.step });
    return '';
  }

  // The weighted total of the values given, as the board computes it; null while one is
  // missing or wrong.
  function sheetTotal(values) {
    let sum = 0;
    const sheet = criteria();
    for (let i = 0; i < sheet.length; i++) {
      if (valueRefusal(sheet[i], values[i] || '')) return null;
      sum += hundredths(values[i]) * hundredths(str(sheet[i].weight));
    }
    return Math.floor((sum + 50) / 100);
  }

  function shown(cmd) {
    if (!Array.isArray(cmd.values)) return cmd.mark;
    const total = sheetTotal(cmd.values);
    return total === null ? '—' : markText(total);
  }

  // The sheet a command gave, as the pad shows it after the board's answer.
  function given(cmd) {
    if (!Array.isArray(cmd.values)) return '';
    const sheet = criteria();
    const values = cmd.values.map((v, i) => `${str((sheet[i] || {}).name)} ${v}`);
    return t('judge.given', { values: values.join(t('judge.commaSeparator')) });
  }

  function sheetValues() {
    return Array.from($('criteria').querySelectorAll('input'), (el) => el.value.trim());
  }

  // One field per criterion, built again only when the sheet changes, so what is typed stays.
  let builtFor = '';
  function buildSheet() {
    const key = JSON.stringify([criteria(), SB.language()]);
    if (key === builtFor) return;
    builtFor = key;
    const rows = criteria().map((c, i) => {
      const label = document.createElement('label');
      label.className = 'criterion';
      const name = document.createElement('span');
      name.className = 'criterion-name';
      name.textContent = str(c.name);
      const input = document.createElement('input');
      input.type = 'text';
      input.inputMode = 'decimal';
      input.autocomplete = 'off';
      input.name = 'c' + i;
      input.dataset.index = String(i);
      const hint = document.createElement('span');
      hint.className = 'hint';
      hint.textContent = t(str(c.weight) !== '1' ? 'judge.criterionWeighted' : 'judge.criterion',
        { max: c.max, step: c.step, weight: c.weight });
      label.append(name, input, hint);
      return label;
    });
    $('criteria').replaceChildren(...rows);
  }

  function clearSheet() {
    for (const el of $('criteria').querySelectorAll('input')) el.value = '';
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

  function submitSheet() {
    if (!canMark()) return;
    const values = sheetValues();
    const sheet = criteria();
    for (let i = 0; i < sheet.length; i++) {
      const why = valueRefusal(sheet[i], values[i]);
      if (why) {
        outcome(why, 'error');
        const el = $('criteria').querySelectorAll('input')[i];
        if (el) el.focus();
        return;
      }
    }
    link.send({ t: 'sheet', n: int(state.contestant), values: values.map(normalised) });
    clearSheet();
    outcome('', '');
    render();
  }

  function submit() {
    if (criteria().length) {
      submitSheet();
      return;
    }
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
      if (int(s.contestant) !== before) clearSheet();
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
    text('name', n > 0 ? str(s.name) : t('judge.waitForHost'));

    const onSheet = criteria().length > 0;
    buildSheet();
    $('sheet').hidden = !onSheet;
    $('keypad').hidden = onSheet;
    $('entry').parentElement.hidden = onSheet;
    for (const el of $('criteria').querySelectorAll('input')) el.disabled = !canMark();
    const total = sheetTotal(sheetValues());
    text('sheetTotal', total === null ? '—' : markText(total));
    text('sheetMax', `/ ${maxMark()}`);

    const entryEl = $('entry');
    entryEl.textContent = entry;
    entryEl.dataset.placeholder = canMark() ? t('judge.enterMark') : '';
    if (link.isDead()) text('range', '');
    else if (s.computed) text('range', t('judge.locked'));
    else text('range', t('judge.range', { max: maxMark() }));

    const enabled = canMark();
    for (const b of $('keypad').querySelectorAll('button')) b.disabled = !enabled;
    $('submit').disabled = onSheet ? !enabled : !enabled || entry === '' || !acceptable(entry);

    const waiting = link.pending()[0];
    const pendingEl = $('pending');
    pendingEl.hidden = !waiting;
    pendingEl.textContent = waiting ? t('judge.pending', { n: waiting.n, mark: shown(waiting) }) : '';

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
        mark.textContent = shown(waiting);
        const tag = document.createElement('span');
        tag.className = 'tag pending-tag';
        tag.textContent = t('judge.pendingTag');
        mark.appendChild(tag);
      } else {
        mark.textContent = str(m.mark);
        // The sheet the judge gave, under its total.
        if (Array.isArray(m.values)) {
          const sheet = criteria();
          const detail = document.createElement('div');
          detail.className = 'given';
          detail.textContent = m.values.map((v, i) => `${str((sheet[i] || {}).name)} ${v}`).join(' · ');
          mark.appendChild(detail);
        }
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
  $('sheet').addEventListener('input', () => {
    // A refusal is about what was typed before: it goes once the judge corrects it.
    if ($('status').classList.contains('error')) outcome('', '');
    render();
  });
  $('sheet').addEventListener('submit', (ev) => {
    ev.preventDefault();
    submit();
  });
  document.addEventListener('keydown', (ev) => {
    if (ev.ctrlKey || ev.metaKey || ev.altKey) return;
    // The sheet's fields take their own keys; Enter submits the form.
    if (criteria().length) {
      if (ev.key === 'Enter' && ev.target.closest && !ev.target.closest('#sheet')) submit();
      return;
    }
    if (/^[0-9.]$/.test(ev.key)) press(ev.key);
    else if (ev.key === 'Backspace') press('back');
    else if (ev.key === 'Enter') submit();
    else return;
    ev.preventDefault();
  });
  // A new language: the last outcome, said in the old one, goes.
  SB.onLanguage(() => {
    outcome('', '');
    render();
  });
  render();
})();
