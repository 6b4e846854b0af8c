"""A contest from phones on a new board, start to finish: no settings file and nothing named
first, so every judge's heading is empty. The settings file's bytes, the record, what a UDP
terminal hears and the results export must agree on every mark, vote, score and rank, before
and after the board is killed during contestant 3 with a judge's mark still pending and the
clock running on the new board's 5:00; it runs on through the restart, and the results keep
contestant 3's time."""
import csv
import io
import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from web_contest import Hall, parse_args, run  # noqa: E402
from web_clock import board_clock, wait_phase  # noqa: E402
from webpages import Failed  # noqa: E402

# A new board: 9 contestants, 15 judges, both drops, the average, votes at 0.01 each.
JUDGES = 15
SUPPORT = JUDGES + 3  # the board column of the votes


def results(board):
    """The round in progress as `--results` exports it: {number: row}."""
    out = os.path.join(board.folder, 'results.csv')
    cmd = board.prefix + ['env', 'QT_QPA_PLATFORM=offscreen', board.program, '--results', out]
    subprocess.run(cmd, check=True, stdout=board.log, stderr=subprocess.STDOUT, timeout=30)
    with open(out, encoding='utf-8-sig') as f:
        return {int(r['序号']): r for r in csv.DictReader(io.StringIO(f.read()))}


def summary(hall, since=0):
    """The last contestant update the UDP terminal heard: {number: (highest, lowest, score,
    rank)}."""
    with open(hall.args.heard, 'rb') as f:
        f.seek(since)
        lines = [l for l in f.read().decode('utf-8').splitlines()
                 if l.startswith(('主持人:修改选手:', '主持人:允许加入:'))]
    if not lines:
        raise Failed('no contestant update heard')
    fields = lines[-1].split(':')[3:]
    return {int(fields[i]): tuple(fields[i + 2:i + 6]) for i in range(0, len(fields), 6)}


def agree(hall, host, want):
    """Host console, UDP update, results export and settings file agree with `want`:
    {number: (marks by judge, votes, score, rank)}."""
    board = hall.board
    # The host console shows a change only once it is saved: the export comes after, or it may
    # read the contest from before a compute the test has only just asked for.
    for n, (marks, votes, score, rank) in want.items():
        host.wait_row(n, f'contestant {n}', marks=marks + [''] * (JUDGES - len(marks)),
                      support=votes, score=score, rank=rank)
    exported = results(board)
    for n, (marks, votes, score, rank) in want.items():
        hall_heard = summary(hall)
        if hall_heard[n][2:] != (score, rank):
            raise Failed(f'the UDP terminal heard {hall_heard[n]} for {n}, not {score}, {rank}')
        row = exported[n]
        got = ([row[f'评委{j + 1}'].split('（')[0] for j in range(len(marks))], row['观众支持'], row['得分'],
               row['名次'])
        if got != (marks, votes, score, rank):
            raise Failed(f'--results has {got} for contestant {n}, not {(marks, votes, score, rank)}')
        for j, mark in enumerate(marks):
            stored(board, f'显示数值{n + 1}OOXX{j + 3}', mark)
        stored(board, f'显示数值{n + 1}OOXX{SUPPORT}', votes)


def stored(board, key, value, timeout=5):
    """Waits until the settings file holds `value` for `key` (a missing key holds '')."""
    deadline = time.time() + timeout
    while board.settings().get(key, '') != value:
        if time.time() > deadline:
            raise Failed(f'the settings file has {key}={board.settings().get(key)!r}, not {value!r}')
        time.sleep(0.1)


def mark(pad, value, double=False):
    pad.keys(list(value))
    if double:  # a double tap on the phone
        pad.d.execute_script("const b = document.getElementById('submit'); b.click(); b.click();")
    else:
        pad.click('#submit')


