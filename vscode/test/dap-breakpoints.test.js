// SPDX-License-Identifier: MIT
'use strict';
// Breakpoints as VS Code sets them on dapmain.cbl: a line with a hit count, a
// paragraph with a condition, a paragraph of the module dapsub.so that no
// program has loaded yet (the CALL loads it), and a watch on an item.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const support = require('./support');

const work = support.workDir('breakpoints');
const source = path.join(work, 'dapmain.cbl');
let client;
let program;
let answers;
let first;

function lineOf(file, text) {
    const lines = fs.readFileSync(path.join(work, file), 'utf8').split('\n');
    return lines.findIndex((line) => line.includes(text)) + 1;
}

async function continueToStop() {
    const stopped = client.waitForEvent('stopped');
    await client.continueRequest({ threadId: 1 });
    return stopped;
}

before(async () => {
    program = support.buildPrograms(work);
    client = await support.startClient();
    ({ stopped: first, answers } = await support.launchToStop(client, support.launchArgs(work, program), {
        // A condition with quotes and spaces in it, and a hit count: the third hit where it holds.
        lines: [{ source, breakpoints: [{ line: lineOf('dapmain.cbl', 'COMPUTE WS-ELT'), hitCondition: '3',
            condition: '$_streq($cob("WS-NAME"), "ADA     ")' }] },
        // A line of the module: GDB has no such file until the CALL loads it.
        { source: path.join(work, 'dapsub.cbl'), breakpoints: [{ line: lineOf('dapsub.cbl', 'ADD 1 TO LK-CALLS') }] }],
        functions: [
            { name: 'SUB-HELPER' },
            { name: 'inner-para', condition: '$cob("WS-COUNT") == 4' },
            { name: 'OUTER-PARA', condition: '$cob("WS-COUNT") == 99' },
            { name: 'SUB-PARA', hitCondition: '2' },
        ],
    }));
});

after(async () => {
    if (client) {
        await client.stop();
    }
});

test('a line breakpoint with a condition and a hit count stops at that hit', async () => {
    assert.equal(first.body.reason, 'breakpoint');
    const [top] = await support.frames(client);
    assert.equal(top.line, lineOf('dapmain.cbl', 'COMPUTE WS-ELT'));
    const index = await support.request(client, 'evaluate', { expression: 'WS-I', frameId: top.id, context: 'watch' });
    assert.equal(index.result, '03');
});

test('paragraph breakpoints are placed where the paragraph is, by any case of its name', () => {
    const [helper, inner, outer] = answers.functions.breakpoints;
    assert.equal(inner.verified, true);
    assert.equal(inner.source.path, source);
    assert.equal(inner.line, lineOf('dapmain.cbl', 'ADD 2.5 TO WS-TOTAL'));
    assert.equal(outer.verified, true);
    // dapsub.so is loaded by the CALL: its paragraph waits for it, in the adapter (unverified, saying why) or
    // in GDB where glimber-break places it from the module's generated C.
    assert.ok(helper.verified || helper.message, JSON.stringify(helper));
});

test('a watch on an item stops at the statement after the one that changed it', async () => {
    await client.setBreakpointsRequest({ source: { path: source }, breakpoints: [] });
    const [top] = await support.frames(client);
    const { scopes } = await support.request(client, 'scopes', { frameId: top.id });
    const records = await support.variables(client, scopes.find((scope) => scope.name === 'WORKING-STORAGE')
        .variablesReference);
    const group = support.named(records, 'WS-REC');
    await support.variables(client, group.variablesReference);
    const info = await support.request(client, 'dataBreakpointInfo',
        { variablesReference: group.variablesReference, name: 'WS-TOTAL' });
    assert.ok(info.dataId, JSON.stringify(info));
    assert.deepEqual(info.accessTypes, ['write']);
    const set = await support.request(client, 'setDataBreakpoints',
        { breakpoints: [{ dataId: info.dataId, accessType: 'write' }] });
    assert.equal(set.breakpoints[0].verified, true);

    // The paragraph's condition holds first (WS-COUNT is 4 in INNER-PARA); the watch fires after its ADD.
    const atInner = await continueToStop();
    assert.equal(atInner.body.reason, 'function breakpoint');
    assert.deepEqual(atInner.body.hitBreakpointIds, [answers.functions.breakpoints[1].id]);
    assert.equal((await support.frames(client))[0].name, 'DAPMAIN INNER-PARA');

    const fired = await continueToStop();
    assert.equal(fired.body.reason, 'data breakpoint');
    assert.deepEqual(fired.body.hitBreakpointIds, [set.breakpoints[0].id]);
    assert.match(fired.body.description || '', /WS-TOTAL/);
    const [at] = await support.frames(client);
    assert.equal(at.line, lineOf('dapmain.cbl', 'MOVE WS-TOTAL TO WS-ELT(1)'));
    const cleared = await support.request(client, 'setDataBreakpoints', { breakpoints: [] });
    assert.deepEqual(cleared.breakpoints, []);
});

test('a line and a paragraph of a module not loaded yet: placed when the CALL loads it, and stopped at', async () => {
    const atLine = await continueToStop();
    assert.equal(atLine.body.reason, 'breakpoint');
    assert.equal(await support.frames(client).then(([top]) => `${top.source.path}:${top.line}`),
        `${path.join(work, 'dapsub.cbl')}:${lineOf('dapsub.cbl', 'ADD 1 TO LK-CALLS')}`);

    const helperId = answers.functions.breakpoints[0].id;
    const stopped = await continueToStop();
    assert.equal(stopped.body.reason, 'function breakpoint');
    assert.deepEqual(stopped.body.hitBreakpointIds, [helperId]);
    if (!answers.functions.breakpoints[0].verified) {
        const changed = client.events.filter((event) => event.event === 'breakpoint' &&
            event.body.breakpoint.id === helperId);
        assert.equal(changed.at(-1).body.breakpoint.verified, true);
        assert.equal(changed.at(-1).body.breakpoint.source.path, path.join(work, 'dapsub.cbl'));
    }
    const frames = await support.frames(client);
    assert.match(frames[0].name, /^dapsub SUB-HELPER$/i);
    assert.equal(frames[0].source.path, path.join(work, 'dapsub.cbl'));
    assert.equal(frames[0].line, lineOf('dapsub.cbl', 'DISPLAY "SUB="'));
    // The CALL's frame in DAPMAIN is further down, at the CALL.
    const caller = frames.find((frame) => frame.name === 'DAPMAIN MAIN-PARA');
    assert.equal(caller.line, lineOf('dapmain.cbl', 'CALL "dapsub"'));
});

test('breakpoints whose condition or hit count never holds do not stop the program', async () => {
    const shown = await support.runToEnd(client, work);
    assert.equal(shown.CALLS, '1');
    assert.equal(shown.STATE, 'Y');
    const stops = client.events.filter((event) => event.event === 'stopped');
    assert.equal(stops.length, 5);
});
