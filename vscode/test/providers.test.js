// SPDX-License-Identifier: MIT
'use strict';
// The editor's providers on COBOL text, with a stand-in for the vscode module:
// what a hover evaluates and over which range, and which items of the stopped
// statement get inline values.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { createProviders } = require('../src/providers');

class Range {
    constructor(startLine, startCharacter, endLine, endCharacter) {
        this.start = { line: startLine, character: startCharacter };
        this.end = { line: endLine, character: endCharacter };
    }
}
const vscode = {
    Range,
    EvaluatableExpression: class {
        constructor(range, expression) {
            Object.assign(this, { range, expression });
        }
    },
    InlineValueEvaluatableExpression: class {
        constructor(range, expression) {
            Object.assign(this, { range, expression });
        }
    },
};

function documentOf(lines, name = 'program.cbl') {
    return { uri: `file:///${name}`, version: 1, lineCount: lines.length, lineAt: (line) => ({ text: lines[line] }) };
}

/** The hover at the first character of MARK on the line holding it (MARK found after AFTER when given). */
function hoverAt(lines, line, mark, after = 0) {
    const { evaluatableExpressionProvider } = createProviders(vscode);
    const character = lines[line].indexOf(mark, after);
    assert.ok(character >= 0, `${mark} not on line ${line}`);
    const found = evaluatableExpressionProvider.provideEvaluatableExpression(documentOf(lines),
        { line, character });
    return found && { expression: found.expression, text: lines[line].slice(found.range.start.character,
        found.range.end.character) };
}

const FIXED = [
    '      * A comment line naming WS-TOTAL',
    '       IDENTIFICATION DIVISION.',
    '       PROCEDURE DIVISION.',
    '           ADD WS-TOTAL OF WS-REC TO ws-sum in Ws-Rec-2',
    '           MOVE EMP-NAME (EMP-IDX) TO WS-NAME(2:3) *> WS-NOTE',
    '           MOVE "WS-TOTAL" TO X',
    '           PERFORM CALC-PARA THRU END-PARA UNTIL WS-DONE',
    '           COMPUTE N = FUNCTION LENGTH(WS-NAME) + TAB-X (I, J + 1)',
    '001900     MOVE A TO B                                                  PAYROLL',
];

test('a hover evaluates the whole reference under the mouse: hyphens, qualifiers, subscripts', () => {
    const cases = [
        // [line, where the mouse is, expected expression, expected range text]
        [3, 'WS-TOTAL', 'WS-TOTAL OF WS-REC', 'WS-TOTAL OF WS-REC'],
        [3, '-TOTAL', 'WS-TOTAL OF WS-REC', 'WS-TOTAL OF WS-REC'],
        [3, 'TAL OF', 'WS-TOTAL OF WS-REC', 'WS-TOTAL OF WS-REC'],
        [3, 'WS-REC ', 'WS-REC', 'WS-REC'],
        [3, 'ws-sum', 'ws-sum IN Ws-Rec-2', 'ws-sum in Ws-Rec-2'],
        [4, 'EMP-NAME', 'EMP-NAME(EMP-IDX)', 'EMP-NAME (EMP-IDX)'],
        [4, 'EMP-IDX', 'EMP-IDX', 'EMP-IDX'],
        [4, 'WS-NAME', 'WS-NAME(2:3)', 'WS-NAME(2:3)'],
        [6, 'WS-DONE', 'WS-DONE', 'WS-DONE'],
        [7, 'WS-NAME', 'WS-NAME', 'WS-NAME'],
        [7, 'TAB-X', 'TAB-X(I, J + 1)', 'TAB-X (I, J + 1)'],
        [8, 'A TO', 'A', 'A'],
    ];
    for (const [line, mark, expression, text] of cases) {
        assert.deepEqual(hoverAt(FIXED, line, mark), { expression, text }, `${mark} on line ${line}`);
    }
});

test('no hover off a data name: comments, literals, reserved words, procedure and function names', () => {
    const cases = [
        [0, 'WS-TOTAL'],
        [3, 'ADD'],
        [3, 'OF'],
        [4, 'WS-NOTE'],
        [5, 'WS-TOTAL'],
        [6, 'CALC-PARA'],
        [6, 'END-PARA'],
        [7, 'LENGTH'],
        [8, '001900'],
        [8, 'PAYROLL'],
    ];
    for (const [line, mark] of cases) {
        assert.equal(hoverAt(FIXED, line, mark), undefined, `${mark} on line ${line}`);
    }
});

test('free form: code from the first column, *> comments, no sequence area', () => {
    const lines = fs.readFileSync(path.join(__dirname, '..', '..', 'tests', 'e2e', 'free_form.cbl'), 'utf8')
        .split('\n');
    const line = lines.findIndex((text) => text.includes('MULTIPLY item-count'));
    assert.deepEqual(hoverAt(lines, line, 'item-count'), { expression: 'item-count', text: 'item-count' });
    assert.deepEqual(hoverAt(lines, line, 'order-total'), { expression: 'order-total', text: 'order-total' });
    assert.equal(hoverAt(lines, line, 'result-unused'), undefined);
    const quoted = lines.findIndex((text) => text.includes('"item-count * unit-price"'));
    assert.equal(hoverAt(lines, quoted, 'unit-price'), undefined);
});

