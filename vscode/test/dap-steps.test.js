// SPDX-License-Identifier: MIT
'use strict';
// Step Into, Over and Out as VS Code sends them, against the program's own
// record of what it ran: the same sources built with cobc -ftraceall and run
// with COB_SET_TRACE write every statement executed with its line. Each step
// must give exactly one stopped event, whatever GDB did on the way.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const support = require('./support');

const work = support.workDir('steps');
const traceWork = path.join(work, 'traced');
let program;
let trace;

// A statement's line; the Entry, Section, Paragraph and Exit lines are not statements.
const TRACE_STATEMENT = /^Program-Id:\s+\S+\s+(?!Entry:|Section:|Paragraph:|Exit:)\S.*Line:\s+([0-9]+)\s*$/;
const TRACE_SOURCE = /^Source:\s+'(.*)'\s*$/;

/** FILE:LINE of each statement the traced build ran, a line repeated at once counted once. */
function traced() {
    fs.mkdirSync(traceWork, { recursive: true });
    support.buildPrograms(traceWork, ['-ftraceall']);
    const file = path.join(traceWork, 'trace.txt');
    execFileSync('./dapmain', {
        cwd: traceWork, stdio: 'ignore',
        env: { ...process.env, COB_SET_TRACE: 'Y', COB_TRACE_FILE: file, COB_LIBRARY_PATH: traceWork },
    });
    const stops = [];
    let source;
    for (const line of fs.readFileSync(file, 'latin1').split('\n')) {
        const named = TRACE_SOURCE.exec(line);
        if (named) {
            source = path.basename(named[1]);
            continue;
        }
        const statement = TRACE_STATEMENT.exec(line);
        if (statement) {
            const stop = `${source}:${statement[1]}`;
            if (stops.at(-1) !== stop) {
                stops.push(stop);
            }
        }
    }
    return stops;
}

function lineOf(text) {
    const lines = fs.readFileSync(path.join(work, 'dapmain.cbl'), 'utf8').split('\n');
    return lines.findIndex((line) => line.includes(text)) + 1;
}

async function where(client) {
    const [top] = await support.frames(client);
    return `${path.basename(top.source.path)}:${top.line}`;
}

/** One step of KIND: it must give one stopped event (or end the program). */
async function step(client, kind) {
    const { stops, terminated } = await support.stopsOf(client, () => client.send(kind, { threadId: 1 }));
    if (terminated) {
        assert.equal(stops.length, 0, `${kind}: stopped and terminated`);
        return undefined;
    }
    assert.equal(stops.length, 1, `${kind}: ${stops.length} stopped events`);
    assert.equal(stops[0].body.reason, 'step');
    return where(client);
}

async function session(extra = {}) {
    const client = await support.startClient();
    const { stopped } = await support.launchToStop(client,
        support.launchArgs(work, program, { stopAtEntry: true, ...extra }));
    assert.equal(stopped.body.reason, 'entry');
    return client;
}

before(() => {
    program = support.buildPrograms(work);
    trace = traced();
});

test('Step Into stops at each statement the program runs, in PERFORMs and the CALLed module', async () => {
    const client = await session();
    try {
        const stops = [await where(client)];
        for (let at = 0; at < trace.length * 2; at++) {
            const next = await step(client, 'stepIn');
            if (!next) {
                break;
            }
            stops.push(next);
        }
        assert.deepEqual(stops, trace);
    } finally {
        await client.stop();
    }
});

test('Step Over stays in the paragraph: PERFORMs and the CALL run whole', async () => {
    const client = await session();
    try {
        const main = fs.readFileSync(path.join(work, 'dapmain.cbl'), 'utf8').split('\n');
        const first = lineOf('PERFORM FILL-PARA');
        const last = lineOf('STOP RUN.');
        const expected = trace.filter((stop) => {
            const [file, line] = stop.split(':');
            return file === 'dapmain.cbl' && Number(line) >= first && Number(line) <= last;
        });
        const stops = [await where(client)];
        while (stops.length <= main.length) {
            const next = await step(client, 'next');
            if (!next) {
                break;
            }
            stops.push(next);
        }
        // STOP RUN ends the program: the last stop is at it.
        assert.deepEqual(stops, expected);
    } finally {
        await client.stop();
    }
});

test('Step Out of a PERFORMed paragraph stops once, back in the paragraph that PERFORMed it', async () => {
    const client = await support.startClient();
    try {
        await support.launchToStop(client, support.launchArgs(work, program), {
            functions: [{ name: 'INNER-PARA' }],
        });
        assert.equal(await where(client), `dapmain.cbl:${lineOf('ADD 2.5 TO WS-TOTAL')}`);
        // As VS Code does at each stop: the first scope's variables read.
        const nearItems = async () => {
            const [top] = await support.frames(client);
            const { scopes } = await support.request(client, 'scopes', { frameId: top.id });
            return support.variables(client, scopes[0].variablesReference);
        };
        const changed = (items, name) => items.find((item) => item.evaluateName === name)
            .presentationHint.attributes.includes('changed');
        assert.equal(changed(await nearItems(), 'WS-TOTAL'), false);
        // A step over a statement that changes an item: the item is marked changed.
        assert.equal(await step(client, 'next'), `dapmain.cbl:${lineOf('MOVE WS-TOTAL TO WS-ELT(1)')}`);
        const near = await nearItems();
        assert.equal(changed(near, 'WS-TOTAL'), true);
        assert.equal(changed(near, 'WS-COUNT'), false);

        assert.equal(await step(client, 'stepOut'), `dapmain.cbl:${lineOf('ADD 1 TO WS-COUNT.')}`);
        const frames = await support.frames(client);
        assert.equal(frames[0].name, 'DAPMAIN OUTER-PARA');
    } finally {
        await client.stop();
    }
});
