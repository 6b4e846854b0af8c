"""The board page beside the board: the board on an X display and Chromium showing /board at
1920x1080 and at 1280x720. Every cell's text matches the board's (its contest: the judges'
headings from its settings file, each contestant's texts as the host console lists them) and
every cell's colours match the board's own pixels, read from both screenshots in each cell,
on a new board with names typed in, after marks, a drop, the computation, and the operator's
style change (the board stopped and started again in between). The page fits other window
shapes; /board?overlay=1 and /overlay are transparent around what they show; names are shown
as text; a computer outside the hall's subnet is refused. With --screenshots it takes the
README's pictures instead."""
import ctypes
import datetime
import os
import re
import socket
import struct
import sys
import time
import zlib

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from selenium import webdriver  # noqa: E402
from web_contest import Hall, parse_args, run  # noqa: E402
from webpages import SETTINGS, Failed, Page, start_chrome  # noqa: E402

MARKUP = '<img src=x onerror="document.title=\'XSS\'">'
JUDGES = ['甲', '乙', '丙']


def desktop(width, height, transparent=False):
    """A headless Chromium window of width x height CSS pixels at one device pixel each; with
    `transparent`, what no page paints stays transparent in its screenshots."""
    options = webdriver.ChromeOptions()
    for arg in ('--headless=new', '--no-sandbox', '--disable-dev-shm-usage', '--no-proxy-server',
                '--disable-gpu', '--no-first-run', '--disable-extensions', '--hide-scrollbars',
                '--force-device-scale-factor=1', f'--window-size={width},{height}'):
        options.add_argument(arg)
    driver = start_chrome(options)
    driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride',
                           {'width': width, 'height': height, 'deviceScaleFactor': 1, 'mobile': False})
    if transparent:
        driver.execute_cdp_cmd('Emulation.setDefaultBackgroundColorOverride',
                               {'color': {'r': 0, 'g': 0, 'b': 0, 'a': 0}})
    return driver


class XImage(ctypes.Structure):
    _fields_ = [('width', ctypes.c_int), ('height', ctypes.c_int), ('xoffset', ctypes.c_int),
                ('format', ctypes.c_int), ('data', ctypes.c_void_p), ('byte_order', ctypes.c_int),
                ('bitmap_unit', ctypes.c_int), ('bitmap_bit_order', ctypes.c_int),
                ('bitmap_pad', ctypes.c_int), ('depth', ctypes.c_int),
                ('bytes_per_line', ctypes.c_int), ('bits_per_pixel', ctypes.c_int)]


def x_screen(display):
    """The X display's whole screen: (width, height, pixel(x, y) -> (r, g, b, 255))."""
    x = ctypes.CDLL('libX11.so.6')
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XDisplayWidth.argtypes = x.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XGetImage.restype = ctypes.POINTER(XImage)
    x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                            ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    d = x.XOpenDisplay(display.encode())
    if not d:
        raise Failed(f'cannot open the X display {display}')
    try:
        w, h = x.XDisplayWidth(d, 0), x.XDisplayHeight(d, 0)
        image = x.XGetImage(d, x.XDefaultRootWindow(d), 0, 0, w, h, 0xFFFFFFFF, 2).contents
        if image.bits_per_pixel != 32:
            raise Failed(f'an X screen of {image.bits_per_pixel} bits a pixel')
        stride = image.bytes_per_line
        data = ctypes.string_at(image.data, stride * h)
    finally:
        x.XCloseDisplay(d)

    def pixel(px, py):
        i = py * stride + px * 4
        return (data[i + 2], data[i + 1], data[i], 255)  # BGRX
    return w, h, pixel


def save_png(path, width, height, pixel):
    rows = b''.join(b'\0' + bytes(v for x in range(width) for v in pixel(x, y)[:3])
                    for y in range(height))
    chunk = lambda kind, body: (struct.pack('>I', len(body)) + kind + body  # noqa: E731
                                + struct.pack('>I', zlib.crc32(kind + body)))
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
                + chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b''))


# Decodes a screenshot in the page itself and reads the asked pixels: [[r, g, b, a], ...].
READ_PIXELS = """
const [png, points, done] = arguments;
const image = new Image();
image.onload = () => {
  const canvas = document.createElement('canvas');
  canvas.width = image.width;
  canvas.height = image.height;
  const g = canvas.getContext('2d');
  g.drawImage(image, 0, 0);
  const data = g.getImageData(0, 0, image.width, image.height).data;
  done(points.map(([x, y]) => {
    const i = (y * image.width + x) * 4;
    return [data[i], data[i + 1], data[i + 2], data[i + 3]];
  }));
};
image.onerror = () => done(null);
image.src = 'data:image/png;base64,' + png;
"""


