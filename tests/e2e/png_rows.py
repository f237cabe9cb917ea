#!/usr/bin/env python3
"""Prints the first and last row where two PNG pictures of the same size
differ ("none" when they are the same), then the number of differing
pixels below row FROM when a third argument FROM is given. Reads the 8-bit RGB and RGBA
pictures Cairo writes, without any imaging library; rows() serves the other
picture scripts too."""
import struct
import sys
import zlib


def rows(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG file")
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    channels = {2: 3, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace != 0:
        sys.exit(f"{path}: only 8-bit RGB or RGBA pictures without interlace")
    raw, stride, previous, out = zlib.decompress(idat), width * channels, None, []
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        up = previous or bytearray(stride)
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            corner = up[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up[i]) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up[i]) // 2) & 255
            elif kind == 4:
                p = left + up[i] - corner
                pa, pb, pc = abs(p - left), abs(p - up[i]), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else up[i] if pb <= pc else corner
                line[i] = (line[i] + pred) & 255
        out.append(bytes(line))
        previous = line
    return (width, height), out


def main():
    size_a, a = rows(sys.argv[1])
    size_b, b = rows(sys.argv[2])
    if size_a != size_b:
        sys.exit(f"sizes differ: {size_a} and {size_b}")
    differ = [y for y in range(len(a)) if a[y] != b[y]]
    line = f"{differ[0]} {differ[-1]}" if differ else "none"
    if len(sys.argv) > 3:
        step = len(a[0]) // size_a[0]
        pixels = sum(1 for y in range(int(sys.argv[3]), len(a)) for x in range(0, len(a[y]), step)
                     if a[y][x:x + step] != b[y][x:x + step])
        line += f" {pixels}"
    print(line)


if __name__ == "__main__":
    main()
