"""A judge's pad with a scoring sheet of 内容 40 (whole marks), 语言表达 30 (half marks) and
仪态 20 (tenths, at weight 0.5), highest mark 80: one field per criterion with its highest mark
and step, the running total as typed, each bad value refused on the pad with its criterion
named and nothing sent, the whole sheet in one submit, and after the confirmation the sheet
the pad gave. The settings file keeps the total where an earlier board reads it. Run by
web_sheet.sh."""
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from web_contest import Hall, parse_args, run  # noqa: E402
from webpages import Failed  # noqa: E402


def fill(pad, values):
    fields = pad.all('#criteria input')
    if len(fields) != len(values):
        raise Failed(f'the pad has {len(fields)} fields, not {len(values)}')
    for field, value in zip(fields, values):
        field.clear()
        if value:
            field.send_keys(value)


def fits_a_phone(pad):
    width = pad.d.execute_script('return [document.documentElement.scrollWidth, window.innerWidth]')
    if width[0] > width[1] or width[1] != 360:
        raise Failed(f'the pad is {width[0]} px wide in a {width[1]} px window')


def play(hall):
    board, url = hall.board, hall.args.url
    board.start()
    links = board.links()
    (pad,) = hall.open_pages([('judge1', f'{url}/judge/{links["judge1"]}')])
    hall.udp('host', 'select', '1')
    pad.wait_text('name', '张三')
    pad.wait(lambda: len(pad.all('#criteria input')) == 3, 'three fields')
    hints = [h.text for h in pad.all('#criteria .hint')]
    if hints != ['最高 40，每档 1', '最高 30，每档 0.5', '最高 20，每档 0.1，权重 0.5']:
        raise Failed(f'the fields say {hints}')
    if pad.shown('keypad'):
        raise Failed('the keypad shows beside the sheet')
    pad.wait_text('sheetMax', '/ 80')
    fits_a_phone(pad)

    # Each bad value is refused on the pad with its criterion named; nothing reaches the board.
    for values, naming in ((['41', '20', '10'], '内容：超过最高分 40'),
                           (['35', '20.3', '10'], '语言表达：须按 0.5 分一档'),
                           (['35', '20', ''], '仪态：没有评分'),
                           (['35', '20', '1e1'], '仪态：不是分数')):
        fill(pad, values)
        pad.click('#submit')
        pad.wait_contains('status', naming)
    if board.settings().get('显示数值2OOXX3'):
        raise Failed('a refused sheet reached the settings file')

    # The running total follows the fields: 35 + 27.5 + 17.3 × 0.5.
    fill(pad, ['35', '27.5', '17.3'])
    pad.wait_text('sheetTotal', '71.15')
    if os.environ.get('SB_SHEET_PICTURE'):  # the README's picture of the pad with a sheet
        pad.d.execute_script('document.activeElement.blur(); window.scrollTo(0, 0)')
        pad.d.save_screenshot(os.environ['SB_SHEET_PICTURE'])
        return
    pad.click('#submit')
    pad.wait_contains('status', '已确认：1 号 71.15 分（内容 35，语言表达 27.5，仪态 17.3）')
    board.wait_setting('显示数值2OOXX3', '71.15')
    board.wait_setting('criteria2OOXX3', '35,27.5,17.3')
    pad.wait(lambda: '内容 35 · 语言表达 27.5 · 仪态 17.3' in pad.el('#marks tr[data-n="1"]').text,
             'the sheet given in the marks')
    hall.heard('主持人:修改选手:', partial=True)
    # The fields are empty for the next mark, and the next contestant starts afresh.
    if any(f.get_attribute('value') for f in pad.all('#criteria input')):
        raise Failed('the fields keep the sheet just sent')
    fits_a_phone(pad)


if __name__ == '__main__':
    sys.exit(run(Hall(parse_args()), play, 'the pad marked on its scoring sheet'))