def page_screen(page):
    """The page's screenshot: pixel(points) -> the colours at those points."""
    png = page.d.execute_cdp_cmd('Page.captureScreenshot', {'format': 'png'})['data']

    def pixels(points):
        got = page.d.execute_async_script(READ_PIXELS, png, [list(p) for p in points])
        if got is None:
            raise Failed(f'{page.name}: the screenshot could not be read')
        return [tuple(c) for c in got]
    return pixels


# The board page's cells: their text, their place in the page (CSS pixels) and on the board
# (the board's pixels), and the size the page drew their text at.
CELLS = """
const table = document.getElementById('table');
if (!table) return null;
const tl = parseFloat(table.style.left), tt = parseFloat(table.style.top);
return Array.from(table.querySelectorAll('.cell')).map((c) => {
  const r = c.getBoundingClientRect();
  const span = c.querySelector('span');
  return {r: +c.dataset.r, c: +c.dataset.c, text: span.textContent,
          page: [r.left, r.top, r.width, r.height],
          board: [tl + parseFloat(c.style.left), tt + parseFloat(c.style.top),
                  parseFloat(c.style.width), parseFloat(c.style.height)],
          px: parseFloat(span.style.fontSize) || 0};
});
"""


def samples(rect):
    """Points inside a cell: a grid for its background, three lines across for its text."""
    left, top, width, height = rect
    grid = [(int(left + width * (i + 0.5) / 8), int(top + height * (j + 0.5) / 6))
            for i in range(8) for j in range(6)]
    lines = [(int(x), int(top + height * f)) for f in (0.42, 0.5, 0.58)
             for x in range(int(left + 2), int(left + width - 3))]
    return grid, lines


def colours(grid, lines):
    """(background, ink): the commonest colour of the grid, and the colour of the lines that
    lies farthest from it (None when nothing stands out)."""
    counts = {}
    for c in grid:
        counts[c[:3]] = counts.get(c[:3], 0) + 1
    background = max(counts, key=counts.get)
    ink = max(lines, key=lambda c: distance(c[:3], background), default=None)
    if ink is None or distance(ink[:3], background) < 80:
        return background, None
    return background, ink[:3]


def distance(a, b):
    return max(abs(x - y) for x, y in zip(a, b))


def board_texts(board, host):
    """The table as the board shows it: {(row, column): text}. The judges' headings from its
    settings file, and the other headings' marker; each contestant's texts as its contest
    holds them, which the host console lists."""
    s = board.settings()
    judges = int(s.get('全评委数', '15'))
    shown = lambda key: s.get(key, '1') == '1'  # noqa: E731
    columns = (['name'] + (['unit'] if shown('全是显示参赛单位') else [])
               + [j for j in range(judges)] + (['support'] if shown('全是否显示观众支持') else [])
               + (['score'] if shown('全显示得分') else []) + (['rank'] if shown('全显示排名') else []))
    # The board's own 扣分 column, last: each contestant's total taken off, from the deductions
    # its own section keeps ("1:0.5:超时,..."), empty for one with none.
    if s.get('deductionColumn') == '1' and len(columns) < 20:
        columns.append('deducted')
    taken = {}
    for entry in filter(None, s.get('deductions', '').split(',')):
        n, amount, _ = entry.split(':', 2)
        taken[int(n)] = taken.get(int(n), 0) + float(amount)
    out = {}
    for p, kind in enumerate(columns):
        out[(0, p)] = s.get(f'显示数值1OOXX{kind + 3}', '') if isinstance(kind, int) else '↓↓↓'
    for n in range(1, int(s.get('全参赛队数', '10'))):
        row = host.cells(n)
        row['unit'] = host.el(f'#rows tr[data-n="{n}"] td.unit').get_attribute('textContent')
        row['deducted'] = ('%.2f' % taken[n]).rstrip('0').rstrip('.') if n in taken else ''
        for p, kind in enumerate(columns):
            out[(n, p)] = row['marks'][kind] if isinstance(kind, int) else row[kind]
    return out


