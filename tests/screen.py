#!/usr/bin/env python3
"""Reads an X server's screen as xwd writes it and answers questions about
its pixels: `pixel X Y` prints "R G B"; `design` finds the Velmora main
window by its row of six light-red result boxes and prints the place and
size of their inside and the spacing between them."""
import struct
import sys


def read_xwd(data):
    header = struct.unpack('>25I', data[:100])
    header_size, _version, _format, depth, width, height = header[:6]
    byte_order, bits_per_pixel, bytes_per_line = header[7], header[11], header[12]
    red_mask, green_mask, blue_mask = header[14], header[15], header[16]
    ncolors = header[19]
    if bits_per_pixel not in (24, 32):
        sys.exit('screen.py: only 24 or 32 bits a pixel are read, not %d' % bits_per_pixel)
    start = header_size + ncolors * 12
    size = bits_per_pixel // 8
    order = 'little' if byte_order == 0 else 'big'

    def shift(mask):
        return (mask & -mask).bit_length() - 1

    shifts = [(mask, shift(mask)) for mask in (red_mask, green_mask, blue_mask)]

    def pixel(x, y):
        offset = start + y * bytes_per_line + x * size
        value = int.from_bytes(data[offset:offset + size], order)
        return tuple((value & mask) >> s for mask, s in shifts)

    return width, height, pixel


def near(colour, wanted, tolerance=8):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, wanted))


def main():
    data = sys.stdin.buffer.read()
    width, height, pixel = read_xwd(data)
    if sys.argv[1] == 'pixel':
        print('%d %d %d' % pixel(int(sys.argv[2]), int(sys.argv[3])))
        return
    if sys.argv[1] == 'design':
        light_red = (255, 128, 128)
        for y in range(height):
            x = 0
            while x < width:
                if not near(pixel(x, y), light_red):
                    x += 1
                    continue
                run = x
                while run < width and near(pixel(run, y), light_red):
                    run += 1
                box_width = run - x
                # The next box starts where the design puts it.
                starts = [x]
                probe = run
                while len(starts) < 6 and probe < width:
                    while probe < width and not near(pixel(probe, y), light_red):
                        probe += 1
                    if probe >= width:
                        break
                    starts.append(probe)
                    while probe < width and near(pixel(probe, y), light_red):
                        probe += 1
                if len(starts) == 6:
                    bottom = y
                    while bottom < height and near(pixel(x, bottom), light_red):
                        bottom += 1
                    steps = {b - a for a, b in zip(starts, starts[1:])}
                    print('%d %d %d %d %s' % (x, y, box_width, bottom - y, ','.join(map(str, sorted(steps)))))
                    return
                x = run
        sys.exit(1)


main()
