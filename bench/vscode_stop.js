#!/usr/bin/env node
// SPDX-License-Identifier: MIT
'use strict';
// Times a stop as VS Code makes it (continue to a breakpoint, the stopped event,
// threads, stackTrace, scopes, the variables of the first scope) on a generated
// COBOL program of ITEMS data items: the glimber-cobol adapter (vscode/) against
// the CDT GDB adapter alone, without glimber (its first scope, Local, holds the
// generated C's fields).
//
// usage: node bench/vscode_stop.js GLIMBER_RW [ITEMS...]   (default 3600 20000)
// STOPS (default 20) stops make one timing; ROUNDS (default 3) timings of each
// adapter, alternating; medians are printed, per stop, and the first stop alone.
// GLIMBER_PY=PATH times another copy of the extension. Needs `npm ci` in vscode/, cobc and gdb.
const { execFileSync } = require('node:child_process');
const { createRequire } = require('node:module');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const VSCODE = path.join(__dirname, '..', 'vscode');
const vscodeRequire = createRequire(path.join(VSCODE, 'package.json'));
const { DebugClient } = vscodeRequire('@vscode/debugadapter-testsupport');

const STOPS = parseInt(process.env.STOPS || '20', 10);
const ROUNDS = parseInt(process.env.ROUNDS || '3', 10);
const ITEMS_PER_RECORD = 12; // a record: 01, a group, 10 items below it (one 88, one table)

/** Fixed-form COBOL with ITEMS data items in records of 12, and a loop (as bench/gdb_frontend_stop.py makes). */
function program(items) {
    const lines = ['       IDENTIFICATION DIVISION.', '       PROGRAM-ID. BENCHVS.',
        '       DATA DIVISION.', '       WORKING-STORAGE SECTION.',
        '       01  WS-I                PIC 9(7) VALUE 0.',
        '       01  WS-TOTAL            PIC 9(9) VALUE 0.'];
    const pad = (n) => String(n).padStart(5, '0');
    for (let number = 0; number < Math.max(1, Math.floor((items - 2) / ITEMS_PER_RECORD)); number++) {
        const n = pad(number);
        lines.push(`       01  REC-${n}.`,
            `           05  GRP-${n}.`,
            `               10  NUM-${n}     PIC S9(5)V99 COMP-3 VALUE ${number}.`,
            `               10  TXT-${n}     PIC X(12) VALUE 'ROW ${n}'.`,
            `               10  FLG-${n}     PIC X VALUE 'Y'.`,
            `                   88  ON-${n}  VALUE 'Y'.`,
            `               10  CNT-${n}     PIC 9(4) COMP VALUE 7.`,
            `               10  TAB-${n}     PIC 9(3) OCCURS 5.`,
            `               10  AMT-${n}     PIC 9(5)V99 VALUE 1.5.`,
            `               10  DSC-${n}     PIC X(8) VALUE 'D'.`,
            `               10  QTY-${n}     PIC 9(4) VALUE 3.`,
            `               10  END-${n}     PIC X VALUE 'E'.`);
    }
    lines.push('       PROCEDURE DIVISION.', '       MAIN-PARA.',
        '           PERFORM VARYING WS-I FROM 1 BY 1 UNTIL WS-I > 9000000',
        '               ADD WS-I TO WS-TOTAL',
        '               ADD 1 TO NUM-00000',
        '           END-PERFORM',
        '           STOP RUN.');
    return lines.join('\n') + '\n';
}

const ADAPTERS = {
    glimber: {
        executable: path.join(VSCODE, 'src', 'adapter.js'),
        type: 'glimber-cobol',
        extra: (rw, work) => ({
            glimberScript: process.env.GLIMBER_PY || path.join(__dirname, '..', 'gdb', 'glimber.py'),
            glimberRw: rw,
            environment: { XDG_CACHE_HOME: path.join(work, 'cache') } }),
    },
    cdt: {
        executable: vscodeRequire.resolve('cdt-gdb-adapter/dist/debugAdapter.js'),
        type: 'gdb',
        extra: () => ({}),
    },
};

/** One stop as VS Code makes it, from the continue to the first scope's variables. */
async function stop(client) {
    const stopped = client.waitForEvent('stopped');
    await client.continueRequest({ threadId: 1 });
    const event = await stopped;
    await client.threadsRequest();
    const frames = await client.stackTraceRequest({ threadId: event.body.threadId, startFrame: 0, levels: 20 });
    const scopes = await client.scopesRequest({ frameId: frames.body.stackFrames[0].id });
    const first = scopes.body.scopes[0];
    const variables = await client.variablesRequest({ variablesReference: first.variablesReference });
    return variables.body.variables.length;
}