def compare(hall, host, views, what):
    """Every board page in `views` shows the board's texts and colours."""
    board = hall.board
    want = {}
    for view in views:
        cells = None

        def texts_match():
            nonlocal cells, want
            want = board_texts(board, host)
            cells = view.d.execute_script(CELLS)
            return bool(cells) and {(c['r'], c['c']): c['text'] for c in cells} == want
        try:
            view.wait(texts_match, f'the board\'s texts ({what})', timeout=15)
        except Failed:
            got = {(c['r'], c['c']): c['text'] for c in cells or []}
            diff = {k: (got.get(k), v) for k, v in want.items() if got.get(k) != v}
            raise Failed(f'{view.name}: cells differ from the board {what}: (page, board) {diff}')
        time.sleep(0.6)  # the board repaints within a frame; the page within its interval
        blink_row = int(board.settings().get('currentContestant', '0'))
        cells = view.d.execute_script(CELLS)
        width, height, on_board = x_screen(os.environ['SB_DISPLAY'])
        in_page = page_screen(view)
        if os.environ.get('SB_KEEP_SHOTS'):  # to look at a failure
            keep = os.environ['SB_KEEP_SHOTS']
            view.d.save_screenshot(os.path.join(keep, f'{view.name} {what}.png'))
            save_png(os.path.join(keep, f'board {what}.png'), width, height, on_board)
        wrong = []
        for c in cells:
            if c['r'] == blink_row and c['c'] == 0:
                continue  # blinking, at its own pace on each
            board_grid, board_lines = samples(c['board'])
            page_grid, page_lines = samples(c['page'])
            got = in_page(page_grid + page_lines)
            page = colours(got[:len(page_grid)], got[len(page_grid):])
            shown = colours([on_board(*p) for p in board_grid], [on_board(*p) for p in board_lines])
            if distance(page[0], shown[0]) > 8:
                wrong.append(f'({c["r"]},{c["c"]}) background {page[0]} on the page, {shown[0]} on the board')
            elif c['text'] and c['px'] >= 14 and (page[1] is None) != (shown[1] is None):
                wrong.append(f'({c["r"]},{c["c"]}) text {page[1]} on the page, {shown[1]} on the board')
            elif page[1] and shown[1] and distance(page[1], shown[1]) >= distance(page[1], page[0]):
                # Edges of strokes blend into the background: the text's colour is the one its
                # darkest (or brightest) pixels lean towards.
                wrong.append(f'({c["r"]},{c["c"]}) text {page[1]} on the page, {shown[1]} on the board')
        if wrong:
            raise Failed(f'{view.name} {what}: ' + '; '.join(wrong[:8]) + f' ({len(wrong)} cells)')
    print(f'the board pages match the board {what}')


def edit_settings(board, section, changes):
    """Sets keys of a section of the stopped board's settings file, as the operator's windows
    store them."""
    path = os.path.join(board.folder, SETTINGS)
    with open(path, 'rb') as f:
        lines = f.read().decode('gbk').split('\r\n')
    for key, value in changes.items():
        here, at, end = None, None, None
        for i, line in enumerate(lines):
            if line.startswith('['):
                here = line
                if here == f'[{section}]':
                    end = i + 1
            elif here == f'[{section}]':
                end = i + 1 if line else end
                if line.startswith(key + '='):
                    at = i
        if at is not None:
            lines[at] = f'{key}={value}'
        elif end is not None:
            lines.insert(end, f'{key}={value}')
        else:
            lines += [f'[{section}]', f'{key}={value}']
    with open(path, 'wb') as f:
        f.write('\r\n'.join(lines).encode('gbk'))


def transparent_outside(page, what, inside, solid):
    """The page's screenshot is transparent everywhere but in `inside` (x, y, w, h rects), and
    painted all over `solid`."""
    width, height = page.d.execute_script('return [innerWidth, innerHeight]')
    points = [(x, y) for x in range(0, width, 16) for y in range(0, height, 16)]
    got = page_screen(page)(points)

    def within(p, margin=0):
        return any(r[0] - margin <= p[0] < r[0] + r[2] + margin and
                   r[1] - margin <= p[1] < r[1] + r[3] + margin for r in inside)
    painted = [p for p, c in zip(points, got) if c[3] != 0 and not within(p, 4)]
    if painted:
        raise Failed(f'{page.name}: {what}: painted outside at {painted[:6]}')
    covered = [c[3] for p, c in zip(points, got)
               if any(r[0] + 4 <= p[0] < r[0] + r[2] - 4 and r[1] + 4 <= p[1] < r[1] + r[3] - 4
                      for r in solid)]
    if not covered or min(covered) < 255 * 0.5:
        raise Failed(f'{page.name}: {what}: not painted where it shows something')


