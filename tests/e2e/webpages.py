"""What the browser end-to-end test and the README screenshots share: the board as a process
that can be killed and started again, headless Chromium pages, and a proxy that can hold back
what the board sends to some pages."""
import csv
import io
import os
import shlex
import shutil
import signal
import socket
import struct
import subprocess
import tempfile
import threading
import time
import urllib.error
import urllib.request

from selenium import webdriver
from selenium.common.exceptions import (NoSuchElementException, StaleElementReferenceException,
                                        TimeoutException, WebDriverException)
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

SETTINGS = '写配置项.ini'


class Failed(Exception):
    pass


def http_get(url):
    """(status, body) of a GET, without any proxy of the environment."""
    opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
    try:
        with opener.open(url, timeout=5) as r:
            return r.status, r.read().decode('utf-8', 'replace')
    except urllib.error.HTTPError as e:
        return e.code, ''


class Board:
    """The real board, started with `prefix` (e.g. `ip netns exec NS`) from its own folder."""

    def __init__(self, program, prefix, url):
        self.program = program
        self.folder = os.path.dirname(program)
        self.prefix = shlex.split(prefix)
        self.url = url
        self.proc = None
        # How it shows its window: nowhere, unless a test looks at it on an X display.
        self.platform = ['QT_QPA_PLATFORM=offscreen']
        self.log = open(os.path.join(self.folder, 'board.log'), 'ab')

    def start(self):
        cmd = self.prefix + ['env'] + self.platform + [self.program]
        self.proc = subprocess.Popen(cmd, stdout=self.log, stderr=subprocess.STDOUT)
        with open(os.path.join(self.folder, 'board.pid'), 'w') as f:
            f.write(str(self.proc.pid))
        deadline = time.time() + 20
        while time.time() < deadline:
            if self.proc.poll() is not None:
                raise Failed(f'the board exited with {self.proc.returncode}')
            try:
                if http_get(self.url + '/')[0] == 200:
                    return
            except OSError:
                pass
            time.sleep(0.1)
        raise Failed('the board never served its pages')

    def kill(self):
        self.proc.send_signal(signal.SIGKILL)
        self.proc.wait()

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.kill()

    def links(self):
        """The private links' tokens, {'host': hex, 'judge1': hex, ...}."""
        tokens = {}
        with open(os.path.join(self.folder, SETTINGS + '.links'), encoding='utf-8') as f:
            for line in f:
                key, sep, value = line.strip().partition('=')
                if sep and not key.startswith('#'):
                    tokens[key] = value
        return tokens

    def settings(self):
        """The settings file's keys and values (all sections), decoded from GBK."""
        values = {}
        if not os.path.exists(os.path.join(self.folder, SETTINGS)):
            return values  # a new board writes it with its first change
        with open(os.path.join(self.folder, SETTINGS), 'rb') as f:
            for line in f.read().decode('gbk', 'replace').splitlines():
                key, sep, value = line.partition('=')
                if sep:
                    values.setdefault(key, value)
        return values

    def wait_setting(self, key, value, timeout=5):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if self.settings().get(key) == value:
                return
            time.sleep(0.1)
        raise Failed(f'the settings file has {key}={self.settings().get(key)!r}, not {value!r}')

    def history(self):
        """Every recorded change, as the board exports it (a list of dicts)."""
        out = os.path.join(self.folder, 'history.csv')
        cmd = self.prefix + ['env', 'QT_QPA_PLATFORM=offscreen', self.program, '--history', out]
        subprocess.run(cmd, check=True, stdout=self.log, stderr=subprocess.STDOUT, timeout=30)
        with open(out, encoding='utf-8-sig') as f:
            return list(csv.DictReader(io.StringIO(f.read())))


def chrome(width=360, height=740, lang='zh-CN'):
    """A headless Chromium showing pages as a phone of this size would, its browser set to
    `lang` (the pages follow it): a Simplified Chinese phone unless a test says otherwise."""
    options = webdriver.ChromeOptions()
    for arg in ('--headless=new', '--no-sandbox', '--disable-dev-shm-usage', '--no-proxy-server',
                '--disable-gpu', '--no-first-run', '--disable-extensions', f'--lang={lang}'):
        options.add_argument(arg)
    options.add_experimental_option('prefs', {'intl.accept_languages': lang})
    options.add_experimental_option(
        'mobileEmulation', {'deviceMetrics': {'width': width, 'height': height, 'pixelRatio': 1}})
    return start_chrome(options)


