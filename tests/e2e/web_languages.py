"""Every page in the browser's language, against the real board: Chromium at 360 x 740 set to
en-US, then zh-TW, on the host console, a judge's pad, the audience with its standings, /board,
/overlay, /standings and the front page. Each shows no text outside its language but the
contest's own data (its title, names, units and judges' headings), a refusal of the board
included, and no page scrolls sideways. The 简 / 繁 / EN switch changes the page at once and is
remembered across a reload. A browser that asks for none of the three follows the board's
language setting. Run by web_languages.sh."""
import json
import os
import re
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, '..', 'pages'))
from page_texts import SIMPLIFIED_ONLY  # noqa: E402
from web_contest import Hall, parse_args, run  # noqa: E402
from web_board import edit_settings  # noqa: E402
from webpages import Failed, Page, chrome  # noqa: E402

PAGES = os.path.join(HERE, '..', '..', 'terminals', 'web', 'pages', 'lang')
# The contest's own data, as web_languages.sh writes it, and the amount the host types: shown
# as typed in every language.
DATA = ['校园歌手大赛', '王<b>五</b>', '张三', '李四', '一班', '二班', '三班', '甲', '乙', 'abc']
CJK = re.compile('[\u3400-\u9fff]')


def catalog(code):
    with open(os.path.join(PAGES, code + '.json'), encoding='utf-8') as f:
        return json.load(f)


# What a page shows a person: its title, its text, the texts of its attributes; on /board
# only the page's own, not the board's picture, which the board draws in its own language.
SHOWN = """
const skip = (el) => el.closest('.lang-switch') || el.closest('#stage');
const parts = [document.title];
const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
for (let n = walker.nextNode(); n; n = walker.nextNode()) {
  const el = n.parentElement;
  if (!el || skip(el) || el.closest('script, style')) continue;
  if (el.closest('[hidden]') || getComputedStyle(el).display === 'none') continue;
  parts.push(n.textContent);
}
for (const el of document.querySelectorAll('[placeholder], [title], [aria-label]')) {
  if (skip(el)) continue;
  for (const a of ['placeholder', 'title', 'aria-label']) if (el.getAttribute(a)) parts.push(el.getAttribute(a));
}
for (const el of document.querySelectorAll('option')) parts.push(el.textContent);
return parts.join('\\n');
"""


def foreign(text, lang):
    """What in `text` is not in `lang` (en or zh_TW), the contest's data left out."""
    for value in DATA:
        text = text.replace(value, ' ')
    if lang == 'en':
        return sorted(set(CJK.findall(text)))
    words = [w for w in re.findall(r'[A-Za-z]{2,}', text) if w != 'UDP']
    return sorted(set(text) & SIMPLIFIED_ONLY) + sorted(set(words))


def check_language(page, lang):
    page.wait(lambda: page.d.execute_script('return document.documentElement.lang') ==
              {'en': 'en', 'zh_TW': 'zh-TW', 'zh_CN': 'zh-CN'}[lang], f'the page in {lang}')
    shown = page.d.execute_script(SHOWN)
    wrong = foreign(shown, lang)
    if wrong:
        raise Failed(f'{page.name} in {lang} shows {wrong}: {shown[:600]!r}')
    # Not a page that shows nothing: its own texts are there (the board's page shows the
    # board's picture and the contest's title only).
    rest = shown
    for value in DATA:
        rest = rest.replace(value, ' ')
    if page.name != 'board' and not re.search(r'[A-Za-z]{3,}' if lang == 'en' else CJK, rest):
        raise Failed(f'{page.name} in {lang} shows none of its texts: {shown[:300]!r}')


def fits_a_phone(page):
    width = page.d.execute_script(
        'return [document.documentElement.scrollWidth, window.innerWidth]')
    if width[0] > width[1]:
        raise Failed(f'{page.name} scrolls sideways: {width[0]} px wide in {width[1]}')


def open_pages(hall, browser_lang, urls):
    # The front page has no socket: each test waits for the connections it needs.
    return hall.open_pages(urls, lang=browser_lang, connected=False)


def close(hall, pages):
    for p in pages:
        p.quit()
        hall.pages.remove(p)


def play_contest(hall, host, pad):
    """Contestant 1 on stage, marked by both judges and computed: the standings show."""
    host.click('#rows button.select[data-n="1"]')
    pad.wait_text('contestant', '1')
    pad.keys(['8'])
    pad.click('#submit')
    pad.wait(lambda: pad.el('#marks tr[data-n="1"] td.mark').text == '8', 'its mark')
    hall.udp('judge', 'join')
    hall.udp('judge', 'mark', '乙', '7')
    host.wait_row(1, 'both marks', marks=['8', '7'])
    host.click('#compute')
    host.click('#confirm-yes')
    host.wait_row(1, 'the rank', rank='1')


def refusal(host, texts):
    """A deduction the board refuses: its reason shows in the page's language."""
    host.el('#deduct-n').clear()
    host.el('#deduct-n').send_keys('2')
    host.el('#deduct-amount').send_keys('abc')
    host.click('#deduct')
    host.click('#confirm-yes')
    host.wait_contains('status', texts['wire.deductNotNumber'])


