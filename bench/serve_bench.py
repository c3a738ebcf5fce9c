#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Times `glimber-rw --serve` against starting glimber-rw once per request.

usage: python3 bench/serve_bench.py [path-to-glimber-rw]

REQUESTS requests (10,000) over FILES generated sources (100), range 3:
1. one resident process, each request written and its answer read before the
   next, as a debugger asks at every stop; time per request;
2. the same requests written all at once (`--serve < requests`); time per
   request;
3. one process started per request with subprocess.run, as the GDB commands
   do today, for the first PROCESS_REQUESTS of them; every reply must equal the
   resident process's answer, status included;
4. the resident process's resident set (VmRSS) and peak (VmHWM) after the first
   request and after all of them, read from /proc while it waits for more, and
   the peak of a whole process (/usr/bin/time %M) given 1 request and given all.
Prints medians of ROUNDS rounds; asserts nothing but equal replies.
"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FILES = 100
LINES = 5000
REQUESTS = 10000
PROCESS_REQUESTS = 1000
RANGE = 3
ROUNDS = 5


def cobol_lines(file_number):
    """Fixed-form lines with data names that differ from file to file."""
    lines = []
    for i in range(LINES):
        n = "%02d%04d" % (file_number, i % 4000)
        kind = i % 8
        if kind == 0:
            code = "       05 WS-AMT-%s PIC 9(5)V99 VALUE 0." % n
        elif kind == 1:
            code = "           MOVE WS-A-%s TO WS-B-%s." % (n, n)
        elif kind == 2:
            code = "      * CHECK WS-SUM-%s BEFORE IT IS WRITTEN" % n
        elif kind == 3:
            code = ""
        elif kind == 4:
            code = "           ADD WS-AMT-%s TO WS-TOT-%s GIVING WS-SUM-%s." % (n, n, n)
        elif kind == 5:
            code = "           DISPLAY \"TOTAL \" WS-TOT-%s" % n
        elif kind == 6:
            code = "       PARA-%s." % n
        else:
            code = "           PERFORM PARA-%s THRU PARA-%s-EXIT" % (n, n)
        lines.append(code)
    return "\n".join(lines) + "\n"


def request_list(paths):
    requests = []
    for i in range(REQUESTS):
        path = paths[i % len(paths)]
        line = 1 + (i * 7919) % LINES
        requests.append([path, str(line), str(RANGE)])
    return requests


def request_bytes(fields):
    return b"".join(os.fsencode(field) + b"\0" for field in fields)


def read_answer(output):
    header = output.readline()
    status, size = header.split(b" ")
    return int(status), output.read(int(size))


def proc_memory_kib(pid):
    figures = {}
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            key, _, value = line.partition(":")
            if key in ("VmRSS", "VmHWM"):
                figures[key] = int(value.split()[0])
    return figures


def resident_round(tool, requests):
    """Seconds per request one at a time; the answers; memory after the first and the last."""
    process = subprocess.Popen([tool, "--serve"], stdin=subprocess.PIPE, stdout=subprocess.PIPE, bufsize=0)
    output = process.stdout
    answers = []
    start = time.perf_counter()
    process.stdin.write(request_bytes(requests[0]))
    answers.append(read_answer(output))
    first = time.perf_counter() - start
    after_one = proc_memory_kib(process.pid)
    start = time.perf_counter()
    for fields in requests[1:]:
        process.stdin.write(request_bytes(fields))
        answers.append(read_answer(output))
    rest = time.perf_counter() - start
    after_all = proc_memory_kib(process.pid)
    process.stdin.close()
    if process.wait() != 0:
        raise SystemExit("glimber-rw --serve ended with status %d" % process.returncode)
    return (first + rest) / len(requests), answers, after_one, after_all


def streamed_round(tool, stream_path, count):
    """Seconds per request, all written at once, and the process's peak RSS in KiB."""
    with open(stream_path, "rb") as stream, open(os.devnull, "wb") as sink:
        start = time.perf_counter()
        run = subprocess.run(["/usr/bin/time", "-f", "%M", tool, "--serve"], stdin=stream, stdout=sink,
                             stderr=subprocess.PIPE, check=True)
        seconds = time.perf_counter() - start
    return seconds / count, int(run.stderr.split()[-1])


def process_round(tool, requests, answers):
    start = time.perf_counter()
    for fields, answer in zip(requests, answers):
        run = subprocess.run([tool] + fields, stdout=subprocess.PIPE)
        if (run.returncode, run.stdout) != answer:
            raise SystemExit("the command line and --serve differ for %r" % fields)
    return (time.perf_counter() - start) / len(requests)


def main():
    tool = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.join(HERE, "build", "glimber-rw")
    work = tempfile.mkdtemp(prefix="glimber-serve-bench.")
    try:
        paths = []
        for number in range(FILES):
            path = os.path.join(work, "source %02d.cbl" % number)
            with open(path, "w") as source:
                source.write(cobol_lines(number))
            paths.append(path)
        requests = request_list(paths)
        all_path = os.path.join(work, "requests")
        one_path = os.path.join(work, "one-request")
        with open(all_path, "wb") as stream:
            stream.write(b"".join(request_bytes(fields) for fields in requests))
        with open(one_path, "wb") as stream:
            stream.write(request_bytes(requests[0]))

        resident, streamed, started = [], [], []
        peak_one = peak_all = 0
        memory = None
        answers = None
        for _ in range(ROUNDS):
            seconds, answers, after_one, after_all = resident_round(tool, requests)
            resident.append(seconds)
            memory = memory or (after_one, after_all)
            seconds, peak_all = streamed_round(tool, all_path, len(requests))
            streamed.append(seconds)
            _, peak_one = streamed_round(tool, one_path, 1)
            started.append(process_round(tool, requests[:PROCESS_REQUESTS], answers))

        resident_ms = statistics.median(resident) * 1000
        started_ms = statistics.median(started) * 1000
        print("%d requests over %d files of %d lines, range %d, median of %d rounds:"
              % (REQUESTS, FILES, LINES, RANGE, ROUNDS))
        print("BENCH --serve, one request at a time:   %.4f ms a request" % resident_ms)
        print("BENCH --serve, all requests at once:    %.4f ms a request" % (statistics.median(streamed) * 1000))
        print("BENCH a process per request (%d):     %.4f ms a request (%.0fx)"
              % (PROCESS_REQUESTS, started_ms, started_ms / resident_ms))
        after_one, after_all = memory
        print("BENCH --serve VmRSS / VmHWM after 1 request:      %d / %d KiB" % (after_one["VmRSS"], after_one["VmHWM"]))
        print("BENCH --serve VmRSS / VmHWM after %d requests: %d / %d KiB"
              % (REQUESTS, after_all["VmRSS"], after_all["VmHWM"]))
        print("BENCH --serve max RSS (/usr/bin/time), 1 request / %d: %d / %d KiB" % (REQUESTS, peak_one, peak_all))
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