# Where the board lies in the window and whether each cell's text fits its cell.
PLACED = """
const s = document.getElementById('stage').getBoundingClientRect();
const cut = Array.from(document.querySelectorAll('.cell span, .box span')).filter((t) => {
  const box = t.parentElement;
  return box.style.display !== 'none' && t.textContent && (t.offsetWidth > box.clientWidth ||
    t.offsetHeight > box.clientHeight);
}).map((t) => t.textContent);
return {stage: [s.left, s.top, s.width, s.height], cut: cut, width: innerWidth, height: innerHeight};
"""


def every_window_shape(view):
    """The board fills as much of any window as its shape allows, cut off nowhere, its text
    still text that fits its cells; ?scale= makes it smaller."""
    url = view.d.current_url
    for width, height, query, fill in ((1024, 768, '', 1), (720, 1280, '', 1), (3840, 2160, '', 1),
                                       (1280, 720, '?scale=0.5&theme=dark', 0.5)):
        view.d.execute_cdp_cmd('Emulation.setDeviceMetricsOverride',
                               {'width': width, 'height': height, 'deviceScaleFactor': 1, 'mobile': False})
        view.open(url.split('?')[0] + query)
        view.wait(lambda: view.all('#table .cell'), f'the board at {width}x{height}')
        got = view.d.execute_script(PLACED)
        left, top, w, h = got['stage']
        shape = f'{width}x{height}{query}'
        if got['width'] != width or left < -0.5 or top < -0.5 or left + w > width + 0.5 or top + h > height + 0.5:
            raise Failed(f'at {shape} the board lies at {got["stage"]}, outside the window')
        if abs(max(w / width, h / height) - fill) > 0.01:
            raise Failed(f'at {shape} the board fills {w:.0f}x{h:.0f} of the window, not {fill:.0%}')
        if got['cut']:
            raise Failed(f'at {shape} these texts do not fit their cells: {got["cut"]}')
    dark = view.d.execute_script(
        "return getComputedStyle(document.querySelector('.cell[data-r=\"2\"][data-c=\"1\"]')).backgroundColor")
    if dark != 'rgba(12, 14, 22, 0.85)':
        raise Failed(f'?theme=dark paints the cells {dark}')


def refused_outside_the_hall(url):
    host, port = url.split('//')[1].split(':')
    for source, admitted in (('10.231.0.2', True), ('10.232.0.2', False)):
        s = socket.socket()
        s.settimeout(5)
        s.bind((source, 0))
        try:
            s.connect((host, int(port)))
            s.sendall(b'GET /board HTTP/1.1\r\nHost: x\r\n\r\n')
            answer = s.recv(64)
        except (ConnectionResetError, socket.timeout):
            answer = b''
        finally:
            s.close()
        if answer.startswith(b'HTTP/1.1 200') != admitted:
            raise Failed(f'/board from {source}: {answer!r}')


