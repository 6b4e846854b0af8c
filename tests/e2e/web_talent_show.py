"""A talent-show round from a new board with no settings file. The sheet: 表演 40 (whole marks),
技巧 20 (half marks, weight 2) and 台风 20 (tenths, weight 0.5), highest mark 90. Judges 1-7 mark
on their pads (judge 1 in Chromium, the others over the pads' WebSocket), judge 8 sends a total
over UDP; the board drops the highest and the lowest mark itself (去分方式 自动, N = 1); the host
console takes 2 points off contestant 1 for 超时; contestants 2 and 3 are equal and the chain's
first rule (去分前得分) puts 3 first. The board, the host console, the pads, the standings,
`--results` (CSV, .xlsx, PDF), `--scoresheets` and `--history` must agree with the table below,
worked out by hand, also after the board is killed and started again and after the host begins
a new round. Run by web_talent_show.sh."""
import base64
import csv
import io
import json
import os
import re
import socket
import subprocess
import sys
import urllib.parse

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from web_contest import Hall, parse_args, run  # noqa: E402
from webpages import SETTINGS, Failed, Page, chrome, http_get  # noqa: E402
from web_standings import choose, standings, wait_waiting  # noqa: E402

CRITERIA = '表演:40:1:1,技巧:20:0.5:2,台风:20:0.1:0.5'
UDP_JUDGE = '八号'
# Each pad judge's sheet (表演, 技巧, 台风) and, by hand, its total 表演 + 2 技巧 + 0.5 台风.
SHEETS = {
    1: [(('35', '15', '16'), '73'), (('36', '16', '18'), '77'), (('30', '14', '12'), '64'),
        (('38', '18', '19'), '83.5'), (('34', '15.5', '14'), '72'), (('37', '16', '15'), '76.5'),
        (('35', '17', '10'), '74')],
    2: [(('30', '15', '10'), '65'), (('32', '15', '10'), '67'), (('34', '15', '10'), '69'),
        (('36', '15', '10'), '71'), (('38', '15', '10'), '73'), (('40', '15', '10'), '75'),
        (('20', '15', '10'), '55')],
    3: [(('31', '15', '10'), '66'), (('33', '15', '10'), '68'), (('35', '15', '10'), '70'),
        (('37', '15', '10'), '72'), (('39', '15', '10'), '74'), (('40', '17.5', '10'), '80'),
        (('25', '15', '10'), '60')],
}
UDP_TOTALS = {1: '75', 2: '70', 3: '65'}
# By hand. 1: drops 83.5 and 64; (73+77+72+76.5+74+75)/6 = 74.5833, less 2 = 72.5833.
# 2: drops 75 (judge 6) and 55; 415/6 = 69.1667. 3: drops 80 and 60; 415/6 = 69.1667.
# 2 and 3 tie; before drops 2 has 545/8 = 68.125 and 3 has 555/8 = 69.375: 3 ranks above 2.
WANT = {
    1: {'score': '72.5833', 'rank': '1', 'deducted': '2', 'dropped': (4, 3)},
    2: {'score': '69.1667', 'rank': '3', 'deducted': '', 'dropped': (6, 7)},
    3: {'score': '69.1667', 'rank': '2', 'deducted': '', 'dropped': (6, 7)},
}
DEDUCTION = ('2', '超时')
TIE_RULE = '去分前得分'
UNMARKED = range(4, 10)  # a new board lists 9 contestants


