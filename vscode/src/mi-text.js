// SPDX-License-Identifier: MIT
'use strict';
/**
 * Text as GDB/MI reads it: an argument quoted as a C string, and a CLI command
 * handed to `-interpreter-exec console`. The CDT adapter puts such texts
 * between double quotes as they are, so a quote or a backslash in a watch
 * expression or a console line ends the argument early; everything this
 * adapter sends goes through here instead.
 */

/**
 * One MI argument holding TEXT exactly: GDB's c-string reader undoes each escape.
 * @param {string} text
 * @returns {string}
 */
function miQuote(text) {
    let quoted = '"';
    for (const char of String(text)) {
        switch (char) {
            case '\\': quoted += '\\\\'; break;
            case '"': quoted += '\\"'; break;
            case '\n': quoted += '\\n'; break;
            case '\r': quoted += '\\r'; break;
            case '\t': quoted += '\\t'; break;
            default: quoted += char;
        }
    }
    return quoted + '"';
}

/**
 * The MI options that select a thread and a frame (left out where not given).
 * @param {{threadId?: number, frameId?: number}|undefined} frameRef
 * @returns {string}
 */
function frameOptions(frameRef) {
    let options = '';
    if (frameRef && Number.isInteger(frameRef.threadId) && frameRef.threadId >= 0) {
        options += ` --thread ${frameRef.threadId}`;
    }
    if (frameRef && Number.isInteger(frameRef.frameId) && frameRef.frameId >= 0) {
        options += ` --frame ${frameRef.frameId}`;
    }
    return options;
}

/**
 * The MI command that runs one CLI command line in a frame.
 * @param {string} command
 * @param {{threadId?: number, frameId?: number}|undefined} frameRef
 * @returns {string}
 */
function consoleCommand(command, frameRef) {
    return `-interpreter-exec${frameOptions(frameRef)} console ${miQuote(command)}`;
}

module.exports = { miQuote, frameOptions, consoleCommand };
