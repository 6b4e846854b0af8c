"""The README's pictures of the browser pages: a sample contest (see tools/web-screenshots.sh)
shown on a 360 px wide phone, in the phones' language (--lang); pictures in another language
than Simplified Chinese are named with its code (web-judge-en.png)."""
import base64
import os

from selenium.webdriver.support.ui import Select

from web_languages import catalog

CATALOGS = {'zh-CN': 'zh_CN', 'zh-TW': 'zh_TW', 'en-US': 'en'}


def screenshots(hall):
    board, url, out, lang = hall.board, hall.args.url, hall.args.screenshots, hall.args.lang
    code = CATALOGS[lang]
    said = catalog(code)
    suffix = '' if code == 'zh_CN' else '-' + code
    board.start()
    links = board.links()
    # The judges as the board's heading row names them, in the contest's language.
    settings = board.settings()
    judges = [settings[f'显示数值1OOXX{c}'] for c in range(3, 8)]
    host, pad, fans = hall.open_pages([
        ('host', f'{url}/host/{links["host"]}'), ('judge1', f'{url}/judge/{links["judge1"]}'),
        ('audience', f'{url}/audience')], lang)

    # The first three contestants came with their marks: drop, then compute their scores.
    host.drop_and_compute(((1, 9.5, 8.8), (2, 9, 8.2), (3, 9.9, 9.5)))

    # Contestant 4 is on stage: the first judge uses the pad, the others their UDP terminals.
    host.click('#rows button.select[data-n="4"]')
    pad.wait_text('contestant', '4')
    fans.wait_text('contestant', '4')
    pad.keys(['9', '.', '2'])
    pad.click('#submit')
    pad.wait_contains('status', said['judge.confirmed'].split('{')[0])
    hall.udp('judge', 'join')
    for judge, mark in zip(judges[1:], ('8.8', '9.4', '9')):
        hall.udp('judge', 'mark', judge, mark)
    fans.click('#vote')
    fans.wait_text('status', said['audience.supported'].format(n=4))
    host.wait(lambda: host.cells(4)['marks'][:4] == ['9.2', '8.8', '9.4', '9'], 'the marks')
    pad.keys(['9', '.', '5'])  # the first judge is about to correct the mark

    os.makedirs(out, exist_ok=True)
    host.d.execute_script("window.scrollTo(0, 0); document.querySelector('.table-wrap').scrollLeft = 0")
    for page, name in ((fans, 'web-audience'), (host, 'web-host')):
        page.d.save_screenshot(os.path.join(out, name + suffix + '.png'))
    # The pad down to its confirmation under the keypad, which a phone of 740 px shows only
    # scrolled: the page as this phone lays it out, beyond the screen's edge where it must.
    bottom = pad.d.execute_script("""
        const status = document.getElementById('status');
        const mine = status.nextElementSibling.getBoundingClientRect().top;
        return (status.getBoundingClientRect().bottom + mine) / 2 + scrollY""")
    width = pad.d.execute_script('return window.innerWidth')
    whole = pad.d.execute_cdp_cmd('Page.captureScreenshot', {
        'format': 'png', 'captureBeyondViewport': True,
        'clip': {'x': 0, 'y': 0, 'width': width, 'height': max(bottom, 740), 'scale': 1}})
    with open(os.path.join(out, 'web-judge' + suffix + '.png'), 'wb') as f:
        f.write(base64.b64decode(whole['data']))

    # The standings, once the host shows them to the audience: the phone scrolled to them.
    Select(host.el('#standings-mode')).select_by_value('1')
    # The four with marks ranked, contestant 5 waiting below as 待评分.
    fans.wait(lambda: fans.shown('standings') and len(fans.all('#standings-list li')) == 4
              and len(fans.all('#standings-pending li')) == 1, 'the standings')
    fans.d.execute_script("document.getElementById('vote').scrollIntoView()")
    fans.d.save_screenshot(os.path.join(out, 'web-audience-standings' + suffix + '.png'))
