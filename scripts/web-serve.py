#!/usr/bin/env python3
"""Serves the web page (make web's out/web/) with the headers that make it cross-origin isolated.

A browser gives shared memory, which Orvane's worker threads need, only to a page sent with
"Cross-Origin-Opener-Policy: same-origin" and "Cross-Origin-Embedder-Policy: require-corp".
Binds to 127.0.0.1 unless told otherwise. --port 0 takes a free port. Prints the page's address.
"""
import argparse
import functools
import http.server
import ipaddress
import socket
import sys


class IsolatedHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.wasm': 'application/wasm', '.js': 'text/javascript'}

    def end_headers(self):
        self.send_header('Cross-Origin-Opener-Policy', 'same-origin')
        self.send_header('Cross-Origin-Embedder-Policy', 'require-corp')
        self.send_header('Cache-Control', 'no-store')  # a rebuilt page is the one loaded
        super().end_headers()

    def log_message(self, format, *args):
        if self.server.verbose:
            super().log_message(format, *args)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('directory', nargs='?', default='out/web')
    parser.add_argument('--bind', default='127.0.0.1')
    parser.add_argument('--port', type=int, default=8000)
    parser.add_argument('--quiet', action='store_true', help='no line for each request')
    options = parser.parse_args()
    handler = functools.partial(IsolatedHandler, directory=options.directory)
    try:
        server = http.server.ThreadingHTTPServer((options.bind, options.port), handler)
    except (OSError, OverflowError) as error:  # a port in use or out of range, a bad address
        reason = error.strerror if isinstance(error, OSError) and error.strerror else error
        print(f'web-serve: cannot serve on {options.bind} port {options.port}: {reason}',
              file=sys.stderr)
        return 1
    server.verbose = not options.quiet
    host, port = server.server_address[:2]
    # A browser isolates only a secure page, and plain http is secure only from this computer's
    # own address: bound to every address, the page's address is the loopback one, on which it
    # runs; from another computer it would need https.
    wildcard = ipaddress.ip_address(host).is_unspecified
    print(f'Orvane: http://{"127.0.0.1" if wildcard else host}:{port}/ (Ctrl+C ends the server)')
    if wildcard:
        print(f'Other computers reach it at http://{socket.gethostname()}:{port}/, where a browser '
              'shows only why the page cannot start: over plain http it runs only on this '
              'computer, elsewhere it needs https.')
    sys.stdout.flush()
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == '__main__':
    sys.exit(main())