class PadSocket:
    """A judge's pad as its page speaks to the board: the page's WebSocket, from Python."""

    def __init__(self, url, token):
        status, page = http_get(f'{url}/judge/{token}')
        path = re.search(r'<meta name="sb-socket" content="([^"]+)"', page)
        if status != 200 or not path:
            raise Failed(f'the pad page of {token} gave {status} without its socket')
        host, port = urllib.parse.urlsplit(url).hostname, urllib.parse.urlsplit(url).port
        self.s = socket.create_connection((host, port), timeout=10)
        key = base64.b64encode(os.urandom(16)).decode()
        self.s.sendall((f'GET {path.group(1)} HTTP/1.1\r\nHost: {host}:{port}\r\n'
                        'Upgrade: websocket\r\nConnection: Upgrade\r\n'
                        f'Sec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n').encode())
        self.buffer = b''
        while b'\r\n\r\n' not in self.buffer:
            self.buffer += self._recv()
        head, _, self.buffer = self.buffer.partition(b'\r\n\r\n')
        if b' 101 ' not in head.split(b'\r\n')[0]:
            raise Failed(f'the pad socket was refused: {head[:80]!r}')
        self.state = self.until(lambda m: m.get('t') == 'state')

    def _recv(self):
        data = self.s.recv(65536)
        if not data:
            raise Failed('the board closed a pad socket')
        return data

    def _frame(self):
        while True:
            if len(self.buffer) >= 2:
                length, at = self.buffer[1] & 0x7F, 2
                if length == 126 and len(self.buffer) >= 4:
                    length, at = int.from_bytes(self.buffer[2:4], 'big'), 4
                elif length == 127 and len(self.buffer) >= 10:
                    length, at = int.from_bytes(self.buffer[2:10], 'big'), 10
                if length < 126 or at > 2:
                    if len(self.buffer) >= at + length:
                        opcode, payload = self.buffer[0] & 0x0F, self.buffer[at:at + length]
                        self.buffer = self.buffer[at + length:]
                        return opcode, payload
            self.buffer += self._recv()

    def send(self, message):
        payload, mask = json.dumps(message).encode(), os.urandom(4)
        head = bytes([0x81]) + (bytes([0x80 | len(payload)]) if len(payload) < 126
                                else bytes([0x80 | 126]) + len(payload).to_bytes(2, 'big'))
        self.s.sendall(head + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(payload)))

    def until(self, matches):
        while True:
            opcode, payload = self._frame()
            if opcode == 1:
                message = json.loads(payload)
                if message.get('t') == 'state':
                    self.state = message
                if matches(message):
                    return message

    def mark(self, n, values):
        """Sends the whole sheet for contestant n; the board's answer."""
        id_ = os.urandom(16).hex()
        self.send({'t': 'sheet', 'n': n, 'values': list(values), 'id': id_})
        answer = self.until(lambda m: m.get('id') == id_)
        if answer.get('t') != 'confirmed':
            raise Failed(f'the board answered a sheet for {n} with {answer}')
        return answer


def exported(board, option, name):
    out = os.path.join(board.folder, name)
    cmd = board.prefix + ['env', 'QT_QPA_PLATFORM=offscreen', board.program, option, out]
    subprocess.run(cmd, check=True, stdout=board.log, stderr=subprocess.STDOUT, timeout=30)
    return out


def read_csv(path):
    with open(path, encoding='utf-8-sig') as f:
        return list(csv.DictReader(io.StringIO(f.read())))


def new_board_with_sheet(hall):
    """A new board writes its settings file at its first change; the sheet, the tie-break rule
    and the UDP judge's name then go in through their rows, as an operator's file would have
    them, and the board starts again on it."""
    board = hall.board
    if os.path.exists(os.path.join(board.folder, SETTINGS)):
        raise Failed('the board starts with a settings file')
    board.start()
    hall.udp('host', 'select', '1')
    board.wait_setting('去分方式', '1')
    board.kill()
    with open(os.path.join(board.folder, SETTINGS), 'rb') as f:
        text = f.read().decode('gbk')
    if '[scoreboard]' not in text:
        text += '[scoreboard]\r\n'
    text = text.replace('[表头参数]\r\n', f'[表头参数]\r\n显示数值1OOXX10={UDP_JUDGE}\r\n', 1)
    text = text.replace('[scoreboard]\r\n', f'[scoreboard]\r\ncriteria={CRITERIA}\r\ntieBreak1=1\r\n', 1)
    with open(os.path.join(board.folder, SETTINGS), 'wb') as f:
        f.write(text.encode('gbk'))
    board.start()


def fill(pad, values):
    for field, value in zip(pad.all('#criteria input'), values):
        field.clear()
        field.send_keys(value)


def marks_of(n):
    return [total for _, total in SHEETS[n]] + [UDP_TOTALS[n]]