/** [the first stop's time, the median time of a stop after it], in ms, and how many variables it showed. */
async function timing(name, work, rw) {
    const adapter = ADAPTERS[name];
    const client = new DebugClient('node', adapter.executable, adapter.type);
    client.defaultTimeout = 600000;
    await client.start();
    try {
        await client.initializeRequest({ adapterID: adapter.type, linesStartAt1: true, columnsStartAt1: true,
            pathFormat: 'path' });
        const initialized = client.waitForEvent('initialized');
        const launched = client.launchRequest({ program: path.join(work, 'benchvs'), cwd: work,
            arguments: '> /dev/null', ...adapter.extra(rw, work) });
        await initialized;
        const line = fs.readFileSync(path.join(work, 'benchvs.cbl'), 'utf8').split('\n')
            .findIndex((text) => text.includes('ADD WS-I TO WS-TOTAL')) + 1;
        await client.setBreakpointsRequest({ source: { path: path.join(work, 'benchvs.cbl') },
            breakpoints: [{ line }] });
        await launched;
        const stopped = client.waitForEvent('stopped');
        await client.configurationDoneRequest();
        await stopped;
        // The first stop: the frames, scopes and variables asked for the first time.
        let start = process.hrtime.bigint();
        await client.threadsRequest();
        const frames = await client.stackTraceRequest({ threadId: 1, startFrame: 0, levels: 20 });
        const scopes = await client.scopesRequest({ frameId: frames.body.stackFrames[0].id });
        const shown = (await client.variablesRequest({ variablesReference: scopes.body.scopes[0].variablesReference }))
            .body.variables.length;
        const first = Number(process.hrtime.bigint() - start) / 1e6;
        const times = [];
        for (let at = 0; at < STOPS; at++) {
            start = process.hrtime.bigint();
            await stop(client);
            times.push(Number(process.hrtime.bigint() - start) / 1e6);
        }
        return { first, each: median(times), shown };
    } finally {
        await client.stop();
    }
}

function median(values) {
    const sorted = [...values].sort((a, b) => a - b);
    const middle = Math.floor(sorted.length / 2);
    return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

async function main() {
    const [rw, ...sizes] = process.argv.slice(2);
    if (!rw) {
        console.error('usage: node bench/vscode_stop.js GLIMBER_RW [ITEMS...]');
        process.exit(2);
    }
    const base = fs.mkdtempSync(path.join(os.tmpdir(), 'glimber-vscode-bench-'));
    try {
        for (const items of (sizes.length ? sizes : ['3600', '20000']).map(Number)) {
            const work = path.join(base, String(items));
            fs.mkdirSync(work);
            fs.writeFileSync(path.join(work, 'benchvs.cbl'), program(items));
            execFileSync('cobc', ['-x', '-g', 'benchvs.cbl'], { cwd: work, stdio: 'pipe' });
            const results = { glimber: [], cdt: [] };
            for (let round = 0; round < ROUNDS; round++) {
                for (const name of ['glimber', 'cdt']) {
                    results[name].push(await timing(name, work, path.resolve(rw)));
                }
            }
            const summary = (name) => {
                const list = results[name];
                return { first: median(list.map((r) => r.first)), each: median(list.map((r) => r.each)),
                    shown: list[0].shown };
            };
            const glimber = summary('glimber');
            const cdt = summary('cdt');
            console.log(`${items} items: a stop (continue to the first scope's variables), median of ${STOPS} ` +
                `stops, ${ROUNDS} rounds`);
            console.log(`  glimber-cobol: ${glimber.each.toFixed(1)} ms a stop (first stop's requests ` +
                `${glimber.first.toFixed(1)} ms), ${glimber.shown} variables in its first scope`);
            console.log(`  CDT alone:     ${cdt.each.toFixed(1)} ms a stop (first stop's requests ` +
                `${cdt.first.toFixed(1)} ms), ${cdt.shown} variables in its first scope`);
            console.log(`  ratio glimber-cobol / CDT alone: ${(glimber.each / cdt.each).toFixed(2)}`);
        }
    } finally {
        fs.rmSync(base, { recursive: true, force: true });
    }
}

main().catch((err) => {
    console.error(err instanceof Error ? err.stack : err);
    process.exit(1);
});
