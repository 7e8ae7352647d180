#!/usr/bin/env python3
"""Makes the web page's font: a WOFF2 subset of NanumGothic with ASCII and every character the
game's sources and assets hold, so that no label of ours falls back to another font. The game
draws no Korean text but its own (its one field takes digits), so the common syllables stay
out: they were 200 KB of a download that must stay small for a phone.

    make_font.py FONT.ttf OUT.woff2 SOURCE_DIR...
"""
import os
import subprocess
import sys
import tempfile


def characters(source_dirs):
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for root_dir in source_dirs:
        for root, _, files in os.walk(root_dir):
            for name in files:
                if not name.endswith((".cpp", ".h", ".json", ".txt")):
                    continue
                with open(os.path.join(root, name), encoding="utf-8", errors="ignore") as f:
                    chars.update(ch for ch in f.read() if ord(ch) > 0x7F and ch.isprintable())
    return chars


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    font, out, sources = sys.argv[1], sys.argv[2], sys.argv[3:]
    if not os.path.isfile(font):
        sys.exit(f"make_font: {font} not found (install fonts-nanum)")
    with tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".txt", delete=False) as text:
        text.write("".join(sorted(characters(sources))))
    try:
        # Chrome's font sanitiser refuses the hinting tables Debian's file carries.
        subprocess.run(["pyftsubset", font, f"--text-file={text.name}", f"--output-file={out}",
                        "--flavor=woff2", "--drop-tables+=TSI0,TSI1,TSI2,TSI3,TSI5", "--no-hinting",
                        "--desubroutinize"], check=True)
    finally:
        os.unlink(text.name)


if __name__ == "__main__":
    main()