def play(hall):
    board, url = hall.board, hall.args.url
    new_board_with_sheet(hall)
    links = board.links()
    host, pad1, fans = hall.open_pages([('host', f'{url}/host/{links["host"]}'),
                                        ('judge1', f'{url}/judge/{links["judge1"]}'),
                                        ('audience', f'{url}/audience')])
    lobby = Page('lobby', chrome(1280, 720)).open(f'{url}/standings')
    hall.pages.append(lobby)
    pads = {j: PadSocket(url, links[f'judge{j}']) for j in range(2, 8)}  # the pads of judges 2-7
    host.wait_contains('drop-mode', '自动')
    pad1.wait_text('sheetMax', '/ 90')
    choose(host, 1)  # the audience sees the standings after each compute
    hall.udp('judge', 'join')

    for n in SHEETS:
        host.click(f'#rows button.select[data-n="{n}"]')
        host.wait_text('contestant', str(n))
        pad1.wait_text('contestant', str(n))
        values, total = SHEETS[n][0]
        fill(pad1, values)
        pad1.wait_text('sheetTotal', total)
        pad1.click('#submit')
        pad1.wait_contains('status', f'已确认：{n} 号 {total} 分（表演 {values[0]}，技巧 {values[1]}，'
                                     f'台风 {values[2]}）')
        for j, pad in pads.items():
            pad.mark(n, SHEETS[n][j - 1][0])
        hall.udp('judge', 'mark', UDP_JUDGE, UDP_TOTALS[n])
        host.wait_row(n, f'the marks of contestant {n}', marks=marks_of(n) + [''] * 7)

    host.click('#compute')
    host.click('#confirm-yes')
    host.wait_row(3, 'the computed ranks', rank='2')
    host.el('#deduct-n').clear()
    host.el('#deduct-n').send_keys('1')
    host.el('#deduct-amount').send_keys(DEDUCTION[0])
    host.el(f'#deduct-reason option[value="{DEDUCTION[1]}"]').click()
    host.click('#deduct')
    host.click('#confirm-yes')
    host.wait_contains('tie-breaks', TIE_RULE)
    check_board(hall, host, pad1)
    check_pads(url, links)
    check_standings(fans, lobby)
    # Killed and started again mid-evening, the board comes back with the same figures.
    board.kill()
    board.start()
    host.wait(lambda: not host.shown('banner'), 'the host console back', timeout=20)
    check_board(hall, host, pad1)
    check_standings(fans, lobby)
    check_exports(hall, board)


def check_board(hall, host, pad1):
    board = hall.board
    for n, want in WANT.items():
        dropped = [j + 1 in want['dropped'] for j in range(8)] + [False] * 7
        host.wait_row(n, f'contestant {n}', score=want['score'], rank=want['rank'], dropped=dropped)
        cell = host.el(f'#rows tr[data-n="{n}"] td.deducted').get_attribute('textContent')
        if cell != want['deducted']:
            raise Failed(f'the host console shows 扣分 {cell!r} for {n}')
        basis = host.el(f'#rows tr[data-n="{n}"] td.rank').get_attribute('data-basis') or ''
        if basis != (TIE_RULE if n in (2, 3) else ''):
            raise Failed(f'the host console names the rule {basis!r} for {n}')
    board.wait_setting('scores', '72.5833,69.1667,69.1667' + ',0.0000' * 6)
    board.wait_setting('deductions', '1:2:超时')
    settings = board.settings()
    for n in SHEETS:
        for j, mark in enumerate(marks_of(n)):
            if settings.get(f'显示数值{n + 1}OOXX{j + 3}') != mark:
                raise Failed(f'the settings file has {settings.get(f"显示数值{n + 1}OOXX{j + 3}")!r} '
                             f'for judge {j + 1} of contestant {n}, not {mark}')
        breakdown = settings.get(f'criteria{n + 1}OOXX3')
        if breakdown != ','.join(SHEETS[n][0][0]):
            raise Failed(f'the settings file keeps {breakdown!r} as judge 1\'s sheet for {n}')
        if settings.get(f'criteria{n + 1}OOXX10'):
            raise Failed('the UDP judge\'s total gained a breakdown')
    # What the pads were told: each mark given, with its sheet.
    pad1.wait(lambda: '表演 35 · 技巧 15 · 台风 16' in pad1.el('#marks tr[data-n="1"]').text,
              'judge 1\'s first sheet among its marks')
    # A UDP host hears the net score and the broken ranks.
    hall.heard('主持人:修改选手:9:1::83.5:0:72.5833:1:2::75:0:69.1667:3:3::80:0:69.1667:2' +
               ''.join(f':{n}::0:0:0.0000:4' for n in UNMARKED))


