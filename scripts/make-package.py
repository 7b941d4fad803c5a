#!/usr/bin/env python3
"""Makes one release package: a zip of the two programs, the usage guide and
SHA256SUMS, the same bytes for the same inputs.

    make-package.py --name NAME --out DIR --guide USAGE.txt PROGRAM...

The zip holds the folder NAME/ with the programs, USAGE.txt (CR LF line ends,
so that every Windows editor shows it) and SHA256SUMS, in that order. Every
entry carries the same fixed time (1980-01-01 00:00, the earliest a zip can
hold) and permissions, and no extra fields: nothing of the machine, the build
folder or the clock reaches the package.
"""
import argparse
import hashlib
import os
import sys
import zipfile

FIXED_TIME = (1980, 1, 1, 0, 0, 0)


def entry(name, is_dir=False):
    info = zipfile.ZipInfo(name, FIXED_TIME)
    info.create_system = 0  # MS-DOS: no Unix owner or mode bits
    info.external_attr = 0x10 if is_dir else 0x20  # directory / archive attribute
    info.compress_type = zipfile.ZIP_STORED if is_dir else zipfile.ZIP_DEFLATED
    return info


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--name", required=True, help="package name, without .zip")
    parser.add_argument("--out", required=True, help="folder that receives NAME.zip")
    parser.add_argument("--guide", required=True, help="the usage guide (text)")
    parser.add_argument("programs", nargs="+")
    args = parser.parse_args()

    files = []  # (name in the package, bytes)
    for program in args.programs:
        with open(program, "rb") as f:
            files.append((os.path.basename(program), f.read()))
    with open(args.guide, "rb") as f:
        guide = f.read().replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")
    files.append(("USAGE.txt", guide))
    sums = "".join(f"{hashlib.sha256(data).hexdigest()}  {name}\n" for name, data in files)
    files.append(("SHA256SUMS", sums.encode("ascii")))

    os.makedirs(args.out, exist_ok=True)
    target = os.path.join(args.out, args.name + ".zip")
    partial = target + ".partial"
    with zipfile.ZipFile(partial, "w") as zf:
        zf.writestr(entry(args.name + "/", is_dir=True), b"")
        for name, data in files:
            zf.writestr(entry(f"{args.name}/{name}"), data, compresslevel=9)
    os.replace(partial, target)
    print(target)
    return 0


if __name__ == "__main__":
    sys.exit(main())
