#!/usr/bin/env node
// SPDX-License-Identifier: MIT
'use strict';
// Writes src/reserved-words.js from glimber-rw's own table
// (src/vocab/reserved_words.cc), so that the hover and the inline values skip
// exactly the words the tool skips. `node scripts/reserved-words.js --check`
// fails when the committed file is out of date.
const fs = require('fs');
const path = require('path');

const table = path.join(__dirname, '..', '..', 'src', 'vocab', 'reserved_words.cc');
const target = path.join(__dirname, '..', 'src', 'reserved-words.js');

/** @returns {string[]} the words of the C++ table, in its order */
function tableWords() {
    const text = fs.readFileSync(table, 'utf8');
    const body = text.slice(text.indexOf('reserved_word_table'), text.indexOf('};'));
    return [...body.matchAll(/"([^"\\]*)"/g)].map((match) => match[1]);
}

function render(words) {
    const lines = [];
    let line = '   ';
    for (const word of words) {
        const item = ` '${word}',`;
        if (line.length + item.length > 100) {
            lines.push(line);
            line = '   ';
        }
        line += item;
    }
    lines.push(line);
    return [
        '// SPDX-License-Identifier: MIT',
        "'use strict';",
        '// Made by scripts/reserved-words.js from src/vocab/reserved_words.cc: edit that table, then run',
        '// `npm run reserved-words`.',
        'module.exports = new Set([',
        ...lines,
        ']);',
        '',
    ].join('\n');
}

if (require.main === module) {
    const text = render(tableWords());
    if (process.argv.includes('--check')) {
        const current = fs.existsSync(target) ? fs.readFileSync(target, 'utf8') : '';
        if (current !== text) {
            console.error('src/reserved-words.js is out of date: run npm run reserved-words');
            process.exit(1);
        }
    } else {
        fs.writeFileSync(target, text);
    }
}

module.exports = { tableWords, render, target };