def check_standings(fans, lobby):
    want = [(WANT[n]['rank'], f'{n}号', '', None, WANT[n]['score'], False) for n in (1, 3, 2)]
    for page in (fans, lobby):
        try:
            page.wait(lambda: [line[:2] + line[4:5] for line in (standings(page) or [])] ==
                      [w[:2] + w[4:5] for w in want], 'the standings', timeout=15)
        except Failed:
            raise Failed(f'{page.name} shows the standings {standings(page)}, not {want}') from None
        wait_waiting(page, f'{page.name}: the contestants without marks', UNMARKED)


# --results as CSV, by hand: each judge's cell, 扣分, 得分, 名次, 名次依据 (the UDP judge's cell
# names it, as its heading differs from 评委8).
RESULTS = {
    1: (['73', '77', '64（去掉最低分）', '83.5（去掉最高分）', '72', '76.5', '74', '八号：75'],
        '2', '72.5833', '1', ''),
    2: (['65', '67', '69', '71', '73', '75（去掉最高分）', '55（去掉最低分）', '八号：70'],
        '', '69.1667', '3', TIE_RULE),
    3: (['66', '68', '70', '72', '74', '80（去掉最高分）', '60（去掉最低分）', '八号：65'],
        '', '69.1667', '2', TIE_RULE),
}
# The same in the workbook's first sheet, as numbers: marks, 扣分, 得分, 名次, 名次依据.
WORKBOOK = {
    1: ([73, 77, 64, 83.5, 72, 76.5, 74, 75], 2, 72.5833, 1, None),
    2: ([65, 67, 69, 71, 73, 75, 55, 70], None, 69.1667, 3, TIE_RULE),
    3: ([66, 68, 70, 72, 74, 80, 60, 65], None, 69.1667, 2, TIE_RULE),
}
# The PDF's lines (runs of spaces as one): rank, number, marks with the drops marked, 扣分,
# score and the rule; then lines of the breakdown page.
PRINTED = ['1 1 73 77 64↓ 83.5↑ 72 76.5 74 75 2 72.5833',
           '2 3 66 68 70 72 74 80↑ 60↓ 65 69.1667 去分前得分',
           '3 2 65 67 69 71 73 75↑ 55↓ 70 69.1667 去分前得分',
           '1 评委4 83.5 38 18 19', '1 评委5 72 34 15.5 14', '3 评委6 80 40 17.5 10']
# --scoresheets: a row per judge and criterion, the UDP judge's total alone.
SCORESHEET_LINES = ['1,1,,评委4,表演,38,83.5', '1,1,,评委4,技巧,18,83.5', '1,1,,评委4,台风,19,83.5',
                    '1,1,,八号,,,75', '1,2,,评委7,表演,20,55', '1,3,,评委6,技巧,17.5,80',
                    '1,3,,八号,,,65']
SCORESHEET_ROWS = 3 * (7 * 3 + 1)
BOARD_DROPS = '自动去分 1号 最高分 83.5 最低分 64 2号 最高分 75 最低分 55 3号 最高分 80 最低分 60'


def check_pads(url, links):
    """What a pad connecting now is told: its marks, each with its sheet, on a sheet of 90."""
    for j in range(2, 8):
        state = PadSocket(url, links[f'judge{j}']).state
        if state.get('maxMark') != 90 or [c['name'] for c in state.get('criteria', [])] != \
                ['表演', '技巧', '台风']:
            raise Failed(f'pad {j} has the sheet {state.get("criteria")} of {state.get("maxMark")}')
        for n in SHEETS:
            mark = state['marks'][n - 1]
            values, total = SHEETS[n][j - 1]
            if (mark.get('mark'), mark.get('values')) != (total, list(values)):
                raise Failed(f'pad {j} shows {mark} for {n}, not {total} {values}')


