#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Unpacks data/placenames.qz (as qCompress writes it: the size in four bytes,
then a zlib stream) into its text, which the build compresses into the
program with zstd.

  unpack-placenames.py data/placenames.qz OUT
"""
import sys
import zlib

packed = open(sys.argv[1], 'rb').read()
text = zlib.decompress(packed[4:])
if len(text) != int.from_bytes(packed[:4], 'big'):
    sys.exit(f'unpack-placenames: {sys.argv[1]}: the size does not match')
with open(sys.argv[2], 'wb') as out:
    out.write(text)
