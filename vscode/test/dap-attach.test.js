// SPDX-License-Identifier: MIT
'use strict';
// Attach by processId to a running COBOL program (dapwait.cbl, which sleeps in
// a loop): paused there, its COBOL frame is in the call stack below libcob's,
// its items read and set; set, the program ends its loop and DISPLAYs the value.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync, spawn } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const support = require('./support');

const work = support.workDir('attach');
let waiting;
let client;

before(async () => {
    fs.copyFileSync(path.join(support.PROGRAMS, 'dapwait.cbl'), path.join(work, 'dapwait.cbl'));
    execFileSync('cobc', ['-x', '-g', 'dapwait.cbl'], { cwd: work, stdio: 'pipe' });
    const out = fs.openSync(path.join(work, 'program.out'), 'w');
    waiting = spawn(path.join(work, 'dapwait'), [], { cwd: work, stdio: ['ignore', out, out] });
    waiting.ended = new Promise((resolve) => waiting.on('exit', resolve));
    client = await support.startClient();
});

after(async () => {
    if (client) {
        await client.stop();
    }
    if (waiting.exitCode === null) {
        waiting.kill();
    }
});

test('attach, pause, the COBOL frame read and an item set; detached, the program goes on with it', async (t) => {
    await client.initializeRequest({ adapterID: 'glimber-cobol', linesStartAt1: true, columnsStartAt1: true,
        pathFormat: 'path' });
    const initialized = client.waitForEvent('initialized');
    const args = support.launchArgs(work, path.join(work, 'dapwait'), { processId: String(waiting.pid) });
    delete args.arguments;
    const attached = client.attachRequest(args).then(() => undefined, (err) => err.message);
    const refused = await Promise.race([attached, initialized.then(() => undefined)]);
    if (refused !== undefined && /ptrace|not permitted/i.test(refused)) {
        t.skip(`GDB may not attach here: ${refused}`);
        return;
    }
    assert.equal(await attached, undefined);
    await client.configurationDoneRequest();

    const paused = client.waitForEvent('stopped');
    await client.pauseRequest({ threadId: 1 });
    await paused;
    const frames = await support.frames(client);
    const program = frames.find((frame) => frame.name === 'DAPWAIT WAIT-PARA');
    assert.ok(program, frames.map((frame) => frame.name).join(', '));
    assert.equal(program.source.path, path.join(work, 'dapwait.cbl'));
    assert.equal(program.line, 13);
    // The frames above it, in libcob and libc, are no COBOL: shown as such, and their scopes answer too.
    assert.ok(frames.indexOf(program) > 0);
    assert.equal(frames[0].presentationHint, 'subtle');
    await support.request(client, 'scopes', { frameId: frames[0].id });

    const { scopes } = await support.request(client, 'scopes', { frameId: program.id });
    const round = support.named(await support.variables(client, scopes.find((scope) =>
        scope.name === 'WORKING-STORAGE').variablesReference), 'WS-ROUND');
    assert.match(round.value, /^\d{6}$/);
    const set = await support.request(client, 'evaluate', { expression: 'ws-round', frameId: program.id,
        context: 'watch' });
    assert.equal(set.result, round.value);
    await support.request(client, 'setVariable',
        { variablesReference: scopes.find((scope) => scope.name === 'WORKING-STORAGE').variablesReference,
            name: 'WS-ROUND', value: '999999' });
    await client.disconnectRequest({});
    await waiting.ended;
    assert.equal(support.programOutput(work).ROUND, '999999');
});
