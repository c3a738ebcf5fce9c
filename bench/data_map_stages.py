# SPDX-License-Identifier: MIT
"""Times each stage of a data map's build after the .i is parsed, for the
first program of a unit cobc -g built: laying out the entries, finding the
programs of the .c and what their code says, reading the generated C's facts, and making the map
(record storage, placement, qualifiers, DEPENDING ON objects). Each is the
least CPU time of ROUNDS (default 7) runs with the cycle collector paused,
as the loader builds.

    python3 bench/data_map_stages.py FOLDER STEM [GDB_DIR]

FOLDER holds STEM.i, STEM.c, STEM.c.h and the local headers (cobc -g keeps
them beside the program; bench/data_map_build.py makes big ones). GDB_DIR
(default this repository's gdb/) is the extension to time. Asserts nothing.
"""

import gc
import os
import sys
import time

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ROUNDS = int(os.environ.get("ROUNDS", "7"))


def main():
    folder, stem = sys.argv[1], sys.argv[2]
    sys.path.insert(0, sys.argv[3] if len(sys.argv) > 3 else os.path.join(HERE, "gdb"))
    from glimber_gdb.datamap import map_build
    from glimber_gdb.generated import generated_c
    from glimber_gdb.source import compile_options, data_entries, record_layout

    def read(name):
        with open(os.path.join(folder, name), "rb") as handle:
            return handle.read().decode("latin-1")

    source, c_text, global_header = read(stem + ".i"), read(stem + ".c"), read(stem + ".c.h")
    rules = compile_options.compile_rules(c_text)
    gc.disable()

    def least(run, prepare=lambda: None):
        best, result = None, None
        for _ in range(ROUNDS):
            argument = prepare()
            start = time.process_time()
            result = run(argument)
            spent = time.process_time() - start
            best = spent if best is None else min(best, spent)
        return best * 1e3, result

    layout, programs = least(lambda parsed: record_layout.lay_out_programs(parsed, rules),
                             lambda: data_entries.parse_programs(source))
    outline, (c_programs, _, _) = least(lambda _: generated_c.c_unit(generated_c.c_blocks([c_text])))
    pics = generated_c.pictures(global_header)
    attrs = generated_c.attributes(global_header, pics)
    program = c_programs[0]
    local_header = read(program.header) if program.header else ""

    def facts():
        return generated_c.Facts(local_header, global_header, program.code, attrs, pics)

    facts_time, _ = least(lambda _: facts())
    params = sorted({n for ids in program.functions.values() for n in ids})
    # A build lets go of what its Facts placed it from, and of the entries it
    # is made from: each round is given its own of both.
    def own():
        return facts(), record_layout.lay_out_programs(data_entries.parse_programs(source), rules)[0]

    build, built = least(lambda made: map_build.build_program_map(made[1], made[0], params, []), own)
    print("%d items: layout %.1f ms, c_programs %.1f ms, Facts %.1f ms, build_program_map %.1f ms;"
          " together %.1f ms" % (len(built[0].items), layout, outline, facts_time, build,
                                 layout + outline + facts_time + build))


if __name__ == "__main__":
    main()
