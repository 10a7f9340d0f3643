#!/usr/bin/env python3
"""Writes the demo map package of the local build: a ZIP of nested folders
with pseudo-random content. Every run writes the same bytes (fixed seed,
fixed times, no compression), so its MD5 is stable; the digest goes to
<output>.md5 beside it."""

import hashlib
import random
import sys
import zipfile

SIZE_MIB = 40
SEED = 20261215


def entries():
    rng = random.Random(SEED)
    yield "README.txt", b"Demo navigation map package of the local build.\n"
    yield "ACTIVATION/", None
    parts = [("MAPS/EU/WEST/", 6), ("MAPS/EU/EAST/", 5), ("MAPS/EU/NORTH/", 4), ("POI/", 3), ("VOICE/EN/", 2)]
    total_parts = sum(count for _, count in parts)
    part_size = SIZE_MIB * 1024 * 1024 // total_parts
    for folder, count in parts:
        yield folder, None
        for index in range(count):
            yield f"{folder}part_{index:03d}.dat", rng.randbytes(part_size)
    yield "MAPS/EU/index.txt", "".join(f"part {i}\n" for i in range(total_parts)).encode()


def main():
    output = sys.argv[1]
    with zipfile.ZipFile(output, "w", compression=zipfile.ZIP_STORED) as archive:
        for name, data in entries():
            info = zipfile.ZipInfo(name, date_time=(2026, 4, 1, 0, 0, 0))
            info.create_system = 3
            info.external_attr = (0o40755 << 16 | 0x10) if data is None else (0o100644 << 16)
            archive.writestr(info, b"" if data is None else data)
    digest = hashlib.md5()
    with open(output, "rb") as package:
        for block in iter(lambda: package.read(1 << 20), b""):
            digest.update(block)
    with open(output + ".md5", "w") as sidecar:
        sidecar.write(digest.hexdigest() + "\n")


if __name__ == "__main__":
    main()