def start_chrome(options):
    """Chromium with these options under chromedriver, pages given 20 s to load."""
    options.binary_location = shutil.which('chromium') or '/usr/bin/chromium'
    # Selenium gives chromedriver a port that was free a moment before; a browser starting
    # beside it may take that port first (its debugging port, or a connection's), and
    # chromedriver then exits at once (or Selenium finds the other one listening there).
    # Another port is the cure; what chromedriver said goes with the last refusal.
    for attempt in range(4):
        with tempfile.TemporaryFile() as said:
            service = Service(shutil.which('chromedriver') or '/usr/bin/chromedriver',
                              log_file=said)
            try:
                driver = webdriver.Chrome(service=service, options=options)
                break
            except WebDriverException as e:
                if attempt == 3:
                    said.seek(0)
                    raise Failed(f'chromedriver did not start: {e.msg}; it said: '
                                 f'{said.read().decode("utf-8", "replace")[-2000:]}') from e
    driver.set_page_load_timeout(20)
    return driver


class Page:
    """One page in its own browser, with the waits the test needs."""

    def __init__(self, name, driver):
        self.name = name
        self.d = driver

    def open(self, url):
        self.d.get(url)
        return self

    def el(self, css):
        return self.d.find_element(By.CSS_SELECTOR, css)

    def all(self, css):
        return self.d.find_elements(By.CSS_SELECTOR, css)

    def text(self, id_):
        return self.el('#' + id_).get_attribute('textContent')

    def shown(self, id_):
        return self.el('#' + id_).is_displayed()

    def click(self, css):
        def attempt():
            element = self.el(css)
            if not element.is_enabled():
                return False
            element.click()
            return True
        self.wait(attempt, f'{css} to click')

    def keys(self, sequence):
        for key in sequence:
            self.click(f'#keypad [data-key="{key}"]')

    def wait(self, cond, what, timeout=10):
        def probe(_):
            try:
                return cond()
            except (NoSuchElementException, StaleElementReferenceException, LookupError):
                return False
        try:
            WebDriverWait(self.d, timeout, poll_frequency=0.1).until(probe)
        except TimeoutException:
            raise Failed(f'{self.name}: never saw {what}') from None

    def wait_text(self, id_, want, timeout=10):
        self.wait(lambda: self.text(id_) == want, f'#{id_} = {want!r} (it shows {self.text(id_)!r})',
                  timeout)

    def wait_contains(self, id_, want, timeout=10):
        self.wait(lambda: want in self.text(id_),
                  f'#{id_} containing {want!r} (it shows {self.text(id_)!r})', timeout)

    def cells(self, n):
        """The host table's row for contestant n: {'marks': [...], 'support': ..., ...}."""
        row = f'#rows tr[data-n="{n}"]'
        out = {'marks': [c.get_attribute('textContent') for c in self.all(row + ' td.mark')],
               'dropped': [('dropped' in c.get_attribute('class')) for c in self.all(row + ' td.mark')]}
        for key in ('name', 'support', 'highest', 'lowest', 'score', 'rank'):
            out[key] = self.el(f'{row} td.{key}').get_attribute('textContent')
        return out

    def wait_row(self, n, what, **want):
        def matches():
            got = self.cells(n)
            return all(got[k] == v for k, v in want.items())
        try:
            self.wait(matches, what)
        except Failed:
            raise Failed(f'{self.name}: row {n} never showed {want}, it shows {self.cells(n)}') from None

    def drop_and_compute(self, designations):
        """On the host console: for each (contestant, highest, lowest), select it and drop
        the two marks; then compute the scores and wait for contestant 3's rank."""
        for n, high, low in designations:
            self.click(f'#rows button.select[data-n="{n}"]')
            self.wait_text('contestant', str(n))
            for kind, mark in (('highest', high), ('lowest', low)):
                self.click(f'#rows tr[data-n="{n}"] button.drop[data-mark="{mark:g}"]')
                self.click(f'#drop-{kind}')
                self.wait(lambda: not self.all('#confirm:not([hidden])'), 'the panel closed')
                time.sleep(0.2)
        self.click('#compute')
        self.click('#confirm-yes')
        self.wait(lambda: self.cells(3)['rank'] == '1', 'the ranks')

    def quit(self):
        try:
            self.d.quit()
        except Exception:
            pass


