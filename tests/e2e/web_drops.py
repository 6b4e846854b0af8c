"""An earlier board's file keeps the host naming the drops (去分方式 主持人指定): the host
console says so, and a compute with contestants whose drops are not named asks first, naming
them. Cancelled, nothing is computed; confirmed, the score is the earlier board's, which divides
by three marks but subtracts nothing. Run by web_drops.sh."""
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from web_contest import Hall, parse_args, run  # noqa: E402
from webpages import Failed  # noqa: E402

JUDGES = ('甲', '乙', '丙', '丁', '戊')


def play(hall):
    board, url = hall.board, hall.args.url
    board.start()
    links = board.links()
    host, = hall.open_pages([('host', f'{url}/host/{links["host"]}')])
    host.wait_contains('drop-mode', '主持人指定')
    hall.udp('judge', 'join')
    # Contestant 1 is marked and the host names nothing; contestant 2 gets its drops named.
    for n, marks in ((1, ('8.8', '8.7', '9', '9.9', '8.9')), (2, ('8', '9', '7', '8', '8'))):
        hall.udp('host', 'select', str(n))
        host.wait_text('contestant', str(n))
        for judge, mark in zip(JUDGES, marks):
            hall.udp('judge', 'mark', judge, mark)
        host.wait_row(n, f'the marks of contestant {n}', marks=list(marks))
    hall.udp('host', 'drop-highest', '9')
    hall.udp('host', 'drop-lowest', '7')
    host.wait_row(2, 'the drops named', dropped=[False, True, True, False, False])

    host.click('#compute')
    host.wait(lambda: host.shown('confirm'), 'the question before the compute')
    question = host.text('confirm-text')
    if not question.startswith('1 号选手还没有指定去掉的最高分或最低分'):
        raise Failed(f'the question names the wrong contestants: {question!r}')
    host.click('#confirm-no')
    host.wait(lambda: not host.shown('confirm'), 'the panel closed')
    if board.settings().get('scores', '') != '' or host.cells(1)['score'] != '':
        raise Failed('a cancelled compute computed')

    host.click('#compute')
    host.wait_contains('confirm-text', '1 号选手')
    host.click('#confirm-yes')
    # The earlier board's rule, kept for its files: 45.3 / 3, nothing subtracted; 2: 24 / 3.
    host.wait_row(1, 'the earlier board\'s score', score='15.1000', rank='1')
    host.wait_row(2, 'the named drops', score='8.0000', rank='2')
    board.wait_setting('scores', '15.1000,8.0000,0.0000')
    if '去分方式' in board.settings():
        raise Failed('the earlier board\'s file gained 去分方式')


if __name__ == '__main__':
    sys.exit(run(Hall(parse_args()), play, 'the warning before a compute without drops'))