def play(hall):
    board, url = hall.board, hall.args.url
    board.platform = ['QT_QPA_PLATFORM=xcb', f'DISPLAY={os.environ["SB_DISPLAY"]}']
    # A new board; its first change writes its file. Then the operator names the contest.
    board.start()
    links = board.links()
    host, = hall.open_pages([('host', f'{url}/host/{links["host"]}')])
    host.click('#rows button.select[data-n="2"]')
    settings = os.path.join(board.folder, SETTINGS)
    host.wait(lambda: os.path.exists(settings), 'the new board\'s settings file')
    board.wait_setting('currentContestant', '2')
    board.kill()
    names = {2: (MARKUP, '一班'), 3: ('李四', '二班'), 4: ('王五', '三班')}
    # The host names the drop on the console (a new board would drop by itself).
    contest = {'全参赛队数': '5', '全评委数': '3', '去分方式': '0'}
    for j, judge in enumerate(JUDGES):
        contest[f'显示数值1OOXX{j + 3}'] = judge
    for r, (name, unit) in names.items():
        contest[f'显示数值{r}OOXX1'] = name
        contest[f'显示数值{r}OOXX2'] = unit
    edit_settings(board, '表头参数', contest)
    board.start()
    refused_outside_the_hall(url)

    def open_view(name, path, width, height, transparent=False):
        page = Page(name, desktop(width, height, transparent)).open(url + path)
        hall.pages.append(page)
        page.wait(lambda: page.el('body').get_attribute('data-conn') == 'open', 'a connection',
                  timeout=20)
        return page
    big = open_view('board 1920x1080', '/board', 1920, 1080)
    small = open_view('board 1280x720', '/board', 1280, 720)
    overlay = open_view('overlay board', '/board?overlay=1', 1920, 1080, transparent=True)
    third = open_view('lower third', '/overlay', 1920, 1080, transparent=True)
    views = (big, small)
    pad1, pad2 = hall.open_pages([('judge1', f'{url}/judge/{links["judge1"]}'),
                                  ('judge2', f'{url}/judge/{links["judge2"]}')])
    host.wait(lambda: len(host.all('#rows tr')) == 4, 'four contestants after the restart', timeout=20)
    compare(hall, host, views, 'with names typed in')

    # Names are text on every page, never markup.
    host.click('#rows button.select[data-n="1"]')
    third.wait_text('name', MARKUP)
    for page in (big, small, overlay, third, host, pad1):
        if page.all('img') or page.d.title == 'XSS':
            raise Failed(f'{page.name} turned a name into markup')
    cell = big.d.execute_script("return document.querySelector('.cell[data-r=\"1\"][data-c=\"0\"]').textContent")
    if cell != MARKUP:
        raise Failed(f'the board page shows the name as {cell!r}')

    # Marks as they arrive, on the board page and in the lower third.
    for pad, mark in ((pad1, '9.5'), (pad2, '8')):
        pad.keys(list(mark))
        pad.click('#submit')
        pad.wait_contains('status', '已确认')
    third.wait(lambda: [e.text for e in third.all('#marks .v')] == ['9.5', '8', '—'], 'the two marks')
    compare(hall, host, views, 'after two marks')

    host.click('#rows tr[data-n="1"] button.drop[data-judge="1"]')
    host.click('#drop-highest')
    board.wait_setting('全临时最高分2', '9.5')
    compare(hall, host, views, 'after a drop')
    struck = big.d.execute_script(
        "return Array.from(document.querySelectorAll('.cell span')).filter(s =>"
        " s.style.textDecoration.includes('line-through')).map(s => s.textContent)")
    if struck != ['9.5']:
        raise Failed(f'the board page strikes out {struck}, not the dropped 9.5')

    if third.shown('result'):
        raise Failed('the lower third shows a score before the computation')
    host.click('#compute')
    host.click('#confirm-yes')
    score = None

    def computed():
        nonlocal score
        score = host.cells(1)['score']
        return score not in ('', '0.0000')
    host.wait(computed, 'the score on the host console')
    third.wait(lambda: third.shown('result') and third.text('score') == score, f'the score {score}')
    compare(hall, host, views, 'after the computation')

    # The host takes points off, twice; the operator has the 扣分 column shown (the board's own
    # switch, kept in its own section), and the board pages show it after every other column.
    for amount, reason in (('0.5', '超时'), ('1.25', '违规')):
        host.el('#deduct-amount').clear()
        host.el('#deduct-amount').send_keys(amount)
        host.el(f'#deduct-reason option[value="{reason}"]').click()
        host.click('#deduct')
        host.wait(lambda: host.shown('confirm-yes'), 'the confirm panel')
        host.click('#confirm-yes')
    board.wait_setting('deductions', '1:0.5:超时,1:1.25:违规')
    big.wait(lambda: '扣分' not in [e.text for e in big.all('.box.heading')], 'no 扣分 box yet')

    # The operator restyles the board: cells' colours, a unit in red bold 黑体, the window and
    # the title. The board is stopped in the middle and started again on its stored look.
    board.kill()
    unit = (3 - 1) * 20 + 2  # contestant 2's unit, numbered as the settings file numbers cells
    edit_settings(board, '单元格参数', {'背景颜色3OOXX1': str(0x3050A0), '背景颜色4OOXX3': str(0x00FF00),
                                     f'字体颜色{unit}': str(0x0000FF), f'字体名称{unit}': '黑体',
                                     f'加粗{unit}': '1'})
    edit_settings(board, '参数', {'字体颜色1': str(0x204020), '字体颜色2': str(0xFFFFFF)})
    edit_settings(board, 'scoreboard', {'deductionColumn': '1'})
    board.start()
    for v in views + (overlay, third):
        v.wait(lambda v=v: v.el('body').get_attribute('data-conn') == 'open', 'the board back', timeout=20)
    compare(hall, host, views, 'after a style change, with the 扣分 column')
    for v in views:
        v.wait(lambda v=v: '扣分' in [e.text for e in v.all('.box.heading')], 'the 扣分 heading box')

    every_window_shape(small)

    # The overlays: transparent around the board's boxes and table, and around the band.
    overlay.wait(lambda: overlay.all('#table .cell'), 'the overlay table')
    time.sleep(0.5)
    boxes = overlay.d.execute_script(
        "return Array.from(document.querySelectorAll('#table, .box.heading, #title, #label, #code'))"
        ".filter(e => e.style.display !== 'none').map(e => { const r = e.getBoundingClientRect();"
        " return [r.left, r.top, r.width, r.height]; })")
    table = overlay.d.execute_script(
        "const r = Array.from(document.querySelectorAll('#table .cell'), c => c.getBoundingClientRect());"
        " const left = Math.min(...r.map(b => b.left)), top = Math.min(...r.map(b => b.top));"
        " return [[left, top, Math.max(...r.map(b => b.right)) - left,"
        " Math.max(...r.map(b => b.bottom)) - top]]")
    # Within the table it is the board: its cells are painted.
    transparent_outside(overlay, '/board?overlay=1', boxes, table)
    # The computation's reveal shows above the band for its time (8 s): the band alone after it.
    # On a quick machine the checks above end sooner.
    third.wait(lambda: not third.shown('reveal'), 'the reveal over', timeout=20)
    band = third.d.execute_script(
        "const r = document.getElementById('third').getBoundingClientRect();"
        " return [[r.left, r.top, r.width, r.height]]")
    if band[0][1] + band[0][3] > 1080 or band[0][1] < 540:
        raise Failed(f'the lower third lies at {band}')
    transparent_outside(third, '/overlay', band, band)

    # Before the contest: the waiting screen over the board page, counting down on the board's
    # time, and gone when the operator clears it.
    start = datetime.datetime.now() + datetime.timedelta(minutes=31)
    if start.date() == datetime.date.today():
        board.kill()
        edit_settings(board, 'scoreboard', {'waitingMessage': '比赛将于 19:30 开始',
                                            'waitingAt': start.strftime('%H:%M')})
        board.start()
        big.wait(lambda: big.shown('waiting-countdown') and
                 re.fullmatch(r'3[01]:\d\d', big.text('waiting-countdown') or ''),
                 'the waiting screen\'s countdown', timeout=20)
        if big.text('waiting-message') != '比赛将于 19:30 开始':
            raise Failed(f'the waiting screen says {big.text("waiting-message")!r}')
        first = big.text('waiting-countdown')
        big.wait(lambda: big.text('waiting-countdown') != first, 'the countdown going on')
        board.kill()
        edit_settings(board, 'scoreboard', {'waitingMessage': ''})
        board.start()
        big.wait(lambda: not big.all('#waiting'), 'the waiting screen cleared', timeout=20)


