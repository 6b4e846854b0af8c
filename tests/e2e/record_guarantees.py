"""A new board's evening with the operator's file windows opened in the board's own process:
the contestants imported through "导入选手名单" and the link sheet printed into the contest's
folder, so the windows watch that folder all evening. Marks come from judge pads, the host
console selects and computes, votes come over UDP; a live --results and a --backup are taken
beside the board, and another program reads the record now and then. The board is killed
right after a confirmation three times, at three contestants: after each restart every
confirmed change is on the board, in the record and in the results."""
import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from web_contest import Hall, parse_args, run  # noqa: E402
from web_new_board import results  # noqa: E402
from webpages import Failed  # noqa: E402

NAMES = ['张伟', '王芳', '李娜', '刘洋', '陈静', '杨磊', '赵敏', '黄强', '周杰']


class Screen:
    """The board's X display, driven as an operator would with the mouse and keyboard."""

    def __init__(self, display):
        self.env = dict(os.environ, DISPLAY=display)

    def run(self, *args):
        return subprocess.run(['xdotool', *args], env=self.env, capture_output=True, text=True,
                              timeout=20).stdout

    def window(self, name, timeout=15, other_than=()):
        """The newest visible window of this title, as (id, x, y, width, height)."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            ids = [i for i in self.run('search', '--onlyvisible', '--name', f'^{name}$').split()
                   if i not in other_than]
            if ids:
                geometry = self.run('getwindowgeometry', '--shell', ids[-1])
                g = dict(line.split('=') for line in geometry.split() if '=' in line)
                return ids[-1], int(g['X']), int(g['Y']), int(g['WIDTH']), int(g['HEIGHT'])
            time.sleep(0.2)
        raise Failed(f'no window "{name}" appeared')

    def gone(self, window_id, timeout=15):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if window_id not in self.run('search', '--onlyvisible', '--name', '.').split():
                return
            time.sleep(0.2)
        raise Failed('a window did not close')

    def click(self, x, y, button=1):
        self.run('mousemove', '--sync', str(x), str(y), 'click', str(button))

    def type_line(self, text):
        self.run('type', '--delay', '20', text)
        self.run('key', 'Return')

    def panel_button(self, x, y):
        """Calls the format panel up on the board's background and presses the button at
        (x, y) of the panel, whose buttons stand where the operator knows them."""
        self.click(5, 1075, button=3)
        _, px, py, _, _ = self.window('格式设置')
        self.click(px + x, py + y)


def import_through_window(screen, path):
    screen.panel_button(74, 325)  # 导入选手名单
    chooser, *_ = screen.window('导入选手名单')
    screen.type_line(path)
    screen.gone(chooser)
    _, x, y, width, height = screen.window('导入选手名单', other_than=(chooser,))
    # The list is read off the board's events, and 导入 is enabled once it has been: a few
    # milliseconds for this list, given a second on a loaded machine.
    time.sleep(1)
    screen.click(x + width - 138, y + height - 23)  # 导入, left of 关闭 in the lower right


def print_link_sheet(screen, path):
    screen.panel_button(74, 291)  # 终端链接
    _, x, y, width, height = screen.window('终端链接')
    screen.click(x + width - 50, y + height - 22)  # 打印链接单, in the window's lower right
    chooser, *_ = screen.window('打印链接单')
    screen.type_line(path)
    screen.gone(chooser)


def backup(board):
    stick = os.path.join(board.folder, 'stick')
    os.makedirs(stick, exist_ok=True)
    cmd = board.prefix + [board.program, '--backup', stick]
    done = subprocess.run(cmd, check=True, capture_output=True, text=True, timeout=30)
    return done.stdout.strip()


def recorded(board, contestant, judge, mark):
    """Whether the record holds this mark of this judge's column for this contestant."""
    cell = f'显示数值{contestant + 1}OOXX{judge + 2}: '
    for r in board.history():
        if r['类别'] == 'mark' and r['选手'] == str(contestant):
            for effect in r['影响'].split('; '):
                if cell in effect and effect.endswith(f'→ {mark}'):
                    return True
    return False


