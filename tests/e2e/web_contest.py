"""A contest played from the browser pages against the real board: a host console, two judge
pads and an audience page in headless Chromium (phone size), a UDP judge and a UDP listener
beside them. The board is killed and started again in the middle. Run by web.sh, which sets
up the private networks and the board's folder; with --screenshots it takes the README's
pictures instead."""
import argparse
import concurrent.futures
import json
import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webpages import Board, Failed, Page, Proxy, chrome, http_get  # noqa: E402

LOST = '连接已断开，正在重连…'


def parse_args():
    p = argparse.ArgumentParser()
    p.add_argument('--board', required=True, help="the board's program, in its own folder")
    p.add_argument('--prefix', default='', help='runs the board in its network namespace')
    p.add_argument('--url', required=True, help="the board's address as the pages reach it")
    p.add_argument('--sbterm', required=True)
    p.add_argument('--heard', help='what a UDP listener beside the pages prints')
    p.add_argument('--screenshots', help='take the README pictures into this folder')
    p.add_argument('--lang', default='zh-CN', help="the phones' language, for the pictures")
    return p.parse_args()


class Hall:
    """The board, the pages and the UDP terminal of one run."""

    def __init__(self, args):
        self.args = args
        self.board = Board(args.board, args.prefix, args.url)
        host, port = args.url.split('//')[1].split(':')
        self.proxy = Proxy(host, int(port))
        self.pages = []

    def udp(self, *words):
        subprocess.run([self.args.sbterm, *words], check=True, stdout=subprocess.DEVNULL)

    def heard(self, want, since=0, partial=False, timeout=10):
        """Waits until the UDP listener has heard the line `want` (or a line containing it)
        after the first `since` bytes of what it printed."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            with open(self.args.heard, 'rb') as f:
                f.seek(since)
                lines = f.read().decode('utf-8', 'replace').splitlines()
            if any((want in line) if partial else (line == want) for line in lines):
                return
            time.sleep(0.1)
        raise Failed(f'the UDP terminal never heard {want!r}')

    def not_heard(self, prefix, settle=1.0):
        """Fails if the UDP listener heard a line starting with `prefix` within `settle` s."""
        time.sleep(settle)
        with open(self.args.heard, 'rb') as f:
            lines = f.read().decode('utf-8', 'replace').splitlines()
        if any(line.startswith(prefix) for line in lines):
            raise Failed(f'the UDP terminal heard {prefix!r}')

    def heard_so_far(self):
        return os.path.getsize(self.args.heard)

    def open_pages(self, urls, lang='zh-CN', connected=True):
        """Opens each (name, url) in its own browser set to `lang`, all at once; with
        `connected`, waits until each page's socket is open."""
        with concurrent.futures.ThreadPoolExecutor(len(urls)) as pool:
            drivers = list(pool.map(lambda _: chrome(lang=lang), urls))
        pages = [Page(name, d).open(url) for (name, url), d in zip(urls, drivers)]
        self.pages += pages
        for p in pages if connected else ():
            p.wait(lambda p=p: p.el('body').get_attribute('data-conn') == 'open', 'a connection')
        return pages

    def close(self):
        for p in self.pages:
            p.quit()
        self.board.stop()


def check_http(hall, links):
    url = hall.args.url
    status, body = http_get(url + '/')
    if status != 200 or '/audience' not in body:
        raise Failed(f'GET / gave {status}')
    for path in ('/judge/0123456789abcdef', '/host/' + links['judge1'], '/judge/' + links['host']):
        if http_get(url + path)[0] != 404:
            raise Failed(f'GET {path} must be 404')


