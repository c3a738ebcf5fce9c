// SPDX-License-Identifier: MIT
'use strict';
// A session as VS Code makes it on dapmain.cbl: launch to its first statement,
// the call stack with its PERFORMs, the scopes and trees of items, evaluate in
// every context, set items; the values compared with what the program DISPLAYs.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const support = require('./support');

const work = support.workDir('session');
const source = path.join(work, 'dapmain.cbl');
let client;
let program;

/** A PICTURE with its repeats written out (9(3) and 999 are one picture), so types compare whatever form. */
function expanded(type) {
    return type.replace(/(.)\((\d+)\)/g, (_, symbol, count) => symbol.repeat(Number(count)));
}

/** The line (from 1) of dapmain.cbl that holds TEXT. */
function lineOf(text) {
    const lines = fs.readFileSync(source, 'utf8').split('\n');
    const at = lines.findIndex((line) => line.includes(text));
    assert.ok(at >= 0, `no line with ${text}`);
    return at + 1;
}

before(async () => {
    program = support.buildPrograms(work);
    client = await support.startClient();
});

after(async () => {
    if (client) {
        await client.stop();
    }
});

test('launch stops at the program\'s first COBOL statement, in a COBOL frame with its source', async () => {
    const { stopped } = await support.launchToStop(client, support.launchArgs(work, program, { stopAtEntry: true }));
    assert.equal(stopped.body.reason, 'entry');
    const frames = await support.frames(client);
    assert.equal(frames[0].name, 'DAPMAIN MAIN-PARA');
    assert.equal(frames[0].source.path, source);
    assert.equal(frames[0].line, lineOf('PERFORM FILL-PARA'));
    // Below it, the generated C's entry wrapper and main(): there, but marked as plumbing.
    assert.deepEqual(frames.slice(1).map((frame) => [frame.name, frame.presentationHint]),
        [['DAPMAIN', 'subtle'], ['main', 'subtle']]);
});

test('the call stack holds each active PERFORM at its PERFORM statement', async () => {
    const line = lineOf('ADD 2.5 TO WS-TOTAL');
    const set = await client.setBreakpointsRequest({ source: { path: source }, breakpoints: [{ line }] });
    assert.equal(set.body.breakpoints[0].verified, true);
    const stopped = client.waitForEvent('stopped');
    await client.continueRequest({ threadId: 1 });
    assert.equal((await stopped).body.reason, 'breakpoint');
    const frames = await support.frames(client);
    assert.deepEqual(frames.slice(0, 3).map((frame) => [frame.name, frame.line, frame.source.path]), [
        ['DAPMAIN INNER-PARA', line, source],
        ['DAPMAIN OUTER-PARA', lineOf('PERFORM INNER-PARA'), source],
        ['DAPMAIN MAIN-PARA', lineOf('PERFORM OUTER-PARA'), source],
    ]);
    // A page of the stack is the same frames.
    const page = await support.request(client, 'stackTrace', { threadId: 1, startFrame: 1, levels: 2 });
    assert.deepEqual(page.stackFrames.map((frame) => frame.name), ['DAPMAIN OUTER-PARA', 'DAPMAIN MAIN-PARA']);
    assert.equal(page.totalFrames, frames.length);
});

test('scopes: the items near the line, WORKING-STORAGE, then the C locals, collapsed', async () => {
    const [top] = await support.frames(client);
    const { scopes } = await support.request(client, 'scopes', { frameId: top.id });
    assert.deepEqual(scopes.map((scope) => [scope.name, scope.expensive]), [
        [`Near line ${lineOf('ADD 2.5 TO WS-TOTAL')}`, false], ['WORKING-STORAGE', false],
        ['C locals', true], ['Registers', true]]);
    const near = await support.variables(client, scopes[0].variablesReference);
    assert.ok(near.some((item) => item.evaluateName === 'WS-TOTAL'), JSON.stringify(near));
});

test('a group and a table as trees, the table indexed and paged, a condition name under its item', async () => {
    const [top] = await support.frames(client);
    const { scopes } = await support.request(client, 'scopes', { frameId: top.id });
    const records = await support.variables(client, scopes[1].variablesReference);
    const group = support.named(records, 'WS-REC');
    assert.ok(group.variablesReference > 0);
    const fields = await support.variables(client, group.variablesReference);
    assert.deepEqual(fields.map((field) => field.name), ['WS-NAME', 'WS-TOTAL', 'WS-COUNT']);
    assert.equal(expanded(support.named(fields, 'WS-NAME').type), 'PIC XXXXXXXX DISPLAY');
    assert.match(support.named(fields, 'WS-COUNT').type, /^PIC S9\(4\) /);

    const table = support.named(await support.variables(client, support.named(records, 'WS-TABLE').variablesReference),
        'WS-ELT(1..5)');
    assert.equal(table.indexedVariables, 5);
    const occurrences = await support.variables(client, table.variablesReference);
    assert.deepEqual(occurrences.map((occurrence) => occurrence.name),
        ['WS-ELT(1)', 'WS-ELT(2)', 'WS-ELT(3)', 'WS-ELT(4)', 'WS-ELT(5)']);
    const page = await support.variables(client, table.variablesReference, { filter: 'indexed', start: 2, count: 2 });
    assert.deepEqual(page.map((occurrence) => occurrence.name), ['WS-ELT(3)', 'WS-ELT(4)']);
    assert.equal(expanded(page[0].type), 'PIC 999 DISPLAY');
    client.elt3 = page[0].value;

    const state = support.named(records, 'WS-STATE');
    const conditions = await support.variables(client, state.variablesReference);
    assert.deepEqual(conditions.map((condition) => [condition.name, condition.value]), [['WS-DONE', 'false']]);
});

