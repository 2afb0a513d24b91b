#!/usr/bin/env python3
"""Writes the seeds of the audio-file fuzz target into the given folder.

Each seed is one byte that picks the file's extension and the decoder road
(extension index + 5 * road; extensions .wav .flac .mp3 .aiff .ogg; roads:
the loader's own choice, libsndfile, FFmpeg), followed by the file. The files
are small and built here: PCM and float WAV (with samples that are not
finite), a WAV with a header and no frame, PCM AIFF (one whose header claims
far more frames than its sound data holds), FLAC, Ogg FLAC (also under the
FLAC extension) and MP3 frames.
"""
import math
import os
import struct
import sys

EXTENSIONS = [".wav", ".flac", ".mp3", ".aiff", ".ogg"]
ROADS = 3


def tone(frames, channels):
    return [[0.5 * math.sin(0.3 * (c + 1) * k) for c in range(channels)] for k in range(frames)]


def pcm16(frames_of_values, big_endian):
    order = ">" if big_endian else "<"
    return b"".join(struct.pack(order + "h", int(v * 32767)) for frame in frames_of_values for v in frame)


def riff_chunk(name, payload):
    return name + struct.pack("<I", len(payload)) + payload + (b"\0" if len(payload) % 2 else b"")


def wav(frames, channels, rate=44100, float_samples=None):
    if float_samples is None:
        data = pcm16(tone(frames, channels), False)
        fmt = struct.pack("<HHIIHH", 1, channels, rate, rate * channels * 2, channels * 2, 16)
        body = riff_chunk(b"fmt ", fmt) + riff_chunk(b"data", data)
    else:
        data = b"".join(struct.pack("<f", v) for v in float_samples)
        frames = len(float_samples) // channels
        fmt = struct.pack("<HHIIHHH", 3, channels, rate, rate * channels * 4, channels * 4, 32, 0)
        body = riff_chunk(b"fmt ", fmt) + riff_chunk(b"fact", struct.pack("<I", frames)) + riff_chunk(b"data", data)
    return b"RIFF" + struct.pack("<I", 4 + len(body)) + b"WAVE" + body


def extended80(value):
    # The IEEE 754 80-bit extended value of a positive integer rate.
    exponent = value.bit_length() - 1
    mantissa = value << (63 - exponent)
    return struct.pack(">HQ", 16383 + exponent, mantissa)


def aiff(frames, channels, declared=None, rate=44100):
    data = pcm16(tone(frames, channels), True)
    comm = struct.pack(">hIh", channels, frames if declared is None else declared, 16) + extended80(rate)
    ssnd = struct.pack(">II", 0, 0) + data
    body = b"COMM" + struct.pack(">I", len(comm)) + comm + b"SSND" + struct.pack(">I", len(ssnd)) + ssnd
    return b"FORM" + struct.pack(">I", 4 + len(body)) + b"AIFF" + body


def crc8(data):
    crc = 0
    for byte in data:
        crc ^= byte
        for _ in range(8):
            crc = ((crc << 1) ^ 0x07) & 0xFF if crc & 0x80 else (crc << 1) & 0xFF
    return crc


def crc16(data):
    crc = 0
    for byte in data:
        crc ^= byte << 8
        for _ in range(8):
            crc = ((crc << 1) ^ 0x8005) & 0xFFFF if crc & 0x8000 else (crc << 1) & 0xFFFF
    return crc


FLAC_FRAMES = 32
FLAC_RATE = 44100


def flac_streaminfo():
    # Block sizes, frame sizes (unknown), then rate, channels - 1, bits - 1
    # and the total samples in 64 bits, then an MD5 of zeros.
    packed = (FLAC_RATE << 44) | (0 << 41) | (15 << 36) | FLAC_FRAMES
    return struct.pack(">HH", FLAC_FRAMES, FLAC_FRAMES) + b"\0" * 6 + struct.pack(">Q", packed) + b"\0" * 16


def flac_frame():
    # Fixed block size, block size as 8 bits at the end, 44.1 kHz, mono,
    # 16 bits, frame 0; one verbatim subframe.
    header = bytes([0xFF, 0xF8, 0x69, 0x08, 0x00, FLAC_FRAMES - 1])
    header += bytes([crc8(header)])
    frame = header + b"\x02" + pcm16(tone(FLAC_FRAMES, 1), True)
    return frame + struct.pack(">H", crc16(frame))


def flac():
    info = flac_streaminfo()
    return b"fLaC" + bytes([0x80]) + len(info).to_bytes(3, "big") + info + flac_frame()


def ogg_crc(data):
    crc = 0
    for byte in data:
        crc ^= byte << 24
        for _ in range(8):
            crc = ((crc << 1) ^ 0x04C11DB7) & 0xFFFFFFFF if crc & 0x80000000 else (crc << 1) & 0xFFFFFFFF
    return crc


def ogg_page(packet, sequence, granule, flags):
    segments = [255] * (len(packet) // 255) + [len(packet) % 255]
    header = (b"OggS" + bytes([0, flags]) + struct.pack("<qII", granule, 0x4F52564B, sequence) + b"\0\0\0\0" +
              bytes([len(segments)]) + bytes(segments))
    page = bytearray(header + packet)
    page[22:26] = struct.pack("<I", ogg_crc(page))
    return bytes(page)


def ogg_flac():
    info = flac_streaminfo()
    # FFmpeg wants the block header of the stream information without the
    # last-block flag.
    first = b"\x7fFLAC\x01\x00" + struct.pack(">H", 0) + b"fLaC" + bytes([0]) + len(info).to_bytes(3, "big") + info
    return ogg_page(first, 0, 0, 0x02) + ogg_page(flac_frame(), 1, FLAC_FRAMES, 0x04)


def mp3(frames):
    # MPEG-1 Layer III, 128 kbit/s, 44.1 kHz, mono, no CRC: 417-byte frames
    # whose side information and main data are zero (silence).
    frame = b"\xff\xfb\x90\xc0" + b"\0" * (417 - 4)
    return frame * frames


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_audio_file_seeds.py FOLDER")
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    nan, inf = float("nan"), float("inf")
    files = {
        "pcm16": (".wav", wav(32, 2)),
        "float": (".wav", wav(0, 1, float_samples=[0.5, nan, -inf, 2.0, inf, -0.25, 0.0, 1.0])),
        "header-only": (".wav", wav(0, 2)),
        "pcm16-big-endian": (".aiff", aiff(32, 2)),
        "lying-count": (".aiff", aiff(32, 2, declared=1000000)),
        "verbatim": (".flac", flac()),
        "ogg-flac": (".ogg", ogg_flac()),
        "ogg-flac-named-flac": (".flac", ogg_flac()),
        "silence": (".mp3", mp3(12)),
    }
    for name, (extension, content) in files.items():
        index = EXTENSIONS.index(extension)
        for road in range(ROADS):
            path = os.path.join(folder, "seed-%s%s-%d" % (name, extension.replace(".", "-"), road))
            with open(path, "wb") as seed:
                seed.write(bytes([index + 5 * road]) + content)


if __name__ == "__main__":
    main()
