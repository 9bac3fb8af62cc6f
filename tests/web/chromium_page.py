#!/usr/bin/env python3
"""Loads a page in headless Chromium and waits until a script on it gives a true value; then
saves a screenshot and prints the page's console, its errors, and the script's last value.

    chromium_page.py URL SCREENSHOT.png 'JAVASCRIPT' [SECONDS] [WIDTHxHEIGHT[@RATIO]] [OPTIONS]

The page's viewport is WIDTHxHEIGHT CSS pixels (960x540) at the device scale RATIO (1); at a
ratio that is not whole, the viewport is the nearest whole number of device pixels.
The script runs as a user's gesture would (it may click a full-screen button). Options:
  --map-host NAME       NAME is this computer (127.0.0.1), without being its own address to the
                        browser (a page from it is not a secure context)
  --reduced-motion      the reader asks for less motion (prefers-reduced-motion: reduce)
  --accessibility       also prints the page's accessibility tree, a line per named node, as
                        "ax: ROLE "NAME" VALUE"

Chromium is driven over its DevTools protocol on a pipe (--remote-debugging-pipe), with nothing
but the standard library. Exits 0 when the script gave a true value in time, 1 otherwise.
"""
import argparse
import base64
import json
import os
import subprocess
import sys
import tempfile
import time


class Browser:
    def __init__(self, width, height, extra_flags):
        self.profile = tempfile.TemporaryDirectory(ignore_cleanup_errors=True)
        to_browser_read, self.to_browser = os.pipe()
        self.from_browser, from_browser_write = os.pipe()
        # The protocol's pipe is the browser's descriptors 3 (its input) and 4 (its output).
        def arrange():
            read, write = os.dup(to_browser_read), os.dup(from_browser_write)  # above 4
            os.dup2(read, 3)
            os.dup2(write, 4)
        self.process = subprocess.Popen(
            ['chromium', '--headless', '--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage',
             '--no-first-run',
             '--remote-debugging-pipe', f'--user-data-dir={self.profile.name}',
             f'--window-size={width},{height}', '--hide-scrollbars', *extra_flags, 'about:blank'],
            preexec_fn=arrange, pass_fds=(3, 4),
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser_read)
        os.close(from_browser_write)
        self.buffer = b''
        self.next_id = 0
        self.events = []

    def send(self, method, params=None, session=None):
        self.next_id += 1
        message = {'id': self.next_id, 'method': method, 'params': params or {}}
        if session:
            message['sessionId'] = session
        os.write(self.to_browser, json.dumps(message).encode() + b'\0')
        while True:
            reply = self.receive()
            if reply.get('id') == self.next_id:
                if 'error' in reply:
                    raise RuntimeError(f'{method}: {reply["error"]}')
                return reply.get('result', {})
            self.events.append(reply)

    def receive(self):
        while b'\0' not in self.buffer:
            chunk = os.read(self.from_browser, 1 << 20)
            if not chunk:
                raise RuntimeError('Chromium ended')
            self.buffer += chunk
        message, self.buffer = self.buffer.split(b'\0', 1)
        return json.loads(message)

    def close(self):
        # Browser.close ends Chromium's own helper processes with it.
        try:
            os.write(self.to_browser, json.dumps({'id': 0, 'method': 'Browser.close'}).encode() + b'\0')
            self.process.wait(timeout=10)
        except (OSError, subprocess.TimeoutExpired):
            self.process.kill()
            self.process.wait()
        self.profile.cleanup()


def page_lines(events):
    """The page's console lines and uncaught errors, in order."""
    lines = []
    for event in events:
        params = event.get('params', {})
        if event.get('method') == 'Runtime.consoleAPICalled':
            text = ' '.join(str(a.get('value', a.get('description', ''))) for a in params['args'])
            lines.append(f'console.{params["type"]}: {text}')
        elif event.get('method') == 'Runtime.exceptionThrown':
            details = params['exceptionDetails']
            lines.append('uncaught: ' + details.get('exception', {}).get('description',
                                                                          details.get('text', '')))
    return lines


def accessibility_lines(browser, session):
    """The named nodes of the page's accessibility tree, as ROLE "NAME" VALUE."""
    lines = []
    for node in browser.send('Accessibility.getFullAXTree', session=session)['nodes']:
        name = node.get('name', {}).get('value', '')
        if node.get('ignored') or not name:
            continue
        value = node.get('value', {}).get('value', '')
        lines.append(f'ax: {node.get("role", {}).get("value", "")} {json.dumps(name)} {value}'.rstrip())
    return lines


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('url')
    parser.add_argument('screenshot')
    parser.add_argument('condition')
    parser.add_argument('seconds', nargs='?', type=float, default=30)
    parser.add_argument('size', nargs='?', default='960x540')
    parser.add_argument('--map-host')
    parser.add_argument('--reduced-motion', action='store_true')
    parser.add_argument('--accessibility', action='store_true')
    options = parser.parse_args()
    url, screenshot, condition, seconds = options.url, options.screenshot, options.condition, options.seconds
    size, _, ratio = options.size.partition('@')
    width, height = map(int, size.split('x'))
    # The browser's own device scale, as a screen's would be: DevTools' emulated one gives the
    # canvas's device-pixel-content-box in CSS pixels.
    flags = [f'--force-device-scale-factor={ratio or 1}']
    if options.map_host:
        flags.append(f'--host-resolver-rules=MAP {options.map_host} 127.0.0.1')
    browser = Browser(width, height, flags)
    try:
        targets = browser.send('Target.getTargets')['targetInfos']
        page = next(t['targetId'] for t in targets if t['type'] == 'page')
        session = browser.send('Target.attachToTarget', {'targetId': page, 'flatten': True})['sessionId']
        browser.send('Runtime.enable', session=session)
        browser.send('Page.enable', session=session)
        browser.send('Emulation.setDeviceMetricsOverride',
                     {'width': width, 'height': height, 'deviceScaleFactor': 0,
                      'mobile': False}, session=session)
        if options.reduced_motion:
            browser.send('Emulation.setEmulatedMedia', {'features': [
                {'name': 'prefers-reduced-motion', 'value': 'reduce'}]}, session=session)
        browser.send('Page.navigate', {'url': url}, session=session)
        deadline = time.monotonic() + seconds
        value = None
        while time.monotonic() < deadline:
            try:
                result = browser.send('Runtime.evaluate', {'expression': condition, 'returnByValue': True,
                                                           'userGesture': True}, session=session)
                value = result.get('result', {}).get('value')
            except RuntimeError:  # the page between two documents (the script may reload it)
                value = None
            if value:
                break
            time.sleep(0.2)
        shot = browser.send('Page.captureScreenshot', {'format': 'png'}, session=session)
        with open(screenshot, 'wb') as file:
            file.write(base64.b64decode(shot['data']))
        for line in page_lines(browser.events):
            print(line)
        if options.accessibility:
            for line in accessibility_lines(browser, session):
                print(line)
        print(f'value: {json.dumps(value)}')
        return 0 if value else 1
    finally:
        browser.close()


if __name__ == '__main__':
    sys.exit(main())
