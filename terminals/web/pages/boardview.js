// Shared by the pages that show the board again: the page's options, the operator's fonts
// with what a viewer has instead, and a text shrunk to fit its box as the board fits it.
'use strict';

const BV = (() => {
  const params = new URLSearchParams(location.search);

  // ?scale= (0.1 to 4, default 1) and ?theme=board or dark.
  function options() {
    const scale = Number(params.get('scale'));
    return {
      overlay: params.get('overlay') === '1',
      scale: Number.isFinite(scale) && scale >= 0.1 && scale <= 4 ? scale : 1,
      theme: params.get('theme') === 'dark' ? 'dark' : 'board',
    };
  }

  // The Windows faces a hall uses, under the names other systems know them by too.
  const ALIASES = {
    宋体: 'SimSun', 新宋体: 'NSimSun', 黑体: 'SimHei', 楷体: 'KaiTi', 仿宋: 'FangSong',
    微软雅黑: 'Microsoft YaHei', 隶书: 'LiSu', 幼圆: 'YouYuan',
  };
  // A viewer without the operator's face sees the first of these it has.
  const FALLBACKS = ['"Microsoft YaHei"', '"PingFang SC"', '"Noto Sans CJK SC"',
    '"Source Han Sans SC"', '"WenQuanYi Zen Hei"', '"WenQuanYi Micro Hei"', 'sans-serif'];

  function quoted(name) {
    return '"' + String(name).replace(/["\\]/g, '') + '"';
  }

  function family(face) {
    const names = [];
    if (face) names.push(quoted(face));
    if (ALIASES[face]) names.push(quoted(ALIASES[face]));
    return names.concat(FALLBACKS).join(', ');
  }

  // A font as the board sends it: {face, px, bits} (bold 1, italic 2, underline 4, strike 8).
  function applyFont(el, font, px) {
    const f = font || {};
    const bits = SB.int(f.bits);
    el.style.fontFamily = family(SB.str(f.face));
    el.style.fontSize = px + 'px';
    el.style.fontWeight = bits & 1 ? 'bold' : 'normal';
    el.style.fontStyle = bits & 2 ? 'italic' : 'normal';
    const lines = [];
    if (bits & 4) lines.push('underline');
    if (bits & 8) lines.push('line-through');
    el.style.textDecoration = lines.length ? lines.join(' ') : 'none';
  }

  // The largest size from `px` down that lets the text (span) fit width × height: a score cut
  // or wrapped is a wrong number in the hall's eyes.
  function fit(span, px, width, height) {
    let size = Math.max(1, Math.floor(px));
    span.style.fontSize = size + 'px';
    const fits = () => span.offsetWidth <= width && span.offsetHeight <= height;
    if (fits() || size === 1) return size;
    const scale = Math.min(width / Math.max(1, span.offsetWidth),
      height / Math.max(1, span.offsetHeight));
    const top = size;
    size = Math.min(top - 1, Math.max(1, Math.floor(size * scale)));
    span.style.fontSize = size + 'px';
    while (size > 1 && !fits()) span.style.fontSize = --size + 'px';
    while (size + 1 < top) {
      span.style.fontSize = size + 1 + 'px';
      if (!fits()) {
        span.style.fontSize = size + 'px';
        break;
      }
      size += 1;
    }
    return size;
  }

  function justify(alignment) {
    return alignment === 1 ? 'flex-start' : alignment === 3 ? 'flex-end' : 'center';
  }

  function rect(el, r) {
    const [left, top, width, height] = SB.list(r).map(SB.int);
    el.style.left = left + 'px';
    el.style.top = top + 'px';
    el.style.width = width + 'px';
    el.style.height = height + 'px';
    return { left, top, width, height };
  }

  function div(cls, parent) {
    const el = document.createElement('div');
    el.className = cls;
    parent.appendChild(el);
    return el;
  }

  return { options, family, applyFont, fit, justify, rect, div };
})();