def play(hall):
    board, proxy, url = hall.board, hall.proxy, hall.args.url
    board.start()
    links = board.links()
    check_http(hall, links)
    via_proxy = f'http://127.0.0.1:{proxy.port}'
    # judge 1 and the audience go through the proxy, so their answers can be held back.
    host, pad1, pad2, fans = hall.open_pages([
        ('host', f'{url}/host/{links["host"]}'), ('judge1', f'{via_proxy}/judge/{links["judge1"]}'),
        ('judge2', f'{url}/judge/{links["judge2"]}'), ('audience', f'{via_proxy}/audience')])
    pads = (pad1, pad2)
    pad1.wait_text('heading', '甲')
    pad2.wait_text('heading', '乙')
    host.wait(lambda: len(host.all('#rows tr')) == 4, 'four contestants')
    for p in (host, pad1, pad2, fans):
        p.wait_text('name', '张三')
        if p.shown('banner'):
            raise Failed(f'{p.name} shows the banner while connected')

    # The host picks contestant 2: every page and the UDP terminals follow.
    host.click('#rows button.select[data-n="2"]')
    for p in (host, pad1, pad2, fans):
        p.wait_text('contestant', '2')
        p.wait_text('name', '李四')
    fans.wait_text('vote', '支持 2 号选手')
    hall.heard('电脑:选手信息:2:李四:10')

    # The keypad keeps the entry within 0..10 and two decimals.
    pad1.keys('99')
    pad1.wait_text('entry', '9')
    pad1.keys(['back', '8', '.', '5', '5', '5'])
    pad1.wait_text('entry', '8.55')
    pad1.keys(['back'])
    # Held back, the board's answer cannot reach the pad: the mark shows as pending.
    proxy.hold()
    pad1.click('#submit')
    pad1.wait(lambda: pad1.shown('pending') and '8.5' in pad1.text('pending'), 'the pending mark')
    pad1.wait(lambda: '待确认' in pad1.el('#marks tr[data-n="2"]').text, 'the mark pending in its list')
    host.wait_row(2, 'judge 1\'s mark', marks=['8.5', '', ''])
    proxy.release()
    pad1.wait(lambda: not pad1.shown('pending'), 'the pending mark confirmed')
    pad1.wait_contains('status', '已确认')
    pad1.wait(lambda: pad1.el('#marks tr[data-n="2"] td.mark').text == '8.5', 'its mark in the list')

    pad2.keys(['9', '.', '2', '5'])
    pad2.click('#submit')
    pad2.wait_contains('status', '已确认')
    hall.udp('judge', 'join')
    hall.udp('judge', 'mark', '丙', '7')
    host.wait_row(2, 'all three marks', marks=['8.5', '9.25', '7'], highest='9.25', lowest='7')
    hall.heard('主持人:修改选手:4:1:张三:0:0::1:2:李四:9.25:7::1:3:王<b>五</b>:0:0::1:4:赵六:0:0::1')
    for key, value in (('显示数值3OOXX3', '8.5'), ('显示数值3OOXX4', '9.25'), ('显示数值3OOXX5', '7')):
        board.wait_setting(key, value)
    terminals = host.text('terminals')
    if '甲' not in terminals or '乙' not in terminals:
        raise Failed(f'the host does not list both pads: {terminals!r}')

    # The audience supports contestant 2.
    fans.click('#vote')
    fans.wait_text('status', '已支持 2 号选手')
    vote = [json.loads(m) for m in hall.proxy.sent if '"vote"' in m][-1]
    host.wait_row(2, 'one vote', support='1')
    board.wait_setting('显示数值3OOXX6', '1')
    # Confirmed to the phone alone: the hall's network is not sent an answer for each vote.
    hall.not_heard('电脑:确认支持成功:' + vote['id'])

    # Drops and the score, each through the in-page panel.
    host.click('#rows tr[data-n="2"] button.drop[data-judge="2"]')
    host.wait(lambda: host.shown('drop-highest') and host.shown('drop-lowest'), 'the drop choice')
    host.click('#drop-highest')
    host.click('#rows tr[data-n="2"] button.drop[data-judge="3"]')
    host.click('#drop-lowest')
    host.wait_row(2, 'both drops struck out', dropped=[False, True, True])
    board.wait_setting('全临时最高分3', '9.25')
    board.wait_setting('全临时最低分3', '7')
    host.click('#compute')
    host.wait(lambda: host.shown('confirm-yes'), 'the confirm panel')
    host.click('#confirm-no')
    time.sleep(0.5)
    if host.shown('confirm') or host.cells(2)['score'] != '':
        raise Failed('cancelling the computation must change nothing')
    host.click('#compute')
    host.click('#confirm-yes')
    host.wait_row(2, 'the score', score='8.5100', rank='1')
    hall.heard('主持人:修改选手:4:1:张三:0:0:0.0000:2:2:李四:9.25:7:8.5100:1:'
               '3:王<b>五</b>:0:0:0.0000:2:4:赵六:0:0:0.0000:2')
    for p in pads:
        p.wait(lambda p=p: p.el('#submit').get_attribute('disabled') is not None
               and p.el('#keypad [data-key="5"]').get_attribute('disabled') is not None,
               'the pad locked after the computation')

    # Contestant 3's name is shown as text, never as markup.
    host.click('#rows button.select[data-n="3"]')
    for p in (pad1, pad2, fans):
        p.wait_text('name', '王<b>五</b>')
        if p.all('#name b'):
            raise Failed(f'{p.name} turned a name into markup')
    hall.heard('电脑:选手信息:3:王<b>五</b>:10')

    # The crash is played at contestant 1; the board resumes there after the restart.
    host.click('#rows button.select[data-n="1"]')
    for p in (pad1, pad2, fans):
        p.wait_text('name', '张三')
    crash_and_resend(hall, host, pad1, pad2, fans)

    # A new round clears the marks everywhere.
    host.click('#initialise')
    host.click('#confirm-yes')
    host.wait_row(1, 'the new round', marks=['', '', ''], support='')
    host.wait_row(2, 'the new round', marks=['', '', ''], support='', score='')
    pad1.wait(lambda: pad1.el('#marks tr[data-n="2"] td.mark').text == '', 'marks cleared')
    board.wait_setting('显示数值3OOXX3', '')