class Proxy:
    """A TCP relay in front of the board. While held, what the board sends on WebSockets is
    kept back (and thrown away if the board goes away), so a page's command reaches the board
    but the page never hears the answer; pages still load. It also logs every WebSocket text
    message the pages send."""

    def __init__(self, upstream_host, upstream_port):
        self.upstream = (upstream_host, upstream_port)
        self.server = socket.create_server(('127.0.0.1', 0))
        self.port = self.server.getsockname()[1]
        self.held = threading.Event()
        self.lock = threading.Lock()
        self.sent = []  # the pages' WebSocket messages, in order
        self.waiting = {}  # client socket -> bytes held back
        self.websockets = set()  # the client sockets that carry a WebSocket
        threading.Thread(target=self._accept, daemon=True).start()

    def hold(self):
        self.held.set()

    def release(self):
        with self.lock:
            self.held.clear()
            for client, data in self.waiting.items():
                try:
                    client.sendall(data)
                except OSError:
                    pass
            self.waiting.clear()

    def _accept(self):
        while True:
            client, _ = self.server.accept()
            try:
                board = socket.create_connection(self.upstream, timeout=5)
                board.settimeout(None)
            except OSError:
                client.close()
                continue
            threading.Thread(target=self._up, args=(client, board), daemon=True).start()
            threading.Thread(target=self._down, args=(board, client), daemon=True).start()

    def _up(self, client, board):
        buffer = b''
        upgraded = False
        while True:
            try:
                data = client.recv(65536)
            except OSError:
                data = b''
            if not data:
                break
            buffer += data
            if not upgraded and b'\r\n\r\n' in buffer:
                head, _, buffer = buffer.partition(b'\r\n\r\n')
                upgraded = b'upgrade: websocket' in head.lower()
                if upgraded:
                    self.websockets.add(client)
                else:
                    buffer = b''
            if upgraded:
                buffer = self._frames(buffer)
            try:
                board.sendall(data)
            except OSError:
                break
        for s in (board, client):
            _close(s)

    def _frames(self, buffer):
        """Logs the complete text frames at the front of `buffer`; returns the rest."""
        while len(buffer) >= 2:
            length = buffer[1] & 0x7F
            at = 2
            if length == 126:
                if len(buffer) < 4:
                    break
                length, at = struct.unpack('>H', buffer[2:4])[0], 4
            elif length == 127:
                if len(buffer) < 10:
                    break
                length, at = struct.unpack('>Q', buffer[2:10])[0], 10
            masked = buffer[1] & 0x80
            mask = buffer[at:at + 4] if masked else b'\0\0\0\0'
            at += 4 if masked else 0
            if len(buffer) < at + length:
                break
            payload = bytes(b ^ mask[i % 4] for i, b in enumerate(buffer[at:at + length]))
            if buffer[0] & 0x0F == 1:
                with self.lock:
                    self.sent.append(payload.decode('utf-8', 'replace'))
            buffer = buffer[at + length:]
        return buffer

    def _down(self, board, client):
        while True:
            try:
                data = board.recv(65536)
            except OSError:
                data = b''
            if not data:
                break
            with self.lock:
                if self.held.is_set() and client in self.websockets:
                    self.waiting[client] = self.waiting.get(client, b'') + data
                    continue
            try:
                client.sendall(data)
            except OSError:
                break
        with self.lock:
            self.waiting.pop(client, None)  # the board went away: the page never hears it
            self.websockets.discard(client)
        for s in (client, board):
            _close(s)


def _close(s):
    try:
        s.shutdown(socket.SHUT_RDWR)
    except OSError:
        pass
    s.close()
