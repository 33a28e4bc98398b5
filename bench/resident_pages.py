#!/usr/bin/env python3
"""Where the program's own file is resident: starts it, waits, then reads
/proc/PID/pagemap for every page mapped from the executable and sums the
resident ones by ELF section, by large symbol (16 KiB and up), and for the
compiled-in resources file by file. The kernel maps up to 64 KiB around each
touched page of a file in the page cache (fault-around), so a few scattered
reads make whole ranges resident: look for what lies next to what is used.

    bench/resident_pages.py BUILD_DIR [seconds] [-- program args]

Runs BUILD_DIR/src/road-recorder on the display given (DISPLAY, or
QT_QPA_PLATFORM=offscreen) with a home of its own (an empty journal, no
settings); reads after `seconds` (default 2.5).
"""
import glob
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time


def resident_offsets(pid: int, exe: str) -> set[int]:
    present = set()
    with open(f"/proc/{pid}/maps") as maps, open(f"/proc/{pid}/pagemap", "rb") as pagemap:
        for line in maps:
            f = line.split()
            if len(f) < 6 or os.path.realpath(f[5]) != exe:
                continue
            lo, hi = (int(x, 16) for x in f[0].split("-"))
            offset = int(f[2], 16)
            for address in range(lo, hi, 4096):
                pagemap.seek(address // 4096 * 8)
                if struct.unpack("Q", pagemap.read(8))[0] >> 63:
                    present.add(offset + address - lo)
    return present


def sections(exe: str) -> list[tuple[int, int, str, int]]:
    """(file offset, end, name, address) of every section with bytes in the file."""
    out = []
    for line in subprocess.run(["readelf", "-SW", exe], capture_output=True, text=True).stdout.splitlines():
        f = line.replace("[ ", "[").split()
        if len(f) > 6 and f[0].startswith("[") and f[0] != "[Nr]" and f[2] != "NOBITS" and int(f[5], 16):
            out.append((int(f[4], 16), int(f[4], 16) + int(f[5], 16), f[1], int(f[3], 16)))
    return out


def resource_files(cpp: str) -> tuple[list[tuple[int, str]], int]:
    """The files of one rcc block in its data array (offset, name), and the array's size."""
    text = open(cpp).read()
    start = text.index("qt_resource_data[]")
    end = text.index("};", start)
    offset, files = 0, []
    for line in text[start:end].split("\n")[1:]:
        line = line.strip()
        if line.startswith("//"):
            files.append((offset, line[3:].split("/assets/")[-1]))
        else:
            offset += len(re.findall(r"0x[0-9a-fA-F]+", line))
    return files, offset


def main() -> None:
    build = sys.argv[1]
    wait = float(sys.argv[2]) if len(sys.argv) > 2 and sys.argv[2] != "--" else 2.5
    extra = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    exe = os.path.realpath(f"{build}/src/road-recorder")
    home = tempfile.mkdtemp(prefix="rr-pages-")
    env = dict(os.environ, HOME=home, XDG_DATA_HOME=f"{home}/data", XDG_CONFIG_HOME=f"{home}/config",
               XDG_CACHE_HOME=f"{home}/cache", TMPDIR=home)
    try:
        proc = subprocess.Popen([exe] + extra, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(wait)
        present = resident_offsets(proc.pid, exe)
        proc.terminate()
        proc.wait(timeout=30)
    finally:
        shutil.rmtree(home, ignore_errors=True)

    secs = sections(exe)
    print(f"resident: {len(present) * 4} KB of {os.path.getsize(exe) // 1024} KB")
    by_section: dict[str, int] = {}
    for page in present:
        hit = [s[2] for s in secs if s[0] < page + 4096 and page < s[1]]
        by_section[hit[0] if hit else "(headers)"] = by_section.get(hit[0] if hit else "(headers)", 0) + 4
    for name, kb in sorted(by_section.items(), key=lambda kv: -kv[1]):
        print(f"  {name:24s} {kb:6d} KB")

    def file_offset(address: int) -> int | None:
        for off, end, _, addr in secs:
            if addr <= address < addr + end - off:
                return off + address - addr
        return None

    def resident_kb(offset: int, size: int) -> int:
        return 4 * sum(1 for page in range(offset // 4096 * 4096, offset + size, 4096) if page in present)

    symbols = []
    for line in subprocess.run(["nm", "-S", "-C", exe], capture_output=True, text=True).stdout.splitlines():
        m = re.match(r"([0-9a-f]+) ([0-9a-f]+) \w (.+)$", line)
        if m and int(m.group(2), 16) >= 16384:
            offset = file_offset(int(m.group(1), 16))
            if offset is not None:
                size = int(m.group(2), 16)
                symbols.append((resident_kb(offset, size), size // 1024, m.group(3), offset))
    print("large symbols (resident of size):")
    for kb, size, name, _ in sorted(symbols, reverse=True):
        print(f"  {kb:6d} of {size:6d} KB  {name[:70]}")

    blocks = [(offset, size) for _, size, name, offset in symbols if name == "qt_resource_data"]
    for cpp in sorted(glob.glob(f"{build}/src/assets/.rcc/qrc_*.cpp")):
        files, size = resource_files(cpp)
        offset = next((o for o, s in blocks if s == size // 1024), None)
        if offset is None:
            continue
        print(f"{os.path.basename(cpp)} (files with resident pages):")
        for i, (start, name) in enumerate(files):
            end = files[i + 1][0] if i + 1 < len(files) else size
            kb = resident_kb(offset + start, end - start)
            if kb:
                print(f"  {kb:6d} of {(end - start) // 1024:6d} KB  {name}")


if __name__ == "__main__":
    main()
