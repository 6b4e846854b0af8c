"""The README's pictures of the browser pages: a sample contest (see tools/web-screenshots.sh)
shown on a 360 px wide phone."""
import os

from selenium.webdriver.support.ui import Select


def screenshots(hall):
    board, url, out = hall.board, hall.args.url, hall.args.screenshots
    board.start()
    links = board.links()
    host, pad, fans = hall.open_pages([
        ('host', f'{url}/host/{links["host"]}'), ('judge1', f'{url}/judge/{links["judge1"]}'),
        ('audience', f'{url}/audience')])

    # The first three contestants came with their marks: drop, then compute their scores.
    host.drop_and_compute(((1, 9.5, 8.8), (2, 9, 8.2), (3, 9.9, 9.5)))

    # Contestant 4 is on stage: judge 甲 uses the pad, the others their UDP terminals.
    host.click('#rows button.select[data-n="4"]')
    pad.wait_text('contestant', '4')
    fans.wait_text('contestant', '4')
    pad.keys(['9', '.', '2'])
    pad.click('#submit')
    pad.wait_contains('status', '已确认')
    hall.udp('judge', 'join')
    for judge, mark in (('乙', '8.8'), ('丙', '9.4'), ('丁', '9')):
        hall.udp('judge', 'mark', judge, mark)
    fans.click('#vote')
    fans.wait_text('status', '已支持 4 号选手')
    host.wait(lambda: host.cells(4)['marks'][:4] == ['9.2', '8.8', '9.4', '9'], 'the marks')
    pad.keys(['9', '.', '5'])  # judge 甲 is about to correct the mark

    os.makedirs(out, exist_ok=True)
    host.d.execute_script("window.scrollTo(0, 0); document.querySelector('.table-wrap').scrollLeft = 0")
    for page, name in ((fans, 'web-audience.png'), (pad, 'web-judge.png'), (host, 'web-host.png')):
        page.d.save_screenshot(os.path.join(out, name))

    # The standings, once the host shows them to the audience: the phone scrolled to them.
    Select(host.el('#standings-mode')).select_by_value('1')
    # The four with marks ranked, contestant 5 waiting below as 待评分.
    fans.wait(lambda: fans.shown('standings') and len(fans.all('#standings-list li')) == 4
              and len(fans.all('#standings-pending li')) == 1, 'the standings')
    fans.d.execute_script("document.getElementById('vote').scrollIntoView()")
    fans.d.save_screenshot(os.path.join(out, 'web-audience-standings.png'))
