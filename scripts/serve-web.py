#!/usr/bin/env python3
"""Serves the browser build's folder as a static host should: each file with its MIME type
(application/wasm for the game), the brotli or gzip copy made at build time when the browser
accepts it (with Vary: Accept-Encoding), and Cache-Control: no-cache, so that a new build
reaches the player at the next visit (the offline worker keeps the page between visits).
  serve-web.py FOLDER [--bind ADDRESS] [--port PORT]"""
import argparse
import http.server
import os
import sys

TYPES = {
    '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
    '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.json': 'application/json',
    '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml', '.png': 'image/png', '.jpg': 'image/jpeg',
    '.woff2': 'font/woff2',
}


def accepted(header: str) -> set:
    """The codings the browser takes (a q of 0 refuses one)."""
    out = set()
    for part in header.split(','):
        fields = [f.strip() for f in part.split(';')]
        name = fields[0].lower()
        q = 1.0
        for f in fields[1:]:
            if f.startswith('q='):
                try:
                    q = float(f[2:])
                except ValueError:
                    q = 0.0
        if name and q > 0:
            out.add(name)
    return out


def handler(root: str):
    class Handler(http.server.BaseHTTPRequestHandler):
        def do_HEAD(self):
            self.answer(body=False)

        def do_GET(self):
            self.answer(body=True)

        def answer(self, body: bool):
            name = self.path.split('?', 1)[0].split('#', 1)[0]
            if name == '/':
                name = '/index.html'
            # Only files of the folder itself: no other path, no listing.
            rel = name.lstrip('/')
            if '/' in rel or '\\' in rel or rel.startswith('.') or rel.endswith(('.gz', '.br')) or rel == '':
                self.send_error(404)
                return
            path = os.path.join(root, rel)
            if not os.path.isfile(path):
                self.send_error(404)
                return
            codings = accepted(self.headers.get('Accept-Encoding', ''))
            coding = None
            for suffix, label in (('.br', 'br'), ('.gz', 'gzip')):
                if label in codings and os.path.isfile(path + suffix):
                    coding, path = label, path + suffix
                    break
            size = os.path.getsize(path)
            self.send_response(200)
            self.send_header('Content-Type', TYPES.get(os.path.splitext(rel)[1], 'application/octet-stream'))
            self.send_header('Content-Length', str(size))
            self.send_header('Cache-Control', 'no-cache')
            self.send_header('Vary', 'Accept-Encoding')
            self.send_header('X-Content-Type-Options', 'nosniff')
            if coding:
                self.send_header('Content-Encoding', coding)
            self.end_headers()
            if body:
                with open(path, 'rb') as f:
                    while chunk := f.read(1 << 16):
                        self.wfile.write(chunk)

        def log_message(self, *args):
            pass

    return Handler


def main() -> int:
    parser = argparse.ArgumentParser(description='Serves the browser build of Coral Reels.')
    parser.add_argument('folder')
    parser.add_argument('--bind', default='127.0.0.1', help='the address to listen on (0.0.0.0: every network of this machine)')
    parser.add_argument('--port', type=int, default=8080)
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.folder, 'index.html')):
        print(f'serve-web: no page in {args.folder}', file=sys.stderr)
        return 2
    try:
        server = http.server.ThreadingHTTPServer((args.bind, args.port), handler(os.path.abspath(args.folder)))
    except OSError as e:
        print(f'serve-web: cannot listen on {args.bind}:{args.port}: {e.strerror}', file=sys.stderr)
        return 1
    print(f'serve-web: serving {args.folder} on {args.bind}:{args.port}', flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == '__main__':
    sys.exit(main())
