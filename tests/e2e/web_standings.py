"""The standings on the audience's phones and the reveal on /overlay, against the real board:
Chromium at 360 x 740 for the audience, each of the three settings of 观众端显示排名 from the host
console, after a compute and after the board is killed and started again; 19 contestants, one
named with markup, scrolling down and never sideways. The stream's overlay reveals a compute
for the contestant on stage: the dropped marks struck out, then score and rank, for the time
the settings file gives. The lobby's /standings shows what the phones show, or why not. Run by
web_standings.sh."""
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from selenium.webdriver.support.ui import Select  # noqa: E402
from web_contest import Hall, parse_args, run  # noqa: E402
from webpages import Failed, Page, chrome  # noqa: E402

MARKUP = '<b>x</b>'


def standings(page):
    """The audience's standings as shown: [(rank, number, name, unit, score, mine)], or None
    while hidden."""
    if not page.shown('standings'):
        return None
    lines = []
    for li in page.all('#standings-list li'):
        part = lambda cls: li.find_element('css selector', '.' + cls).get_attribute('textContent')  # noqa: E731
        units = li.find_elements('css selector', '.unit')
        lines.append((part('rank'), part('num'), part('name'),
                      units[0].get_attribute('textContent') if units else None, part('score'),
                      'mine' in li.get_attribute('class')))
    return lines


def waiting(page):
    """The contestants shown below the standings as 待评分: [(number, name, rank, score)], the
    rank and score as shown (none should be)."""
    if not page.shown('standings-pending-title'):
        return []
    if page.text('standings-pending-title') != '待评分':
        raise Failed(f'the waiting contestants are headed {page.text("standings-pending-title")!r}')
    part = lambda li, cls: li.find_element('css selector', '.' + cls).get_attribute('textContent')  # noqa: E731
    return [(part(li, 'num'), part(li, 'name'), part(li, 'rank'), part(li, 'score'))
            for li in page.all('#standings-pending li')]


def wait_waiting(page, what, numbers):
    """Waits until exactly the contestants numbered `numbers` wait below, with no rank or score."""
    want = [f'{n}号' for n in numbers]
    try:
        page.wait(lambda: [w[0] for w in waiting(page)] == want, what, timeout=15)
    except Failed:
        raise Failed(f'{what}: {page.name} shows {waiting(page)} waiting, not {want}') from None
    if any(w[2] or w[3] for w in waiting(page)):
        raise Failed(f'{what}: a waiting contestant shows a rank or score: {waiting(page)}')


def fits_a_phone(page):
    """No sideways scroll at 360 px; the list scrolls down instead."""
    width = page.d.execute_script('return [document.documentElement.scrollWidth, window.innerWidth]')
    if width[0] > width[1] or width[1] != 360:
        raise Failed(f'the audience page is {width[0]} px wide in a {width[1]} px window')


def wait_standings(page, what, want):
    """Waits until the standings are `want` (None: hidden), comparing the first lines given."""
    def shown():
        got = standings(page)
        return got == want if want is None or got is None else got[:len(want)] == want
    try:
        page.wait(shown, what, timeout=15)
    except Failed:
        raise Failed(f'{what}: the audience shows {standings(page)}, not {want}') from None


def compute(hall, n):
    hall.udp('host', 'select', str(n))
    hall.udp('host', 'compute')


def choose(host, mode):
    Select(host.el('#standings-mode')).select_by_value(str(mode))
    host.wait_contains('status', '观众端显示排名')
    host.wait(lambda: host.el('#standings-mode').get_attribute('value') == str(mode), 'the mode')


def restart(board, page):
    """Kills the board, starts it again and waits until `page` is connected to it again."""
    board.kill()
    board.start()
    page.wait(lambda: not page.shown('banner'), f'{page.name} back after the restart', timeout=20)


