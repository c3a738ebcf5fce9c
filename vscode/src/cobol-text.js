// SPDX-License-Identifier: MIT
'use strict';
/**
 * COBOL source text as the editor side needs it, without GDB: which reference a
 * position is on (the hover's expression and range) and which items a statement
 * names (the inline values). Plain functions over lines of text, so that the
 * providers in extension.js are thin and these are tested on their own.
 */
const reservedWords = require('./reserved-words');

/** @typedef {'fixed'|'free'} SourceFormat */
/**
 * @typedef {object} Token
 * @property {'word'|'literal'|'punct'} kind
 * @property {string} text
 * @property {number} start  first column, from 0
 * @property {number} end    the column after it
 */
/**
 * @typedef {object} Reference
 * @property {string} expression  the reference as glimber reads it: `WS-TOTAL OF WS-REC (2)`
 * @property {number} line        from 0
 * @property {number} start
 * @property {number} end
 */

// Words that begin a statement: a statement runs on over lines until one of them.
const STATEMENT_VERBS = new Set([
    'ACCEPT', 'ADD', 'ALLOCATE', 'ALTER', 'CALL', 'CANCEL', 'CLOSE', 'COMMIT', 'COMPUTE', 'CONTINUE',
    'DELETE', 'DISPLAY', 'DIVIDE', 'ELSE', 'ENTRY', 'EVALUATE', 'EXIT', 'FREE', 'GENERATE', 'GO', 'GOBACK',
    'IF', 'INITIALIZE', 'INITIATE', 'INSPECT', 'INVOKE', 'MERGE', 'MOVE', 'MULTIPLY', 'OPEN', 'PERFORM',
    'RAISE', 'READ', 'RELEASE', 'RESUME', 'RETURN', 'REWRITE', 'ROLLBACK', 'SEARCH', 'SET', 'SORT', 'START',
    'STOP', 'STRING', 'SUBTRACT', 'SUPPRESS', 'TERMINATE', 'UNLOCK', 'UNSTRING', 'VALIDATE', 'WHEN',
    'WRITE', 'XML', 'JSON',
]);
// After these a word is a procedure name (a paragraph or section), not an item.
const PROCEDURE_NAME_AFTER = new Set(['PERFORM', 'THRU', 'THROUGH', 'GO', 'TO']);

const WORD = /[A-Za-z0-9](?:[A-Za-z0-9_-]*[A-Za-z0-9_])?/y;

/**
 * Free when the source says so (`>>SOURCE FORMAT FREE`) or when a division or a
 * level number starts left of column 8, where fixed form has no code.
 * @param {string[]} lines
 * @returns {SourceFormat}
 */
function detectFormat(lines) {
    for (const line of lines.slice(0, 400)) {
        if (/^\s*>>\s*SOURCE\s+(FORMAT\s+)?(IS\s+)?FREE\b/i.test(line)) {
            return 'free';
        }
        if (/^\s*>>\s*SOURCE\s+(FORMAT\s+)?(IS\s+)?FIXED\b/i.test(line)) {
            return 'fixed';
        }
        if (/^\s{0,6}(IDENTIFICATION|ID|ENVIRONMENT|DATA|PROCEDURE)\s+DIVISION\b/i.test(line) ||
            /^\s{0,5}(PROGRAM-ID|WORKING-STORAGE|LINKAGE|LOCAL-STORAGE)\b/i.test(line)) {
            const column = line.search(/\S/);
            if (column < 7) {
                return 'free';
            }
        }
    }
    return 'fixed';
}

/**
 * The line with everything that is not code blanked (same length, so columns
 * stay): fixed form's sequence area, indicator and columns past 72, a comment
 * line, and a `*>` comment.
 * @param {string} line
 * @param {SourceFormat} format
 * @returns {string}
 */
function codeOf(line, format) {
    let code = line;
    if (format === 'fixed') {
        const indicator = line.charAt(6);
        if (indicator === '*' || indicator === '/') {
            return ' '.repeat(line.length);
        }
        code = ' '.repeat(Math.min(line.length, 7)) + line.slice(7, 72);
    } else if (/^\s*\*>/.test(line)) {
        return ' '.repeat(line.length);
    }
    const comment = inlineComment(code);
    if (comment >= 0) {
        code = code.slice(0, comment) + ' '.repeat(code.length - comment);
    }
    return code;
}