/** The inline values at a stop on LINE: [expression, line, the text its range covers]. */
function inlineAt(lines, line, max = 10) {
    const { inlineValuesProvider } = createProviders(vscode, () => ({ inlineValuesMax: max }));
    const values = inlineValuesProvider.provideInlineValues(documentOf(lines), new Range(0, 0, lines.length, 0),
        { frameId: 1, stoppedLocation: new Range(line, 11, line, 11) });
    return values.map((value) => [value.expression, value.range.start.line,
        lines[value.range.start.line].slice(value.range.start.character, value.range.end.character)]);
}

test('inline values: the items of the stopped statement, over its lines, each reference once', () => {
    const payroll = fs.readFileSync(path.join(__dirname, '..', '..', 'examples', 'payroll.cbl'), 'utf8')
        .split('\n');
    const compute = payroll.findIndex((text) => text.includes('COMPUTE WS-PAY = WS-PAY + WS-OVERTIME-HOURS'));
    assert.deepEqual(inlineAt(payroll, compute), [
        ['WS-PAY', compute, 'WS-PAY'],
        ['WS-OVERTIME-HOURS', compute, 'WS-OVERTIME-HOURS'],
        ['EMP-RATE(EMP-IDX)', compute + 1, 'EMP-RATE (EMP-IDX)'],
        ['EMP-IDX', compute + 1, 'EMP-IDX'],
    ]);
    const add = payroll.findIndex((text) => text.includes('ADD WS-PAY TO WS-TOTAL-PAY'));
    assert.deepEqual(inlineAt(payroll, add).map(([expression]) => expression), ['WS-PAY', 'WS-TOTAL-PAY']);
    assert.deepEqual(inlineAt(FIXED, 3).map(([expression]) => expression),
        ['WS-TOTAL OF WS-REC', 'ws-sum IN Ws-Rec-2']);
    // PERFORM's paragraphs are no items; what it tests is.
    assert.deepEqual(inlineAt(FIXED, 6).map(([expression]) => expression), ['WS-DONE']);
    assert.deepEqual(inlineAt(FIXED, 7).map(([expression]) => expression),
        ['N', 'WS-NAME', 'TAB-X(I, J + 1)', 'I', 'J']);
});

test('inline values are capped, and there are none without a stop', () => {
    assert.deepEqual(inlineAt(FIXED, 7, 2).map(([expression]) => expression), ['N', 'WS-NAME']);
    const { inlineValuesProvider } = createProviders(vscode);
    assert.deepEqual(inlineValuesProvider.provideInlineValues(documentOf(FIXED), new Range(0, 0, 9, 0), {}), []);
});

test('activate() registers both providers for COBOL files and fills a launch from the settings', () => {
    const Module = require('node:module');
    const registered = [];
    const settings = { script: '/opt/glimber/glimber.py', rw: '', 'inlineValues.max': 4 };
    const fake = {
        ...vscode,
        languages: {
            registerEvaluatableExpressionProvider: (selector, provider) =>
                registered.push(['hover', selector, provider]),
            registerInlineValuesProvider: (selector, provider) => registered.push(['inline', selector, provider]),
        },
        debug: { registerDebugConfigurationProvider: (type, provider) => registered.push(['debug', type, provider]) },
        workspace: { getConfiguration: () => ({ get: (key, fallback) => settings[key] ?? fallback }) },
        window: { activeTextEditor: { document: { fileName: '/src/pay/payroll.cbl' } } },
    };
    const load = Module._load;
    Module._load = function (request, ...rest) {
        return request === 'vscode' ? fake : load.call(this, request, ...rest);
    };
    let extension;
    try {
        extension = require('../src/extension');
    } finally {
        Module._load = load;
    }
    const context = { subscriptions: [] };
    extension.activate(context);
    assert.equal(context.subscriptions.length, 3);
    const [hover, inline, debug] = registered;
    assert.equal(hover[0], 'hover');
    assert.equal(inline[0], 'inline');
    for (const selector of [hover[1], inline[1]]) {
        assert.ok(selector.some((filter) => filter.language === 'cobol'));
        assert.ok(selector.some((filter) => filter.pattern && filter.pattern.includes('cbl')));
    }
    const manifest = JSON.parse(fs.readFileSync(path.join(__dirname, '..', 'package.json'), 'utf8'));
    assert.equal(debug[1], manifest.contributes.debuggers[0].type);
    assert.ok(manifest.contributes.breakpoints.some((language) => language.language === 'cobol'));

    // F5 with no launch.json on payroll.cbl: the program beside it, glimber.script from the settings.
    assert.deepEqual(debug[2].resolveDebugConfiguration(undefined, {}), {
        type: 'glimber-cobol', request: 'launch', name: 'Debug COBOL program', program: '/src/pay/payroll',
        stopAtEntry: true, glimberScript: '/opt/glimber/glimber.py',
    });
    const given = { type: 'glimber-cobol', request: 'attach', name: 'x', processId: '7', glimberScript: '/mine.py' };
    assert.equal(debug[2].resolveDebugConfiguration(undefined, { ...given }).glimberScript, '/mine.py');
    // The inline values follow glimber.inlineValues.max.
    const lines = ['           COMPUTE N = A + B + C + D + E + F'];
    const values = inline[2].provideInlineValues(documentOf(lines), new Range(0, 0, 1, 0),
        { stoppedLocation: new Range(0, 11, 0, 11) });
    assert.deepEqual(values.map((value) => value.expression), ['N', 'A', 'B', 'C']);
});
