"""The host's side of clock_restart.sh: a plain WebSocket client on the host's private link, run
on the terminals' network host. `start` selects contestant 1 and starts the clock; `look` reads
the clock; `next` selects contestant 2. Each prints the clock of the board's state as JSON."""
import base64
import json
import os
import re
import socket
import struct
import sys
import time
import urllib.request

BOARD = '10.231.0.1'
PORT = 23532


def links(folder):
    deadline = time.time() + 20
    path = os.path.join(folder, '写配置项.ini.links')
    while time.time() < deadline:
        try:
            with open(path, encoding='utf-8') as f:
                pairs = (line.strip().partition('=') for line in f)
                tokens = {k: v for k, sep, v in pairs if sep and not k.startswith('#')}
            if 'host' in tokens:
                return tokens
        except OSError:
            pass
        time.sleep(0.2)
    sys.exit('no host link')


def socket_path(token):
    """The host page's socket path, as the board writes it into the page (once it serves)."""
    deadline = time.time() + 20
    while True:
        try:
            with urllib.request.urlopen(f'http://{BOARD}:{PORT}/host/{token}', timeout=5) as r:
                page = r.read().decode('utf-8')
            return re.search(r'<meta name="sb-socket" content="([^"]+)"', page).group(1)
        except OSError:
            if time.time() > deadline:
                raise
            time.sleep(0.2)


class Link:
    def __init__(self, path):
        self.sock = socket.create_connection((BOARD, PORT), timeout=10)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f'GET {path} HTTP/1.1\r\nHost: {BOARD}:{PORT}\r\nUpgrade: websocket\r\n'
                           f'Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n'
                           'Sec-WebSocket-Version: 13\r\n\r\n').encode())
        head = b''
        while b'\r\n\r\n' not in head:
            head += self.sock.recv(1)
        if b' 101 ' not in head.split(b'\r\n')[0]:
            sys.exit(f'no socket: {head[:80]!r}')

    def send(self, message):
        data = json.dumps(message).encode()
        mask = os.urandom(4)
        size = len(data)
        header = bytes([0x81]) + (bytes([0x80 | size]) if size < 126
                                  else bytes([0x80 | 126]) + struct.pack('!H', size))
        self.sock.sendall(header + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(data)))

    def exact(self, n):
        data = b''
        while len(data) < n:
            chunk = self.sock.recv(n - len(data))
            if not chunk:
                sys.exit('the board closed the socket')
            data += chunk
        return data

    def receive(self):
        first, second = self.exact(2)
        size = second & 0x7F
        if size == 126:
            size = struct.unpack('!H', self.exact(2))[0]
        elif size == 127:
            size = struct.unpack('!Q', self.exact(8))[0]
        data = self.exact(size)
        if first & 0x0F == 0x1:
            return json.loads(data.decode())
        return None

    def until(self, test, what):
        deadline = time.time() + 10
        while time.time() < deadline:
            message = self.receive()
            if message is not None and test(message):
                return message
        sys.exit(f'never heard {what}')


def state_with(link, test, what):
    return link.until(lambda m: m.get('t') == 'state' and 'clock' in m and test(m), what)


def main():
    folder, act = sys.argv[1], sys.argv[2]
    link = Link(socket_path(links(folder)['host']))
    state = state_with(link, lambda m: True, 'the first state')
    if act == 'start':
        link.send({'t': 'select', 'n': 1, 'id': 'select-1'})
        link.until(lambda m: m.get('id') == 'select-1', 'the select confirmed')
        link.send({'t': 'clock', 'do': 'start', 'id': 'clock-start'})
        link.until(lambda m: m.get('id') == 'clock-start', 'the start confirmed')
        state = state_with(link, lambda m: m['clock']['run'], 'the clock running')
    elif act == 'next':
        link.send({'t': 'select', 'n': 2, 'id': 'select-2'})
        link.until(lambda m: m.get('id') == 'select-2', 'the select confirmed')
        state = state_with(link, lambda m: m.get('contestant') == 2, 'contestant 2')
    print(json.dumps(state['clock']))


main()
