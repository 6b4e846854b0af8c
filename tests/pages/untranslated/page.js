// Comments may say anything: 这里 is fine, and so is This Sentence.
'use strict';
(() => {
  const { t, text } = SB;
  const pattern = /["\\]'/g;
  text('status', 'Saved');
  text('range', `${1} – ${2}`);
  el.textContent = ok ? t('host.title') : 'Try again';
  el.className = 'status pending';
  el.setAttribute('aria-label', `选择 ${n}`);
  el.setAttribute('role', 'group');
  const later = 'Waiting for the host';
  const key = t('host.standings' + mode);
})();
