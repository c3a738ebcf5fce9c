// SPDX-License-Identifier: MIT
'use strict';
// The Eclipse CDT GDB adapter itself (what VS Code's and Theia's "CDT GDB
// Debug Adapter" extension run), not ours, with glimber sourced in its
// initCommands: a front end that never asks for frame filters is no worse for
// glimber. Its frames carry their sources, its Variables pane answers, and its
// own Step Over, Into and Out (GDB's -exec-next, -exec-step, -exec-finish)
// land on COBOL statements, one stopped event each.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { DebugClient } = require('@vscode/debugadapter-testsupport');
const support = require('./support');

const CDT_ADAPTER = require.resolve('cdt-gdb-adapter/dist/debugAdapter.js');
const GLIMBER_PY = path.join(support.REPOSITORY, 'gdb', 'glimber.py');
const GLIMBER_RW = process.env.GLIMBER_RW || path.join(support.REPOSITORY, 'build', 'glimber-rw');
const COBOL = /\.cbl:[0-9]+$/;

const work = support.workDir('cdt-alone');
let program;
let client;

before(async () => {
    program = support.buildPrograms(work);
    client = new DebugClient('node', CDT_ADAPTER, 'gdb');
    client.defaultTimeout = support.TIMEOUT;
    client.events = [];
    for (const type of ['stopped', 'continued', 'output', 'terminated', 'exited']) {
        client.on(type, (event) => client.events.push(event));
    }
    await client.start();
});

after(async () => {
    await client.stop();
});

/** Where thread 1 is: the top frame's file name and line. */
async function top() {
    const [frame] = await support.frames(client);
    assert.ok(frame.source && frame.source.path, `the top frame has no source: ${JSON.stringify(frame)}`);
    return `${path.basename(frame.source.path)}:${frame.line}`;
}

async function oneStop(what, send) {
    const { stops } = await support.stopsOf(client, send);
    assert.equal(stops.length, 1, `${what}: ${stops.length} stopped events`);
    const at = await top();
    assert.match(at, COBOL, `${what} ended outside COBOL source, at ${at}`);
    return at;
}

test('the CDT adapter with glimber loaded shows sources, answers the Variables pane and steps by statement',
    async () => {
        const source = path.join(work, 'dapmain.cbl');
        await client.initializeRequest({ adapterID: 'gdb', linesStartAt1: true, columnsStartAt1: true,
            pathFormat: 'path' });
        const initialized = client.waitForEvent('initialized');
        const launched = client.launchRequest({
            program, cwd: work, arguments: '> program.out 2>&1',
            environment: { GLIMBER_RW, XDG_CACHE_HOME: path.join(work, 'cache'), COB_LIBRARY_PATH: work },
            initCommands: [`source ${GLIMBER_PY}`],
        });
        await initialized;
        await client.setBreakpointsRequest({ source: { path: source }, breakpoints: [{ line: 23 }] });
        await launched;
        const stopped = client.waitForEvent('stopped');
        await client.configurationDoneRequest();
        await stopped;
        assert.equal(await top(), 'dapmain.cbl:23');

        // Every scope's variables answer, the C locals among them.
        const [frame] = await support.frames(client);
        const { scopes } = await support.request(client, 'scopes', { frameId: frame.id });
        assert.ok(scopes.length > 0, 'no scopes');
        for (const scope of scopes) {
            await support.variables(client, scope.variablesReference);
        }

        // Step Into the PERFORM: its paragraph's first statement.
        assert.equal(await oneStop('Step Into', () => client.stepInRequest({ threadId: 1 })), 'dapmain.cbl:37');
        // Step Over the PERFORM of INNER-PARA: the statement after it.
        assert.equal(await oneStop('Step Over', () => client.nextRequest({ threadId: 1 })), 'dapmain.cbl:38');
        assert.equal(await oneStop('Step Over', () => client.nextRequest({ threadId: 1 })), 'dapmain.cbl:39');
        // Step Out of OUTER-PARA: where its PERFORM goes on.
        assert.equal(await oneStop('Step Out', () => client.stepOutRequest({ threadId: 1 })), 'dapmain.cbl:24');
        const values = await support.runToEnd(client, work);
        assert.equal(values.COUNT, '+0005');
    });