def check_results_csv(board, name, round_=1):
    rows = {int(r['序号']): r for r in read_csv(exported(board, '--results', name))
            if r['轮次'] == str(round_)}
    for n, (marks, deducted, score, rank, basis) in RESULTS.items():
        row = rows[n]
        got = ([row[f'评委{j + 1}'] for j in range(8)], row.get('扣分'), row['得分'], row['名次'],
               row.get('名次依据'))
        if got != (marks, deducted, score, rank, basis):
            raise Failed(f'{name} has {got} for {n}, not {RESULTS[n]}')
    for n in UNMARKED:
        if (rows[n]['得分'], rows[n]['名次']) != ('0.0000', '4'):
            raise Failed(f'{name} has {rows[n]} for the unmarked {n}')


def check_workbook(path):
    import openpyxl
    book = openpyxl.load_workbook(path)
    first = book.worksheets[0]
    heads = [c.value for c in first[1]]
    for row in first.iter_rows(min_row=2, values_only=True):
        cells = dict(zip(heads, row))
        if cells['轮次'] != 1 or cells['序号'] not in WORKBOOK:
            continue
        marks, deducted, score, rank, basis = WORKBOOK[cells['序号']]
        got = ([cells[h] for h in heads[4:12]], cells['扣分'], cells['得分'], cells['名次'],
               cells['名次依据'])
        if got != (marks, deducted, score, rank, basis):
            raise Failed(f'the workbook has {got} for {cells["序号"]}')
    if heads[11] != UDP_JUDGE:
        raise Failed(f'the workbook heads the UDP judge {heads[11]!r}')
    sheet = [r for r in book['评分明细'].iter_rows(min_row=2, values_only=True) if r[0] == 1]
    if len(sheet) != SCORESHEET_ROWS or (1, 1, None, '评委4', '技巧', 18, 83.5) not in sheet \
            or (1, 3, None, '评委6', '技巧', 17.5, 80) not in sheet:
        raise Failed(f'the workbook\'s 评分明细 has {sheet}')


def check_pdf(path):
    text = subprocess.run(['pdftotext', '-layout', path, '-'], check=True, capture_output=True,
                          text=True).stdout
    lines = [' '.join(line.split()) for line in text.splitlines()]
    for want in PRINTED:
        if want not in lines:
            raise Failed(f'the PDF has no line {want!r}:\n' + '\n'.join(lines))


def check_exports(hall, board):
    check_results_csv(board, 'results.csv')
    check_workbook(exported(board, '--results', 'results.xlsx'))
    check_pdf(exported(board, '--results', 'results.pdf'))
    with open(exported(board, '--scoresheets', 'sheets.csv'), encoding='utf-8-sig') as f:
        sheets = [line for line in f.read().splitlines()[1:] if line.startswith('1,')]
    if len(sheets) != SCORESHEET_ROWS or not set(SCORESHEET_LINES) <= set(sheets):
        raise Failed('--scoresheets gave:\n' + '\n'.join(sheets))

    history = board.history()
    marks = [r for r in history if r['类别'] == 'mark']
    if len(marks) != 24 or sum(r['来源'].startswith('web:judge') for r in marks) != 21:
        raise Failed(f'the record has {len(marks)} marks: {marks}')
    if not any('criteria2OOXX6: — → 38,18,19' in r['影响'] and r['评委'] == '评委4' for r in marks):
        raise Failed('the record does not keep judge 4\'s sheet for contestant 1')
    tail = [(r['类别'], r['来源'], r['命令']) for r in history[-3:]]
    if tail != [('drop', 'board', BOARD_DROPS), ('compute', 'web:host@10.231.0.2', '主持人:计算得分'),
                ('deduct', 'web:host@10.231.0.2', '扣分:1号选手:2:超时')]:
        raise Failed(f'the record ends with {tail}')

    # The host begins a new round: the round played keeps every figure in the results.
    host = hall.pages[0]
    host.click('#initialise')
    host.click('#confirm-yes')
    board.wait_setting('deductions', '')
    check_results_csv(board, 'closed.csv')
    check_workbook(exported(board, '--results', 'closed.xlsx'))
    check_pdf(exported(board, '--results', 'closed.pdf'))


if __name__ == '__main__':
    sys.exit(run(Hall(parse_args()), play, 'the talent-show round agreed everywhere'))
