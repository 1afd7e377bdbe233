#!/usr/bin/env python3
"""Compares PNG pictures pixel by pixel: two files, or the files of the same name in two folders.

    scripts/compare_png.py BEFORE.png AFTER.png [--diff DIFF.png]
    scripts/compare_png.py BEFORE_DIR AFTER_DIR [--diff DIFF_DIR]

Prints, per picture, the pixels that differ, the largest difference of a channel and the box holding them;
--diff writes each pair's differing pixels in red over a dimmed copy of the first. Exits 1 when any picture
differs (or is missing, or is of another size), 0 when all are the same. Reads 8-bit RGB and RGBA
non-interlaced PNGs (what the game writes) with the standard library alone.
"""
import argparse
import os
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    pos, idat, width, height, channels = 8, [], 0, 0, 0
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, color, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or color not in (2, 6) or interlace:
                raise ValueError(f"{path}: only 8-bit RGB or RGBA without interlacing is read")
            channels = 3 if color == 2 else 4
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        at = y * (stride + 1)
        kind, row = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        for i in range(stride):
            a = row[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                row[i] = (row[i] + a) & 255
            elif kind == 2:
                row[i] = (row[i] + b) & 255
            elif kind == 3:
                row[i] = (row[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(row) if channels == 4 else b"".join(row[i:i + 3] + b"\xff" for i in range(0, stride, 3)))
        prev = row
    return width, height, b"".join(rows)


def write_png(path, width, height, rgba):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    rows = b"".join(b"\x00" + rgba[y * width * 4:(y + 1) * width * 4] for y in range(height))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(rows, 6)) + chunk(b"IEND", b""))


def compare(before, after, diff_path):
    wa, ha, a = read_png(before)
    wb, hb, b = read_png(after)
    if (wa, ha) != (wb, hb):
        return f"sizes differ: {wa}x{ha} and {wb}x{hb}", False
    if a == b:
        return "same", True
    count, worst, box = 0, 0, [wa, ha, -1, -1]
    out = bytearray(a) if diff_path else None
    for i in range(0, len(a), 4):
        d = max(abs(a[i + k] - b[i + k]) for k in range(3))
        if d == 0:
            if out is not None:
                out[i:i + 3] = bytes(v // 3 for v in a[i:i + 3])
            continue
        count += 1
        worst = max(worst, d)
        x, y = (i // 4) % wa, (i // 4) // wa
        box = [min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y)]
        if out is not None:
            out[i:i + 4] = b"\xff\x00\x00\xff"
    if out is not None:
        write_png(diff_path, wa, ha, bytes(out))
    return (f"{count} pixels differ (largest channel difference {worst}), "
            f"in x {box[0]}..{box[2]}, y {box[1]}..{box[3]} (top row 0)"), False


def main():
    parser = argparse.ArgumentParser(description="Compares PNG pictures pixel by pixel.")
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("--diff", help="where to write pictures of the differences (a file, or a folder)")
    args = parser.parse_args()
    if os.path.isdir(args.before):
        if not os.path.isdir(args.after):
            sys.exit(f"error: {args.after} is not a folder, as {args.before} is")
        names = sorted(set(n for n in os.listdir(args.before) + os.listdir(args.after) if n.endswith(".png")))
        if args.diff:
            os.makedirs(args.diff, exist_ok=True)
        pairs = [(n, os.path.join(args.before, n), os.path.join(args.after, n),
                  os.path.join(args.diff, n) if args.diff else None) for n in names]
    else:
        pairs = [(os.path.basename(args.after), args.before, args.after, args.diff)]
    all_same = True
    for name, before, after, diff in pairs:
        if not os.path.exists(before) or not os.path.exists(after):
            print(f"{name}: only in {after if os.path.exists(after) else before}")
            all_same = False
            continue
        try:
            text, same = compare(before, after, diff)
        except (OSError, ValueError, zlib.error) as error:
            text, same = f"cannot compare: {error}", False
        print(f"{name}: {text}")
        all_same = all_same and same
    return 0 if all_same else 1


if __name__ == "__main__":
    sys.exit(main())
