"""The performance clock from the host console in Chromium against the real board: the host,
a judge and the audience on phones (360 x 740) and /overlay at 1920 x 1080. The host sets and
starts the clock; every page shows the second the board's time gives (sampled against the
board's clock, within 100 ms), green while it runs, yellow from the warning with the 3-2-1,
red with a flash at zero and +m:ss after; a paused clock shows the same value everywhere; a
restart of the board mid-run keeps the clock; no phone scrolls sideways. The audience page's
own clock is set 7 s wrong: it must not matter. Run by web_clock.sh."""
import math
import os
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from web_board import desktop  # noqa: E402
from web_contest import Hall, parse_args, run  # noqa: E402
from webpages import Failed, Page, chrome  # noqa: E402

GREEN, YELLOW, RED = 'rgb(46, 204, 64)', 'rgb(255, 212, 0)', 'rgb(255, 59, 48)'
TOLERANCE_MS = 100
DURATION = '0:09'  # with the warning at 4 s (web_clock.sh)
# A phone whose own clock is 7 s fast, from before its page's first script.
SKEWED_DATE = """
(() => {
  const skew = 7000, RealDate = Date;
  class Skewed extends RealDate {
    constructor(...a) { if (a.length) super(...a); else super(RealDate.now() + skew); }
    static now() { return RealDate.now() + skew; }
  }
  window.Date = Skewed;
})();
"""
SHOWN = """
const el = document.querySelector('#clock');
const count = el.querySelector('.clock-count');
return [el.querySelector('.clock-value').textContent, el.dataset.phase || '', el.hidden,
        getComputedStyle(el.querySelector('.clock-value')).color, count ? count.textContent : '',
        el.classList.contains('flash')];
"""


