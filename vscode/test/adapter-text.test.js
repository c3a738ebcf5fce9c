// SPDX-License-Identifier: MIT
'use strict';
// The adapter's plain parts, without GDB: MI quoting (GDB's own c-string reader
// is the oracle in the DAP tests; here, the texts), the type shown for an
// item, hit counts, finding glimber and the main program, and the reserved
// words kept equal to glimber-rw's table.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { miQuote, consoleCommand, frameOptions } = require('../src/mi-text');
const { typeOf, hitCount } = require('../src/session');
const { quotedExpression } = require('../src/backend');
const locate = require('../src/locate');
const reservedWords = require('../scripts/reserved-words');

const REPOSITORY = path.resolve(__dirname, '..', '..');

test('MI quoting keeps every character of a text', () => {
    const cases = [
        ['WS-TOTAL OF WS-REC', '"WS-TOTAL OF WS-REC"'],
        ['$cob("WS-NAME")', '"$cob(\\"WS-NAME\\")"'],
        ['a\\b', '"a\\\\b"'],
        ['two\nlines\ttab', '"two\\nlines\\ttab"'],
        ['', '""'],
        ['NOM-ÉLÈVE', '"NOM-ÉLÈVE"'],
    ];
    for (const [text, quoted] of cases) {
        assert.equal(miQuote(text), quoted, text);
    }
    assert.equal(consoleCommand('print $cob("X")', { threadId: 1, frameId: 2 }),
        '-interpreter-exec --thread 1 --frame 2 console "print $cob(\\"X\\")"');
    assert.equal(consoleCommand('bt'), '-interpreter-exec console "bt"');
    assert.equal(frameOptions({ threadId: -1, frameId: 0 }), ' --frame 0');
});

test('a condition and a new value the CDT adapter writes bare reach GDB as one quoted argument', () => {
    const cases = [
        ['-break-condition 3 $_streq($cob("WS-NAME"), "ADA  ")',
            '-break-condition 3 "$_streq($cob(\\"WS-NAME\\"), \\"ADA  \\")"'],
        ['-break-condition 12 i > 2', '-break-condition 12 "i > 2"'],
        ['-var-assign --thread 1 --frame 0 var3 "a b"', '-var-assign --thread 1 --frame 0 var3 "\\"a b\\""'],
        ['-var-assign var3.x 1 + 2', '-var-assign var3.x "1 + 2"'],
        ['-break-insert -f --source "x.cbl" --line 3', '-break-insert -f --source "x.cbl" --line 3'],
        ['-exec-next --thread 1', '-exec-next --thread 1'],
    ];
    for (const [command, sent] of cases) {
        assert.equal(quotedExpression(command), sent, command);
    }
});

test('an item\'s type is its PICTURE and USAGE, else what kind of node it is', () => {
    const cases = [
        [{ kind: 'elementary', picture: 'S9(5)V9(2)', usage: 'PACKED-DECIMAL' }, 'PIC S9(5)V9(2) PACKED-DECIMAL'],
        [{ kind: 'elementary', usage: 'COMP-2' }, 'COMP-2'],
        [{ kind: 'group' }, 'group'],
        [{ kind: 'condition' }, '88'],
        [{ kind: 'index', usage: 'INDEX' }, 'INDEX'],
    ];
    for (const [node, type] of cases) {
        assert.equal(typeOf(node), type, JSON.stringify(node));
    }
});

test('hit conditions as GDB ignore counts: N stops at the Nth hit only, >N after the Nth', () => {
    const cases = [
        ['', { ignore: 0, exact: false }],
        ['1', { ignore: 0, exact: true }],
        ['3', { ignore: 2, exact: true }],
        ['> 3', { ignore: 3, exact: false }],
        ['>=2', { ignore: 2, exact: false }],
    ];
    for (const [condition, count] of cases) {
        assert.deepEqual(hitCount(condition), count, condition);
    }
    assert.match(hitCount('often').error, /often/);
});

test('glimber is found beside the adapter in this repository, unless a setting names it', () => {
    assert.equal(locate.glimberScript(undefined), path.join(REPOSITORY, 'gdb', 'glimber.py'));
    assert.equal(locate.glimberScript('/opt/glimber.py'), '/opt/glimber.py');
    assert.equal(locate.glimberRw('/opt/rw', { GLIMBER_RW: '/env/rw' }), '/opt/rw');
    assert.equal(locate.glimberRw(undefined, { GLIMBER_RW: '/env/rw' }), '/env/rw');
});

test('the main program is the first PROGRAM-ID of the generated C that holds main()', () => {
    const generated = path.join(REPOSITORY, 'tests', 'python', 'data_map_generated');
    assert.equal(locate.mainProgramId(path.join(generated, 'free.c')), 'freeform');
    assert.equal(locate.mainProgramId(path.join(REPOSITORY, 'tests', 'e2e', 'c_main.c')), undefined);
    assert.equal(locate.mainProgramId(path.join(generated, 'no-such.c')), undefined);
});

test('system libraries, in which no COBOL program is, are told from others', () => {
    assert.equal(locate.isSystemLibrary('/lib/x86_64-linux-gnu/libcob.so.4'), true);
    assert.equal(locate.isSystemLibrary('/usr/lib64/libc.so.6'), true);
    assert.equal(locate.isSystemLibrary('/home/me/app/dapsub.so'), false);
});

test('the reserved words are glimber-rw\'s table, as scripts/reserved-words.js writes them', () => {
    const words = reservedWords.tableWords();
    assert.ok(words.length > 500);
    assert.equal(fs.readFileSync(reservedWords.target, 'utf8'), reservedWords.render(words));
});
