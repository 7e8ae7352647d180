#!/usr/bin/env python3
"""Writes a gzip (.gz) and a brotli (.br) copy beside each file of the page that compresses,
for a server that answers with the copy the browser accepts (./play --web does).
  compress_site.py SITE_FOLDER"""
import gzip
import os
import sys

import brotli

# Already compressed inside: a second layer saves nothing.
SKIP = ('.png', '.jpg', '.woff2', '.gz', '.br')


def main() -> int:
    site = sys.argv[1]
    for name in sorted(os.listdir(site)):
        path = os.path.join(site, name)
        if not os.path.isfile(path) or name.endswith(SKIP):
            continue
        with open(path, 'rb') as f:
            data = f.read()
        for suffix, packed in (('.gz', gzip.compress(data, 9, mtime=0)), ('.br', brotli.compress(data, quality=11))):
            tmp = path + suffix + '.tmp'
            with open(tmp, 'wb') as f:
                f.write(packed)
            os.replace(tmp, path + suffix)
    return 0


if __name__ == '__main__':
    sys.exit(main())