def clock_text(remaining):
    """The board's rule (clockText): whole seconds rounded up to zero, then +m:ss rounded down."""
    over = remaining < 0
    seconds = int(-remaining // 1000) if over else math.ceil(remaining / 1000)
    return f'{"+" if over else ""}{seconds // 60}:{seconds % 60:02d}'


def board_clock(page):
    """The clock as the board last told this page."""
    return page.d.execute_script('return SBClock.current();')


def shown(page):
    value, phase, hidden, colour, count, flash = page.d.execute_script(SHOWN)
    return {'text': value, 'phase': phase, 'hidden': hidden, 'colour': colour, 'count': count,
            'flash': flash}


def expected_texts(clock, before_ms, after_ms):
    """Every text the board's clock shows between the two board times, widened by the target."""
    def remaining(t):
        used = clock['used'] + (t - clock['since'] if clock['run'] else 0)
        if clock['zero'] == 1:
            used = min(used, clock['dur'])
        return clock['dur'] - used
    lo, hi = before_ms - TOLERANCE_MS, after_ms + TOLERANCE_MS
    texts = {clock_text(remaining(lo)), clock_text(remaining(hi))}
    # Any whole-second boundary crossed in between shows both sides; the two ends cover it for
    # a window under a second.
    return texts


def sample(pages, clock):
    """Each page's shown text against the board's time at the moment it was read."""
    for p in pages:
        before = time.time() * 1000
        s = shown(p)
        after = time.time() * 1000
        if s['hidden']:
            raise Failed(f'{p.name} hides the clock')
        want = expected_texts(clock, before, after)
        if s['text'] not in want:
            raise Failed(f'{p.name} shows {s["text"]} where the board shows {sorted(want)}')


def wait_phase(page, phase, timeout=15):
    page.wait(lambda: shown(page)['phase'] == phase, f'the clock {phase}', timeout)
    return shown(page)


def play(hall):
    board = hall.board
    board.start()
    links = board.links()
    url = hall.args.url
    host, pad = hall.open_pages([('host', f'{url}/host/{links["host"]}'),
                                 ('judge', f'{url}/judge/{links["judge1"]}')])
    fans = Page('audience', chrome())
    hall.pages.append(fans)
    fans.d.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {'source': SKEWED_DATE})
    fans.open(f'{url}/audience')
    overlay = Page('overlay', desktop(1920, 1080)).open(f'{url}/overlay')
    hall.pages.append(overlay)
    pages = [host, pad, fans, overlay]
    for p in pages:
        p.wait(lambda p=p: p.el('body').get_attribute('data-conn') == 'open', 'a connection')
    if fans.d.execute_script('return Date.now() - performance.timeOrigin - performance.now()') < 6000:
        raise Failed("the audience phone's clock is not skewed")

    # Set: every page shows the new duration, still, in no colour of a running clock.
    host.el('#clock-dur').clear()
    host.el('#clock-dur').send_keys(DURATION)
    host.click('#clock-set')
    for p in pages:
        p.wait(lambda p=p: shown(p)['text'] == DURATION, f'{DURATION} set')
        if shown(p)['phase'] != 'ready':
            raise Failed(f'{p.name} shows a set clock as {shown(p)["phase"]}')

    # Start: green, the same second as the board on every page.
    host.click('#clock-start')
    for p in pages:
        wait_phase(p, 'running', 5)
    clock = board_clock(host)
    for p in pages:
        if board_clock(p) != clock:
            raise Failed(f'{p.name} was told {board_clock(p)}, the host {clock}')
    if abs(clock['since'] - time.time() * 1000) > 3000:
        raise Failed(f"the clock started at {clock['since']}, not on the board's time")
    samples = 0
    while shown(host)['phase'] == 'running':
        sample(pages, clock)
        samples += 1
        for p in pages:
            s = shown(p)
            if s['phase'] == 'running' and s['colour'] != GREEN:
                raise Failed(f'{p.name} shows a running clock in {s["colour"]}')
        time.sleep(0.13)
    if samples < 10:
        raise Failed(f'only {samples} samples while it ran')

    # The warning: yellow, then the 3-2-1 before zero.
    for p in pages:
        s = wait_phase(p, 'warning', 3)
        if s['colour'] != YELLOW:
            raise Failed(f'{p.name} shows the warning in {s["colour"]}')
    if os.environ.get('SB_CLOCK_PICTURE'):
        # The README's picture of the console's clock and its buttons, and no more.
        host.d.execute_script("document.querySelector('.clock-card').scrollIntoView()")
        host.el('.clock-card').screenshot(os.environ['SB_CLOCK_PICTURE'])
        return
    counts = set()
    while shown(overlay)['phase'] == 'warning':
        sample(pages, clock)
        for p in pages:
            s = shown(p)
            if s['count']:
                counts.add(s['count'])
                remaining = clock['dur'] - (time.time() * 1000 - clock['since'])
                if remaining > 3000 + TOLERANCE_MS:
                    raise Failed(f'{p.name} counts {s["count"]} with {remaining:.0f} ms to go')
        time.sleep(0.05)
    if not {'3', '2', '1'} <= counts:
        raise Failed(f'the 3-2-1 showed only {sorted(counts)}')

    # Zero: red, a flash, then the overtime counting up.
    flashed = set()
    deadline = time.time() + 1.5
    while time.time() < deadline:
        for p in pages:
            if shown(p)['flash']:
                flashed.add(p.name)
        time.sleep(0.03)
    if flashed != {p.name for p in pages}:
        raise Failed(f'only {sorted(flashed)} flashed at zero')
    for p in pages:
        s = shown(p)
        if s['phase'] != 'overtime' or s['colour'] != RED:
            raise Failed(f'{p.name} shows {s["phase"]} in {s["colour"]} past zero')
    time.sleep(1.2)
    sample(pages, clock)
    if not shown(pad)['text'].startswith('+0:0'):
        raise Failed(f'the pad shows {shown(pad)["text"]} in overtime')

    # Paused: one value, the same on every page, and it stays.
    host.click('#clock-pause')
    for p in pages:
        p.wait(lambda p=p: not board_clock(p)['run'], 'the pause')
    paused = {p.name: shown(p)['text'] for p in pages}
    time.sleep(1.5)
    again = {p.name: shown(p)['text'] for p in pages}
    if len(set(paused.values())) != 1 or paused != again:
        raise Failed(f'a paused clock shows {paused}, then {again}')
    sample(pages, board_clock(host))

    # A restart mid-run: reset, start, and the board killed while it runs.
    host.click('#clock-reset')
    for p in pages:
        wait_phase(p, 'ready', 5)
    host.click('#clock-start')
    for p in pages:
        wait_phase(p, 'running', 5)
    before = board_clock(host)
    time.sleep(1.5)
    board.kill()
    board.start()
    for p in pages:
        p.wait(lambda p=p: p.el('body').get_attribute('data-conn') == 'open', 'the reconnection', 20)
    restart_check(pages, before)

    # No phone scrolls sideways.
    for p in (host, pad, fans):
        wide = p.d.execute_script('return document.documentElement.scrollWidth - innerWidth')
        if wide > 0:
            raise Failed(f'{p.name} scrolls {wide} px sideways at 360 px')


def restart_check(pages, before):
    """After the restart the clock goes on from the start time in the record."""
    for p in pages:
        p.wait(lambda p=p: board_clock(p) and board_clock(p)['run'], 'the clock running again', 10)
    after = board_clock(pages[0])
    if after['since'] != before['since'] or after['used'] != before['used']:
        raise Failed(f'the clock was {before} before the restart and {after} after')
    sample(pages, after)


if __name__ == '__main__':
    sys.exit(run(Hall(parse_args()), play, 'the pages showed the clock end to end'))