def peek_record(board):
    """Another program beside the board opens the record and closes it again."""
    record = os.path.join(board.folder, '写配置项.record.db')
    subprocess.run(['sqlite3', record, 'SELECT count(*) FROM changes'], check=True,
                   capture_output=True, timeout=30)


def play(hall):
    board, url = hall.board, hall.args.url
    board.platform = ['QT_QPA_PLATFORM=xcb', f'DISPLAY={os.environ["SB_DISPLAY"]}']
    screen = Screen(os.environ['SB_DISPLAY'])
    list_path = os.path.join(board.folder, 'list.csv')
    with open(list_path, 'wb') as f:  # as a Chinese spreadsheet writes "CSV"
        rows = ['序号,姓名,单位'] + [f'{i + 1},{n},第{i + 1}中学' for i, n in enumerate(NAMES)]
        f.write('\r\n'.join(rows).encode('gbk') + b'\r\n')

    board.start()
    screen.click(960, 540)  # past the welcome
    import_through_window(screen, list_path)
    board.wait_setting('显示数值2OOXX1', NAMES[0])
    board.wait_setting('显示数值10OOXX2', '第9中学')
    sheet = os.path.join(board.folder, 'links.pdf')
    print_link_sheet(screen, sheet)
    deadline = time.time() + 15
    while not os.path.exists(sheet):
        if time.time() > deadline:
            raise Failed('the link sheet was not printed into the contest folder')
        time.sleep(0.2)

    links = board.links()
    confirmed = []  # (contestant, judge, mark) of every mark a pad was told was confirmed
    votes = 0
    for n, kill in ((2, True), (5, True), (9, True)):
        host, pad1, pad2 = hall.open_pages([
            ('host', f'{url}/host/{links["host"]}'), ('judge1', f'{url}/judge/{links["judge1"]}'),
            ('judge2', f'{url}/judge/{links["judge2"]}')])
        host.click(f'#rows button.select[data-n="{n}"]')
        for p in (pad1, pad2):
            p.wait_text('contestant', str(n))
            p.wait_text('name', NAMES[n - 1])
        hall.udp('audience', 'vote', f'v{n}')
        votes += 1
        for pad, judge, mark in ((pad1, 1, f'{n}.5'), (pad2, 2, '7')):
            pad.keys(list(mark))
            pad.click('#submit')
            pad.wait_contains('status', '已确认')
            confirmed.append((n, judge, mark))
        # Beside the board mid-contestant: an export, a backup, another program's read.
        exported = results(board)
        if exported[n]['姓名'] != NAMES[n - 1]:
            raise Failed(f'--results names contestant {n} {exported[n]["姓名"]}')
        copy = backup(board)
        if not os.path.exists(os.path.join(copy, '写配置项.record.db')):
            raise Failed(f'the backup in {copy} has no record')
        peek_record(board)
        # The last mark of the contestant, then the board dies the moment it is confirmed.
        pad1.keys(['back', 'back', 'back', '8'])
        pad1.click('#submit')
        pad1.wait_contains('status', '已确认')
        confirmed.append((n, 1, '8'))
        if kill:
            board.kill()
        for p in hall.pages:
            p.quit()
        hall.pages.clear()
        board.start()

        # After the restart: the board, the record and the results hold every confirmed mark.
        marks = {(c, j): m for c, j, m in confirmed}
        exported = results(board)
        for (c, j), m in marks.items():
            shown = board.settings().get(f'显示数值{c + 1}OOXX{j + 2}', '')
            if shown != m:
                raise Failed(f'after kill at {n}: the board has {shown!r} for contestant {c} '
                             f'judge {j}, confirmed {m!r}')
            cell = exported[c][f'评委{j}'].split('（')[0]
            if cell.split('：')[-1] != m:
                raise Failed(f'after kill at {n}: --results has {cell!r} for contestant {c} '
                             f'judge {j}, confirmed {m!r}')
        for (c, j), m in marks.items():
            if not recorded(board, c, j, m):
                raise Failed(f'after kill at {n}: the record lacks mark {m} of judge {j} for '
                             f'contestant {c}')
        print(f'killed after a confirmation at contestant {n}: {len(marks)} marks and '
              f'{votes} votes hold')


if __name__ == '__main__':
    sys.exit(run(Hall(parse_args()), play, 'every confirmed change survived three kills'))
