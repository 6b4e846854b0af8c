// The audience page: one button to support the contestant on stage, and the standings below
// it when the board shows them to the audience.
'use strict';

(() => {
  const { $, str, int, text, t } = SB;
  const LAST_VOTE = 'sb.audience.lastVote';
  const SUPPORTED = 'sb.audience.supported';
  let state = { contestant: 0, voteIntervalMs: 0 };
  let waitTimer = 0;
  let message = { text: '', kind: '' };

  const link = SB.connect(SB.socket(), {
    storeKey: 'sb.audience.pending',
    latestOnly: true,
    handlers: {
      state(s) {
        if (int(s.contestant) !== int(state.contestant)) message = { text: '', kind: '' };
        state = s;
        render();
      },
      confirmed(cmd) {
        remember(SUPPORTED, { n: int(cmd.n), round: int(state.round) });
        outcome('', '');
      },
      refused(cmd, reason) {
        outcome(cmd ? t('audience.refused', { reason }) : reason, 'error');
      },
      change: render,
      connection: render,
      renewed: render,
    },
  });

  function remember(key, value) {
    try {
      localStorage.setItem(key, JSON.stringify(value));
    } catch (e) {
      // Without storage the page still works; it only forgets across a reload.
    }
  }

  function recall(key) {
    try {
      return JSON.parse(localStorage.getItem(key) || 'null');
    } catch (e) {
      return null;
    }
  }

  function outcome(textValue, kind) {
    message = { text: textValue, kind };
    render();
  }

  // Milliseconds until the next vote is allowed.
  function waitLeft() {
    const last = Number(recall(LAST_VOTE)) || 0;
    const interval = Math.max(0, int(state.voteIntervalMs));
    return Math.max(0, last + interval - Date.now());
  }

  function vote() {
    const n = int(state.contestant);
    if ($('vote').disabled || n <= 0) return;
    remember(LAST_VOTE, Date.now());
    link.send({ t: 'vote', n });
    message = { text: '', kind: '' };
    render();
  }

  function render() {
    const s = state;
    SB.setTitle(s);
    const n = int(s.contestant);
    text('contestant', n > 0 ? String(n) : '—');
    text('name', n > 0 ? str(s.name) : t('audience.waitForNext'));

    const waiting = link.pending()[0];
    const left = waitLeft();
    const button = $('vote');
    button.textContent = n > 0 ? t('audience.voteFor', { n }) : t('audience.noContestant');
    button.disabled = n <= 0 || !!waiting || left > 0 || link.isDead();

    const supported = recall(SUPPORTED);
    const status = $('status');
    if (document.body.dataset.conn === 'full') {
      // Turned away by a full hall: the page tries again by itself in a while.
      status.textContent = t('audience.full');
      status.className = 'status error';
    } else if (waiting) {
      status.textContent = t('audience.pending', { n: waiting.n });
      status.className = 'status pending';
    } else if (message.text) {
      status.textContent = message.text;
      status.className = 'status ' + message.kind;
    } else if (supported && n > 0 && supported.n === n && supported.round === int(s.round)) {
      status.textContent = t('audience.supported', { n });
      status.className = 'status ok';
    } else {
      status.textContent = '';
      status.className = 'status';
    }

    // The contestant this phone supported in this round is marked in the standings.
    SB.renderStandings(s, supported && supported.round === int(s.round) ? int(supported.n) : 0);

    clearTimeout(waitTimer);
    if (left > 0 && n > 0 && !waiting) {
      text('wait', t('audience.wait', { s: Math.ceil(left / 1000) }));
      waitTimer = setTimeout(render, Math.min(left, 250));
    } else {
      text('wait', '');
    }
  }

  $('vote').addEventListener('click', vote);
  // A new language: the last outcome, said in the old one, goes.
  SB.onLanguage(() => outcome('', ''));
  render();
})();
