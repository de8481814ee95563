#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""measure-mix.py WAV: the figures of a stereo mix, so anyone can measure it again.

  peak         the highest sample, dBFS
  correlation  of left and right over the whole file: E[LR] / sqrt(E[L^2] E[R^2])
  centroid     of the whole file's power spectrum (both channels), Hz
  below 150 Hz the share of that power below 150 Hz: how much bass there is
  LRA          loudness range, LU, and the integrated loudness, from ffmpeg's ebur128
  steady       the longest stretch over which the short-term (3 s) loudness stays within 1 dB;
               stretches more than 20 LU below the integrated loudness (silence) do not count

Record the demo's sound first: snorkelvisan-record --wav demo.wav --hold 0 (in the data folder).
Needs Debian's python3 with numpy (package python3-numpy) and ffmpeg.
"""
import re
import subprocess
import sys
import wave

import numpy as np


def read(path):
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2 or w.getnchannels() != 2:
            sys.exit(f"measure-mix.py: {path} is not 16-bit stereo")
        rate = w.getframerate()
        data = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(np.float64) / 32768.0
    return rate, data[0::2], data[1::2]


def power_spectrum(x, size=4096):
    frames = len(x) // size
    if frames == 0:
        return np.zeros(size // 2 + 1)
    blocks = x[: frames * size].reshape(frames, size) * np.hanning(size)
    return (np.abs(np.fft.rfft(blocks, axis=1)) ** 2).sum(axis=0)


def loudness(path):
    out = subprocess.run(
        ["ffmpeg", "-hide_banner", "-nostats", "-loglevel", "verbose", "-i", path, "-af", "ebur128", "-f", "null", "-"],
        capture_output=True, text=True, check=True).stderr
    short = [(float(t), float(s)) for t, s in re.findall(r"t:\s*([\d.]+).*?S:\s*(-?[\d.]+|-inf)", out)
             if s != "-inf"]
    integrated = float(re.findall(r"I:\s+(-?[\d.]+) LUFS", out)[-1])
    lra = float(re.findall(r"LRA:\s+([\d.]+) LU", out)[-1])
    return integrated, lra, short


def steady(short, floor):
    best, start = 0.0, 0.0
    for a in range(len(short)):
        if short[a][1] < floor:
            continue
        lo = hi = short[a][1]
        b = a
        while b + 1 < len(short) and short[b + 1][1] >= floor:
            lo, hi = min(lo, short[b + 1][1]), max(hi, short[b + 1][1])
            if hi - lo > 1:
                break
            b += 1
        if short[b][0] - short[a][0] > best:
            best, start = short[b][0] - short[a][0], short[a][0]
    return best, start


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: measure-mix.py WAV")
    path = sys.argv[1]
    rate, left, right = read(path)
    peak = max(np.abs(left).max(), np.abs(right).max())
    print(f"peak {20 * np.log10(max(peak, 1e-12)):.2f} dBFS")
    print(f"correlation {np.dot(left, right) / np.sqrt(np.dot(left, left) * np.dot(right, right)):.3f}")
    spectrum = power_spectrum(left) + power_spectrum(right)
    hz = np.fft.rfftfreq(4096, 1.0 / rate)
    print(f"centroid {(hz * spectrum).sum() / spectrum.sum():.0f} Hz")
    print(f"below 150 Hz {100 * spectrum[hz < 150].sum() / spectrum.sum():.0f} %")
    integrated, lra, short = loudness(path)
    print(f"LRA {lra:.1f} LU\nintegrated {integrated:.1f} LUFS")
    seconds, start = steady(short, integrated - 20)
    print(f"steady {seconds:.1f} s (from {start:.1f} s)")


main()