def play(hall):
    board, proxy, url = hall.board, hall.proxy, hall.args.url
    board.start()
    links = board.links()
    via_proxy = f'http://127.0.0.1:{proxy.port}'
    host, pad1, pad2, pad3, fans = hall.open_pages([
        ('host', f'{url}/host/{links["host"]}'), ('judge1', f'{url}/judge/{links["judge1"]}'),
        ('judge2', f'{url}/judge/{links["judge2"]}'),
        ('judge3', f'{via_proxy}/judge/{links["judge3"]}'), ('audience', f'{via_proxy}/audience')])
    pads = (pad1, pad2, pad3)
    host.wait(lambda: len(host.all('#rows tr')) == 9, 'nine contestants')
    host.wait(lambda: host.shown('judge-warning'), 'the warning about unnamed judges')

    # At a phone's width the score and rank stand beside the contestant, without a swipe.
    width = host.d.execute_script('return document.documentElement.clientWidth')
    for cls in ('score', 'rank'):
        right = host.d.execute_script(
            f"return document.querySelector('#rows tr[data-n=\"1\"] td.{cls}')"
            ".getBoundingClientRect().right")
        if right > width:
            raise Failed(f'the {cls} column ends at {right} px on a {width} px screen')

    host.click('#rows button.select[data-n="1"]')
    for p in pads + (fans,):
        p.wait_text('contestant', '1')
    mark(pad1, '9.5', double=True)
    mark(pad2, '8.75')
    mark(pad3, '9')
    for p in pads:
        p.wait_contains('status', '已确认')
    fans.d.execute_script("const b = document.getElementById('vote'); b.click(); b.click();")
    fans.wait_text('status', '已支持 1 号选手')
    hall.udp('audience', 'vote', 'udp-1')
    hall.udp('audience', 'vote', 'udp-2')
    host.wait_row(1, 'three marks in their own columns and three votes',
                  marks=['9.5', '8.75', '9'] + [''] * (JUDGES - 3), support='3')

    # A new board drops by itself: the console offers no drop, and the compute strikes out the
    # highest and the lowest of the three marks given.
    if host.all('#rows button.drop'):
        raise Failed('the console offers drops on a board that drops by itself')
    host.click('#compute')
    host.click('#confirm-yes')
    # 9 over the one mark kept, + 3 x 0.01
    first = {1: (['9.5', '8.75', '9'], '3', '9.0300', '1'), 2: ([], '', '0.0000', '2')}
    agree(hall, host, first)
    host.wait_row(1, 'the drops struck out', dropped=[True, True, False] + [False] * (JUDGES - 3))

    # Contestant 3: two marks arrive, the third is saved but its answer never reaches the pad.
    host.click('#rows button.select[data-n="3"]')
    for p in pads:
        p.wait_text('contestant', '3')
    # The clock, on a new board's settings: 5:00 from the console, running on every pad.
    host.click('#clock-start')
    for p in pads:
        wait_phase(p, 'running', 5)
    started = board_clock(host)
    if started['dur'] != 300000:
        raise Failed(f"a new board's clock runs {started['dur']} ms, not 5:00")
    mark(pad1, '7')
    mark(pad2, '8')
    for p in (pad1, pad2):
        p.wait_contains('status', '3 号')
    proxy.hold()
    mark(pad3, '9.25')
    pad3.wait(lambda: pad3.shown('pending'), 'the mark pending')
    host.wait_row(3, 'the pending mark on the board', marks=['7', '8', '9.25'] + [''] * (JUDGES - 3))
    board.kill()
    before_restart = hall.heard_so_far()
    proxy.release()
    board.start()
    for p in (host,) + pads:
        p.wait(lambda p=p: not p.shown('banner'), 'the banner gone after the restart', timeout=20)
        p.wait_text('contestant', '3')
    pad3.wait(lambda: not pad3.shown('pending'), 'the resent mark confirmed', timeout=20)
    # Killed mid-performance, the board started again goes on from the same start.
    running = wait_phase(pad1, 'running', 10)
    if board_clock(pad1)['since'] != started['since'] or running['text'] >= '5:00':
        raise Failed(f'after the restart the clock shows {running["text"]}, '
                     f'told {board_clock(pad1)}, started as {started}')
    pad3.wait_contains('status', '已确认')
    # A UDP host that joins the board started again is granted the same standing.
    hall.udp('host', 'join')
    hall.heard('主持人:允许加入:', since=before_restart, partial=True)
    if summary(hall, before_restart)[1] != ('9.5', '0', '9.0300', '1'):
        raise Failed(f'after the restart contestant 1 shows {summary(hall, before_restart)[1]}')
    first[3] = (['7', '8', '9.25'], '', '0.0000', '2')  # not computed again yet
    agree(hall, host, first)
    board.wait_setting('currentContestant', '3')

    host.click('#compute')
    host.click('#confirm-yes')
    agree(hall, host, {1: (['9.5', '8.75', '9'], '3', '9.0300', '1'),
                       3: (['7', '8', '9.25'], '', '8.0000', '2')})
    # The compute counts the time that ran, through the restart; contestant 1 had no clock.
    used = {n: r.get('用时') for n, r in results(board).items()}
    if not (used[3] or '').startswith('0:') or used[1]:
        raise Failed(f'the results give 用时 {used[1]!r} to contestant 1 and {used[3]!r} to 3')

    # The record holds each mark once, in its judge's column, and each vote once.
    history = board.history()
    for n, kind, want in ((1, 'mark', ['评委1', '评委2', '评委3']), (1, 'vote', ['', '', '']),
                          (3, 'mark', ['评委1', '评委2', '评委3'])):
        got = sorted(r['评委'] for r in history if r['选手'] == str(n) and r['类别'] == kind)
        if got != want:
            raise Failed(f'the record has {kind}s {got} for contestant {n}, not {want}')


if __name__ == '__main__':
    sys.exit(run(Hall(parse_args()), play, 'a contest on a new board played end to end'))