test('a PERFORM frame selected: its scopes and variables answer, evaluate works there', async () => {
    const frames = await support.frames(client);
    const perform = frames[1];
    const { scopes } = await support.request(client, 'scopes', { frameId: perform.id });
    assert.equal(scopes[0].name, 'WORKING-STORAGE');
    assert.ok((await support.variables(client, scopes[0].variablesReference)).length > 0);
    const count = await support.request(client, 'evaluate', { expression: 'WS-COUNT', frameId: perform.id,
        context: 'watch' });
    assert.match(count.result, /4/);
});

test('no request fails at any frame: scopes, every scope\'s variables, evaluate', async () => {
    for (const frame of await support.frames(client)) {
        const { scopes } = await support.request(client, 'scopes', { frameId: frame.id });
        for (const scope of scopes) {
            await support.variables(client, scope.variablesReference);
        }
        await support.request(client, 'evaluate', { expression: '1 + 1', frameId: frame.id, context: 'watch' });
    }
});

test('evaluate by COBOL name in any case, qualified, subscripted, reference-modified', async () => {
    const [top] = await support.frames(client);
    const evaluate = (expression, context = 'watch') => support.request(client, 'evaluate',
        { expression, frameId: top.id, context });
    const cases = [
        ['WS-ELT(3)', 'hover'],
        ['ws-elt (3)', 'watch'],
        ['WS-ELT(WS-I - 3)', 'repl'],
        ['WS-ELT OF WS-TABLE (3)', 'watch'],
    ];
    for (const [expression, context] of cases) {
        assert.equal((await evaluate(expression, context)).result, client.elt3, expression);
    }
    assert.equal((await evaluate('ws-name of ws-rec (1:2)')).result, '"AD"');
    const group = await evaluate('WS-REC', 'hover');
    assert.ok(group.variablesReference > 0);
    assert.equal(group.namedVariables, 3);
    assert.equal((await evaluate('WS-DONE')).result, 'false');
});

test('evaluate: a hover off any item is quietly nothing, a watch says why', async () => {
    const [top] = await support.frames(client);
    const hover = await client.evaluateRequest({ expression: 'NO-SUCH-ITEM', frameId: top.id, context: 'hover' })
        .then(() => 'answered', (err) => err.message);
    assert.match(hover, /NO-SUCH-ITEM/);
    await assert.rejects(client.evaluateRequest({ expression: 'NO-SUCH-ITEM', frameId: top.id, context: 'watch' }),
        /no data item NO-SUCH-ITEM in program DAPMAIN/);
});

test('the debug console runs GDB commands whole: quotes and backslashes reach GDB as typed', async () => {
    const [top] = await support.frames(client);
    const from = client.events.length;
    await support.request(client, 'evaluate', { expression: '>print $cob("WS-NAME")', frameId: top.id,
        context: 'repl' });
    await support.request(client, 'evaluate', { expression: '>echo a\\"b\\n', frameId: top.id, context: 'repl' });
    await support.request(client, 'evaluate', { expression: 'glimber-print WS-ELT(3)', frameId: top.id,
        context: 'repl' });
    await support.quiet(client, 200);
    const printed = support.consoleSince(client, from);
    assert.match(printed, /"ADA {5}"/);
    assert.match(printed, /a"b\n/);
    assert.match(printed, new RegExp(`WS-ELT\\(3\\) = ${client.elt3}`));
});

test('setVariable stores with MOVE\'s rules; a refusal is an error the user reads', async () => {
    const [top] = await support.frames(client);
    const { scopes } = await support.request(client, 'scopes', { frameId: top.id });
    const records = await support.variables(client, scopes[1].variablesReference);
    const group = support.named(records, 'WS-REC');
    await support.variables(client, group.variablesReference);
    const total = await support.request(client, 'setVariable',
        { variablesReference: group.variablesReference, name: 'WS-TOTAL', value: '100.25' });
    assert.equal(total.value, '00100.25');
    await support.request(client, 'setVariable',
        { variablesReference: group.variablesReference, name: 'WS-NAME', value: '"GRACE"' });
    const refused = await client.setVariableRequest(
        { variablesReference: group.variablesReference, name: 'WS-TOTAL', value: '"ABC"' })
        .then(() => undefined, (err) => err.message);
    assert.ok(refused, 'a text into a numeric item was stored');
    assert.doesNotMatch(refused, /^-cobol/);

    const shown = await support.runToEnd(client, work);
    // INNER-PARA adds 2.5 to what was set; DISPLAY shows the name padded.
    assert.equal(shown.TOTAL, '00102.75');
    assert.equal(shown.NAME, 'GRACE   ');
    assert.equal(shown['ELT-3'], client.elt3);
});