/** Where a `*>` outside literals starts, or -1. */
function inlineComment(code) {
    let quote = '';
    for (let at = 0; at < code.length; at++) {
        const char = code[at];
        if (quote) {
            if (char === quote) {
                quote = '';
            }
        } else if (char === '"' || char === "'") {
            quote = char;
        } else if (char === '*' && code[at + 1] === '>') {
            return at;
        }
    }
    return -1;
}

/**
 * The tokens of a line of code (see codeOf): words, literals (an open literal
 * runs to the end of the line, as a continued one does) and single punctuation.
 * @param {string} code
 * @returns {Token[]}
 */
function tokenize(code) {
    const tokens = [];
    let at = 0;
    while (at < code.length) {
        const char = code[at];
        if (/\s/.test(char) || char === ';') {
            at++;
            continue;
        }
        const prefixed = /[A-Za-z]/.test(char) && (code[at + 1] === '"' || code[at + 1] === "'") &&
            /^[XNZBxnzb]$/.test(char);
        if (char === '"' || char === "'" || prefixed) {
            const quote = prefixed ? code[at + 1] : char;
            let end = at + (prefixed ? 2 : 1);
            for (;;) {
                const close = code.indexOf(quote, end);
                if (close < 0) {
                    end = code.length;
                    break;
                }
                if (code[close + 1] === quote) {
                    end = close + 2;
                    continue;
                }
                end = close + 1;
                break;
            }
            tokens.push({ kind: 'literal', text: code.slice(at, end), start: at, end });
            at = end;
            continue;
        }
        WORD.lastIndex = at;
        const word = WORD.exec(code);
        if (word) {
            // A word followed by a decimal point and digits is a number (1.5), not a word and a period.
            let end = at + word[0].length;
            if (/^\d+$/.test(word[0]) && code[end] === '.' && /\d/.test(code[end + 1] || '')) {
                WORD.lastIndex = end + 1;
                end += 1 + WORD.exec(code)[0].length;
            }
            tokens.push({ kind: 'word', text: code.slice(at, end), start: at, end });
            at = end;
            continue;
        }
        tokens.push({ kind: 'punct', text: char, start: at, end: at + 1 });
        at++;
    }
    return tokens;
}

/**
 * Whether a word can name a data item: not a reserved word, not a number.
 * @param {Token|undefined} token
 */
function isDataName(token) {
    return !!token && token.kind === 'word' && /[A-Za-z]/.test(token.text) &&
        !/^[+-]?\d*\.?\d+$/.test(token.text) && !reservedWords.has(token.text.toUpperCase());
}

function isQualifierWord(token) {
    return !!token && token.kind === 'word' && /^(OF|IN)$/i.test(token.text);
}

/** The index of the `)` closing the `(` at OPEN, or -1. */
function closingParen(tokens, open) {
    let depth = 0;
    for (let at = open; at < tokens.length; at++) {
        if (tokens[at].text === '(') {
            depth++;
        } else if (tokens[at].text === ')') {
            depth--;
            if (depth === 0) {
                return at;
            }
        }
    }
    return -1;
}

/**
 * The reference that starts at tokens[first] (a data name): its qualifiers,
 * then at most a subscript list and a reference modification.
 * @returns {{last: number, expression: string}}
 */
function referenceFrom(tokens, first) {
    let expression = tokens[first].text;
    let last = first;
    while (isQualifierWord(tokens[last + 1]) && isDataName(tokens[last + 2])) {
        expression += ` ${tokens[last + 1].text.toUpperCase()} ${tokens[last + 2].text}`;
        last += 2;
    }
    for (let groups = 0; groups < 2 && tokens[last + 1] && tokens[last + 1].text === '('; groups++) {
        const close = closingParen(tokens, last + 1);
        if (close < 0) {
            break;
        }
        expression += parenthesized(tokens.slice(last + 1, close + 1));
        last = close;
    }
    return { last, expression };
}

/** `( WS-I + 1 )` as `(WS-I + 1)`, a refmod as `(2:3)`. */
function parenthesized(tokens) {
    let text = '';
    let previous = null;
    for (const token of tokens) {
        const tight = !previous || previous.text === '(' || token.text === ')' || token.text === ':' ||
            token.text === ',' || previous.text === ':';
        text += (tight ? '' : ' ') + token.text;
        previous = token;
    }
    return text;
}

