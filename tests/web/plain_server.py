#!/usr/bin/env python3
"""Serves a folder as many servers do, which a page must cope with: .wasm files as
application/octet-stream, and no cross-origin isolation headers unless --isolated.

    plain_server.py DIRECTORY [--isolated]

Listens on 127.0.0.1 on a free port, and prints the address.
"""
import argparse
import functools
import http.server
import sys


class PlainHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.wasm': 'application/octet-stream'}

    def end_headers(self):
        if self.server.isolated:
            self.send_header('Cross-Origin-Opener-Policy', 'same-origin')
            self.send_header('Cross-Origin-Embedder-Policy', 'require-corp')
        super().end_headers()

    def log_message(self, format, *args):
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('directory')
    parser.add_argument('--isolated', action='store_true')
    options = parser.parse_args()
    handler = functools.partial(PlainHandler, directory=options.directory)
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
    server.isolated = options.isolated
    print(f'http://127.0.0.1:{server.server_address[1]}/', flush=True)
    server.serve_forever()


if __name__ == '__main__':
    sys.exit(main())