def crash_and_resend(hall, host, pad1, pad2, fans):
    """A mark and a vote the board saved but whose answers never arrived, and a mark given
    while the board is down, all survive a SIGKILL and are applied exactly once."""
    board, proxy = hall.board, hall.proxy
    proxy.hold()
    pad1.keys(['9'])
    pad1.click('#submit')
    fans.click('#vote')
    pad1.wait(lambda: pad1.shown('pending'), 'the held mark pending')
    fans.wait_contains('status', '待确认')
    host.wait_row(1, 'the held mark and vote on the board', marks=['9', '', ''], support='1')
    # The pending mark is kept in the browser: a reload still shows it, and resends it later.
    pad1.open(pad1.d.current_url)
    pad1.wait(lambda: pad1.shown('pending') and '9' in pad1.text('pending'), 'the mark after a reload')

    board.kill()
    before_restart = hall.heard_so_far()
    for p in (host, pad1, pad2, fans):
        p.wait(lambda p=p: p.shown('banner') and p.text('banner') == LOST, 'the lost-connection banner')
    pad2.keys(['6', '.', '5'])
    pad2.click('#submit')
    pad2.wait(lambda: pad2.shown('pending') and '6.5' in pad2.text('pending'), 'a mark pending offline')
    proxy.release()
    board.start()
    for p in (host, pad1, pad2, fans):
        p.wait(lambda p=p: not p.shown('banner'), 'the banner gone after the restart', timeout=20)
        p.wait_text('contestant', '1')
    for p in (pad1, pad2):
        p.wait(lambda p=p: not p.shown('pending'), 'the resent mark confirmed', timeout=20)
        p.wait_contains('status', '已确认')
    fans.wait_text('status', '已支持 1 号选手', timeout=20)
    host.wait_row(1, 'every mark and one vote', marks=['9', '6.5', ''], support='1')
    for key, value in (('显示数值2OOXX3', '9'), ('显示数值2OOXX4', '6.5'), ('显示数值2OOXX6', '1')):
        board.wait_setting(key, value)

    # The pages resent with the same ids, and the board applied each once.
    sent = [json.loads(m) for m in proxy.sent]
    for kind in ('mark', 'vote'):
        tries = [m for m in sent if m.get('t') == kind and m.get('n') == 1]
        if len(tries) < 2 or len({m['id'] for m in tries}) != 1 or not tries[-1].get('resend'):
            raise Failed(f'the {kind} was not resent with its id: {tries}')
    history = board.history()
    for what, kind, judge in (('judge 甲\'s mark', 'mark', '甲'), ('judge 乙\'s mark', 'mark', '乙'),
                              ('the vote', 'vote', '')):
        rows = [r for r in history
                if r['选手'] == '1' and r['类别'] == kind and r['评委'] == judge]
        if len(rows) != 1:
            raise Failed(f'{what} is in the record {len(rows)} times: {rows}')
    # The UDP terminals hear the mark given while the board was down, and the scores computed
    # before the crash are still shown.
    hall.heard('主持人:修改选手:4:1:张三:9:0:0.0000:2:2:李四:9.25:7:8.5100:1:', since=before_restart,
               partial=True)


def run(hall, act, done):
    """Runs act(hall); on a failure prints what every page shows. The exit code."""
    started = time.time()
    try:
        act(hall)
    except Failed as e:
        print(f'FAILED: {e}')
        for p in hall.pages:
            print(f'--- {p.name} shows:')
            try:
                print(p.el('body').text[:1500])
            except Exception as shown_error:  # the browser itself may be gone
                print(shown_error)
        return 1
    finally:
        hall.close()
    print(f'{done} in {time.time() - started:.1f} s')
    return 0


def main():
    args = parse_args()
    if args.screenshots:
        from webshots import screenshots
        return run(Hall(args), screenshots, 'the browser pages took the pictures')
    return run(Hall(args), play, 'the browser pages played a contest end to end')


if __name__ == '__main__':
    sys.exit(main())