def switch(page, code, texts, lang):
    """The switch changes the page at once and holds across a reload; back to `lang`."""
    page.click(f'.lang-switch button[data-lang="{code}"]')
    want = texts[code]['audience.voteFor'].replace('{n}', '1')
    page.wait_text('vote', want)
    page.d.refresh()
    page.wait(lambda: page.el('body').get_attribute('data-conn') == 'open', 'a connection again')
    page.wait_text('vote', want)
    page.click(f'.lang-switch button[data-lang="{lang}"]')
    page.wait_text('vote', texts[lang]['audience.voteFor'].replace('{n}', '1'))
    page.d.refresh()
    page.wait_text('vote', texts[lang]['audience.voteFor'].replace('{n}', '1'))


# navigator.languages, in the browser's order, and the page's language on a board set to
# 简体中文: the first of them the board speaks.
CHOICES = [(['zh-Hant-TW'], 'zh-TW'), (['zh-HK'], 'zh-TW'), (['zh-MO', 'en'], 'zh-TW'),
           (['zh-Hans-HK'], 'zh-CN'), (['zh-SG'], 'zh-CN'), (['zh'], 'zh-CN'),
           (['en-GB', 'zh-TW'], 'en'), (['fr-FR', 'en-US'], 'en'), (['ja', 'zh-TW'], 'zh-TW'),
           (['fr-FR', 'de'], 'zh-CN'), ([], 'zh-CN')]


def browser_choices(hall, url):
    driver = chrome(lang='fr-FR')
    page = Page('audience (navigator.languages)', driver)
    hall.pages.append(page)
    for tags, want in CHOICES:
        script = ("Object.defineProperty(navigator, 'languages', {get: () => %s});"
                  % json.dumps(tags))
        added = driver.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {'source': script})
        page.open(f'{url}/audience')
        page.wait(lambda: page.el('body').get_attribute('data-conn') == 'open', 'a connection')
        got = driver.execute_script('return document.documentElement.lang')
        if got != want:
            raise Failed(f'a browser asking for {tags} is shown {got}, not {want}')
        driver.execute_cdp_cmd('Page.removeScriptToEvaluateOnNewDocument',
                               {'identifier': added['identifier']})
    close(hall, [page])


def play(hall):
    board, url = hall.board, hall.args.url
    texts = {code: catalog(code) for code in ('zh_CN', 'zh_TW', 'en')}
    board.start()
    links = board.links()
    for browser_lang, lang in (('en-US', 'en'), ('zh-TW', 'zh_TW')):
        pages = open_pages(hall, browser_lang, [
            ('host', f'{url}/host/{links["host"]}'), ('judge1', f'{url}/judge/{links["judge1"]}'),
            ('audience', f'{url}/audience'), ('board', f'{url}/board'),
            ('overlay', f'{url}/overlay'), ('standings', f'{url}/standings'), ('index', f'{url}/')])
        host, pad, fans, screen, overlay, lobby, front = pages
        for p in (host, pad, fans, screen, overlay, lobby):
            p.wait(lambda p=p: p.el('body').get_attribute('data-conn') == 'open', 'a connection')
        if lang == 'en':
            play_contest(hall, host, pad)
        else:
            host.wait_row(1, 'the rank', rank='1')
        fans.wait(lambda: fans.all('#standings-list li'), 'the standings')
        lobby.wait(lambda: lobby.all('#standings-list li'), 'the standings')
        overlay.wait(lambda: overlay.d.execute_script("return !document.getElementById('third').hidden"),
                     'the lower third')
        pad.wait_text('range', texts[lang]['judge.locked'])
        refusal(host, texts[lang])
        for p in pages:
            check_language(p, lang)
            fits_a_phone(p)
        # The console's panel, opened, in the language.
        host.click('#initialise')
        check_language(host, lang)
        host.click('#confirm-no')
        # Switched with the refusal on screen: the console says nothing in the old language.
        other = 'zh_TW' if lang == 'en' else 'en'
        host.click(f'.lang-switch button[data-lang="{other}"]')
        check_language(host, other)
        host.click(f'.lang-switch button[data-lang="{lang}"]')
        check_language(host, lang)
        for code in ('zh_CN', 'zh_TW' if lang == 'en' else 'en'):
            switch(fans, code, texts, lang)
        check_language(fans, lang)
        close(hall, pages)

    browser_choices(hall, url)
    # A browser that asks for none of the board's languages: the board's, 简体中文 here...
    fans = open_pages(hall, 'fr-FR', [('audience fr', f'{url}/audience')])[0]
    fans.wait_text('vote', texts['zh_CN']['audience.voteFor'].replace('{n}', '1'))
    close(hall, [fans])
    # ... and English once the board's setting says so.
    board.kill()
    edit_settings(board, 'scoreboard', {'language': '2'})
    board.start()
    fans = open_pages(hall, 'fr-FR', [('audience fr', f'{url}/audience')])[0]
    fans.wait_text('vote', texts['en']['audience.voteFor'].replace('{n}', '1'))
    check_language(fans, 'en')
    # A browser asking for a language of the board's keeps to it whatever the board says.
    tw = open_pages(hall, 'zh-HK', [('audience zh-HK', f'{url}/audience')])[0]
    tw.wait_text('vote', texts['zh_TW']['audience.voteFor'].replace('{n}', '1'))


def main():
    return run(Hall(parse_args()), play, 'every page showed its language')


if __name__ == '__main__':
    sys.exit(main())