def play(hall):
    board, url = hall.board, hall.args.url
    board.start()
    links = board.links()
    host, fans = hall.open_pages([('host', f'{url}/host/{links["host"]}'),
                                  ('audience', f'{url}/audience')])
    overlay = Page('overlay', chrome(1280, 720)).open(f'{url}/overlay')
    hall.pages.append(overlay)
    overlay.wait(lambda: overlay.el('body').get_attribute('data-rendered'), 'the overlay')
    # The lobby's screen: the same standings, large, whenever the phones have them.
    lobby = Page('lobby', chrome(1280, 720)).open(f'{url}/standings')
    hall.pages.append(lobby)
    hall.udp('host', 'join')
    hall.udp('judge', 'join')

    # No tie-break chain, as a new board has it: the host console says equal scores share.
    host.wait_text('tie-breaks', '同分时名次并列（未设名次依据）')

    # Off, as a new board has it: a compute shows no standings.
    if host.el('#standings-mode').get_attribute('value') != '0':
        raise Failed('the standings must be off by default')
    hall.udp('host', 'select', '1')
    fans.wait_text('contestant', '1')
    overlay.wait(lambda: overlay.text('n') == '1', 'contestant 1 on the overlay')
    for judge, mark in (('甲', '9'), ('乙', '7'), ('丙', '8')):
        hall.udp('judge', 'mark', judge, mark)
    fans.click('#vote')
    fans.wait_text('status', '已支持 1 号选手')
    hall.udp('host', 'drop-highest', '9')
    hall.udp('host', 'drop-lowest', '7')
    host.wait_row(1, 'the marks and drops', dropped=[True, True, False])
    if overlay.el('body').get_attribute('data-reveal'):
        raise Failed('the overlay revealed before any compute')
    hall.udp('host', 'compute')
    host.wait_row(1, 'the score', score='8.0100', rank='1')

    # The reveal: the dropped marks struck out first, then score and rank, then gone.
    overlay.wait(lambda: overlay.el('body').get_attribute('data-reveal') in ('marks', 'result'),
                 'the reveal')
    dropped = overlay.all('#reveal-marks .mark.dropped')
    struck = [overlay.d.execute_script(
        'return getComputedStyle(arguments[0]).textDecorationLine', d.find_element('css selector', '.v'))
        for d in dropped]
    marks = [d.find_element('css selector', '.v').get_attribute('textContent') for d in dropped]
    if sorted(marks) != ['7', '9'] or not all('line-through' in s for s in struck):
        raise Failed(f'the reveal struck out {marks} ({struck}), not 9 and 7')
    kept = overlay.all('#reveal-marks .mark:not(.dropped)')
    if [k.find_element('css selector', '.v').get_attribute('textContent') for k in kept] != ['8']:
        raise Failed('the reveal must keep the mark that counts')
    overlay.wait(lambda: overlay.el('body').get_attribute('data-reveal') == 'result', 'the result')
    if (overlay.text('reveal-score'), overlay.text('reveal-rank')) != ('8.0100', '1'):
        raise Failed(f'the reveal shows {overlay.text("reveal-score")}, {overlay.text("reveal-rank")}')
    overlay.wait(lambda: overlay.el('body').get_attribute('data-reveal') == ''
                 and not overlay.shown('reveal'), 'the reveal gone after its 3 s')
    if overlay.text('score') != '8.0100':
        raise Failed('the lower third must keep the score after the reveal')
    wait_standings(fans, 'no standings while off', None)
    if fans.shown('standings-later'):
        raise Failed('while off, the page promises no standings')
    lobby.wait(lambda: lobby.shown('standings-closed'), 'the lobby saying the ranks are closed')
    wait_standings(lobby, 'no standings in the lobby while off', None)

    # After each compute: the contestants with marks, by the board's ranks, this phone's marked;
    # the 18 who have not performed wait below as 待评分, though the board scored them 0.0000.
    choose(host, 1)
    board.wait_setting('观众端显示排名', '1')
    wait_standings(fans, 'the standings after the first compute', [
        ('1', '1号', '张三', '一班', '8.0100', True)])
    if len(standings(fans)) != 1:
        raise Failed(f'{standings(fans)} in the standings, not contestant 1 alone')
    wait_waiting(fans, 'the contestants without marks', range(2, 20))
    host.wait_row(2, 'the board still ranks who has no mark', score='0.0000', rank='2')
    fits_a_phone(fans)
    if fans.all('#standings-list b') or fans.all('#standings-pending b'):
        raise Failed('a name became markup in the standings')
    wait_standings(lobby, 'the lobby\'s standings', [line[:5] + (False,) for line in standings(fans)])
    wait_waiting(lobby, 'the lobby\'s contestants without marks', range(2, 20))
    if lobby.all('#standings-list b') or lobby.all('#standings-pending b') or \
            lobby.shown('standings-closed'):
        raise Failed('the lobby shows a name as markup, or says the ranks are closed')
    tall = fans.d.execute_script('return document.documentElement.scrollHeight - window.innerHeight')
    if tall <= 0:
        raise Failed('19 contestants must scroll down on a phone')
    records = [r for r in board.history() if r['类别'] == 'settings']
    if not any(r['来源'].startswith('web:host@') for r in records):
        raise Failed(f'the host\'s setting is not in the record: {records}')

    # Contestant 3 (named with markup) ties contestant 1, with this phone's vote: equal scores
    # share rank 1. Marks not yet computed do not count: the standings stay as the last compute
    # left them, the phone's support moved to contestant 3.
    hall.udp('host', 'select', '3')
    fans.wait_text('contestant', '3')
    for judge, mark in (('甲', '9'), ('乙', '7'), ('丙', '8')):
        hall.udp('judge', 'mark', judge, mark)
    hall.udp('host', 'drop-highest', '9')
    hall.udp('host', 'drop-lowest', '7')
    fans.click('#vote')
    fans.wait_text('status', '已支持 3 号选手')
    host.wait_row(3, 'the marks, drops and vote', dropped=[True, True, False], support='1')
    # Marked, contestant 3 is ranked, at the score of the last compute.
    wait_standings(fans, 'contestant 3 before the compute', [
        ('1', '1号', '张三', '一班', '8.0100', False), ('2', '3号', MARKUP, '三班', '0.0000', True)])
    wait_waiting(fans, 'contestant 3 no longer waiting', [2] + list(range(4, 20)))
    hall.udp('host', 'compute')
    tie = [('1', '1号', '张三', '一班', '8.0100', False), ('1', '3号', MARKUP, '三班', '8.0100', True)]
    wait_standings(fans, 'the tie', tie)
    if len(standings(fans)) != 2:
        raise Failed(f'{standings(fans)} in the standings, not the two who have marks')
    wait_waiting(lobby, 'the lobby after the tie', [2] + list(range(4, 20)))
    fits_a_phone(fans)

    # Killed and started again: the setting and the scores are kept.
    restart(board, fans)
    wait_standings(fans, 'the standings after a restart', tie)

    # At the end of the round only: hidden, promised, until the last contestant is computed.
    host.wait(lambda: not host.shown('banner'), 'the host back after the restart', timeout=20)
    choose(host, 2)
    board.wait_setting('观众端显示排名', '2')
    wait_standings(fans, 'no standings mid-round', None)
    fans.wait(lambda: fans.shown('standings-later'), 'the promise of standings at the round\'s end')
    lobby.wait(lambda: lobby.shown('standings-later') and not lobby.shown('standings'),
               'the lobby promising the standings at the round\'s end')
    compute(hall, 19)
    fans.wait_text('contestant', '19')
    wait_standings(fans, 'the standings at the round\'s end', tie)
    fits_a_phone(fans)
    restart(board, fans)
    wait_standings(fans, 'the round still over after a restart', tie)
    hall.udp('host', 'select', '5')
    fans.wait_text('contestant', '5')
    wait_standings(fans, 'another contestant chosen: the round goes on', None)

    # Off again, also after a restart.
    host.wait(lambda: not host.shown('banner'), 'the host back after the restart', timeout=20)
    choose(host, 0)
    board.wait_setting('观众端显示排名', '0')
    compute(hall, 19)
    host.wait(lambda: host.text('contestant') == '19', 'the last contestant')
    restart(board, fans)
    fans.wait_text('contestant', '19')
    wait_standings(fans, 'no standings while off, after a restart', None)
    if fans.shown('standings-later'):
        raise Failed('while off, the page promises no standings')


def main():
    return run(Hall(parse_args()), play, 'the standings and the reveal showed as set')


if __name__ == '__main__':
    sys.exit(main())
