// SPDX-License-Identifier: MIT
'use strict';
/**
 * The editor's side of COBOL debugging: what a hover evaluates (the whole
 * reference under the mouse, hyphens, qualifiers and subscripts included)
 * and which items of the current statement get inline values. Built on the
 * `vscode` module handed in, so that tests give them a small stand-in.
 */
const { detectFormat, referenceAt, statementReferences } = require('./cobol-text');

/** The lines of a document (a TextDocument or anything with lineCount and lineAt). */
function documentLines(document) {
    const lines = [];
    for (let line = 0; line < document.lineCount; line++) {
        lines.push(document.lineAt(line).text);
    }
    return lines;
}

/**
 * @param {typeof import('vscode')} vscode
 * @param {() => {inlineValuesMax: number}} settings
 */
function createProviders(vscode, settings = () => ({ inlineValuesMax: 10 })) {
    const formats = new Map();
    /** The source format of a document, looked for once a version. */
    function formatOf(document, lines) {
        const key = `${document.uri}`;
        const known = formats.get(key);
        if (known && known.version === document.version) {
            return known.format;
        }
        const format = detectFormat(lines || documentLines(document));
        formats.set(key, { version: document.version, format });
        return format;
    }

    const evaluatableExpressionProvider = {
        provideEvaluatableExpression(document, position) {
            const line = document.lineAt(position.line).text;
            const found = referenceAt(line, position.character, formatOf(document));
            if (!found) {
                return undefined;
            }
            const range = new vscode.Range(position.line, found.start, position.line, found.end);
            return new vscode.EvaluatableExpression(range, found.expression);
        },
    };

    const inlineValuesProvider = {
        provideInlineValues(document, _viewPort, context) {
            const stopped = context && context.stoppedLocation;
            if (!stopped) {
                return [];
            }
            const lines = documentLines(document);
            const references = statementReferences(lines, stopped.start.line, formatOf(document, lines),
                settings().inlineValuesMax);
            return references.map((reference) => new vscode.InlineValueEvaluatableExpression(
                new vscode.Range(reference.line, reference.start, reference.line, reference.end),
                reference.expression));
        },
    };

    return { evaluatableExpressionProvider, inlineValuesProvider };
}

module.exports = { createProviders, documentLines };