# A stage under lights, drawn by the browser: the README's stand-in for a camera's picture.
CAMERA = """<!DOCTYPE html><html><head><meta charset="utf-8"><style>
html, body { margin: 0; width: 1920px; height: 1080px; overflow: hidden; }
body { background: linear-gradient(#1b1030 0%, #3a1f4d 45%, #6b3b2a 70%, #2a1a14 100%); }
.light { position: absolute; top: -200px; width: 420px; height: 1100px; opacity: 0.35;
         background: linear-gradient(rgba(255, 240, 200, 0.9), rgba(255, 240, 200, 0));
         clip-path: polygon(45% 0, 55% 0, 100% 100%, 0 100%); }
.floor { position: absolute; left: 0; right: 0; top: 700px; bottom: 0;
         background: linear-gradient(#4a2c1c, #1c100a); }
.desk { position: absolute; left: 660px; top: 560px; width: 600px; height: 190px;
        border-radius: 10px; background: linear-gradient(#8c1c1c, #4a0d0d); }
.person { position: absolute; left: 900px; top: 300px; width: 120px; height: 300px; }
.head { width: 110px; height: 130px; border-radius: 50%; background: #d9a77f; margin: 0 auto; }
.body { width: 220px; height: 260px; margin-left: -50px; border-radius: 90px 90px 0 0;
        background: #1f2f4f; }
.screen { position: absolute; left: 140px; top: 120px; width: 420px; height: 240px;
          background: linear-gradient(135deg, #0d2a66, #1a4fa0); border: 8px solid #111; }
iframe { position: absolute; left: 0; top: 0; width: 1920px; height: 1080px; border: 0; }
</style></head><body>
<div class="light" style="left: 300px"></div><div class="light" style="left: 1200px"></div>
<div class="floor"></div><div class="screen"></div>
<div class="person"><div class="head"></div><div class="body"></div></div><div class="desk"></div>
<iframe src="URL" allowtransparency="true"></iframe>
</body></html>"""


