"""Writes a benchmark archive of about SIZE bytes: 64 files in nested folders,
half incompressible (as map data mostly is), half text-like.
Usage: make_archive.py OUT.zip SIZE stored|deflated"""
import os
import random
import sys
import zipfile

out, size, method = sys.argv[1], int(sys.argv[2]), sys.argv[3]
compression = zipfile.ZIP_STORED if method == "stored" else zipfile.ZIP_DEFLATED
files = 64
per_file = size // files
rng = random.Random(42)
words = [bytes(rng.choice(b"abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randint(2, 9))) for _ in range(500)]
text_block = b" ".join(rng.choice(words) for _ in range(200000))[: 1 << 20]

with zipfile.ZipFile(out, "w", compression=compression, compresslevel=1 if compression else None) as archive:
    for i in range(files):
        name = f"MAPS/REGION{i % 8}/TILES/tile{i:03}.dat"
        with archive.open(name, "w", force_zip64=True) as entry:
            written = 0
            while written < per_file:
                chunk = os.urandom(1 << 20) if i % 2 == 0 else text_block
                chunk = chunk[: per_file - written]
                entry.write(chunk)
                written += len(chunk)
