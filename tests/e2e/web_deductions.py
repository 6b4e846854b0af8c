"""Points taken off from the host console in Chromium against the real board: a refused amount
is told and leaves the settings file and the record alone; a deduction shows on the console,
nets the kept score and the results' 扣分 column, and is in the record's history. Run by
web_deductions.sh, which sets up the private networks and the board's folder."""
import csv
import io
import os
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from web_contest import Hall, parse_args, run  # noqa: E402
from webpages import Failed  # noqa: E402


def results(board):
    """The round in progress as `--results` exports it: {number: row}."""
    out = os.path.join(board.folder, 'results.csv')
    cmd = board.prefix + ['env', 'QT_QPA_PLATFORM=offscreen', board.program, '--results', out]
    subprocess.run(cmd, check=True, stdout=board.log, stderr=subprocess.STDOUT, timeout=30)
    with open(out, encoding='utf-8-sig') as f:
        return {int(r['序号']): r for r in csv.DictReader(io.StringIO(f.read()))}


def deduct(host, amount, reason, other=''):
    host.el('#deduct-amount').clear()
    host.el('#deduct-amount').send_keys(amount)
    host.el(f'#deduct-reason option[value="{reason}"]').click()
    if other:
        host.el('#deduct-other').clear()
        host.el('#deduct-other').send_keys(other)
    host.click('#deduct')
    host.wait(lambda: host.shown('confirm-yes'), 'the confirm panel')
    host.click('#confirm-yes')


def deducted(host, n):
    return host.el(f'#rows tr[data-n="{n}"] td.deducted').get_attribute('textContent')


def play(hall):
    board = hall.board
    board.start()
    links = board.links()
    (host,) = hall.open_pages([('host', f'{hall.args.url}/host/{links["host"]}')])
    host.wait(lambda: len(host.all('#rows tr')) == 3, 'three contestants')
    host.click('#rows button.select[data-n="1"]')
    host.wait_text('contestant', '1')
    hall.udp('judge', 'mark', '甲', '8')
    hall.udp('judge', 'mark', '乙', '9')
    host.wait_row(1, 'both marks', marks=['8', '9'])
    host.click('#compute')
    host.click('#confirm-yes')
    host.wait_row(1, 'the score', score='8.5000', rank='1')
    if host.el('#deduct-n').get_attribute('value') != '1':
        raise Failed('the form does not name the current contestant')
    before = len(board.history())

    # Refused with why, and nothing kept.
    for amount, why in (('-1', '扣分不能是负数'), ('abc', '扣分必须是数字'), ('0', '扣分必须大于 0'),
                        ('5000', '扣分不能超过 1000')):
        deduct(host, amount, '超时')
        host.wait_contains('status', why)
    deduct(host, '1', '', other='')
    host.wait_contains('status', '请填写扣分原因')
    if deducted(host, 1) != '' or 'deductions' in board.settings():
        raise Failed('a refused deduction was kept')
    if len(board.history()) != before:
        raise Failed('a refused deduction was recorded')

    # Two taken: one of the list, one typed.
    deduct(host, '0.5', '超时')
    host.wait_row(1, 'the net score', score='8.0000', rank='1')
    host.wait(lambda: deducted(host, 1) == '0.5', 'the 扣分 column')
    deduct(host, '1.25', '', other='抢答:犯规')
    host.wait_row(1, 'the net score', score='6.7500', rank='1')
    host.wait(lambda: deducted(host, 1) == '1.75', 'the 扣分 column')
    host.wait_contains('status', '已完成')
    board.wait_setting('deductions', '1:0.5:超时,1:1.25:抢答：犯规')
    board.wait_setting('scores', '6.7500,0.0000,0.0000')
    if '扣分' in ''.join(k for k in board.settings() if k.startswith('全')):
        raise Failed('a deduction reached the earlier board\'s settings')

    row = results(board)[1]
    if (row['得分'], row['扣分']) != ('6.7500', '1.75'):
        raise Failed(f'the results show {row}')
    history = [r for r in board.history() if r['类别'] == 'deduct']
    if len(history) != 2 or history[-1]['选手'] != '1':
        raise Failed(f'the record has {history}')


if __name__ == '__main__':
    sys.exit(run(Hall(parse_args()), play, 'points taken off from the host console'))