def pictures(hall):
    """The README's pictures: /board at 1920x1080 with a sample contest on a new board's look,
    and the lower third over a stage the browser draws."""
    board, url, out = hall.board, hall.args.url, hall.args.screenshots
    board.platform = ['QT_QPA_PLATFORM=xcb', f'DISPLAY={os.environ["SB_DISPLAY"]}']
    board.start()
    links = board.links()
    host, = hall.open_pages([('host', f'{url}/host/{links["host"]}')])
    host.click('#rows button.select[data-n="2"]')
    host.wait(lambda: os.path.exists(os.path.join(board.folder, SETTINGS)), 'the settings file')
    board.wait_setting('currentContestant', '2')
    board.kill()
    judges = ['王老师', '李老师', '张老师', '赵老师', '陈老师']
    names = [('林小雨', '一班'), ('周杰', '二班'), ('吴敏', '三班'), ('郑浩', '四班'), ('孙丽', '五班'),
             ('何晨', '六班')]
    marks = [['9.5', '9', '9.2', '8.8', '9.1'], ['8.5', '8.7', '9', '8.2', '8.6'],
             ['9.8', '9.6', '9.7', '9.9', '9.5']]
    # The host names the drops, so the picture shows the console's way of doing it.
    contest = {'全参赛队数': '7', '全评委数': '5', '去分方式': '0'}
    for j, judge in enumerate(judges):
        contest[f'显示数值1OOXX{j + 3}'] = judge
    for i, (name, unit) in enumerate(names):
        contest[f'显示数值{i + 2}OOXX1'] = name
        contest[f'显示数值{i + 2}OOXX2'] = unit
        for j, mark in enumerate(marks[i] if i < len(marks) else []):
            contest[f'显示数值{i + 2}OOXX{j + 3}'] = mark
    edit_settings(board, '表头参数', contest)
    edit_settings(board, '参数', {'文字内容2': '第五届校园歌手大赛'})
    edit_settings(board, 'scoreboard', {'audienceQr': '1'})
    board.start()
    host.wait(lambda: len(host.all('#rows tr')) == 6, 'six contestants', timeout=20)
    host.drop_and_compute(((1, 9.5, 8.8), (2, 9, 8.2), (3, 9.9, 9.5)))
    host.click('#rows button.select[data-n="4"]')
    pads = hall.open_pages([(f'judge{j}', f'{url}/judge/{links[f"judge{j}"]}') for j in (1, 2, 3)])
    for pad, mark in zip(pads, ('9.2', '8.8', '9.4')):
        pad.wait_text('contestant', '4')
        pad.keys(list(mark))
        pad.click('#submit')
        pad.wait_contains('status', '已确认')

    os.makedirs(out, exist_ok=True)
    view = Page('board', desktop(1920, 1080)).open(url + '/board')
    hall.pages.append(view)
    view.wait(lambda: view.all('#table .cell') and view.all('#code'), 'the board')
    time.sleep(1)
    view.d.save_screenshot(os.path.join(out, 'web-board.png'))
    camera = os.path.join(board.folder, 'camera.html')
    with open(camera, 'w', encoding='utf-8') as f:
        f.write(CAMERA.replace('URL', url + '/overlay'))
    stream = Page('stream', desktop(1920, 1080)).open('file://' + camera)
    hall.pages.append(stream)
    time.sleep(3)
    stream.d.save_screenshot(os.path.join(out, 'web-overlay.png'))


if __name__ == '__main__':
    args = parse_args()
    if args.screenshots:
        sys.exit(run(Hall(args), pictures, 'the board pages took the pictures'))
    sys.exit(run(Hall(args), play, 'the board pages showed the board'))