/** Whether tokens[at] stands where a procedure name does (PERFORM X, GO TO X, THRU X). */
function isProcedureName(tokens, at) {
    const before = tokens[at - 1];
    if (!before || before.kind !== 'word') {
        return false;
    }
    const word = before.text.toUpperCase();
    if (word === 'TO') {
        const goWord = tokens[at - 2];
        return !!goWord && /^GO$/i.test(goWord.text);
    }
    return PROCEDURE_NAME_AFTER.has(word);
}

function isFunctionName(tokens, at) {
    const before = tokens[at - 1];
    return !!before && /^FUNCTION$/i.test(before.text);
}

/**
 * The reference under a column of a line, for a hover: the data name there
 * with its qualifiers and subscripts (`WS-TOTAL OF WS-REC` from anywhere on
 * WS-TOTAL; `WS-REC` alone from the qualifier), or null off a data name.
 * @param {string} line
 * @param {number} column  from 0
 * @param {SourceFormat} format
 * @returns {{expression: string, start: number, end: number}|null}
 */
function referenceAt(line, column, format) {
    const tokens = tokenize(codeOf(line, format));
    const at = tokens.findIndex((token) => token.start <= column && column < token.end);
    if (at < 0 || !isDataName(tokens[at]) || isFunctionName(tokens, at) || isProcedureName(tokens, at)) {
        return null;
    }
    const { last, expression } = referenceFrom(tokens, at);
    return { expression, start: tokens[at].start, end: tokens[last].end };
}

/** Whether a line of code starts a statement or a paragraph, so a statement above it ends there. */
function startsNewStatement(tokens, previousCode) {
    if (/\.\s*$/.test(previousCode)) {
        return true;
    }
    const first = tokens[0];
    if (!first) {
        return false;
    }
    if (first.kind === 'word' && STATEMENT_VERBS.has(first.text.toUpperCase())) {
        return true;
    }
    return /^END-/i.test(first.text);
}

/**
 * The lines of the statement that starts at LINE: that line and those that go
 * on with it (up to MAXLINES), each as code.
 * @param {string[]} lines
 * @param {number} line  from 0
 * @param {SourceFormat} format
 * @param {number} maxLines
 * @returns {{line: number, code: string}[]}
 */
function statementLines(lines, line, format, maxLines = 8) {
    const result = [];
    let previousCode = '';
    for (let at = line; at < lines.length && result.length < maxLines; at++) {
        const code = codeOf(lines[at], format);
        if (!code.trim()) {
            if (result.length) {
                continue;
            }
            break;
        }
        const tokens = tokenize(code);
        if (result.length && startsNewStatement(tokens, previousCode)) {
            break;
        }
        result.push({ line: at, code });
        previousCode = code;
        if (/\.\s*$/.test(code)) {
            break;
        }
    }
    return result;
}

/**
 * The items the statement at LINE names, for inline values: each reference
 * once (qualified and subscripted as written; a subscript's own names too),
 * at most LIMIT, in the order they are written. Procedure names, function
 * names, reserved words and literals are left out.
 * @param {string[]} lines
 * @param {number} line  from 0
 * @param {SourceFormat} format
 * @param {number} limit
 * @returns {Reference[]}
 */
function statementReferences(lines, line, format, limit = 10) {
    const found = [];
    const seen = new Set();
    for (const { line: at, code } of statementLines(lines, line, format)) {
        const tokens = tokenize(code);
        for (let index = 0; index < tokens.length && found.length < limit; index++) {
            const token = tokens[index];
            if (!isDataName(token) || isFunctionName(tokens, index) || isProcedureName(tokens, index)) {
                continue;
            }
            // A qualifier belongs to the reference before it.
            if (isQualifierWord(tokens[index - 1]) && index >= 2 && isDataName(tokens[index - 2])) {
                continue;
            }
            const { last, expression } = referenceFrom(tokens, index);
            const key = expression.toUpperCase();
            if (!seen.has(key)) {
                seen.add(key);
                found.push({ expression, line: at, start: token.start, end: tokens[last].end });
            }
        }
    }
    return found;
}

module.exports = {
    detectFormat, codeOf, tokenize, referenceAt, statementLines, statementReferences, isDataName,
};
